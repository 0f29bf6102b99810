// Paper sizes, page geometry and the measuring of titles, footers, headings
// and body rows, on the synthetic width table (characters 100 twips, blank 50,
// lines 200).

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "engine/layout/PageLayout.h"
#include "engine/model/PaperSize.h"
#include "engine/model/ZunaTable.h"

using namespace layouttest;

TEST(LayoutPaperSize, CodesGiveTheirSizeInTwipsAndUnknownCodesLetter) {
    struct Case {
        int code, width, height;
    } cases[] = {
        {0, 12240, 15840},   // Letter
        {1, 12240, 15840},   // Letter
        {5, 12240, 20160},   // Legal
        {8, 16837, 23810},   // A3: 11.693 x 16.535 in, truncated
        {9, 11905, 16837},   // A4: 8.268 x 11.693 in
        {11, 8390, 11905},   // A5: 5.827 x 8.268 in
        {20, 5940, 13680},   // Envelope #10: 4.125 x 9.5 in
        {41, 12240, 18720},  // German legal fanfold: 8.5 x 13 in
        {42, 12240, 15840},  // past the table
        {-1, 12240, 15840}, {1000000, 12240, 15840},
    };
    for (const Case& c : cases) {
        PaperTwips p = paperSizeTwips(c.code);
        EXPECT_EQ(p.width, c.width) << c.code;
        EXPECT_EQ(p.height, c.height) << c.code;
    }
}

namespace {

struct LayoutMeasure : SyntheticLayout {
    // Geometry and one measurement pass, as the engine begins a layout.
    std::unique_ptr<PageLayout> measured(ParsedPage& page, int orientation = 0,
                                         double scale = 1.0) {
        auto l = std::make_unique<PageLayout>(page, doc, cellPool, pagePool, arrayPool, strings,
                                              scale, 1, orientation);
        if (page.orientation == 0 && isPortrait(page)) page.orientation = 2;
        l->geometry();
        l->measure();
        return l;
    }
};

}  // namespace

TEST_F(LayoutMeasure, OrientationFollowsTheRequestOrTheShapeOfThePage) {
    PageBuilder wide(100, 50), tall(50, 100);
    EXPECT_EQ(isPortrait(wide.page), 0);
    EXPECT_EQ(isPortrait(tall.page), 1);
    tall.page.orientation = 1;
    EXPECT_EQ(isPortrait(tall.page), 0);
    wide.page.orientation = 2;
    EXPECT_EQ(isPortrait(wide.page), 1);

    // Automatic portrait is reported as a portrait request.
    PageBuilder t2(50, 100);
    double scale = 1.0;
    int orientation = 0;
    EXPECT_EQ(layout(t2.page, &scale, 1, &orientation), nullptr);
    EXPECT_EQ(orientation, 2);
    PageBuilder w2(100, 50);
    orientation = 0;
    layout(w2.page, &scale, 1, &orientation);
    EXPECT_EQ(orientation, 0);
}

TEST_F(LayoutMeasure, PrintableAreaTurnsWithThePaperAndLosesTheLogoBorder) {
    props.margins = {100, 200, 300, 400};  // left right top bottom
    PageBuilder b(50, 100);
    auto portrait = measured(b.page, 2);
    EXPECT_EQ(portrait->pageW, 12240);
    EXPECT_EQ(portrait->pageH, 15840);
    EXPECT_EQ(portrait->printRect, (platform::Rect{100, 300, 12040, 15440}));
    EXPECT_EQ(portrait->fit.availW, 11940 - 440);
    EXPECT_EQ(portrait->fit.availH, 15140 - 360);

    // Landscape: the portrait top margin becomes the left one.
    PageBuilder b2(50, 100);
    auto landscape = measured(b2.page, 1);
    EXPECT_EQ(landscape->pageW, 15840);
    EXPECT_EQ(landscape->pageH, 12240);
    EXPECT_EQ(landscape->printRect, (platform::Rect{300, 200, 15440, 12140}));

    props.logoBorder = 500;
    props.logoBorderOn = 1;
    PageBuilder b3(50, 100);
    auto logo = measured(b3.page, 2);
    EXPECT_EQ(logo->printRect.bottom, 15440 - 500);
    EXPECT_EQ(logo->fit.availH, 15140 - 360 - 500);
}

