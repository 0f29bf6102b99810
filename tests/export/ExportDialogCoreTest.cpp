/*
 * Tests checkExportDialog, which turns the dialog's input into either a page list with an output
 * name or a refusal message. Helpers build a typed-range input over twenty pages and read the
 * resulting ExportPageList back as plain numbers. The cases cover range parsing and its messages,
 * the all-pages and current-page choices, and attachments shifting every page up by one. They also
 * cover duplicate title styles, the output file name, and the group and annotated filters, which
 * are the only callers of the contents callback.
 */
#include "export/ExportDialogCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the page numbers out in list order, so a whole list compares in one EXPECT_EQ.
std::vector<int> numbers(const ExportPageList& pages) {
    std::vector<int> out;
    for (int i = 0; i < pages.argc(); ++i) out.push_back(pages.number(i));
    return out;
}

// Gives the numbers from through to inclusive; the result is empty when from is past to.
std::vector<int> span(int from, int to) {
    std::vector<int> out;
    for (int n = from; n <= to; ++n) out.push_back(n);
    return out;
}

// pageRange 2 selects the typed list. The prefix is a full document path, of which the output name
// keeps only the stem.
ExportDialogInput listed(const char* text, int pageCount = 20, bool attachments = false) {
    ExportDialogInput in;
    in.pageRange = 2;
    in.pageListText = text;
    in.pageCount = pageCount;
    in.hasAttachments = attachments;
    in.filenamePrefix = "/docs/tables.tab";
    in.exportPath = "/out";
    return in;
}

}  // namespace

TEST(ExportDialogCore, PageRangesGiveTheirPagesOrTheirMessage) {
    struct Case {
        const char* text;
        bool attachments;
        std::vector<int> pages;
        const char* message;
    };
    // "1,3,5-12" gives 1, 3 and 5 through 12. With attachments each of these moves up by one,
    // giving 2, 4 and 6 through 13.
    std::vector<int> oneThreeFiveToTwelve = {1, 3};
    for (int n : span(5, 12)) oneThreeFiveToTwelve.push_back(n);
    std::vector<int> shifted;
    for (int n : oneThreeFiveToTwelve) shifted.push_back(n + 1);
    const char* syntax = "Syntax error in page range, range must look like:\n1,3,5-12";
    // Worked readings, all against twenty pages. An open end, as in "5-" or "5-0", runs to page
    // 20, and "-3" starts at 1. Trailing text, as in "3x", is ignored. A reversed span like "7-5"
    // adds nothing, so it is refused alone but accepted beside another page. A number too large to
    // fit is held at 2147483647 and reported out of range. A zero, a lone dash-zero or a trailing
    // comma is a syntax error.
    const std::vector<Case> cases = {
        {"1,3,5-12", false, oneThreeFiveToTwelve, ""},
        {"1,3,5-12", true, shifted, ""},
        {" 2 , \"4\"", false, {2, 4}, ""},
        {"5-", false, span(5, 20), ""},
        {"5-0", false, span(5, 20), ""},
        {"-3", false, {1, 2, 3}, ""},
        {"3x", false, {3}, ""},
        {"7-5", false, {}, "No pages specified"},
        {"7-5,2", false, {2}, ""},
        {"0", false, {}, syntax},
        {"abc", false, {}, syntax},
        {"-0", false, {}, syntax},
        {"", false, {}, syntax},
        {"1,", false, {}, syntax},
        {"0-4", false, {}, syntax},
        {"25", false, {}, "Page 25 not in range 1 to 20"},
        {"-21", false, {}, "Page 21 not in range 1 to 20"},
        {"21-", false, {}, "Page 21 not in range 1 to 20"},
        {"2-99", false, {}, "Page 99 not in range 1 to 20"},
        {"99999999999999", false, {}, "Page 2147483647 not in range 1 to 20"},
        {"3,3", false, {}, "Duplicate page 3 in range"},
        {"1-4,2", true, {}, "Duplicate page 2 in range"},
    };
    for (const Case& c : cases) {
        ExportDialogOutcome out = checkExportDialog(listed(c.text, 20, c.attachments));
        EXPECT_EQ(out.message, c.message) << c.text;
        // Pages are compared only for accepted inputs; a refusal's page list is left unchecked.
        if (out.accepted()) {
            EXPECT_EQ(numbers(out.pages), c.pages) << c.text;
        }
    }
}

// pageRange 0 takes every page and 1 takes the current one. With attachments the four pages read
// as 2 to 5.
TEST(ExportDialogCore, AllAndCurrentPage) {
    ExportDialogInput in = listed("", 4, true);
    in.pageRange = 0;
    EXPECT_EQ(numbers(checkExportDialog(in).pages), (std::vector<int>{2, 3, 4, 5}));
    in.hasAttachments = false;
    EXPECT_EQ(numbers(checkExportDialog(in).pages), (std::vector<int>{1, 2, 3, 4}));
    in.pageRange = 1;
    in.currentPage = 9;  // a position in the page list, taken without a check
    EXPECT_EQ(numbers(checkExportDialog(in).pages), (std::vector<int>{9}));
    in.pageRange = 0;
    in.pageCount = 0;
    // When there are no pages at all, the all-pages choice is refused rather than giving an empty
    // list.
    EXPECT_EQ(checkExportDialog(in).message, "No pages specified");
}

