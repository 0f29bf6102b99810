// Whole pages laid out on the synthetic width table (characters 100 twips,
// blank 50, lines 200): every rectangle below can be worked out by hand from
// Letter paper (12240 x 15840) with half-inch margins.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "LayoutFixture.h"
#include "engine/layout/LayoutText.h"
#include "engine/model/ZunaCell.h"

using namespace layouttest;

namespace {

struct LayoutPage : SyntheticLayout {
    // The n-th element of the page's item list.
    static const ZunaList* item(const ZunaPage* p, int n) {
        const ZunaList* e = p->items();
        while (e && n-- > 0) e = e->next();
        return e;
    }
    static const ZunaCellArray* gridOf(const ZunaPage* p) {
        for (const ZunaList* e = p->items(); e; e = e->next())
            if (e->type == ZI_CELL_ARRAY) return static_cast<const ZunaCellArray*>(e);
        return nullptr;
    }
};

}  // namespace

TEST_F(LayoutPage, PageWithoutTableHasTitlesFootersAndFrame) {
    PageBuilder b(100, 50);  // wider than long: landscape, 15840 x 12240
    b.title("Title", 23).title("", 23).footer("Note", 40);
    ZunaPage* p = layoutReal(b.page);
    ASSERT_NE(p, nullptr);
    // Title at 720 + 180; left at 720 + 220, right at 720 + 550 + 180. The
    // footer block is 180 + 200 high and ends 180 above the printable bottom.
    EXPECT_EQ(dumpPage(p),
              "page 0,0,15840,12240 base=-1,-1,-1\n"
              "frame 720,720,15120,11520 - just=0 size=80\n"
              "text 940,900,1450,1100 LeftTitle just=0 size=80 \"Title\"\n"
              "text 940,11140,1350,11340 Footer just=0 size=80 \"Note\"\n");
    EXPECT_EQ(doc.pageWidth, 15840);
    EXPECT_EQ(doc.pageHeight, 12240);
    EXPECT_EQ(doc.printArea, (platform::Rect{720, 720, 15120, 11520}));
}

TEST_F(LayoutPage, TableGridWithHeadingsBodyRowsAndUStyles) {
    PageBuilder b(60, 20);
    b.columns({0, 20, 40, 60});
    b.title("Table 1", 21 | LW_Centred);
    b.headingLevel({{{0, "", 12, 0}, {1, "Male", 11, 1, 4 | 2 | 1}, {2, "Female", 11, 1, 4 | 1}}});
    b.body({{0, "Base", 13, 0}, {1, "100", 46, 3}, {2, "200", 46, 3}});
    b.body({{0, "Yes", 15, 0}, {1, "40%", 2, 3}, {2, "60%", 2, 3}});
    b.page.baserow = 1;
    ZunaPage* p = layoutReal(b.page);
    ASSERT_NE(p, nullptr);
    // 60 characters over 13960 twips: stub 4653, data 9307; the grid starts
    // 120 below the title block (180 + 200). The percentage row under a
    // count row in a U style takes the U style, with the style's own
    // justification.
    EXPECT_EQ(
        dumpPage(p),
        "page 0,0,15840,12240 base=1,-1,-1 border=0x2\n"
        "frame 720,720,15120,11520 - just=0 size=80\n"
        "grid 940,1220,14900,1888 3x3 border=0x2\n"
        "  [0,0] 0,0,4653,200 EmptyLine flags=0x120 just=0 size=80\n"
        "  [0,1] 4653,0,9306,200 BottomCaption flags=0x28 border=1100 just=1 size=80 \"Male\"\n"
        "  [0,2] 9306,0,13959,200 BottomCaption flags=0x28 border=0110 just=1 size=80 "
        "\"Female\"\n"
        "  [1,0] 0,200,4653,434 BaseDataHeading flags=0x148 class=0x34d just=0 size=80 "
        "\"Base\"\n"
        "  [1,1] 4653,200,9306,434 BaseNormalU flags=0x40 border=1100 just=3 size=80 \"100\"\n"
        "  [1,2] 9306,200,13959,434 BaseNormalU flags=0x40 border=0110 just=3 size=80 "
        "\"200\"\n"
        "  [2,0] 0,434,4653,668 LeftHeading flags=0x4108 class=0x316 just=0 size=80 \"Yes\"\n"
        "  [2,1] 4653,434,9306,668 PercentU flags=0x4000 border=1001 just=0 size=80 \"40%\"\n"
        "  [2,2] 9306,434,13959,668 PercentU flags=0x4000 border=0011 just=0 size=80 "
        "\"60%\"\n"
        "text 7570,900,8270,1100 MainTitle just=1 size=80 \"Table 1\"\n");
    EXPECT_EQ(b.page.colstart, (std::vector<int>{0, 20, 40, 60}));
    EXPECT_EQ(mainTitlePending(), 0);  // set by the grid, cleared by the centred title
}

