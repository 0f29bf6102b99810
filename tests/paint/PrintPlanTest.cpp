// Which sheets a print job prints: the orientation rule, the pages a job
// counts, the sheet order with the contents, and the two-up arithmetic.

#include <gtest/gtest.h>

#include "engine/paint/PrintPlan.h"

using namespace paint;
using Kind = Sheet::Kind;

namespace {

// A one-page sheet leaves second at -1, and the last field, the contents sheet's number, stays -1
// on every table sheet.
Sheet table(int first, int second = -1) {
    return Sheet{Kind::Table, first, second, -1};
}
// Contents sheets carry only their number m, counted from 1 in the tests below, with both page
// slots at -1.
Sheet contents(int m) {
    return Sheet{Kind::Contents, -1, -1, m};
}

}  // namespace

// The cases expect Keep when the job's shape already matches the device and Landscape or Portrait
// when it must turn, with a square page counting as landscape; in two-up the shape flips, so two
// portrait pages need a landscape device and two landscape pages a portrait one.
TEST(PrintPlan, OrientationRule) {
    struct Case {
        bool twoUp;
        int w, h;        // the document's paper
        int devW, devH;  // the device as it is
        SheetOrientation expected;
    };
    const Case cases[] = {
        {false, 11905, 16837, 4960, 7016, SheetOrientation::Keep},  // portrait on portrait
        {false, 16837, 11905, 4960, 7016,
         SheetOrientation::Landscape},  // landscape page, portrait device
        {false, 16837, 11905, 7016, 4960, SheetOrientation::Keep},
        {false, 11905, 16837, 7016, 4960, SheetOrientation::Portrait},
        {false, 12000, 12000, 4960, 7016,
         SheetOrientation::Landscape},  // square counts as landscape
        {true, 11905, 16837, 4960, 7016,
         SheetOrientation::Landscape},  // two portrait pages side by side
        {true, 16837, 11905, 7016, 4960,
         SheetOrientation::Portrait},  // two landscape pages stacked
        {true, 12000, 12000, 7016, 4960, SheetOrientation::Keep},
        {false, 11905, 16837, 5000, 5000, SheetOrientation::Keep},  // a square device is either
    };
    for (const Case& c : cases)
        EXPECT_EQ(orientationToSet(c.twoUp, c.w, c.h, c.devW, c.devH), c.expected)
            << c.twoUp << " " << c.w << "x" << c.h << " on " << c.devW << "x" << c.devH;
}

