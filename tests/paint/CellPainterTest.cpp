/*
 * Checks how single cells and whole grids are painted, through a fixture whose dc records the
 * drawing calls as strings. A test builds cells or grids in the fixture's view, sets text, formats
 * and view properties, then draws them with drawCell or a grid's draw. It compares the recorded
 * calls: where text lands for each justification, indent, tab, line feed, group prefix and stub
 * sub-column, and how long text is cut. It also checks the fill and text colours that selection,
 * shading and value ranges choose, and the points of arrow heads and annotation lines. dc.clear()
 * between draws keeps each check on the calls that follow it.
 */
#include <gtest/gtest.h>

#include "PaintFixture.h"
#include "engine/paint/CellPainter.h"

using platform::rgb;

namespace {

struct CellPainterTest : PaintFixture {
    // A cell outside a grid, 1000 x 200 pixels; the cell font measures 5
    // pixels a character and 10 a line here.
    ZunaCell* textCell(const char* text, int justification = 0, std::int32_t link = 0) {
        // At 5 pixels a character, the two-character texts below are 10 pixels wide in this 1000 x
        // 200 cell, which the offsets in the tests use.
        ZunaCell* c = cell({1000, 1000, 2000, 1200}, text);
        c->editFormat().justification = justification;
        // indentWord carries the link argument. In the tests a small value indents by that many
        // characters, and values with the 0x8000 or 0x4000 bit go with group start and member
        // cells.
        c->indentWord = link;
        return c;
    }
    // A stub: the one cell of a grid (its grid keeps the alignment marks).
    ZunaCell* stubCell(const char* text) {
        // The grid's own cell is moved to the same rectangle textCell uses, so text positions
        // compare with the tests above.
        ZunaCell* c = grid({0, 0, 2000, 1200}, 1, 1)->cell(0, 0);
        c->rect = {1000, 1000, 2000, 1200};
        setText(c, text);
        return c;
    }
    std::string onlyText() {
        // Gives the first recorded textOut, or an empty string when nothing was drawn.
        auto t = callsStarting("textOut");
        return t.empty() ? std::string() : t.front();
    }
};

}  // namespace

TEST_F(CellPainterTest, TextOffsetsFollowTheJustification) {
    struct Case {
        int justification;
        std::int32_t link;
        const char* call;
    };
    // Worked with "12" at 10 pixels wide: centred is 1000 + (1000 - 10) / 2 = 1495 and right is
    // 2000 - 10 - 5 = 1985. Three digits in is 1000 + 3 * 5 = 1015, or 1985 - 15 = 1970 on the
    // right. Middle is 1000 + (200 - 10) / 2 = 1095 and bottom is 1200 - 10 = 1190.
    const Case cases[] = {
        {JUSTIFY_LEFT, 0, "textOut 1000,1000 \"12\""},
        {JUSTIFY_CENTER, 0, "textOut 1495,1000 \"12\""},
        {JUSTIFY_RIGHT1, 0, "textOut 1990,1000 \"12\""},  // the percent width left free
        {JUSTIFY_RIGHT, 0, "textOut 1985,1000 \"12\""},
        {JUSTIFY_LEFT, 3, "textOut 1015,1000 \"12\""},  // three digits in
        {JUSTIFY_RIGHT, 3, "textOut 1970,1000 \"12\""},
        {JUSTIFY_LEFT | JUSTIFY_MIDDLE, 0, "textOut 1000,1095 \"12\""},
        {JUSTIFY_LEFT | JUSTIFY_BOTTOM, 0, "textOut 1000,1190 \"12\""},
    };
    for (const Case& c : cases) {
        // Clearing before each case keeps onlyText on this case's own call.
        dc.clear();
        drawCell(textCell("12", c.justification, c.link));
        EXPECT_EQ(onlyText(), c.call) << c.justification << " " << c.link;
    }
}

TEST_F(CellPainterTest, SecondPartsAfterATabOrALineFeed) {
    drawCell(textCell("12\t%", JUSTIFY_LEFT));
    EXPECT_TRUE(recorded("textOut 1994,1000 \"%\""));  // pw / 3 from the right edge
    dc.clear();
    // Right-justified, "12" lands at 1985 and the percent sign follows at 1985 + 10 = 1995.
    drawCell(textCell("12\t%", JUSTIFY_RIGHT));
    EXPECT_TRUE(recorded("textOut 1985,1000 \"12\""));
    EXPECT_TRUE(recorded("textOut 1995,1000 \"%\""));  // right after the number
    dc.clear();
    // With a line feed the second part goes to the right: "Base" is 20 pixels wide, so it lands at
    // 2000 - 20 - 5 = 1975.
    drawCell(textCell("Total\nBase", JUSTIFY_LEFT));
    EXPECT_TRUE(recorded("textOut 1000,1000 \"Total\""));
    EXPECT_TRUE(recorded("textOut 1975,1000 \"Base\""));  // right - w2 - dw
}

