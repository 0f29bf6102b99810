// Nothing a TAB page prints is lost on the way to its CSV: for every page of
// every TAB file among the tests and of pages made up by a generator, each
// letter and digit occurs in the page's CSV at least as often as in the page,
// outside the markup a TAB file carries (the banner block, "^L" lines, tag
// lines such as "<ls>", the stub marker line, font tags, directives). Nor is
// a number cut in two: each run of digits of the page stands whole in the
// CSV, where the cell separators would cut a run split between two cells.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TabPageGenerator.h"
#include "engine/CTabvane32Doc.h"
#include "engine/TabLoader.h"
#include "export/CsvExport.h"
#include "export/TableDocumentExport.h"
#include "platform/Profile.h"
#include "platform/TextMeasure.h"
#include "tests/common/Golden.h"
#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;

namespace {

using Counts = std::array<int, 128>;

bool counted(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 128 && std::isalnum(u);
}

void count(std::string_view text, Counts& counts) {
    for (char c : text)
        if (counted(c)) ++counts[static_cast<unsigned char>(c)];
}

// How often each run of digits occurs in the text.
std::map<std::string, int> digitRuns(std::string_view text) {
    std::map<std::string, int> runs;
    for (size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        ++runs[std::string(text.substr(from, i - from))];
    }
    return runs;
}

std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A line of markup only: its letters are no text of the page.
bool markupLine(const std::string& line) {
    static const char* const tags[] = {"<ls>", "<le>", "<lf>", "<us>", "<ue>", "<uf>",
                                       "<uq>", "<fs>", "<fe>", "<ff>", "<bs>", "<be>",
                                       "<bf>", "<bd>", "<bi>", "<bdi>"};
    const std::string t = trimmed(line);
    if (t == "^L" || t == "@" || t.find("TITLERIGHT") != std::string::npos) return true;
    // A page mark: the first stays, a second is dropped.
    if (line.size() >= 5 && line[0] == '>' && line.compare(1, 4, "PAGE") == 0) return true;
    for (const char* tag : tags)
        if (t == tag) return true;
    return false;
}

// The text of a line without its font tags and directives.
std::string withoutMarkup(std::string line) {
    static const std::regex fontTag("<[a-z]{1,3}>");
    line = std::regex_replace(line, fontTag, "");
    // A level mark: a vertical tab and a digit.
    if (line.size() >= 2 && line[0] == '\v' && std::isdigit(static_cast<unsigned char>(line[1])))
        line.erase(0, 2);
    for (const char* directive : {"NOZUN<", "NOZUN"})
        if (line.rfind(directive, 0) == 0) line.erase(0, std::string(directive).size());
    return line;
}

// The pages of a TAB file as the reader sees them: the banner block skipped,
// a line holding a form feed ending a page.
std::vector<std::string> tabPages(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == 0x1A)) line.pop_back();
        lines.push_back(line);
    }
    size_t first = 0;
    if (!lines.empty()) {
        std::string_view head(lines[0]);
        if (!head.empty() && head[0] == '\f') head.remove_prefix(1);
        if (lines[0].empty() || head.substr(0, 7) == "Quantum") {
            first = lines.size();
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i] == "^L" || (i > 0 && lines[i].find('\f') != std::string::npos)) {
                    first = i + 1;
                    break;
                }
            if (lines[0].find('\f') != std::string::npos && first == lines.size()) first = 1;
        }
    }
    std::vector<std::string> pages(1);
    for (size_t i = first; i < lines.size(); ++i) {
        if (lines[i].find('\f') != std::string::npos && !(i == first && pages.size() == 1)) {
            pages.emplace_back();
            continue;
        }
        if (markupLine(lines[i])) continue;
        pages.back() += withoutMarkup(lines[i]) + "\n";
    }
    while (!pages.empty() && trimmed(pages.back()).empty()) pages.pop_back();
    return pages;
}

struct ConservationTest : ::testing::Test {
    ConservationTest() {
        platform::setTextMeasurer(&measurer);
        platform::setProfile(std::make_unique<platform::Profile>());
    }
    ~ConservationTest() override {
        platform::setTextMeasurer(nullptr);
        platform::setProfile(std::make_unique<platform::Profile>());
    }

    // Loads the file and compares each converted page with its CSV; a page
    // the reader refused must have been reported as such.
    void check(const std::string& path, const std::string& label) {
        CTabvane32Doc doc{"*"};
        const TabLoadStatus status = loadTabFile(doc, path, false, 0);
        const std::vector<std::string> pages = tabPages(testsupport::readFile(path));
        if (status.result == TabLoadResult::NotATableFile) {
            // Told to the user; nothing is written.
            return;
        }
        if (status.result == TabLoadResult::Loaded) {
            EXPECT_EQ(doc.pageListSize(), static_cast<int>(pages.size())) << label;
        }
        TableDocumentExport source(doc);
        const int n = std::min(doc.pageListSize(), static_cast<int>(pages.size()));
        for (int p = 0; p < n; ++p) {
            const ExportResult r = writeCsvPage(source, p, folder.file("page.csv").c_str(), 0);
            ASSERT_TRUE(r.ok) << label;
            const std::string& page = pages[static_cast<size_t>(p)];
            const std::string csv = testsupport::readFile(r.path);
            Counts want{}, got{};
            count(page, want);
            count(csv, got);
            std::string lost;
            for (int c = 0; c < 128; ++c)
                if (got[c] < want[c])
                    lost += std::string(1, static_cast<char>(c)) + "x" +
                            std::to_string(want[c] - got[c]) + " ";
            EXPECT_EQ(lost, "") << label << " page " << p + 1 << " loses characters; page:\n"
                                << page << "CSV:\n"
                                << csv;
            const std::map<std::string, int> whole = digitRuns(csv);
            std::string split;
            for (const auto& [run, n] : digitRuns(page)) {
                const auto found = whole.find(run);
                if (found == whole.end() || found->second < n) split += run + " ";
            }
            EXPECT_EQ(split, "") << label << " page " << p + 1
                                 << " splits numbers between cells; page:\n"
                                 << page << "CSV:\n"
                                 << csv;
        }
    }

    platform::FixedWidthTextMeasurer measurer;
    TestFolder folder;
};

TEST_F(ConservationTest, EveryTabFixture) {
    std::vector<fs::path> files;
    for (const char* root : {TABVANE_TEST_DATA, TABVANE_SOURCE_DIR "/samples"})
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".tab") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 20u);
    for (const fs::path& f : files) check(f.string(), f.lexically_relative(TABVANE_SOURCE_DIR));
}

TEST_F(ConservationTest, GeneratedPages) {
    for (uint32_t seed : {1u, 7u, 20u, 99u}) {
        testsupport::TabPageGenerator generator(seed);
        // One page a file, so a page the reader refuses hides no other.
        for (int p = 0; p < 12; ++p) {
            const std::string path = folder.write("gen.tab", generator.page(p));
            check(path, "seed " + std::to_string(seed) + " shape " + std::to_string(p % 6));
        }
        const std::string path = folder.write("many.tab", generator.file(12));
        check(path, "seed " + std::to_string(seed) + " twelve pages");
    }
}

}  // namespace