TEST_F(LayoutMeasure, TitlesAndFootersAddTheirLinesAndTheBlockAllowances) {
    PageBuilder b(100, 50);
    b.title("Title", 23).title("", 23).title("Wide title text", 21);
    auto l = measured(b.page);
    // 180 + 200 + 120 for the empty line + 200
    EXPECT_EQ(l->fit.titleH, 700);
    EXPECT_EQ(l->fit.footerH, 0);      // no footers, no footer block
    EXPECT_EQ(l->fit.maxTextW, 1450);  // 13 letters, 2 blanks, a blank of spacing
    // No table: 9/10 of the available width.
    EXPECT_EQ(l->fit.tableW, 13960 * 9 / 10);

    PageBuilder f(20, 50);
    f.footer("Note", 40).footer("", 40);
    // A line of exactly maxlen characters from a blank to a non-blank counts
    // from its first non-blank only.
    f.footer("         Page 12345", 41);
    ASSERT_EQ(f.page.notelines.text(2).size(), 19u);
    f.page.maxlen = 19;
    auto lf = measured(f.page);
    EXPECT_EQ(lf->fit.footerH, 180 + 200 + 120 + 200);
    EXPECT_EQ(lf->fit.maxTextW, 1000);  // "Page 12345": 950 + 50, not the 9 blanks
}

TEST_F(LayoutMeasure, BodyWidthsAddPercentBlankAndIndentation) {
    PageBuilder b(60, 20);
    b.columns({0, 20, 40, 60});
    b.body({{0, "Base", 13, 0}, {1, "100", 45, 3}, {2, "25%", 2, 3, 0, 1}});
    b.body({{0, "Sub", 17, 0, 0, 3}, {1, "7\r", 3, 3}, {2, "", 3, 3}});
    auto l = measured(b.page);
    // Stub: text + blank of spacing (450) + percent and blank (150) = 600;
    // indented 3: "Sub" 350 + 150 + 3 digits (300) = 800.
    EXPECT_EQ(l->fit.colNeed[0], 800);
    // Figures: "100" 350 + room for a percent sign 100; "7\r" 250 + 100.
    EXPECT_EQ(l->fit.colNeed[1], 450);
    // "25%" has its sign: 350 + one digit of trailing indent (100).
    EXPECT_EQ(l->fit.colNeed[2], 450);
    // A row is its line and a sixth more, clear of the rule under it.
    EXPECT_EQ(l->rowHeight[0], 234);
    EXPECT_EQ(l->rowHeight[1], 468);  // a carriage return counts double
    EXPECT_EQ(l->fit.tableH, 702);
    // colEst: availW x (span / maxlen): 13960 x 20 / 60
    EXPECT_NEAR(l->colEst[0], 4653.33, 0.01);
    EXPECT_EQ(l->fit.tableW, 13960);
}

TEST_F(LayoutMeasure, HeadingTextsShareTheirWidthOverTheColumnsTheySpan) {
    PageBuilder b(100, 20);
    b.columns({0, 10, 20, 30, 40});
    // "Total Sample" (1150 + 50 + 50 = 1250) closes a run of two kind-4 items:
    // a third each (416); "Men" (350 + 50) stands alone.
    b.headingLevel({{{0, "", 12, 0}, {1, "", 9, 4}, {2, "", 9, 4}, {3, "Total Sample", 9, 1}}});
    b.headingLevel({{{0, "", 12, 0}, {1, "Men", 11, 1}, {2, "", 11, 1}, {3, "", 11, 1}}});
    auto l = measured(b.page);
    EXPECT_EQ(l->fit.colNeed[0], 0);
    EXPECT_EQ(l->fit.colNeed[1], 416);
    EXPECT_EQ(l->fit.colNeed[2], 416);
    EXPECT_EQ(l->fit.colNeed[3], 416);
    EXPECT_EQ(l->headingRows, 2);
    EXPECT_EQ(l->fit.tableH, 400);

    // A wider text later in a column that already has its share takes it all.
    PageBuilder c(100, 20);
    c.columns({0, 10, 20, 30});
    c.headingLevel({{{0, "", 12, 0}, {1, "", 9, 4}, {2, "ABCDEF", 9, 1}}});
    c.headingLevel({{{0, "", 12, 0}, {1, "ABCDEFGHIJ", 11, 1}, {2, "A", 11, 1}}});
    auto m = measured(c.page);
    EXPECT_EQ(m->fit.colNeed[1], 1100);  // 1000 + 50 + 50 beats the share 350
    EXPECT_EQ(m->fit.colNeed[2], 350);
}

