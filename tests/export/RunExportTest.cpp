// The one entry to the drivers: each format reaches its driver and gets back
// what that driver returns, a single page can be written in the several-page
// form, and an unknown format is refused with a message.

#include "export/RunExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "HtmlPageFixture.h"
#include "export/ExportPageList.h"

using namespace htmltest;

namespace {

struct RunExportTest : PageFixture {
    RunExportTest() {
        excelExportOptions = ExcelExportOptions{};
        platform::setProfile(std::make_unique<platform::Profile>());
        doc.paperSize = ExportPaper{11906, 16838, platform::Rect{720, 720, 11186, 16118}};
        surveyPage("Table 1", "Age by region");
        surveyPage("Table 2", "Region by age");
        doc.contents = {{1, "Age by region", 0}, {2, "Region by age", 1}};
    }

    static ExportPageList pages(std::initializer_list<int> numbers) {
        ExportPageList list;
        for (int n : numbers) list.addPage(n);
        return list;
    }

    std::string at(const std::string& name) const { return (dir / name).string(); }

    SettingsScope settings;
    RecordingHost host;
    HostScope hostScope{host};
};

TEST_F(RunExportTest, EachFormatGivesBackWhatItsDriverReturns) {
    struct Case {
        int format;
        int flag;
        std::string path;     // what comes back, in the test folder ("" for none)
        std::string written;  // a file the driver wrote there
    };
    const Case cases[] = {
        {EF_CSV, 0, "report.csv", "report.csv"},
        {EF_CSV, 1, "", "report-Page 2.csv"},
        {EF_SMART_CSV, 1, "", "report-Page 1.csv"},
        {EF_HTML, 1, "report-Index.htm", "report-Page 2.htm"},
        {EF_HTML, 0, "report.htm", "report.htm"},
        {EF_RTF, 1, ".", "report-Page 1.rtf"},
        {EF_RTF, 0, "report.rtf", "report.rtf"},
        {EF_VANTEL, 1, "report-0001.CSV", "report-0002.CSV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format * 10 + c.flag);
        const ExportResult r = runExport(doc, c.format, pages({1, 2}), at("report.x"), c.flag);
        EXPECT_TRUE(r.ok);
        const std::string expected = c.path == "."    ? dir.string()
                                     : c.path.empty() ? ""
                                                      : at(c.path);
        EXPECT_EQ(r.path, expected);
        EXPECT_TRUE(fs::exists(at(c.written)));
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(RunExportTest, OnePageIsWrittenAsSeveralOnlyWhenAsked) {
    const ExportResult alone = runExport(doc, EF_CSV, pages({2}), at("all.csv"), 0);
    EXPECT_EQ(alone.path, at("all-Page 2.csv"));

    const ExportOptions several{true};
    const ExportResult named = runExport(doc, EF_CSV, pages({2}), at("all.csv"), 0, several);
    EXPECT_EQ(named.path, at("all.csv"));
    EXPECT_TRUE(fs::exists(named.path));

    const ExportResult indexed = runExport(doc, EF_HTML, pages({1}), at("site.htm"), 1, several);
    EXPECT_EQ(indexed.path, at("site-Index.htm"));
    EXPECT_NE(readFile(indexed.path).find("site-Page%201.htm"), std::string::npos);
}

// One file a page is a set put in place whole or not at all: when the file
// of the middle page cannot be written (a folder has its name), the first
// page's file, the last's and the index keep their old bytes, and nothing
// hidden is left beside them.
TEST_F(RunExportTest, APageFileThatFailsLeavesTheOldSetOfEveryFormat) {
    surveyPage("Table 3", "Sex by age");
    struct Case {
        int format;
        std::string middle;  // the second page's file
    };
    const Case cases[] = {
        {EF_CSV, "report-Page 2.csv"},  {EF_SMART_CSV, "report-Page 2.csv"},
        {EF_HTML, "report-Page 2.htm"}, {EF_RTF, "report-Page 2.rtf"},
        {EF_VANTEL, "report-0002.CSV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_TRUE(runExport(doc, c.format, pages({1, 2, 3}), at("report.x"), 1).ok);
        std::vector<std::string> old;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            old.push_back(name);
            if (name != c.middle) std::ofstream(entry.path(), std::ios::binary) << "old " + name;
        }
        ASSERT_GE(old.size(), 3u);
        fs::remove(at(c.middle));
        fs::create_directory(at(c.middle));
        host.messages.clear();

        EXPECT_FALSE(runExport(doc, c.format, pages({1, 2, 3}), at("report.x"), 1).ok);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find("Cannot write the file " + at(c.middle)), std::string::npos)
            << host.messages[0];
        std::vector<std::string> after;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            after.push_back(name);
            if (name != c.middle) {
                EXPECT_EQ(readFile(entry.path().string()), "old " + name);
            }
        }
        std::sort(old.begin(), old.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, old);
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    }
}

TEST_F(RunExportTest, AnUnknownFormatIsRefused) {
    const ExportResult r = runExport(doc, 5, pages({1}), at("x.csv"), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(host.messages, std::vector<std::string>{"There is no export format 5."});
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
