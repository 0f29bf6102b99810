/*
 * Checks the border path of the paint engine in three steps. decideSide turns a cell's grid style,
 * place in the grid, flags and border codes into a SideLine, a kind and width for one side. penFor
 * turns that SideLine and a thin width into a LinePen. linePositions and textInset turn the
 * LinePen into the segments to draw and the room the text keeps. Each step is tested on its own,
 * with the widths and rectangle fixed here.
 */
#include <gtest/gtest.h>

#include "engine/paint/BorderRules.h"

using namespace paint;

namespace {

// The expected lines take their widths from this table: 9 for thin lines and the thin double, 16
// for thick lines, and 19 for the double of code 8.
const LineWidths kWidths{9, 16, 16, 19};  // L1 150, L2 250 at 100 %
const SideLine kNone{};
// The outline of width 10 is what decideSide gives here for a side with no line of its own; kNone,
// with nothing at all, appears below only for coded body cells of style 3.
const SideLine kOutline{LineKind::Outline, 10};
const SideLine kThin{LineKind::Single, 9};
const SideLine kThick{LineKind::Single, 16};

// Sets only the fields that place a cell in a grid; flags, border codes and groups keep their
// defaults for each case to add.
BorderCell inGrid(int style, int row, int column, bool lastRow, bool lastColumn) {
    BorderCell c;
    c.gridStyle = style;
    c.inGrid = true;
    c.row = row;
    c.column = column;
    c.lastRow = lastRow;
    c.lastColumn = lastColumn;
    return c;
}

struct SideCase {
    const char* name;
    BorderCell cell;
    Side side;
    SideLine expected;
};

}  // namespace

TEST(BorderRules, GridStylesGroupMarksAndSideCodes) {
    BorderCell g0Corner = inGrid(0, 0, 0, false, false);
    // This cell is row 0 and the last row at once, so the one-row case gets an outline bottom
    // while its right side stays thick.
    BorderCell g0Single = inGrid(0, 0, 2, true, true);  // a one-row grid
    BorderCell g0OneColumn = inGrid(0, 1, 0, false, true);
    BorderCell g0Last = inGrid(0, 2, 1, true, false);
    BorderCell g1Row0 = inGrid(1, 0, 1, false, false);
    BorderCell g1Body = inGrid(1, 2, 2, true, true);
    BorderCell g3Body = inGrid(3, 2, 1, false, false);
    BorderCell g3Heading = g3Body;
    g3Heading.flags = ElementFlag::Heading;
    BorderCell g4Code1 = inGrid(4, 1, 1, false, false);
    // Code 1 goes on every side; g4Code2 below carries code 2 on every side.
    g4Code1.border = 0x1111;
    BorderCell g4Code2 = g4Code1;
    g4Code2.border = 0x2222;
    BorderCell g0Heading = inGrid(0, 1, 1, false, false);
    g0Heading.flags = ElementFlag::Heading;
    BorderCell g0EmptyLine = inGrid(0, 3, 1, false, false);
    g0EmptyLine.flags = ElementFlag::EmptyLineRow;
    BorderCell g0Second = inGrid(0, 3, 1, false, false);
    g0Second.flags = ElementFlag::SecondBodyRow;
    BorderCell group = inGrid(2, 4, 0, false, false);
    group.groups.boxEvery = 3 + 4;  // set here, not in the row above
    BorderCell groupCol1 = inGrid(2, 4, 1, true, false);
    groupCol1.groups.boxFigures = 3;
    BorderCell hiding = inGrid(0, 3, 1, true, false);
    hiding.hidingMode = true;
    BorderCell boundary = inGrid(1, 3, 1, false, false);
    boundary.flags = ElementFlag::Heading;
    boundary.hidingBoundary = true;
    // Outside a grid the border holds one hex digit per side, read from the lowest: left 1, top 3,
    // right 5 and bottom 8, as the cases name them.
    BorderCell codes;  // outside a grid
    codes.border = 0x8531;
    BorderCell codeAfterRule = inGrid(0, 2, 1, false, false);
    codeAfterRule.border = 0x1111;
    codeAfterRule.flags = ElementFlag::AfterRule;
    BorderCell high = inGrid(0, 1, 1, false, false);
    // Digits 9 and 15 lie beyond the codes used elsewhere, and the cases expect the plain G0 grid
    // line, thin, as if no code were set.
    high.border = 0xF9F9;
    BorderCell frame;
    frame.frame = true;

    const SideCase cases[] = {
        {"G0 left of column 0", g0Corner, Side::Left, kThick},
        {"G0 top of row 0", g0Corner, Side::Top, kThick},
        {"G0 right of last column", g0Single, Side::Right, kThick},
        {"G0 one-row grid: no thick bottom", g0Single, Side::Bottom, kOutline},
        {"G0 one-column grid: no thick right", g0OneColumn, Side::Right, kOutline},
        {"G0 bottom of last row", g0Last, Side::Bottom, kThick},
        {"G0 grid line left", g0Last, Side::Left, kThin},
        {"G0 grid line top", g0Last, Side::Top, kThin},
        {"G0 heading: no grid line", g0Heading, Side::Top, kOutline},
        {"G0 empty line row: no top", g0EmptyLine, Side::Top, kOutline},
        {"G0 second body row: no top", g0Second, Side::Top, kOutline},
        {"G1 row 0 left of column 1", g1Row0, Side::Left, kThick},
        {"G1 row 0 top", g1Row0, Side::Top, kThick},
        {"G1 last row bottom", g1Body, Side::Bottom, kThick},
        {"G1 right of last column", g1Body, Side::Right, kThick},
        {"G1 grid line left of column 2", g1Body, Side::Left, kThin},
        {"G3 body row: no frame", g3Body, Side::Left, kOutline},
        {"G3 heading row: frame", g3Heading, Side::Left, kThick},
        {"G4 code 1: outline only", g4Code1, Side::Top, kOutline},
        {"G4 code 2: thin", g4Code2, Side::Bottom, kThin},
        {"group column 0 left, G2", group, Side::Left, kThin},
        {"group column 0 top", group, Side::Top, kThin},
        {"group column 1 left", groupCol1, Side::Left, kThick},
        {"group column 1 bottom of last row", groupCol1, Side::Bottom, kThick},
        {"hiding: no bottom", hiding, Side::Bottom, kOutline},
        {"hiding boundary top", boundary, Side::Top, kThin},
        {"code 1 outside a grid", codes, Side::Left, kThin},
        {"code 3 thick", codes, Side::Top, kThick},
        {"code 5 double thin", codes, Side::Right, SideLine{LineKind::Double, 9}},
        {"code 8 double 300", codes, Side::Bottom, SideLine{LineKind::Double, 19}},
        {"code 1 after a rule: left stays thick", codeAfterRule, Side::Left, kThick},
        {"code 1 after a rule: top thin", codeAfterRule, Side::Top, kThin},
        {"code 9 draws as 0", high, Side::Left, kThin},
        {"code 15 draws as 0", high, Side::Top, kThin},
        {"frame thin", frame, Side::Left, kThin},
    };
    for (const SideCase& c : cases)
        EXPECT_EQ(decideSide(c.cell, c.side, kWidths), c.expected) << c.name;
}

