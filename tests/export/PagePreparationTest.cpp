// The page preparation the export drivers share: split column headings
// gathered into their lowest cell, left headings joined upwards, the totals
// column, and the texts above and below the table in reading order.

#include "export/PagePreparation.h"

#include <gtest/gtest.h>

#include "HtmlPageFixture.h"

using namespace htmltest;

namespace {

struct PagePreparationTest : PageFixture {
    CellTags tags;
    std::string tagOf(ZunaCellArray* g, int r, int c) { return tags.get(g->cell(r, c)); }
};

TEST_F(PagePreparationTest, HeadingsSplitOverRowsEndUpInOneCell) {
    ZunaPage* p = newPage();
    ZunaCellArray* g = grid(p, 600, 1200,
                            {
                                {C{"", "Caption", 0, 0x20}, C{"North-", "TopCaption", 0, 0x20},
                                 C{"Very", "TopCaption", 0, 0x20}, C{"Top", "TopCaption", 0, 0x20}},
                                {C{"", "Caption", 0, 0x20}, C{"ern", "Caption", 0, 0x20},
                                 C{"good", "Caption", 0, 0x20}, C{"Ruled", "Caption", 0, 0x20}},
                                {C{"Mean age of", "LeftHeading"}, C{"", "Normal"}, C{""}, C{""}},
                                {C{"respondents", "LeftHeading"}, C{"41"}, C{"40"}, C{"42"}},
                                {C{"Own", "LeftBoldHeading"}, C{""}, C{""}, C{""}},
                                {C{"an", "EmptyLine"}, C{""}, C{""}, C{""}},
                                {C{"empty line", "EmptyLine"}, C{""}, C{""}, C{""}},
                            });
    g->cell(1, 3)->editFormat().border = 0x10;  // a rule above parts it from "Top"
    const std::vector<ZunaCellArray*> grids = pageGrids(p);
    ASSERT_EQ(grids, std::vector<ZunaCellArray*>{g});

    mergeColumnHeadings(grids, 1, tags);
    EXPECT_EQ(tagOf(g, 0, 1), "");
    EXPECT_EQ(tagOf(g, 1, 1), "Northern");
    EXPECT_EQ(tagOf(g, 1, 2), "Verygood");  // literally: no blank put in
    EXPECT_EQ(tagOf(g, 0, 3), "Top");
    EXPECT_EQ(tagOf(g, 1, 3), "Ruled");
    EXPECT_EQ(tagOf(g, 2, 0), "Mean age of");

    joinLeftHeadings(grids, style("EmptyLine"), tags);
    EXPECT_EQ(tagOf(g, 2, 0), "Mean age of respondents");
    EXPECT_EQ(tagOf(g, 3, 0), "");
    EXPECT_EQ(tagOf(g, 4, 0), "Own");  // a label of another style is not joined
    EXPECT_EQ(tagOf(g, 5, 0), "an");   // nor are EmptyLine rows
    EXPECT_EQ(tagOf(g, 6, 0), "empty line");
    EXPECT_EQ(tagOf(g, 1, 0), "");  // the walk ends at the heading rows

    clearExportStrings(grids, tags);
    EXPECT_TRUE(tags.empty());
}

TEST_F(PagePreparationTest, TotalsCellIsTheFirstByRowsWithinTheLimit) {
    ZunaPage* p = newPage();
    ZunaCellArray* first = grid(p, 600, 1200, {{C{"a"}, C{"1"}, C{"2"}}});
    ZunaCellArray* second =
        grid(p, 600, 2000,
             {{C{"b"}, C{"1"}, C{"2"}, C{"3", "Normal", 0x20}},
              {C{"c"}, C{"1"}, C{"2", "Normal", 0x20}, C{"3", "Normal", 0x20}}});
    const std::vector<ZunaCellArray*> grids = pageGrids(p);

    TotalsCell any = findTotalsCell(grids);
    EXPECT_EQ(any.grid, second);
    EXPECT_EQ(any.row, 0);
    EXPECT_EQ(any.column, 3);
    TotalsCell within = findTotalsCell(grids, 3);
    EXPECT_EQ(within.row, 1);
    EXPECT_EQ(within.column, 2);
    EXPECT_FALSE(findTotalsCell({first}).found());
    EXPECT_FALSE(findTotalsCell(grids, 2).found());
}

TEST_F(PagePreparationTest, TextsAboveAndBelowComeInReadingOrder) {
    ZunaPage* p = newPage();
    ZunaCell* right = text(p, 9000, 200, 11000, "Page 1", "PageNumber");
    ZunaCell* left = text(p, 600, 200, 3000, "Table 1", "TableTitle");
    ZunaCell* lower = text(p, 600, 500, 3000, "Q1", "LeftTitle");
    ZunaCell* footer = text(p, 600, 15000, 3000, "Source", "Footer");
    ZunaCell* beside = text(p, 600, 1300, 3000, "beside the table", "Footer");

    PageTexts texts = pageTexts(p, 1200, 2000, true);
    EXPECT_EQ(texts.headings, (std::vector<ZunaList*>{left, right, lower}));
    EXPECT_EQ(texts.footings, (std::vector<ZunaList*>{footer}));

    // Band edges that cross: a text may be taken as both, or as a heading only.
    EXPECT_EQ(pageTexts(p, 600, 400, false).footings.size(), 3u);
    EXPECT_EQ(pageTexts(p, 600, 400, true).footings, (std::vector<ZunaList*>{beside, footer}));
    EXPECT_TRUE(pageTexts(nullptr, 0, 0, true).headings.empty());
}

}  // namespace