// paginate takes the page count, whether page 0 is the Attachments page, and the mode;
// whole-document modes drop page 0 when it is, while the one-page mode here yields all six
// indices.
TEST(PrintPlan, PaginateLeavesOutTheAttachmentsPageExceptForOnePage) {
    EXPECT_EQ(paginate(6, true, printmode::kDialog), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(paginate(6, true, printmode::kNoDialog), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(paginate(6, true, printmode::thisPage(0)).size(), 6u);
    EXPECT_EQ(paginate(5, false, printmode::kDialog), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(paginate(0, false, printmode::kDialog).empty());
    // A document whose only page is the Attachments page prints nothing in a whole-document job.
    EXPECT_TRUE(paginate(1, true, printmode::kNoDialog).empty());
}

// In two-up, pairs start at the first table page, so with an Attachments page they run {1,2} {3,4}
// {5}, and a one-page job prints the whole sheet its page falls on, as page 4 gives {3,4}.
TEST(PrintPlan, TableSheets) {
    struct Case {
        const char* name;
        SheetPlanInput in;
        std::vector<Sheet> expected;
    };
    const Case cases[] = {
        {"all pages, Attachments page left out",
         {6, true, false, printmode::kNoDialog},
         {table(1), table(2), table(3), table(4), table(5)}},
        {"this page is the Attachments page", {6, true, false, printmode::thisPage(0)}, {table(0)}},
        {"this page", {6, true, false, printmode::thisPage(3)}, {table(3)}},
        {"this page past the end prints nothing", {6, true, false, printmode::thisPage(6)}, {}},
        {"two-up, 5 pages: the last alone",
         {5, false, true, printmode::kDialog},
         {table(0, 1), table(2, 3), table(4)}},
        {"two-up with the Attachments page: table pages pair as previewed",
         {6, true, true, printmode::kDialog},
         {table(1, 2), table(3, 4), table(5)}},
        {"two-up this page: the pair holding it",
         {5, false, true, printmode::thisPage(3)},
         {table(2, 3)}},
        {"two-up this page, second of a pair after the Attachments page",
         {6, true, true, printmode::thisPage(4)},
         {table(3, 4)}},
        {"two-up this page, the Attachments page alone",
         {6, true, true, printmode::thisPage(0)},
         {table(0)}},
        {"two-up this page, the last lone page",
         {5, false, true, printmode::thisPage(4)},
         {table(4)}},
        {"empty document", {0, false, false, printmode::kDialog}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(planSheets(c.in), c.expected) << c.name;
}

TEST(PrintPlan, ContentsSheetsComeBeforeOrAfterTheTables) {
    // The three trailing fields switch the contents on, put them first and ask for two contents
    // sheets.
    SheetPlanInput in{6, true, false, printmode::kDialog, true, true, 2};
    std::vector<Sheet> first = planSheets(in);
    EXPECT_EQ(first, (std::vector<Sheet>{contents(1), contents(2), table(1), table(2), table(3),
                                         table(4), table(5)}));
    in.contentsFirst = false;
    EXPECT_EQ(planSheets(in), (std::vector<Sheet>{table(1), table(2), table(3), table(4), table(5),
                                                  contents(1), contents(2)}));
    // Only a job that prints the contents counts them: not with the flag
    // cleared, never for one page.
    in.printContents = false;
    EXPECT_EQ(planSheets(in).size(), 5u);
    in.printContents = true;
    // A one-page job keeps only its table sheet though the contents are still switched on.
    in.printMode = printmode::thisPage(2);
    EXPECT_EQ(planSheets(in), (std::vector<Sheet>{table(2)}));
}

TEST(PrintPlan, AJobHasAtMost65535Sheets) {
    // 70000 pages with three contents sheets after them: the tables alone fill the 65535 sheets,
    // indices 0 to 65534, so no contents sheet is left.
    SheetPlanInput in{70000, false, false, printmode::kDialog, true, false, 3};
    std::vector<Sheet> sheets = planSheets(in);
    EXPECT_EQ(sheets.size(), 65535u);
    EXPECT_EQ(sheets.back(), table(65534));
    // With the contents first the cap still holds and the job opens on contents(1).
    in.contentsFirst = true;
    sheets = planSheets(in);
    EXPECT_EQ(sheets.size(), 65535u);
    EXPECT_EQ(sheets.front(), contents(1));
}

// Content 11185 wide and 15757 tall, two pages across a turned sheet: the scale is 4333, offsetX
// is 520 - 360 = 160, and offsetY centres the spare height, (16140 - 15757) / 2 + 160 = 351.
TEST(PrintPlan, TwoPortraitPagesSideBySide) {
    // A4 portrait, margins 360 all round but 720 at the bottom.
    const platform::Rect paper{0, 0, 11905, 16837};
    const platform::Rect content{360, 360, 11545, 16117};
    TwoUpLayout t = twoUpLayout(6252, 0, 0, paper, content);
    EXPECT_TRUE(t.sideBySide);
    // s1 = 15757500 / (360 + 2 x 11185) = 693 is below s2 = 11185500 / 15757 = 709.
    EXPECT_EQ(t.scale, (6252 * 693 + 500) / 1000);
    EXPECT_EQ(t.offsetX, (360 * 1000 + 500) / 693 - 360);
    EXPECT_EQ(t.offsetY, ((11185 * 1000 + 500) / 693 - 15757) / 2 + (360 * 1000 + 500) / 693 - 360);
    // The page is the paper with width and height swapped, enlarged by 1000 / 693 with truncation:
    // 24295 by 17178.
    EXPECT_EQ(t.page, (platform::Rect{0, 0, 16837 * 1000 / 693, 11905 * 1000 / 693}));
    EXPECT_EQ(t.content, (platform::Rect{360, 360, 16117, 11545}));
    // The second page sits one paper width less the left margin, 11545 twips, to the right, on the
    // same row.
    EXPECT_EQ(t.secondDx, 11905 - 360);
    EXPECT_EQ(t.secondDy, 0);
}

// Content wider than tall stacks the pages; of the fits 711 and 679 the smaller wins, giving a
// scale of 4074.
TEST(PrintPlan, TwoLandscapePagesOneAboveTheOther) {
    const platform::Rect paper{0, 0, 16837, 11905};
    const platform::Rect content{720, 720, 16117, 11185};
    // mw = 15397 > mh = 10465: s1 = 15397500 / (720 + 20930) = 711, s2 = 10465500 / 15397 = 679.
    TwoUpLayout t = twoUpLayout(6000, 100, 50, paper, content);
    EXPECT_FALSE(t.sideBySide);
    const int s = 679;
    EXPECT_EQ(t.scale, (6000 * s + 500) / 1000);
    // The passed offsets are added to the margins before scaling back and again afterwards: 100 +
    // 1208 - 820 = 488, and 50 + 1134 - 770 = 414.
    EXPECT_EQ(t.offsetX, 100 + (820 * 1000 + 500) / s - 820);
    EXPECT_EQ(t.offsetY, 50 + (770 * 1000 + 500) / s - 770);
    EXPECT_EQ(t.secondDx, 0);
    // Traced, 22676 - 20930 - 720 + 11185 = 12211 twips down, with no sideways shift.
    EXPECT_EQ(t.secondDy, (15397 * 1000 + 500) / s - 2 * 10465 - 720 + 11185);
}