TEST(ExportDialogCore, DuplicateTitleStylesAreRefused) {
    struct Case {
        bool useStyles;
        bool joinTitles;
        std::array<std::string, 4> titles;
        bool refused;
    };
    // Which titles are compared depends on joinTitles: the same pair of SubTitle entries passes
    // without it and is refused with it. With useStyles off nothing is refused, and names that
    // differ only in case are not duplicates.
    const std::vector<Case> cases = {
        {true, false, {"", "", "", ""}, true},  // two empty first lists are equal
        {false, false, {"", "", "", ""}, false},
        {true, false, {"TableTitle", "", "", ""}, false},
        {true, false, {"TableTitle", "", "", "TableTitle"}, true},
        {true, false, {"TableTitle", "SubTitle", "SubTitle", ""}, false},
        {true, true, {"TableTitle", "SubTitle", "SubTitle", ""}, true},
        {true, true, {"TableTitle", "SubTitle", "", "LeftTitle"}, false},
        {true, true, {"TableTitle", "", "LeftTitle", "LeftTitle"}, true},
        {true, true, {"TableTitle", "", "", ""}, false},
        {true, true, {"TableTitle", "tabletitle", "", ""}, false},  // case counts
    };
    for (const Case& c : cases) {
        ExportDialogInput in = listed("1");
        in.useStyles = c.useStyles;
        in.joinTitles = c.joinTitles;
        in.exportTitles = c.titles;
        EXPECT_EQ(checkExportDialog(in).message,
                  c.refused ? "Duplicate styles are not allowed." : "")
            << c.titles[0] << "|" << c.titles[1] << "|" << c.titles[2] << "|" << c.titles[3];
    }
}

TEST(ExportDialogCore, OutputNameIsThePrefixInTheExportFolderWithTheFormatWord) {
    struct Case {
        int format;
        const char* prefix;
        const char* path;
        const char* expected;
    };
    // The prefix's stem is cut at its first dot and the folder is normalised, so "a.b.c" in
    // "/out/sub/.." gives "/out/a.CSV". EF_SMART_CSV and EF_VANTEL share the CSV word.
    const std::vector<Case> cases = {
        {EF_HTML, "report", "/out", "/out/report.HTML"},
        {EF_CSV, "/docs/tables.tab", "/out/", "/out/tables.CSV"},
        {EF_SMART_CSV, "a.b.c", "/out/sub/..", "/out/a.CSV"},
        {EF_RTF, "report", "/out", "/out/report.RTF"},
        {EF_VANTEL, "report", "/out", "/out/report.CSV"},
    };
    for (const Case& c : cases) {
        ExportDialogInput in = listed("1");
        in.exportAs = c.format;
        in.filenamePrefix = c.prefix;
        in.exportPath = c.path;
        EXPECT_EQ(checkExportDialog(in).outputName, c.expected) << c.prefix;
    }
}

// Each entry pairs a page with its table name and a flag. The annotated filter keeps the pages
// whose flag is 1.
TEST(ExportDialogCore, GroupAndAnnotatedFiltersKeepTheirPages) {
    // Tables 1 and 2 run over two and three pages; table 3 has one.
    const std::vector<ExportContentsInfo> entries = {{1, "1", 0}, {2, "1", 1}, {3, "2", 0},
                                                     {4, "2", 0}, {5, "2", 1}, {6, "3", 0}};
    int asked = 0;
    auto contents = [&] {
        ++asked;
        return entries;
    };

    ExportDialogInput in = listed("1-6", 6);
    in.contents = contents;
    EXPECT_EQ(numbers(checkExportDialog(in).pages), span(1, 6));
    EXPECT_EQ(asked, 0);  // no filter, no contents

    in.groupSwitch = true;
    in.groupPosition = 1;  // the second page of each table
    // groupPosition counts from 0 within each table's run of pages. Position 1 keeps pages 2 and
    // 4, and position 0 keeps 1, 3 and 6. Position 3 matches nothing, because no table has four
    // pages.
    EXPECT_EQ(numbers(checkExportDialog(in).pages), (std::vector<int>{2, 4}));
    in.groupPosition = 0;
    EXPECT_EQ(numbers(checkExportDialog(in).pages), (std::vector<int>{1, 3, 6}));
    in.groupPosition = 3;
    EXPECT_EQ(checkExportDialog(in).message, "No pages matching selection condition");

    in.groupSwitch = false;
    in.showAnnotated = true;
    // The annotated filter keeps the flagged pages 2 and 5. A typed list holding neither leaves
    // nothing and gets the general no-pages message.
    EXPECT_EQ(numbers(checkExportDialog(in).pages), (std::vector<int>{2, 5}));
    in.pageListText = "1,3-4,6";
    EXPECT_EQ(checkExportDialog(in).message, "No pages specified");
    // Five filtered checks ran, each calling the contents callback exactly once.
    EXPECT_EQ(asked, 5);
}

// Table names are compared without regard to case, so q1 and Q1 form one run, and that run's
// second page is 2.
TEST(ExportDialogCore, TablesDifferingOnlyInCaseShareAGroupRun) {
    const std::vector<ExportContentsInfo> entries = {{1, "q1", 0}, {2, "Q1", 0}, {3, "Q2", 0}};
    ExportDialogInput in = listed("1-3", 3);
    in.contents = [&] { return entries; };
    in.groupSwitch = true;
    in.groupPosition = 1;
    EXPECT_EQ(numbers(checkExportDialog(in).pages), (std::vector<int>{2}));
}