TEST_F(LayoutPage, SpanningHeadingCollapsesIntoTheNextCellAndTotalCaptionNeedsATotalColumn) {
    for (int totalcol : {-1, 2}) {
        PageBuilder b(60, 20);
        b.columns({0, 20, 40, 60});
        // "Total" over columns 1 and 2: a kind-4 item, then the closing text.
        b.headingLevel({{{0, "", 12, 0}, {1, "", 10, 4, 4 | 2}, {2, "Total", 10, 1, 4 | 1}}});
        b.body({{0, "Row", 15, 0}, {1, "1", 3, 3}, {2, "2", 3, 3}});
        b.page.totalcol = totalcol;
        const ZunaCellArray* g = gridOf(layoutReal(b.page));
        ASSERT_NE(g, nullptr);
        const ZunaCell* first = g->cell(0, 1);
        const ZunaCell* second = g->cell(0, 2);
        EXPECT_EQ(first->rect.right, first->rect.left) << totalcol;
        EXPECT_EQ(second->rect.left, first->rect.left) << totalcol;
        EXPECT_EQ(second->rect.right, 13959) << totalcol;
        // The spanning cell's left border passes to the cell that spans.
        EXPECT_EQ(BorderSpec::side(second->format().border, BorderSpec::Left), 1u) << totalcol;
        EXPECT_STREQ(second->style->name, totalcol < 0 ? "BottomCaption" : "TotalCaption");
        if (totalcol > 0) {
            EXPECT_EQ(toBits(g->cell(1, 2)->rowClass()), 0x20u);
        }
    }
}

TEST_F(LayoutPage, LongLeftHeadingRunsOverTheEmptyCellsItCovers) {
    // 40 characters over 13960: 349 twips a character; stub and columns 3490.
    PageBuilder b(40, 20);
    b.columns({0, 10, 20, 30, 40});
    const std::string x90(90, 'X');  // 9050 wide: over the stub, columns 1 and 2
    b.body({{0, x90.c_str(), 15, 0}, {1, "", 3, 3}, {2, "", 3, 3}, {3, "", 3, 3}});
    b.body({{0, "Row", 15, 0}, {1, "1", 3, 3}, {2, "2", 3, 3}, {3, "3", 3, 3}});
    const ZunaCellArray* g = gridOf(layoutReal(b.page));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->cell(0, 2)->rect.right, 10470);
    EXPECT_EQ(toBits(g->cell(0, 0)->flags()), 0x1010u | 0x108 | 0x40 | 0x8000);
    EXPECT_EQ(toBits(g->cell(0, 1)->flags()), 0x1800u | 0x40 | 0x8000);
    EXPECT_EQ(toBits(g->cell(0, 2)->flags()), 0x800u | 0x40 | 0x8000);
    EXPECT_EQ(toBits(g->cell(0, 3)->flags()), 0x40u | 0x8000);
    for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(BorderSpec::side(g->cell(0, c)->format().border, BorderSpec::Left), 0u) << c;
        EXPECT_EQ(BorderSpec::side(g->cell(0, c)->format().border, BorderSpec::Right), 0u) << c;
    }
    EXPECT_EQ(BorderSpec::side(g->cell(0, 3)->format().border, BorderSpec::Right), 1u);
    // The label did not widen the stub: "Row" needs far less than its share.
    EXPECT_EQ(g->cell(0, 0)->rect.right, 3490);
    EXPECT_EQ(toBits(g->cell(1, 0)->flags()) & 0x8000, 0u);
}