TEST_F(CellPainterTest, AGroupPrefixMeasuresAtMostTheText) {
    // A group start with a prefix count far beyond its text.
    ZunaCell* start = textCell("ab", JUSTIFY_LEFT, 0x8000 | 5000);
    // The start is drawn before the member. The member's offset of 10 pixels is the width of "ab",
    // not of 5000 characters.
    drawCell(start);
    ZunaCell* member = textCell("cd", JUSTIFY_LEFT, 0x4000);
    dc.clear();
    drawCell(member);
    EXPECT_EQ(onlyText(), "textOut 1010,1000 \"cd\"");
}

TEST_F(CellPainterTest, ALongTextIsCutAndNeverClipped) {
    std::string big(9000, 'x');
    ZunaCell* c = textCell(big.c_str());
    drawCell(c);
    std::string t = onlyText();
    // Of 9000 characters, 8191 reach the call, counted as the length of an empty textOut line plus
    // the text.
    EXPECT_EQ(t.size(), std::string("textOut 1000,1000 \"\"").size() + 8191);
    // Cutting is the only limit, and no clip call of either kind is recorded.
    EXPECT_TRUE(callsStarting("intersectClip").empty());
    EXPECT_TRUE(callsStarting("setClip").empty());
}

TEST_F(CellPainterTest, SubColumnsSplitTheStubAtItsEdges) {
    ZunaCell* c = stubCell("Alpha     Beta      Gamma");
    // Each mark is a character position times 16 plus a small value. The 25 characters span the
    // 1000-pixel stub, so the edges fall at 0, 400, 800 and 1000. The cases pair an added 8 with
    // right alignment and an added 4 with centring.
    std::int32_t marks[] = {0 * 16 + 0, 10 * 16 + 8, 20 * 16 + 4, 25 * 16};
    c->setMarks(4, marks);
    drawCell(c, 0, -1, 0);
    auto t = callsStarting("textOut");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], "textOut 1000,1000 \"Alpha     \"");
    // "Beta " is 25 pixels, so it lands at 1800 - 25 = 1775. "Gamma" is 25 pixels centred in 200,
    // so it lands at 1800 + 175 / 2 = 1887.
    EXPECT_EQ(t[1], "textOut 1775,1000 \"Beta \"");  // right-aligned in 400..800
    EXPECT_EQ(t[2], "textOut 1887,1000 \"Gamma\"");  // centred in 800..1000
    // An edge that does not follow a blank: the text is drawn whole.
    dc.clear();
    ZunaCell* whole = stubCell("AlphaBetaGamma");
    // The edges at characters 5, 9 and 14 fall inside words rather than after blanks.
    std::int32_t bad[] = {0, 5 * 16, 9 * 16, 14 * 16};
    whole->setMarks(4, bad);
    drawCell(whole, 0, -1, 0);
    EXPECT_EQ(callsStarting("textOut"),
              std::vector<std::string>{"textOut 1000,1000 \"AlphaBetaGamma\""});
}

TEST_F(CellPainterTest, SelectionColoursOnTheScreenOnly) {
    ZunaCellArray* g = grid({0, 0, 2000, 200}, 1, 2, 4);
    setText(g->cell(0, 1), "7");
    view.selected = g;
    view.selection = GridSelection{1, 0, 1, 0};
    drawCell(g->cell(0, 1), 0, 0, 1, 0, 1);
    EXPECT_TRUE(recorded("fillRect 1000,0,2000,200 solid #F4E6B2"));
    EXPECT_TRUE(recorded("setTextColour #3C3C3C"));  // inverted black is the window colour
    dc.clear();
    // With -1 as the first argument, the same selected cell gets no fill and plain black text.
    drawCell(g->cell(0, 1), -1, 0, 1, 0, 1);
    EXPECT_TRUE(callsStarting("fillRect").empty());
    EXPECT_TRUE(recorded("setTextColour #000000"));
    // An unselected cell with a colour of its own.
    dc.clear();
    // In the recorded calls rgb(255, 0, 0) shows as #0000FF, just as rgb(1, 2, 3) shows as #030201
    // below.
    g->cell(0, 0)->editFormat().backColour.setRgb(rgb(255, 0, 0));
    g->cell(0, 0)->editFormat().textColour.setRgb(rgb(0, 0, 255));
    drawCell(g->cell(0, 0), 0, 0, 0, 0, 1);
    EXPECT_TRUE(recorded("fillRect 0,0,1000,200 solid #0000FF"));
    EXPECT_TRUE(recorded("setTextColour #FF0000"));
}

