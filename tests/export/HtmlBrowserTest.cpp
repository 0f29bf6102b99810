// The exported pages opened in a real browser engine (headless Chromium):
// they render, the index links lead to the page files, and table text that
// looks like markup shows as the text it is.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <regex>

#include "HtmlPageFixture.h"
#include "engine/CTabvane32Doc.h"
#include "engine/TabLoader.h"
#include "export/ExportPageList.h"
#include "export/HtmlExport.h"
#include "export/TableDocumentExport.h"
#include "platform/TextMeasure.h"

using namespace htmltest;

namespace {

std::string findProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

std::string fileUrl(const fs::path& p) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string percentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The text of a serialised DOM: tags dropped, the entities the serialiser
// writes turned back into their characters.
std::string domText(const std::string& dom) {
    std::string text = std::regex_replace(dom, std::regex("<[^>]*>"), " ");
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + std::strlen(to)))
            text.replace(at, std::strlen(from), to);
    }
    return text;
}

// Runs headless Chromium with a fresh profile folder on url; what it writes
// to standard output goes to stdoutFile. True when it ended well.
class Chromium {
public:
    Chromium(std::string program, fs::path dir) : m_program(std::move(program)), m_dir(dir) {}

    bool run(const std::string& options, const std::string& url, const fs::path& stdoutFile) {
        const fs::path profileDir = m_dir / ("chromium-profile-" + std::to_string(++m_runs));
        fs::create_directories(profileDir);
        const std::string command =
            "timeout 120 '" + m_program +
            "' --headless --no-sandbox --disable-gpu --disable-background-networking "
            "--disable-component-update --no-first-run --user-data-dir='" +
            profileDir.string() + "' " + options + " '" + url + "' > '" + stdoutFile.string() +
            "' 2>> '" + log().string() + "'";
        return std::system(command.c_str()) == 0;
    }
    fs::path log() const { return m_dir / "chromium.log"; }

    // The page as the browser parsed it, serialised.
    std::string dom(const fs::path& page, const char* name) {
        const fs::path out = m_dir / name;
        if (!run("--dump-dom", fileUrl(page), out)) return "chromium failed: " + readFile(log());
        return readFile(out);
    }

private:
    std::string m_program;
    fs::path m_dir;
    int m_runs = 0;
};

const char kNoChromium[] =
    "chromium is not installed (Debian package chromium, which ./test.sh installs): the "
    "exported pages cannot be opened in a browser engine here";

// The files of survey.tab, loaded and laid out by the engine, exported one
// file per page with an index.
struct HtmlBrowserTest : ::testing::Test {
    void SetUp() override {
        program = findProgram("chromium");
        if (program.empty()) GTEST_SKIP() << kNoChromium;
        platform::setTextMeasurer(&measurer);
        platform::setProfile(std::make_unique<platform::Profile>());
        excelExportOptions = ExcelExportOptions{};
        char pattern[] = "/tmp/tabvane-html-browser-XXXXXX";
        dir = ::mkdtemp(pattern);
        fs::copy_file(fs::path(TABVANE_TEST_DATA) / "export/data/html/survey.tab",
                      dir / "survey.tab");
        ASSERT_EQ(loadTabFile(doc, (dir / "survey.tab").string(), false, 0).result,
                  TabLoadResult::Loaded);
        doc.SetPathName((dir / "survey.tab").string());
    }
    void TearDown() override {
        platform::setTextMeasurer(nullptr);
        platform::setProfile(std::make_unique<platform::Profile>());
        if (!dir.empty()) fs::remove_all(dir);
    }

    std::string program;
    platform::FixedWidthTextMeasurer measurer;
    SettingsScope settings;
    CTabvane32Doc doc{"*"};
    fs::path dir;
};

TEST_F(HtmlBrowserTest, PagesRenderLinkTheirIndexAndShowMarkupLikeTextAsText) {
    TableDocumentExport target(doc);
    ExportPageList pages;
    pages.addPage(1);
    pages.addPage(2);
    ExportResult r = exportHtml(target, pages, (dir / "survey.htm").string().c_str(), 1);
    ASSERT_TRUE(r.ok);
    const fs::path page1 = dir / "survey-Page 1.htm";
    const fs::path page2 = dir / "survey-Page 2.htm";
    Chromium chromium(program, dir);

    // It renders: a screenshot of the first page.
    const fs::path png = dir / "page1.png";
    ASSERT_TRUE(chromium.run("--window-size=1024,768 --screenshot='" + png.string() + "'",
                             fileUrl(page1), dir / "screenshot.out"))
        << readFile(chromium.log());
    const std::string image = readFile(png);
    ASSERT_GT(image.size(), 1000u);
    EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    // The index as the browser parsed it: every link leads to a page file.
    const std::string index = chromium.dom(r.path, "index.dom");
    std::vector<std::string> targets;
    const std::regex href("href=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(index.begin(), index.end(), href);
         it != std::sregex_iterator(); ++it)
        targets.push_back(percentDecode((*it)[1].str()));
    EXPECT_EQ(targets, (std::vector<std::string>{"survey-Page 1.htm", "survey-Page 2.htm"}))
        << index;
    for (const std::string& t : targets) EXPECT_TRUE(fs::exists(dir / t)) << t;

    // The pages as parsed: "<Under 18>" is text in a cell, not an element.
    const std::string dom1 = chromium.dom(page1, "page1.dom");
    EXPECT_NE(domText(dom1).find("<Under 18>"), std::string::npos) << dom1;
    EXPECT_EQ(dom1.find("<under"), std::string::npos) << dom1;
    const std::string dom2 = chromium.dom(page2, "page2.dom");
    EXPECT_NE(domText(dom2).find("<seen> & bought"), std::string::npos) << dom2;
    EXPECT_EQ(dom2.find("<seen"), std::string::npos) << dom2;

    // And as drawn: the text of the printed page holds it too.
    const std::string pdftotext = findProgram("pdftotext");
    if (pdftotext.empty()) return;
    const fs::path pdf = dir / "page1.pdf";
    ASSERT_TRUE(chromium.run("--no-pdf-header-footer --print-to-pdf='" + pdf.string() + "'",
                             fileUrl(page1), dir / "pdf.out"));
    const fs::path txt = dir / "page1.txt";
    ASSERT_EQ(
        std::system(("'" + pdftotext + "' '" + pdf.string() + "' '" + txt.string() + "'").c_str()),
        0);
    EXPECT_NE(readFile(txt).find("<Under 18>"), std::string::npos) << readFile(txt);
}

// A TAB file must not be able to put script into a page the program may open
// on its own: a title holding a script tag stays text.
struct HtmlBrowserScriptTest : PageFixture {};

TEST_F(HtmlBrowserScriptTest, ATitleThatHoldsAScriptTagStaysText) {
    const std::string program = findProgram("chromium");
    if (program.empty()) GTEST_SKIP() << kNoChromium;
    SettingsScope settings;
    excelExportOptions = ExcelExportOptions{};
    surveyPage("Table 13", "Region <script>document.title='hit'</script>");
    doc.contents = {{1, "<script>document.title='hit'</script>", 0}};
    ExportPageList pages;
    pages.addPage(1);
    ExportResult r = exportHtml(doc, pages, (dir / "report.htm").string().c_str(), 0);
    ASSERT_TRUE(r.ok);
    Chromium chromium(program, dir);
    const std::string dom = chromium.dom(r.path, "page.dom");
    EXPECT_EQ(dom.find("<script"), std::string::npos) << dom;
    EXPECT_NE(domText(dom).find("Region <script>document.title='hit'</script>"), std::string::npos)
        << dom;
}

}  // namespace