TEST_F(LayoutPage, StretchFillsThePageBelowTheTitlesAndAcrossIt) {
    for (int noCaptionStretch : {0, 1}) {
        props.stretch = 1;
        props.noCaptionStretch = noCaptionStretch;
        PageBuilder b(60, 20);
        b.columns({0, 20, 40, 60});
        b.headingLevel({{{0, "", 12, 0}, {1, "A", 11, 1, 4 | 2 | 1}, {2, "B", 11, 1, 4 | 1}}});
        for (const char* row : {"One", "Two", "Three"})
            b.body({{0, row, 15, 0}, {1, "1", 3, 3}, {2, "2", 3, 3}});
        b.page.maxlen = 80;  // the table takes 60 / 80 of the width before stretching
        b.page.headlast = 1;
        const ZunaCellArray* g = gridOf(layoutReal(b.page));
        ASSERT_NE(g, nullptr);
        // availH 10440, titles 180, no footers, reserve 240.
        const int reserve = 10440 - 180 - 240;
        EXPECT_EQ(g->rect.height(), reserve);
        EXPECT_EQ(g->cell(3, 0)->rect.bottom, reserve) << noCaptionStretch;
        // With K26 the heading row keeps its height.
        if (noCaptionStretch)
            EXPECT_EQ(g->cell(0, 0)->rect.height(), 200);
        else  // stretched with the body rows, each a sixth taller than its line
            EXPECT_NEAR(g->cell(0, 0)->rect.height(), reserve * 200.0 / (200 + 3 * 234), 1);
        // Across: the data columns take what the stub leaves of availW.
        EXPECT_EQ(g->rect.width(), 13960);
    }
}

TEST_F(LayoutPage, FixedSideTextWidthIsTheStubWidth) {
    props.sideTextFixed = 1;
    props.sideTextWidth = 2000;
    PageBuilder b(60, 20);
    b.columns({0, 20, 40, 60});
    b.body({{0, "Row label", 15, 0}, {1, "1", 3, 3}, {2, "2", 3, 3}});
    const ZunaCellArray* g = gridOf(layoutReal(b.page));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->cell(0, 0)->rect.right, 2000);
    EXPECT_EQ(g->cell(0, 1)->rect.left, 2000);
}

TEST_F(LayoutPage, TrialReportsAScaleNeverAboveTheCallersAndRestoresColumnStarts) {
    PageBuilder b(30, 20);
    b.columns({0, 10, 20, 30});
    b.body({{0, "Row", 15, 0}, {1, "1", 3, 3}, {2, "2", 3, 3}});
    double scale = 0.5;
    int orientation = 1;
    EXPECT_EQ(layout(b.page, &scale, 1, &orientation), nullptr);
    EXPECT_DOUBLE_EQ(scale, 0.5);
    EXPECT_EQ(orientation, 1);

    // A row label far wider than the page (in a row with figures, so not a
    // long left heading): the trial scale comes down, and the widened column
    // starts are put back.
    PageBuilder w(30, 20);
    w.columns({0, 10, 20, 30});
    const std::string label(300, 'W');
    w.body({{0, label.c_str(), 15, 0}, {1, "1", 3, 3}, {2, "2", 3, 3}});
    w.body({{0, "Row", 15, 0}, {1, "123456789012345", 3, 3}, {2, "2", 3, 3}});
    scale = 1.0;
    layout(w.page, &scale, 1, &orientation);
    EXPECT_LT(scale, 0.5);
    EXPECT_GT(scale, 0.0);
    EXPECT_EQ(w.page.colstart, (std::vector<int>{0, 10, 20, 30}));
}