TEST_F(CellPainterTest, RowShadingAndValueRanges) {
    ZunaCellArray* g = grid({0, 0, 3000, 400}, 2, 3, 4);
    // Row 0: a shaded body row; row 1 a counts row followed by percentages.
    g->cell(0, 0)->setRowClass(RowClass::StubText | RowClass::SomeData | RowClass::BodyRow);
    setText(g->cell(0, 1), "*");
    setText(g->cell(0, 2), "75");
    view.props.shadePercent = 1;
    view.props.percentShadingColour = rgb(1, 2, 3);
    view.props.valueRangesOn = 1;
    view.props.useRange = {1, 0, 0};
    // Range 1 runs from 0 to 50 and is coloured with rgb(255, 255, 0), which is recorded as
    // #00FFFF.
    view.props.rangeBounds = {0, 50, 0, 0, 0, 0};
    view.props.rangeColours[0] = rgb(255, 255, 0);
    // The whole grid is drawn, so both data cells of row 0 are painted by this one call.
    g->draw(&view, ZunaRect{0, 0, 0, 0}, dc, dc, clip, 0, -1, -1, pageRect, pageRect, nullptr, 0,
            0);
    // "*" counts as 0 and takes range 1; "75" is outside it and shaded.
    EXPECT_TRUE(recorded("fillRect 1000,0,2000,200 solid #00FFFF"));
    EXPECT_TRUE(recorded("fillRect 2000,0,3000,200 solid #030201"));
    // With colours on the text, the range colour is the text colour.
    dc.clear();
    view.props.colourForeground = 1;
    view.props.shadePercent = 0;
    g->draw(&view, ZunaRect{0, 0, 0, 0}, dc, dc, clip, 0, -1, -1, pageRect, pageRect, nullptr, 0,
            0);
    EXPECT_TRUE(recorded("setTextColour #00FFFF"));
    // Shading is off and the range colour goes to the text, so no cell is filled at all.
    EXPECT_TRUE(callsStarting("fillRect").empty());
}

TEST_F(CellPainterTest, PercentagesModeColoursACountsCellByThePercentageBelow) {
    ZunaCellArray* g = grid({0, 0, 2000, 400}, 2, 2, 4);
    // Row 0 holds counts without percentages and is followed by a percentage row.
    g->cell(0, 0)->setRowClass(RowClass::BodyRow | RowClass::NoPercentages |
                               RowClass::FollowedByPercent);
    setText(g->cell(0, 1), "200");
    setText(g->cell(1, 1), "40");
    view.props.valueRangesOn = 1;
    view.props.useRange = {1, 0, 0};
    view.props.rangeBounds = {30, 50, 0, 0, 0, 0};
    view.props.rangeColours[0] = rgb(0, 255, 0);
    // "200" lies outside 30 to 50, so its green fill comes from the "40" below it.
    g->draw(&view, ZunaRect{0, 0, 0, 0}, dc, dc, clip, 0, -1, -1, pageRect, pageRect, nullptr, 0,
            0);
    EXPECT_TRUE(recorded("fillRect 1000,0,2000,200 solid #00FF00"));
}

TEST(ArrowHead, PointsOfAHorizontalAndADownwardArrow) {
    using P = std::vector<platform::Point>;
    // The head points at the first argument and lies back toward the second. It is given as the
    // tip, one barb, a point on the shaft 5 pixels back, then the other barb.
    EXPECT_EQ(paint::arrowHead({100, 100}, {200, 100}, 9),
              (P{{100, 100}, {107, 95}, {105, 100}, {107, 104}}));
    EXPECT_EQ(paint::arrowHead({100, 100}, {100, 200}, 9),
              (P{{100, 100}, {104, 107}, {100, 105}, {95, 107}}));
}

TEST_F(CellPainterTest, AnnotationLinesWithAndWithoutHeads) {
    // With 66 here, the rectangle's 1440 and 2880 appear as pixels 95 and 190 in the calls below.
    view.geometry.unitsX = view.geometry.unitsY = 66;
    view.props.thinLine = 150;
    ZunaCell* line = cell({1440, 1440, 2880, 1440}, "", ZI_ANNOTATION_LINE);
    line->indentWord = 2 * 4 + 1;  // an arrow, dotted
    drawCell(line);
    EXPECT_TRUE(recorded("selectPen dot 1 #000000"));
    EXPECT_TRUE(recorded("lineTo 95,95 190,95"));
    ASSERT_EQ(callsStarting("polygon").size(), 1u);
    // These are the four points arrowHead gives for size 9 from 100,100, moved 5 pixels to start
    // at 95,95.
    EXPECT_EQ(callsStarting("polygon")[0], "polygon 95,95 102,90 100,95 102,99");
    dc.clear();
    line->indentWord = 1 * 4;  // a plain line
    drawCell(line);
    // Without a head, only the one line is drawn.
    EXPECT_TRUE(callsStarting("polygon").empty());
    EXPECT_EQ(callsStarting("lineTo").size(), 1u);
}
