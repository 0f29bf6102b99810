// The HTML and reporting-tool exports of a TAB file loaded and laid out by
// the engine: the files a user gets.

#include <gtest/gtest.h>

#include "HtmlPageFixture.h"
#include "engine/CTabvane32Doc.h"
#include "engine/TabLoader.h"
#include "export/ExportPageList.h"
#include "export/HtmlExport.h"
#include "export/TableDocumentExport.h"
#include "export/VantelExport.h"
#include "platform/TextMeasure.h"

using namespace htmltest;

namespace {

struct HtmlTabExportTest : ::testing::Test {
    HtmlTabExportTest() {
        platform::setTextMeasurer(&measurer);
        platform::setProfile(std::make_unique<platform::Profile>());
        excelExportOptions = ExcelExportOptions{};
        char pattern[] = "/tmp/tabvane-html-tab-XXXXXX";
        dir = ::mkdtemp(pattern);
        fs::copy_file(fs::path(TABVANE_TEST_DATA) / "export/data/html/survey.tab",
                      dir / "survey.tab");
        status = loadTabFile(doc, (dir / "survey.tab").string(), false, 0);
        doc.SetPathName((dir / "survey.tab").string());
    }
    ~HtmlTabExportTest() override {
        platform::setTextMeasurer(nullptr);
        platform::setProfile(std::make_unique<platform::Profile>());
        fs::remove_all(dir);
    }

    platform::FixedWidthTextMeasurer measurer;
    SettingsScope settings;
    CTabvane32Doc doc{"*"};
    TabLoadStatus status;
    fs::path dir;
};

TEST_F(HtmlTabExportTest, ThreeModesAndTheReportingToolFileMatchTheirGoldenFiles) {
    ASSERT_EQ(status.result, TabLoadResult::Loaded);
    ASSERT_EQ(doc.pageListSize(), 2);
    TableDocumentExport target(doc);
    ExportPageList one, both;
    one.addPage(1);
    both.addPage(1);
    both.addPage(2);
    const std::string out = (dir / "survey.htm").string();

    ExportResult single = exportHtml(target, one, out.c_str(), 0);
    ASSERT_TRUE(single.ok);
    expectGolden(single.path, "html/survey-single.htm");
    ExportResult perPage = exportHtml(target, both, out.c_str(), 1);
    ASSERT_TRUE(perPage.ok);
    EXPECT_EQ(perPage.path, (dir / "survey-Index.htm").string());
    expectGolden(perPage.path, "html/survey-index.htm");
    expectGolden(dir / "survey-Page 1.htm", "html/survey-page-1.htm");
    expectGolden(dir / "survey-Page 2.htm", "html/survey-page-2.htm");
    ExportResult anchors = exportHtml(target, both, out.c_str(), 0);
    ASSERT_TRUE(anchors.ok);
    expectGolden(anchors.path, "html/survey-anchors.htm");
    EXPECT_NE(readFile(anchors.path).find("&lt;Under 18&gt;"), std::string::npos);

    SeparatorScope semicolon(";");
    ExportResult vantel = exportVantel(target, both, (dir / "survey.csv").string().c_str(), 0);
    ASSERT_TRUE(vantel.ok);
    expectGolden(vantel.path, "vantel/survey-semicolon.csv");
}

}  // namespace