TEST_F(LayoutPage, RightTitleWithADateGivesCaptionAndDateCells) {
    PageBuilder b(100, 50);
    b.title("Prepared\t 12 Dec 2026", 44 | LW_Right);
    b.footer("Source\t Dec 2026", 41 | LW_Right);
    ZunaPage* p = layoutReal(b.page);
    // The whole line measures 800 + 100 (the tab as a digit) + 4/5 of the
    // rest (40 + 800) + 50 = 1790; the caption starts where it would.
    EXPECT_EQ(dumpElement(item(p, 2)),
              "text 13150,900,14000,1100 RightTitle just=0 size=80 "
              "\"Prepared\"\n");
    // The footer caption (pushed ahead of the title's): 600 + 100 + 4/5 of
    // 800 + 50 = 1390; both footer cells stand in the footer block.
    EXPECT_EQ(dumpElement(item(p, 1)),
              "text 13550,11140,14200,11340 RightFooter just=0 "
              "size=80 \"Source\"\n");
    EXPECT_EQ(dumpElement(item(p, 3)),
              "text 13890,900,14940,1100 Date just=2 size=80 \"12 Dec 2026\"\n");
    EXPECT_EQ(dumpElement(item(p, 4)),
              "text 14140,11140,14940,11340 Date just=2 size=80 \"Dec 2026\"\n");
}

TEST_F(LayoutPage, SplitTitlesAreMainTitlesUntilTheFirstIsPlaced) {
    mainTitlePending() = 1;  // as the page before left it
    PageBuilder b(100, 50);
    b.title("Left^Centre>Right", 23 | LW_Split);
    b.title("Left^Centre>Right", 23 | LW_Split);
    ZunaPage* p = layoutReal(b.page);
    std::string out;
    for (const ZunaList* e = p->items(); e; e = e->next()) out += dumpElement(e);
    EXPECT_EQ(out,
              "frame 720,720,15120,11520 - just=0 size=80\n"
              "text 7595,1100,8245,1300 SubTitle just=1 size=80 \"Centre\"\n"
              "text 940,1100,1350,1300 LeftSubTitle just=0 size=80 \"Left\"\n"
              "text 7595,900,8245,1100 MainTitle just=1 size=80 \"Centre\"\n"
              "text 940,900,1350,1100 LeftMainTitle just=0 size=80 \"Left\"\n"
              "text 14390,900,14940,1100 RightMainTitle just=2 size=80 \"Right\"\n"
              "text 14390,1100,14940,1300 RightTitle just=2 size=80 \"Right\"\n");
    EXPECT_EQ(mainTitlePending(), 0);
}

TEST_F(LayoutPage, LinesSplitByOneMarkerAndSplitFooters) {
    mainTitlePending() = 1;
    PageBuilder b(100, 50);
    // The left part keeps the line's own word (underline included); the
    // parts made by the split take only their new style and position.
    b.title("Left^Centre", 23 | LW_Underline | LW_Split);
    b.title("Left>Right", 23 | LW_Split);
    b.title("No markers", 23 | LW_Split);  // no cell, no height
    b.title("After", 23);
    b.footer("A^B>C", 40 | LW_Split);
    b.footer("X^Y>Z", 37 | LW_Split);         // BoldFooter: the bold styles
    b.footer("\x06Note^Mid", 40 | LW_Split);  // the 0x06 mark makes it bold too
    ZunaPage* p = layoutReal(b.page);
    std::string out;
    for (const ZunaList* e = p->items(); e; e = e->next()) out += dumpElement(e);
    // Footer block 180 + 3 x 200 = 780: tops at 11520 - 780, - 580, - 380.
    // Centred: 720 + (14400 - w) / 2; right: 15120 - 180 - w.
    EXPECT_EQ(out,
              "frame 720,720,15120,11520 - just=0 size=80\n"
              "text 940,11140,1450,11340 Footer just=0 size=80 \"\\x06Note\"\n"
              "text 7845,10940,7995,11140 BoldCenterFooter just=1 size=80 \"Y\"\n"
              "text 940,10940,1050,11140 BoldFooter just=0 size=80 \"X\"\n"
              "text 7845,10740,7995,10940 CenterFooter just=1 size=80 \"B\"\n"
              "text 940,10740,1050,10940 Footer just=0 size=80 \"A\"\n"
              "text 940,1100,1350,1300 LeftTitle just=0 size=80 \"Left\"\n"
              "text 940,900,1350,1100 LeftTitle just=0 size=80 underline \"Left\"\n"
              "text 7595,900,8245,1100 MainTitle just=1 size=80 \"Centre\"\n"
              "text 14390,1100,14940,1300 RightTitle just=2 size=80 \"Right\"\n"
              "text 940,1300,1450,1500 LeftTitle just=0 size=80 \"After\"\n"
              "text 14790,10740,14940,10940 RightFooter just=2 size=80 \"C\"\n"
              "text 14790,10940,14940,11140 BoldRightFooter just=2 size=80 \"Z\"\n"
              "text 7745,11140,8095,11340 BoldCenterFooter just=1 size=80 \"Mid\"\n");
    EXPECT_EQ(mainTitlePending(), 0);
}

