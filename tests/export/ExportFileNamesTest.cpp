/*
 * Tests makeExportFileNames and ExportFileNamer, which give each exported page its own file name.
 * A name is built from the output name, an extension, and optionally the page's export title. A
 * table of cases goes through a helper that feeds page numbers to makeExportFileNames. Where no
 * page repeats, each case is replayed through a namer, and nameGiven must return the same names by
 * page index. Two further tests check the byte limit on long UTF-8 titles and that two thousand
 * pages get distinct names.
 */
#include "export/ExportFileNames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FakeExportDocument.h"
#include "baselib/ArgcArgv.h"
#include "export/ExportPageList.h"

namespace {

using Names = std::vector<std::string>;

// One table row: page numbers are 1-based, titles are keyed by 0-based page index, and expected
// holds full paths in page order.
struct NameCase {
    const char* what;
    const char* fileName;
    const char* extension;
    std::vector<int> pages;
    ExportNameOptions options;
    std::map<int, std::string> titles;  // by page index
    Names expected;
};

Names run(FakeExportDocument& doc, const char* fileName, const char* extension,
          const std::vector<int>& numbers, const ExportNameOptions& options) {
    ExportPageList pages;
    for (int n : numbers) pages.addPage(n);
    ArgcArgv names;
    makeExportFileNames(doc, fileName, extension, pages, names, options);
    Names out;
    for (int i = 0; i < names.argc(); ++i) out.push_back(names.argv(i));
    return out;
}

// Returns everything after the last slash. With no slash, rfind gives npos, and npos plus one
// wraps to 0, so the whole string comes back.
std::string leaf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Walks s by the length each lead byte announces. It fails on a bad lead byte, a character cut off
// by the end, or a follow byte not of the form 10xxxxxx.
bool wholeUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The top bits pick the length: 110 means two bytes, 1110 three and 11110 four. For
        // example, 0xE2 shifted right by 4 is 14, so it starts a three-byte character.
        std::size_t n = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

TEST(MakeExportFileNames, NamesFollowTheOutputTheTitlesAndTheRepeats) {
    const ExportNameOptions plain{};
    const ExportNameOptions suppress{false, true};
    const ExportNameOptions styles{true, false};
    // The cases cover four things. An upper-case CSV extension switches to four-digit numbers, and
    // an empty or null output name falls back to the document path. Titles have reserved
    // characters replaced, control runs blanked and collapsed, are cut at 120 characters and
    // become UTF-8. Every name, numbered or titled, is checked against one case-blind set of names
    // taken, gaining _1, _2 on a clash; so T, T, T_1, T gives T, T_1, T_1_1, T_2.
    const std::vector<NameCase> cases = {
        {"numbered pages",
         "/out/report.csv",
         "csv",
         {3, 5},
         plain,
         {},
         {"/out/report-Page 3.csv", "/out/report-Page 5.csv"}},
        {"page suffix suppressed",
         "/out/report.csv",
         "csv",
         {3, 5, 6},
         suppress,
         {},
         {"/out/report.csv", "/out/report_1.csv", "/out/report_2.csv"}},
        {"reporting tool", "/out/report.csv", "CSV", {7}, plain, {}, {"/out/report-0007.CSV"}},
        {"lower-case csv is no reporting tool",
         "/out/report.csv",
         "csv",
         {7},
         plain,
         {},
         {"/out/report-Page 7.csv"}},
        {"empty output name", "", "htm", {1}, plain, {}, {"/docs/tables-Page 1.htm"}},
        {"null output name", nullptr, "rtf", {2}, suppress, {}, {"/docs/tables.rtf"}},
        {"export title",
         "/out/report.csv",
         "csv",
         {1},
         styles,
         {{0, "Q1: Age / Sex"}},
         {"/out/Q1 Age _ Sex.csv"}},
        {"every replaced character",
         "/out/r.csv",
         "csv",
         {1},
         styles,
         {{0, "  a\\b?c:d.e|f<g>h/i*j\"k"}},
         {"/out/a_b c d e_f[g]h_i j'k.csv"}},
        {"control characters become blanks before collapsing",
         "/out/r.csv",
         "csv",
         {1},
         styles,
         {{0, "Q1\t\tAge\x01 \n  Sex"}},
         {"/out/Q1 Age Sex.csv"}},
        {"titles equal apart from case",
         "/out/r.csv",
         "csv",
         {1, 2},
         styles,
         {{0, "Gender"}, {1, "GENDER"}},
         {"/out/Gender.csv", "/out/GENDER_1.csv"}},
        {"repeats keep counting past the page count",
         "/out/r.csv",
         "csv",
         {1, 2, 3, 4},
         styles,
         {{0, "T"}, {1, "T"}, {2, "T_1"}, {3, "T"}},
         {"/out/T.csv", "/out/T_1.csv", "/out/T_1_1.csv", "/out/T_2.csv"}},
        {"pages without a usable title are numbered",
         "/out/r.csv",
         "csv",
         {1, 2, 9},
         styles,
         {{0, "???"}, {1, ""}, {8, "Past the end"}},
         {"/out/r-Page 1.csv", "/out/r-Page 2.csv", "/out/r-Page 9.csv"}},
        {"document text becomes UTF-8",
         "/out/r.csv",
         "csv",
         {1},
         styles,
         {{0, "Caf\xE9 \x80"}},
         {"/out/Caf\xC3\xA9 \xE2\x82\xAC.csv"}},
        {"titles are cut at 120 characters",
         "/out/r.csv",
         "csv",
         {1},
         styles,
         {{0, std::string(130, 'x')}},
         {"/out/" + std::string(120, 'x') + ".csv"}},
        // Numbered names and titles share one set of names taken.
        {"a title takes a later page's numbered name",
         "/out/r.csv",
         "csv",
         {1, 2, 3},
         styles,
         {{0, "r-page 3"}},
         {"/out/r-page 3.csv", "/out/r-Page 2.csv", "/out/r-Page 3_1.csv"}},
        {"a title repeats an earlier page's numbered name",
         "/out/r.csv",
         "csv",
         {1, 2},
         styles,
         {{1, "R-PAGE 1"}},
         {"/out/r-Page 1.csv", "/out/R-PAGE 1_1.csv"}},
        {"the same for the reporting tool's numbers",
         "/out/r.csv",
         "CSV",
         {1, 2},
         styles,
         {{1, "r-0001"}},
         {"/out/r-0001.CSV", "/out/r-0001_1.CSV"}},
        {"another way of writing the number is another name",
         "/out/r.csv",
         "csv",
         {3, 4},
         styles,
         {{3, "r-Page 03"}},
         {"/out/r-Page 3.csv", "/out/r-Page 03.csv"}},
        {"a page named twice",
         "/out/r.csv",
         "csv",
         {3, 3},
         plain,
         {},
         {"/out/r-Page 3.csv", "/out/r-Page 3_1.csv"}},
    };
    for (const NameCase& c : cases) {
        FakeExportDocument doc;
        doc.titles = c.titles;
        // Page 9 lies past these four positions, so its title at index 8 is not used and the page
        // is numbered instead.
        doc.pages.resize(4);  // four positions in the page list
        Names got = run(doc, c.fileName, c.extension, c.pages, c.options);
        EXPECT_EQ(got, c.expected) << c.what;

        // The namer gives each page's name again later, as the index of a
        // streamed export asks for them.
        if (std::set<int>(c.pages.begin(), c.pages.end()).size() != c.pages.size()) continue;
        // A fresh namer fed the same pages one at a time must reproduce the batch names.
        ExportFileNamer namer(doc, c.fileName, c.extension, c.options);
        for (const int n : c.pages) namer.next(doc, n - 1);
        for (std::size_t i = 0; i < c.pages.size(); ++i)
            EXPECT_EQ(namer.nameGiven(c.pages[i] - 1), c.expected[i]) << c.what;
        // The index just after the last page was never named, so nameGiven returns an empty string
        // for it.
        EXPECT_EQ(namer.nameGiven(c.pages.back()), "") << c.what;
    }
}

TEST(MakeExportFileNames, LongTitlesFitTheFileSystemAtACharacterBoundary) {
    // 120 euro signs are 360 bytes of UTF-8; name, suffix and extension must
    // stay within 255 bytes, cut between characters.
    FakeExportDocument doc;
    doc.pages.resize(3);
    doc.titles = {{0, std::string(120, '\x80')}, {1, std::string(120, '\x80')}};
    Names got = run(doc, "/out/r.csv", "csv", {1, 2}, ExportNameOptions{true, false});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0], got[1]);
    for (const std::string& path : got) {
        std::string name = leaf(path);
        EXPECT_LE(name.size(), 255u);
        // The 250-byte floor shows that the cut keeps about as much of the title as fits, rather
        // than dropping far below the limit.
        EXPECT_GE(name.size(), 250u);
        EXPECT_TRUE(wholeUtf8(name)) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".csv");
    }
    // The second title collides with the first and gets _1 before the extension, within the same
    // byte limit.
    EXPECT_EQ(leaf(got[1]).substr(leaf(got[1]).size() - 6), "_1.csv");
}

TEST(MakeExportFileNames, EveryPageOfALargeExportGetsItsOwnName) {
    FakeExportDocument doc;
    doc.pages.resize(2000);
    std::vector<int> all;
    for (int n = 1; n <= 2000; ++n) all.push_back(n);
    Names got = run(doc, "/out/r.csv", "csv", all, ExportNameOptions{false, true});
    ASSERT_EQ(got.size(), 2000u);
    // With the page suffix suppressed, the first name is bare and later pages count up from _1, so
    // the 2000th page is r_1999.
    EXPECT_EQ(got[1999], "/out/r_1999.csv");
    std::set<std::string> distinct(got.begin(), got.end());
    EXPECT_EQ(distinct.size(), 2000u);
}
