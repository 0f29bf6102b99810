/*
 * Tests the building of contents entries from hand-made LoaderPages pages. The title joins
 * title-style texts in reading order (top, then left) and then row headings, whose broken pieces
 * are rejoined. The page number comes from a PageNumber text or from the page's place. The table
 * number comes from TableTitle, and the base description and base figure come from set styles and
 * base rows. Annotations and significance marks set flags. addContentsEntry returns 1 when it adds
 * an entry and 0 when it adds none or merges a duplicate table into the earlier entry under
 * noDuplicates. Texts taken ahead with contentsEntryTexts must give the same entries as the pages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ContentsEntry.h"
#include "tests/engine/LoaderPages.h"

namespace {

struct ContentsEntryTest : LoaderPages, ::testing::Test {
    // Uses the fixture's document, symbol table and contents; index is the page's place in the
    // document.
    std::unique_ptr<ContentsObject> entry(ZunaPage* p, int index = 0) {
        return makeContentsEntry(doc, table, contents, p, index);
    }
};

// A page whose titles stand in list order away from reading order, with a
// grid whose row headings were broken over several rows.
ZunaPage* titledPage(LoaderPages& f) {
    // Texts as (top, left): "right of it" (600, 5000), "below" (900, 100), "left" (600, 100), "on
    // top" (300, 9000). By top then left, the reading order is on top, left, right of it, below.
    ZunaPage* p = f.page();
    f.text(p, "LeftTitle", "right of it", 600, 5000);
    f.text(p, "LeftSubTitle", "below", 900, 100);
    f.text(p, "LeftTitle", "left", 600, 100);
    f.text(p, "LeftTitle", "on top", 300, 9000);
    // The heading row is flagged by '!'. "Aged 18-" and "24" join to "Aged 18-24", keeping the
    // hyphen, while "Satis-" and "fied" join to "Satisfied", dropping it. No expected title
    // contains the heading row, the TotalPercent row or the row after it.
    f.grid(p, {
                  {{"!ColumnHeading", "Head"}, {"", "Men"}},
                  {{"LeftSubTitle", "Aged 18-"}, {"", ""}},
                  {{"LeftSubTitle", "24"}, {"", ""}},
                  {{"LeftTitle", "Satis-"}, {"", ""}},
                  {{"LeftTitle", "fied"}, {"", ""}},
                  {{"TotalPercent", "Total"}, {"", ""}},
                  {{"LeftTitle", "two\nlines"}, {"", ""}},
              });
    return p;
}

TEST_F(ContentsEntryTest, TitleJoinsCandidatesInReadingOrderThenRowHeadings) {
    struct Case {
        int concatenate, separateLines;
        const char* title;
    };
    // With separate lines each text is followed by " \n" and each row heading by " /\n"; without
    // them every part is joined by single spaces.
    const Case cases[] = {
        {1, 1, "on top \nleft \nright of it \nbelow /\nAged 18-24 /\nSatisfied"},
        {1, 0, "on top left right of it below Aged 18-24 Satisfied"},
        // Without K40 the topmost text alone; row headings are not appended.
        {0, 1, "on top"},
    };
    for (const Case& c : cases) {
        LoaderPages f;
        f.doc.concatenateTitles = c.concatenate;
        f.doc.titlesOnSeparateLines = c.separateLines;
        ZunaPage* p = titledPage(f);
        auto e = makeContentsEntry(f.doc, f.table, f.contents, p, 4);
        ASSERT_TRUE(e);
        EXPECT_STREQ(e->Title, c.title) << c.concatenate << c.separateLines;
        // The page has no PageNumber text, so Page is its index 4 plus one.
        EXPECT_EQ(e->Page, 5);
    }
}

TEST_F(ContentsEntryTest, RowHeadingsGiveTheTitleWhenNoTextDoes) {
    ZunaPage* p = page();
    grid(p, {{{"LeftTitle", "Only-"}, {"", ""}}, {{"LeftTitle", "grid"}, {"", ""}}});
    // The broken heading "Only-" joins "grid" with its hyphen dropped.
    EXPECT_STREQ(entry(p)->Title, "Onlygrid");

    // Row headings in TotalPercent stay apart even in the same style.
    LoaderPages f;
    // TotalPercent is made a title style, yet its broken row headings are still joined by a space
    // with the hyphen kept.
    f.doc.titleStyles[0] = "TotalPercent";
    f.doc.concatenateTitles = 1;
    f.doc.titlesOnSeparateLines = 0;
    ZunaPage* totals = f.page();
    f.grid(totals, {{{"TotalPercent", "Net-"}, {"", ""}}, {{"TotalPercent", "work"}, {"", ""}}});
    EXPECT_STREQ(makeContentsEntry(f.doc, f.table, f.contents, totals, 0)->Title, "Net- work");
}

TEST_F(ContentsEntryTest, PageTableAndBaseDescription) {
    ZunaPage* p = page();
    text(p, "PageNumber", "Page 17");
    // The table number is the text after "Table" with the blanks trimmed: "12a".
    text(p, "TableTitle", "Table   12a  ");
    text(p, "LeftBaseTitle", "Base: left");
    text(p, "BaseDataHeading", "Base: all adults");
    auto e = entry(p, 0);
    EXPECT_EQ(e->Page, 17);
    EXPECT_STREQ(e->Table, "12a");
    // The base style wins over LeftBaseTitle whatever the order.
    EXPECT_STREQ(e->BaseDescription, "Base: all adults");

    doc.realPageNumbers = 1;
    // With realPageNumbers set, the "Page 17" text is passed over and the place is used: index 2
    // gives 3.
    EXPECT_EQ(entry(p, 2)->Page, 3);

    ZunaPage* bare = page();
    // Without digits the page number falls back to the place: index 6 gives 7.
    text(bare, "PageNumber", "no digits");
    grid(bare, {{{"BaseDataHeading", "Base row one"}, {"Normal", "10"}},
                {{"BaseDataHeading", "Base row two"}, {"Normal", "20"}}});
    e = entry(bare, 6);
    EXPECT_EQ(e->Page, 7);
    EXPECT_STREQ(e->Table, "");
    // With several BaseDataHeading row headings the last one, "Base row two", becomes the
    // description.
    EXPECT_STREQ(e->BaseDescription, "Base row two");
}

TEST_F(ContentsEntryTest, BaseValueByBaseColumnSetting) {
    struct Case {
        int baseColumn;
        int withDescription;
        const char* base;
    };
    // Rows: 0 zero figure, 1 the base row, 2 the weighted one, 3 the unweighted.
    const Case cases[] = {
        {0, 1, "1024.5"},  // first figure that is not 0
        {1, 1, "1024.5"}, {2, 1, "77"}, {3, 1, "64"},
        {4, 1, ""},       {0, 0, ""},  // K45 set and no description: no base
    };
    // Base rows 1, 2 and 3 come from page(1, 2, 3). Setting 0 takes the first non-zero figure
    // ("n=1024.5" gives 1024.5, the row of 0 is skipped), 1 the base row, 2 the weighted row
    // ("77%" gives 77), 3 the unweighted row's first figure (64, not the later 99). 4 gives none,
    // and so does 0 without a LeftBaseTitle text.
    for (const Case& c : cases) {
        LoaderPages f;
        f.doc.baseColumn = c.baseColumn;
        ZunaPage* p = f.page(1, 2, 3);
        if (c.withDescription) f.text(p, "LeftBaseTitle", "All");
        f.grid(p, {{{"", "Zero"}, {"BaseNormal", "0"}, {"", ""}},
                   {{"", "Base"}, {"Normal", "n=1024.5"}, {"SigNormal", "b"}},
                   {{"", "Wt"}, {"PercentU", "77%"}, {"", ""}},
                   {{"", "Unw"}, {"TotalNormalU", "64"}, {"Text", "99"}}});
        auto e = makeContentsEntry(f.doc, f.table, f.contents, p, 0);
        EXPECT_STREQ(e->Base, c.base) << c.baseColumn << " " << c.withDescription;
        // The SigNormal cell in the base row marks every case significant.
        EXPECT_EQ(e->significant, 1);
    }
}

TEST_F(ContentsEntryTest, AnnotationsAreMarkedAndTheirTextsJoined) {
    ZunaPage* p = page();
    // Two annotation elements; their texts are joined as they stand, so the trailing blank of
    // "first. " gives the one space.
    text(p, "Annotation", "first. ", 0, 0, ZI_ANNOTATION);
    text(p, "Annotation", "second", 0, 0, ZI_ANNOTATION);
    auto e = entry(p);
    EXPECT_EQ(e->annotated, 1);
    EXPECT_STREQ(e->annotation, "first. second");
    EXPECT_EQ(entry(page())->annotated, 0);
}

TEST_F(ContentsEntryTest, DuplicateTablesMergeIntoTheEarlierEntryWhenHidden) {
    // Builds a page with a table title and, if asked, an annotation and a SigPercent cell, so a
    // merge can be seen to carry both flags over.
    auto tablePage = [&](const char* number, bool annotated, bool significant) {
        ZunaPage* p = page();
        text(p, "TableTitle", number);
        if (annotated) text(p, "Annotation", "note", 0, 0, ZI_ANNOTATION);
        if (significant) grid(p, {{{"", "x"}, {"SigPercent", "a"}}});
        return p;
    };
    ZunaPage* first = tablePage("Table 3A", false, false);
    // "TABLE 3a" names the same table as "Table 3A": the comparison ignores case.
    ZunaPage* again = tablePage("TABLE 3a", true, true);
    ZunaPage* other = tablePage("Table 4", false, false);

    EXPECT_EQ(addContentsEntry(doc, table, contents, first, 0), 1);
    EXPECT_EQ(addContentsEntry(doc, table, contents, again, 1), 1);  // shown while K87 is off
    EXPECT_EQ(contents.argc(), 2);

    doc.noDuplicates = 1;
    // Removes the second entry so the same page can be added again with noDuplicates on.
    contents.remove(1);
    // Returns 0: no entry is added, and the earlier entry takes the duplicate's annotated and
    // significant flags.
    EXPECT_EQ(addContentsEntry(doc, table, contents, again, 1), 0);
    ASSERT_EQ(contents.argc(), 1);
    EXPECT_EQ(contents.object(0)->annotated, 1);
    EXPECT_EQ(contents.object(0)->significant, 1);
    EXPECT_EQ(addContentsEntry(doc, table, contents, other, 2), 1);
    // A page without table number is never a duplicate.
    EXPECT_EQ(addContentsEntry(doc, table, contents, page(), 3), 1);
    EXPECT_EQ(contents.argc(), 3);
    // A null page adds nothing and returns 0.
    EXPECT_EQ(addContentsEntry(doc, table, contents, nullptr, 4), 0);
}

TEST_F(ContentsEntryTest, AttachmentsEntry) {
    // Index -1 gives the attachments entry: Page, pageIndex and annotated are all -1.
    auto e = entry(page(), -1);
    EXPECT_EQ(e->Page, -1);
    EXPECT_STREQ(e->Title, "Attachments");
    EXPECT_EQ(e->pageIndex, -1);
    EXPECT_EQ(e->annotated, -1);
}

TEST_F(ContentsEntryTest, ExportEntryTakesItsTitleFromTheExportStylesAndNeverMerges) {
    ZunaPage* p = page();
    text(p, "TableTitle", "Table 9");
    text(p, "MainTitle", "Main", 500, 0);
    text(p, "SubTitle", "Sub", 800, 0);
    text(p, "LeftTitle", "Contents title", 200, 0);
    ASSERT_EQ(addContentsEntry(doc, table, contents, p, 0), 1);
    // The entry is already in contents and noDuplicates is on, yet makeExportContentsEntry still
    // returns an entry for the same table.
    doc.noDuplicates = 1;

    struct Case {
        const char* ini;
        const char* exportTitle;
    };
    // With no profile the export title is empty. Without ExportJoinTitles a single text, "Main",
    // is used. With it, both texts are joined in reading order (Main at top 500 before Sub at
    // 800), not in the ExportTitle order.
    const Case cases[] = {
        {"", ""},
        {"[Options]\r\nExportUseStyles=1\r\nExportTitle1=MainTitle\r\nExportTitle2=SubTitle\r\n",
         "Main"},
        {"[Options]\r\nExportUseStyles=1\r\nExportJoinTitles=1\r\nExportTitle1=SubTitle\r\n"
         "ExportTitle2=MainTitle\r\n",
         "Main Sub"},
    };
    for (const Case& c : cases) {
        platform::Profile profile;
        profile.parse(c.ini);
        auto e = makeExportContentsEntry(doc, table, p, 0, profile);
        ASSERT_TRUE(e);
        EXPECT_STREQ(e->exportTitle, c.exportTitle);
        // The contents title is unaffected by the export settings and still comes from LeftTitle.
        EXPECT_STREQ(e->Title, "Contents title");
    }
}

// A loader makes each page's texts on the thread that laid it out, before
// the pages ahead of it have their entries: added in page order they give
// the entries the pages themselves give, numbered by their place when the
// page's own number is not used, with the same duplicate merging.
TEST_F(ContentsEntryTest, TextsMadeAheadAddTheEntriesThePagesAdd) {
    struct Case {
        int realPageNumbers, noDuplicates;
    };
    // Every combination of page-number source and duplicate merging.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.realPageNumbers << c.noDuplicates);
        LoaderPages f;
        f.doc.realPageNumbers = c.realPageNumbers;
        f.doc.noDuplicates = c.noDuplicates;
        std::vector<ZunaPage*> pages;
        auto tablePage = [&](const char* pageText, const char* number, bool annotated,
                             bool significant) {
            ZunaPage* p = f.page();
            if (pageText) f.text(p, "PageNumber", pageText);
            f.text(p, "TableTitle", number);
            if (annotated) f.text(p, "Annotation", "note", 0, 0, ZI_ANNOTATION);
            if (significant) f.grid(p, {{{"", "x"}, {"SigPercent", "a"}}});
            pages.push_back(p);
        };
        tablePage("Page 17", "Table 3A", false, false);
        // Without a PageNumber text this page is numbered by its place; it is the same table as
        // the first page, so under noDuplicates it merges.
        tablePage(nullptr, "TABLE 3a", true, true);  // a duplicate, numbered by its place
        tablePage("no digits", "Table 4", false, false);
        // A PageNumber text of blanks is trimmed to nothing, and the page falls back to its place.
        tablePage("   ", "Table 5", true, false);  // blanks are a text: trimmed, not numbered
        // An empty table number is never taken as a duplicate.
        tablePage("Page 40", "", false, true);

        std::vector<ContentsEntryTexts> texts;
        // All texts are taken before any entry is added, in the order a loader may make them.
        for (ZunaPage* p : pages) texts.push_back(contentsEntryTexts(f.doc, f.table, *p));
        ContentsTable fromPages, fromTexts;
        ContentsLines linesFromPages, linesFromTexts;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Places start at 6, so place numbers (7 to 11) cannot be confused with the "Page 17"
            // and "Page 40" texts.
            const int index = static_cast<int>(i) + 6;
            // Both the return values and the results must agree, for a ContentsTable and for
            // ContentsLines alike.
            EXPECT_EQ(addContentsEntry(f.doc, f.table, fromPages, pages[i], index),
                      addContentsEntry(f.doc, fromTexts, texts[i], index));
            EXPECT_EQ(addContentsEntry(linesFromPages, f.doc, f.table, pages[i], index),
                      addContentsEntry(linesFromTexts, f.doc, texts[i], index));
        }
        // Under noDuplicates the second page merges into the first, leaving four entries.
        ASSERT_EQ(fromPages.argc(), c.noDuplicates ? 4 : 5);
        ASSERT_EQ(fromTexts.argc(), fromPages.argc());
        ASSERT_EQ(linesFromTexts.size(), linesFromPages.size());
        for (int i = 0; i < fromPages.argc(); ++i) {
            const ContentsObject& a = *fromPages.object(i);
            const ContentsObject& b = *fromTexts.object(i);
            EXPECT_EQ(a.Page, b.Page);
            EXPECT_STREQ(a.Table, b.Table);
            EXPECT_STREQ(a.Title, b.Title);
            EXPECT_STREQ(a.BaseDescription, b.BaseDescription);
            EXPECT_STREQ(a.Base, b.Base);
            EXPECT_STREQ(a.annotation, b.annotation);
            EXPECT_EQ(a.annotated, b.annotated);
            EXPECT_EQ(a.significant, b.significant);
            EXPECT_EQ(a.pageIndex, b.pageIndex);
            const ContentsLine la = linesFromPages[static_cast<std::size_t>(i)];
            const ContentsLine lb = linesFromTexts[static_cast<std::size_t>(i)];
            EXPECT_EQ(la.page, lb.page);
            EXPECT_EQ(la.table, lb.table);
            EXPECT_EQ(la.annotated, lb.annotated);
            EXPECT_EQ(la.significant, lb.significant);
        }
        // The numbers the pages were given: their own, or their place.
        EXPECT_EQ(fromTexts.object(0)->Page, c.realPageNumbers ? 7 : 17);
        // Normally entry 1 is the second page (index 7 gives 8). After a merge it is the "no
        // digits" page, which falls back to its place: index 8 gives 9.
        EXPECT_EQ(fromTexts.object(1)->Page, c.noDuplicates ? 9 : 8);
    }
}

}  // namespace