TEST_F(LayoutPage, PageWithColumnStartsMakesTheNextSplitTitleMainEvenWithoutRows) {
    struct Case {
        bool columns;
        const char* centreStyle;
    } cases[] = {{true, "MainTitle"}, {false, "SubTitle"}};
    for (const Case& c : cases) {
        mainTitlePending() = 0;
        PageBuilder b(40, 20);
        if (c.columns) b.columns({0, 10, 20});  // but no heading or body groups
        b.title("L^Centre>R", 23 | LW_Split);
        ZunaPage* p = layoutReal(b.page);
        const ZunaList* centre = item(p, 1);  // frame, centre, left, right
        ASSERT_NE(centre, nullptr);
        EXPECT_STREQ(centre->textOrEmpty(), "Centre");
        EXPECT_STREQ(centre->style->name, c.centreStyle) << c.columns;
        // The border setting on a table page; a page without one keeps the word
        // every new page takes.
        EXPECT_EQ(p->format().border & 0xFu, c.columns ? 2u : (RenderBorder & 0xFu)) << c.columns;
    }
}

TEST_F(LayoutPage, LevelIndentsAndContinuationLines) {
    PageBuilder b(100, 50);
    b.title(
        "\x0B"
        "3Level three",
        23);
    b.title("First part of", 23 | LW_Continued);
    b.title("   continues", 25 | LW_Continues);
    b.title("No marker^", 23 | LW_Centred);
    ZunaPage* p = layoutReal(b.page);
    // Level 3: three tenths of the printable width (14400 / 10 x 3) more.
    EXPECT_EQ(dumpElement(item(p, 1)),
              "text 940,900,6320,1100 LeftTitle just=0 size=80 indent=0x2003 \"Level three\"\n");
    EXPECT_EQ(dumpElement(item(p, 2)),
              "text 940,1100,2150,1300 LeftTitle just=0 size=80 indent=0x8003 \"First part of\"\n");
    // The continuation loses the 3 blanks and grows by the width of "Fir".
    EXPECT_EQ(dumpElement(item(p, 3)),
              "text 940,1300,2200,1500 LeftSubTitle just=0 size=80 "
              "indent=0x4003 \"continues\"\n");
}

