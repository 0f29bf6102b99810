// The exported pages opened in a real browser engine (headless Chromium):
// they render, the index links lead to the page files, and table text that
// looks like markup shows as the text it is.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <regex>

#include "HtmlPageFixture.h"
#include "export/ExportPageList.h"
#include "export/HtmlExport.h"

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

struct HtmlBrowserTest : PageFixture {
    void SetUp() override {
        chromium = findProgram("chromium");
        if (chromium.empty())
            GTEST_SKIP() << "chromium is not installed (Debian package chromium, which "
                            "./test.sh installs): the exported pages cannot be opened in a "
                            "browser engine here";
        excelExportOptions = ExcelExportOptions{};
        platform::setProfile(std::make_unique<platform::Profile>());
    }

    // Runs headless Chromium with a fresh profile folder on url; what it
    // writes to standard output goes to stdoutFile. True when it ended well.
    bool runChromium(const std::string& options, const std::string& url,
                     const fs::path& stdoutFile) {
        const fs::path profileDir = dir / ("chromium-profile-" + std::to_string(++runs));
        fs::create_directories(profileDir);
        const std::string command =
            "timeout 120 '" + chromium +
            "' --headless --no-sandbox --disable-gpu --disable-background-networking "
            "--disable-component-update --no-first-run --user-data-dir='" +
            profileDir.string() + "' " + options + " '" + url + "' > '" + stdoutFile.string() +
            "' 2>> '" + (dir / "chromium.log").string() + "'";
        return std::system(command.c_str()) == 0;
    }

    std::string chromium;
    int runs = 0;
    SettingsScope settings;
};

TEST_F(HtmlBrowserTest, PagesRenderLinkTheirIndexAndShowMarkupLikeTextAsText) {
    surveyPage("Table 12", "Age by region");
    surveyPage("Table 13", "Region <script>alert(1)</script>");
    doc.contents = {{1, "Age by region"}, {2, "Q2 <Brands> & more"}};
    ExportPageList pages;
    pages.addPage(1);
    pages.addPage(2);
    const std::string out = (dir / "report.htm").string();
    ExportResult r = exportHtml(doc, pages, out.c_str(), 1);
    ASSERT_TRUE(r.ok);
    const fs::path page1 = dir / "report-Page 1.htm";
    const fs::path page2 = dir / "report-Page 2.htm";

    // It renders: a screenshot of the first page.
    const fs::path png = dir / "page1.png";
    ASSERT_TRUE(runChromium("--window-size=1024,768 --screenshot='" + png.string() + "'",
                            fileUrl(page1), dir / "screenshot.out"))
        << readFile(dir / "chromium.log");
    const std::string image = readFile(png);
    ASSERT_GT(image.size(), 1000u);
    EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    // The index as the browser parsed it: every link leads to a page file.
    const fs::path indexDom = dir / "index.dom";
    ASSERT_TRUE(runChromium("--dump-dom", fileUrl(r.path), indexDom))
        << readFile(dir / "chromium.log");
    const std::string index = readFile(indexDom);
    std::vector<std::string> targets;
    const std::regex href("href=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(index.begin(), index.end(), href);
         it != std::sregex_iterator(); ++it)
        targets.push_back(percentDecode((*it)[1].str()));
    EXPECT_EQ(targets, (std::vector<std::string>{"report-Page 1.htm", "report-Page 2.htm"}));
    for (const std::string& t : targets) EXPECT_TRUE(fs::exists(dir / t)) << t;
    EXPECT_NE(domText(index).find("Q2 <Brands> & more"), std::string::npos) << index;

    // The page as parsed: "<Under 18>" is text in a cell, not an element.
    const fs::path pageDom = dir / "page1.dom";
    ASSERT_TRUE(runChromium("--dump-dom", fileUrl(page1), pageDom));
    const std::string dom = readFile(pageDom);
    EXPECT_NE(domText(dom).find("<Under 18>"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<under"), std::string::npos) << dom;

    // A title that holds a script tag stays text on the second page.
    const fs::path page2Dom = dir / "page2.dom";
    ASSERT_TRUE(runChromium("--dump-dom", fileUrl(page2), page2Dom));
    const std::string dom2 = readFile(page2Dom);
    EXPECT_EQ(dom2.find("<script"), std::string::npos) << dom2;
    EXPECT_NE(domText(dom2).find("Region <script>alert(1)</script>"), std::string::npos) << dom2;

    // And as drawn: the text of the printed page holds it too.
    const std::string pdftotext = findProgram("pdftotext");
    if (pdftotext.empty()) return;
    const fs::path pdf = dir / "page1.pdf";
    ASSERT_TRUE(runChromium("--no-pdf-header-footer --print-to-pdf='" + pdf.string() + "'",
                            fileUrl(page1), dir / "pdf.out"));
    const fs::path txt = dir / "page1.txt";
    ASSERT_EQ(
        std::system(("'" + pdftotext + "' '" + pdf.string() + "' '" + txt.string() + "'").c_str()),
        0);
    EXPECT_NE(readFile(txt).find("<Under 18>"), std::string::npos) << readFile(txt);
}

}  // namespace
