/*
 * Checks the Excel export switches three ways: the shared excelExportOptions instance starts with
 * each listed switch at zero; save writes each key under its own profile section and load reads
 * back only what was saved; and loadDocumentValues reads a document profile's Values section
 * alone, matching its section and key names without regard to case.
 */
#include "export/ExcelExportOptions.h"

#include <gtest/gtest.h>

#include "platform/Profile.h"

// Reads the shared excelExportOptions instance, not a freshly built object.
TEST(ExcelExportOptions, EverySettingStartsOff) {
    const ExcelExportOptions& o = excelExportOptions;
    for (int v : {o.SuppressSignifInExcel, o.SuppressPercentInExcel, o.ForceNonnumToZeroInExcel,
                  o.SuppressPercentagesInExcel, o.ExportPercentsOnly, o.BrowseHTMLWhenExported,
                  o.JoinLeft, o.JoinLiterally, o.TotalsOnly, o.ColWidth, o.FirstTable,
                  o.ShowAnnotated, o.ExportSuppressPage})
        EXPECT_EQ(v, 0);
}

TEST(ExcelExportOptions, SavedKeysLoadBackFromTheirSections) {
    ExcelExportOptions o;
    o.SuppressSignifInExcel = 1;
    o.ExportPercentsOnly = 1;
    o.BrowseHTMLWhenExported = 1;
    o.JoinLeft = 1;
    o.TotalsOnly = 1;
    o.FirstTable = 3;
    o.ShowAnnotated = 1;       // not part of the start-up set
    o.ExportSuppressPage = 1;  // the dialog's own key
    platform::Profile p;
    ASSERT_TRUE(o.save(p));
    EXPECT_EQ(p.getString("Settings", "SuppressSignifInExcel"), "1");
    EXPECT_EQ(p.getString("Settings", "SuppressPercentInExcel"), "0");
    EXPECT_EQ(p.getString("Values", "JoinLeft"), "1");
    EXPECT_EQ(p.getString("Values", "FirstTable"), "3");
    // ShowAnnotated and ExportSuppressPage were set to 1 but are expected to be absent, because
    // save writes neither of them; JoinLeft goes only under Values, never under Settings.
    EXPECT_FALSE(p.hasKey("Values", "ShowAnnotated"));
    EXPECT_FALSE(p.hasKey("Options", "ExportSuppressPage"));
    EXPECT_FALSE(p.hasKey("Settings", "JoinLeft"));

    ExcelExportOptions back;
    back.load(p);
    EXPECT_EQ(back.SuppressSignifInExcel, 1);
    EXPECT_EQ(back.ExportPercentsOnly, 1);
    EXPECT_EQ(back.BrowseHTMLWhenExported, 1);
    EXPECT_EQ(back.JoinLeft, 1);
    EXPECT_EQ(back.TotalsOnly, 1);
    EXPECT_EQ(back.FirstTable, 3);
    EXPECT_EQ(back.SuppressPercentInExcel, 0);
    // ShowAnnotated loads back as 0 because save never wrote it.
    EXPECT_EQ(back.ShowAnnotated, 0);
}

TEST(ExcelExportOptions, DocumentValuesReadOnlyTheValuesSection) {
    platform::Profile p;
    p.parse(
        "[values]\r\njoinleft=1\r\nShowAnnotated=1\r\nColWidth=1\r\n"
        "[Settings]\r\nTotalsOnly=1\r\n");
    ExcelExportOptions o;
    o.TotalsOnly = 1;  // a switch set earlier is overwritten by the profile's value
    o.loadDocumentValues(p);
    EXPECT_EQ(o.JoinLeft, 1);
    EXPECT_EQ(o.ShowAnnotated, 1);
    // TotalsOnly ends at 0 although Settings holds 1, because only the Values section is read and
    // a key missing there resets its switch. The lower-case "values" and "joinleft" still match.
    EXPECT_EQ(o.TotalsOnly, 0);
    EXPECT_EQ(o.ColWidth, 0);  // not one of the document's keys
}