TEST_F(LayoutPage, FootersStackUpwardsAndMarkARuleBefore) {
    PageBuilder b(100, 50);
    b.footer("First", 40).footer("", 40).footer("After rule", 40 | LW_AfterRule);
    ZunaPage* p = layoutReal(b.page);
    // footerH = 180 + 200 + 120 + 200 = 700: tops at 11520 - 700 and - 380.
    EXPECT_EQ(dumpElement(item(p, 1)),
              "text 940,10820,1450,11020 Footer just=0 size=80 \"First\"\n");
    EXPECT_EQ(dumpElement(item(p, 2)),
              "text 940,11140,1900,11340 Footer flags=0x4 just=0 size=80 \"After rule\"\n");

    // Every part of a split line after a rule is marked, not only the part
    // that keeps the line's own word.
    PageBuilder s(100, 50);
    s.footer("L^C>R", 40 | LW_Split | LW_AfterRule);
    s.footer("Left>Right", 40 | LW_Split | LW_AfterRule);
    s.footer("Plain^Middle", 40 | LW_Split);
    int marked = 0, plain = 0;
    for (const ZunaList* e = layoutReal(s.page)->items(); e; e = e->next()) {
        if (e->type != ZI_TEXT) continue;
        (toBits(e->flags()) == 0x4 ? marked : plain) += 1;
        EXPECT_EQ(toBits(e->flags()),
                  std::string_view(e->textOrEmpty()).find_first_of("LCR") == 0 ? 0x4u : 0u)
            << e->textOrEmpty();
    }
    EXPECT_EQ(marked, 5);
    EXPECT_EQ(plain, 2);
}

// A table too long for its page, with footnotes: the trial's scale leaves
// room for the footnotes' height, so that at the scale it reports the table
// ends above the first footnote; more footnotes, a smaller scale.
TEST_F(LayoutPage, TableShrunkToFitEndsAboveItsFootnotes) {
    double previous = 1.0;
    for (int notes : {1, 4, 12}) {
        SCOPED_TRACE(std::to_string(notes) + " footnotes");
        PageBuilder b(30, 90);
        b.columns({0, 10, 20, 30});
        b.title("Title", 23);
        for (int r = 0; r < 70; ++r) b.body({{0, "Row", 15, 0}, {1, "1", 3, 3}, {2, "2", 3, 3}});
        for (int n = 0; n < notes; ++n) b.footer("Note", 40);
        double scale = 1.0;
        int orientation = 1;  // landscape asked for: the page shrinks, it does not turn
        ASSERT_EQ(layout(b.page, &scale, 1, &orientation), nullptr);
        EXPECT_LT(scale, previous);
        previous = scale;
        const ZunaPage* p = layoutReal(b.page, scale, orientation);
        const ZunaCellArray* g = gridOf(p);
        ASSERT_NE(g, nullptr);
        int firstNote = p->rect.bottom;
        for (const ZunaList* e = p->items(); e; e = e->next())
            if (e->type == ZI_TEXT && std::string_view(e->textOrEmpty()) == "Note")
                firstNote = std::min(firstNote, e->rect.top);
        EXPECT_LE(g->rect.bottom, firstNote);
        EXPECT_GT(g->rect.bottom, firstNote - 600) << "the table shrank far more than it had to";
    }
}

TEST_F(LayoutPage, CentrePartOfASplitFooterEndsTheWaitForTheMainTitle) {
    struct Case {
        const char* footer;
        int pendingAfter;
    } cases[] = {{"A^B>C", 0}, {"A^B", 0}, {"A>C", 1}, {"No marker", 1}};
    for (const Case& c : cases) {
        mainTitlePending() = 1;
        PageBuilder b(100, 50);  // no table: nothing sets the flag again
        b.footer(c.footer, 40 | LW_Split);
        layoutReal(b.page);
        EXPECT_EQ(mainTitlePending(), c.pendingAfter) << c.footer;
    }
}