// Only style 3 is exercised here.
TEST(BorderRules, StylesThreeAndFourDropCodesOfBodyCells) {
    BorderCell c = inGrid(3, 2, 1, false, false);
    // This gives code 1 on left and top and code 3 on right and bottom. A style 3 body cell draws
    // neither, not even the outline, until FirstBodyRow makes its top thick.
    c.border = 0x3311;
    EXPECT_EQ(decideSide(c, Side::Left, kWidths), kNone);   // code 1
    EXPECT_EQ(decideSide(c, Side::Right, kWidths), kNone);  // code 3
    c.flags = ElementFlag::FirstBodyRow;
    EXPECT_EQ(decideSide(c, Side::Top, kWidths), kThick);  // code 1 top of the first body row
}

// The expected pen reads as a width in pixels, whether two strokes are drawn, and a third value
// that separates them in linePositions.
TEST(BorderRules, PenWidths) {
    struct Case {
        SideLine line;
        int thin;
        LinePen pen;
    };
    // The same Double 16 line draws as two strokes with a thin width of 9 but as one 2-pixel
    // stroke with 5. A single line narrower than the thin width still takes one pixel.
    const Case cases[] = {
        {{LineKind::Single, 9}, 9, {1, false, 0}},      // L1 150 at 100 %
        {{LineKind::Single, 16}, 9, {2, false, 0}},     // L2 250 at 100 %
        {{LineKind::Single, 61}, 61, {6, false, 0}},    // L1 at the printer scale 6252
        {{LineKind::Single, 103}, 61, {10, false, 0}},  // L2 there
        {{LineKind::Single, 6}, 9, {1, false, 0}},     {{LineKind::Double, 4}, 9, {1, false, 0}},
        {{LineKind::Double, 9}, 5, {1, false, 0}},   // gap + w below 15
        {{LineKind::Double, 16}, 5, {2, false, 0}},  // below 25
        {{LineKind::Double, 30}, 6, {6, false, 0}},  // thin gap under 0.7 px: w / 5
        {{LineKind::Double, 16}, 9, {2, true, 1}},   // two lines
        {{LineKind::Double, 61}, 61, {6, true, 6}},    {{LineKind::Outline, 10}, 9, {1, false, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(penFor(c.line, c.thin), c.pen) << c.line.width << " " << c.thin;
}

TEST(BorderRules, LinePositionsMeetTheNeighbours) {
    // The cell runs from x 100 to 300 and from y 200 to 260.
    const platform::Rect r{100, 200, 300, 260};
    using S = std::vector<Segment>;
    // One pixel: left and top on the first pixel, right and bottom on the
    // last pixel inside the next cell's first.
    EXPECT_EQ(linePositions(Side::Left, {1, false, 0}, r), (S{{{100, 200}, {100, 261}}}));
    EXPECT_EQ(linePositions(Side::Top, {1, false, 0}, r), (S{{{100, 200}, {301, 200}}}));
    EXPECT_EQ(linePositions(Side::Right, {1, false, 0}, r), (S{{{300, 200}, {300, 261}}}));
    EXPECT_EQ(linePositions(Side::Bottom, {1, false, 0}, r), (S{{{100, 260}, {301, 260}}}));
    // Two pixels centred on the edge.
    EXPECT_EQ(linePositions(Side::Left, {2, false, 0}, r), (S{{{101, 201}, {101, 261}}}));
    EXPECT_EQ(linePositions(Side::Right, {2, false, 0}, r), (S{{{301, 201}, {301, 261}}}));
    // A double line: outer and inner.
    EXPECT_EQ(linePositions(Side::Left, {2, true, 1}, r),
              (S{{{99, 199}, {99, 262}}, {{102, 202}, {102, 259}}}));
    // The text keeps 3 pixels clear of a double left line and 2 of a double right line. It keeps 2
    // pixels below a 2-pixel top line, but nothing beside a 2-pixel right line.
    EXPECT_EQ(textInset(Side::Left, {2, true, 1}), 3);
    EXPECT_EQ(textInset(Side::Right, {2, true, 1}), 2);
    EXPECT_EQ(textInset(Side::Right, {2, false, 0}), 0);
    EXPECT_EQ(textInset(Side::Top, {2, false, 0}), 2);
}