TEST_F(LayoutMeasure, LoneStubTextsWiderThanTheStubBecomeLongLeftHeadings) {
    PageBuilder b(100, 20);
    b.columns({0, 10, 20, 30});  // stub estimate 13960 x 10 / 100 = 1396
    b.body({{0, "A long left heading", 15, 0}, {1, "", 3, 3}, {2, "", 3, 3}});  // 2100
    b.body({{0, "Short", 16, 0}, {1, "", 3, 3}, {2, "", 3, 3}});                // LeftBoldHeading
    b.body({{0, "Short", 15, 0}, {1, "", 3, 3}, {2, "", 3, 3}});
    b.body({{0, "Another long label", 15, 0}, {1, "5", 3, 3}, {2, "", 3, 3}});
    auto l = measured(b.page);
    ItemHeadHeader* g = b.page.groups;
    EXPECT_TRUE(g->items->flags & 0x2000);
    EXPECT_TRUE(g->next->items->flags & 0x2000);
    EXPECT_FALSE(g->next->next->items->flags & 0x2000);
    EXPECT_FALSE(g->next->next->next->items->flags & 0x2000);
    // Only the plain short label and the label of a row with data widen the stub.
    EXPECT_EQ(l->fit.colNeed[0], 1750 + 150);  // 16 letters, 2 blanks, spacing
}

TEST_F(LayoutMeasure, ScaleMultipliesEveryMeasurement) {
    PageBuilder b(100, 50);
    b.title("Title", 23);
    b.columns({0, 20, 40});
    b.body({{0, "Row", 15, 0}, {1, "12", 3, 3}});
    auto l = measured(b.page, 0, 0.5);
    EXPECT_EQ(l->fit.titleH, 180 + 100);
    EXPECT_EQ(l->fit.maxTextW, 275);
    EXPECT_EQ(l->fit.colNeed[0], 175 + 50 + 25);  // (300 + 50) / 2, percent 50, blank 25
    EXPECT_EQ(l->fit.colNeed[1], 125 + 50);
}

TEST(LayoutBodyText, WidthAndMarksAgreeWithTheGeneralMeasureInOneWalk) {
    // Widths that differ for every character, so that the 4/5 after a break
    // rounds differently from character to character.
    StyleMetrics m;
    for (int c = 0; c < 256; ++c) m.charWidth[c] = 7 + c;
    m.charWidth[9] = 0;
    struct Case {
        const char* text;
        bool empty, percent, cr;
    } cases[] = {
        {"", true, false, false},          {"1234", false, false, false},
        {"45%", false, true, false},       {"%", false, true, false},
        {"7\r", false, false, true},       {"a\tbc", false, false, false},
        {"ab\ncd%", false, true, false},   {"x\r\ny\t%z", false, true, true},
        {"\t\t", false, false, false},     {"\xE9t\xFF\n\x80", false, false, false},
        {"%\r12\t\r%", false, true, true},
    };
    for (const Case& c : cases) {
        TextMarks marks;
        EXPECT_EQ(bodyTextUnits(c.text, m.charWidth, marks), textWidthUnits(c.text, m)) << c.text;
        EXPECT_EQ(marks.empty, c.empty) << c.text;
        EXPECT_EQ(marks.hasPercent, c.percent) << c.text;
        EXPECT_EQ(marks.hasCr, c.cr) << c.text;
    }
}