TEST_F(LayoutPage, DegeneratePagesEnd) {
    auto check = [&](PageBuilder& b, const char* what) {
        for (int trial : {1, 0}) {
            double scale = 1.0;
            int orientation = 0;
            ZunaPage* p = layout(b.page, &scale, trial, &orientation);
            EXPECT_EQ(p == nullptr, trial == 1) << what;
            EXPECT_GE(scale, 0.0) << what;
            EXPECT_LE(scale, 1.0) << what;
        }
    };
    {
        PageBuilder b(40, 20);  // a stub and no data columns
        b.columns({0, 30});
        b.body({{0, "Only a stub", 15, 0}});
        check(b, "no data columns");
    }
    {
        PageBuilder b(40, 20);
        b.columns({0, 10, 20});
        const std::string huge(3000, '9');
        b.body({{0, "Row", 15, 0}, {1, huge.c_str(), 3, 3}});
        check(b, "one huge column");
    }
    {
        PageBuilder b(40, 20);  // columns, but no heading or body groups at all
        b.columns({0, 10, 20});
        check(b, "empty heading block");
    }
    {
        PageBuilder b(40, 20);  // heading texts that gave no items
        b.columns({0, 10, 20});
        b.headingLevel({{}, {}});
        b.body({{0, "Row", 15, 0}, {1, "1", 3, 3}});
        check(b, "heading texts without items");
    }
    {
        PageBuilder b(0, 0);  // coinciding column starts on an empty page
        b.columns({0, 0, 0});
        b.body({{0, "", 12, 0}, {1, "", 12, 3}});
        check(b, "coinciding starts");
    }
    {
        props.sideTextFixed = 1;
        props.sideTextWidth = 2000;
        PageBuilder b(40, 20);  // a fixed side text and no table
        b.title("Only a title", 23);
        check(b, "side text without table");
        props.sideTextFixed = 0;
    }
    {
        PageBuilder b(40, 20);  // more columns claimed than starts given
        b.columns({0, 10, 20});
        b.page.ncols = 7;
        b.body({{0, "Row", 15, 0}, {1, "1", 3, 3}, {6, "x", 3, 3}});
        check(b, "column count beyond the starts");
    }
    {
        props.margins = {8000, 8000, 8000, 8000};  // margins larger than the paper
        PageBuilder b(40, 20);
        b.columns({0, 10, 20});
        b.body({{0, "Row", 15, 0}, {1, "1", 3, 3}});
        check(b, "no printable area");
    }
}

TEST_F(LayoutPage, BodyCellsCarryTagsRulesMarksAndFill) {
    props.fillColour = platform::rgb(10, 20, 30);  // kept as 15 bits: 8, 24, 32
    PageBuilder b(60, 20);
    b.columns({0, 20, 40, 60});
    b.body({{0, "First", 15, 0}, {1, "1", 3, 3}, {2, "2", 3, 3}});
    // After a rule (0x800 with 4), under <ls> (8), <us> (0x10), <bs> (0x80).
    b.body({{0, "Sub", 6, 0, 0x800 | 0x4, 0x4002},
            {1, "3", 6, 3, 0x800 | 0x4 | 0x10},
            {2, "4", 6, 3, 0x8 | 0x80 | 0x20}});
    b.body({{0, "", 12, 0}, {1, "", 12, 3}, {2, "", 12, 3}});
    // Column 1 is framed: its cell of the empty row is filled. (An empty row
    // counts as a percentage row: the row above gets 0x8, it 0x10.)
    b.page.colframe = {0, 1, 0, 0};
    ItemHeader* stub = b.page.groups->next->items;
    stub->marks = {0x21, 0x140};
    stub->lineword = 1;
    stub->next->bold = 1;
    stub->next->italic = 1;
    const ZunaCellArray* g = gridOf(layoutReal(b.page));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(dumpElement(g),
              "grid 940,1020,14900,1722 3x3 border=0x2\n"
              "  [0,0] 0,0,4653,234 LeftHeading flags=0x148 class=0x305 just=0 size=80 \"First\"\n"
              "  [0,1] 4653,0,9306,234 Normal flags=0x40 border=1100 just=3 size=80 \"1\"\n"
              "  [0,2] 9306,0,13959,234 Normal flags=0x40 border=0110 just=3 size=80 \"2\"\n"
              "  [1,0] 0,234,4653,468 SubtotNormal flags=0x410c class=0x30d border=0101 just=0 "
              "size=80 underline indent=0x2 marks=2 \"Sub\"\n"
              "  [1,1] 4653,234,9306,468 SubtotNormal flags=0x4005 border=1101 just=3 size=80 "
              "bold italic \"3\"\n"
              "  [1,2] 9306,234,13959,468 SubtotNormal flags=0x4080 border=0210 just=3 size=80 "
              "back=0x201808 \"4\"\n"
              "  [2,0] 0,468,4653,702 EmptyLine flags=0x2108 class=0x113 just=0 size=80\n"
              "  [2,1] 4653,468,9306,702 EmptyLine flags=0x2000 border=1001 just=3 size=80 "
              "back=0x201808\n"
              "  [2,2] 9306,468,13959,702 EmptyLine flags=0x2000 border=0011 just=3 size=80\n");
    EXPECT_EQ(g->cell(1, 0)->marks(), (std::vector<std::int32_t>{0x21, 0x140, 0}));
}

TEST_F(LayoutPage, UStylesRunDownThroughPercentageRowsKeepingTheirColours) {
    // PercentU drawn red on green: a restyled cell keeps the colours it had.
    ZunaSymbol* percentU = table.findStyle("PercentU");
    ASSERT_NE(percentU, nullptr);
    percentU->format->textColour.setRgb(platform::rgb(200, 0, 0));
    percentU->format->backColour.setRgb(platform::rgb(0, 200, 0));
    props.fillColour = platform::rgb(10, 20, 30);
    PageBuilder b(60, 20);
    b.columns({0, 20, 40, 60});
    b.body({{0, "Count", 15, 0}, {1, "40", 5, 3}, {2, "50", 3, 3}});  // NormalU, Normal
    b.body({{0, "", 3, 0}, {1, "-", 2, 3}, {2, "-", 2, 3}});          // Percent
    b.body({{0, "", 3, 0}, {1, "25%", 2, 3, 0x20}, {2, "30%", 2, 3}});
    const ZunaCellArray* g = gridOf(layoutReal(b.page));
    ASSERT_NE(g, nullptr);
    // Rows 1 and 2 are percentage rows each below a row without percent signs.
    EXPECT_EQ(toBits(g->cell(0, 0)->rowClass()), 0x30du);
    EXPECT_EQ(toBits(g->cell(1, 0)->rowClass()), 0x11fu);
    EXPECT_EQ(toBits(g->cell(2, 0)->rowClass()), 0x116u);
    // Column 1 runs NormalU, PercentU, PercentU; column 2 had no U to carry.
    EXPECT_STREQ(g->cell(1, 1)->style->name, "PercentU");
    EXPECT_STREQ(g->cell(2, 1)->style->name, "PercentU");
    EXPECT_STREQ(g->cell(1, 2)->style->name, "Percent");
    EXPECT_STREQ(g->cell(2, 2)->style->name, "Percent");
    const CellFormat& percent = *table.findStyle("Percent")->format;
    EXPECT_EQ(g->cell(1, 1)->format().textColour.rgb(), percent.textColour.rgb());
    EXPECT_EQ(g->cell(1, 1)->format().backColour.rgb(), percent.backColour.rgb());
    EXPECT_EQ(g->cell(2, 1)->format().textColour.rgb(), percent.textColour.rgb());
    PackedColour fill;
    fill.setRgb(props.fillColour);
    EXPECT_EQ(g->cell(2, 1)->format().backColour.rgb(), fill.rgb());
}

TEST_F(LayoutPage, DefaultStyleNameThatIsNoStyleStopsTheLayout) {
    // As a template that named a face after a default style would leave it.
    ZunaSymbol* normal = table.findStyle("Normal");
    ASSERT_NE(normal, nullptr);
    normal->type = SY_FONT_FACE_NAME;
    PageBuilder b(60, 20);
    b.columns({0, 20, 40});
    b.body({{0, "Row", 15, 0}, {1, "1", 3, 3}});
    EXPECT_DEATH(layoutReal(b.page), "sy->getType\\(\\) == SY_STYLE_ID");
    normal->type = SY_STYLE_ID;
}
