/*
 * Tests for RecordingDC, a drawing context that writes each call down as a string and keeps the
 * pen, brush, text colour, clip and position, with a save and restore stack. Text sizes come from
 * a FixedWidthTextMeasurer scaled to the selected font's em. calls() holds every record,
 * selections included, while drawing() shows only the drawing calls. The fixture selects a
 * 20-pixel Arial and then clears the records, so each test sees only its own calls.
 */
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

using namespace platform;
using Calls = std::vector<std::string>;

namespace {

// Every character 10 wide, lines 20 high, at an em of 20 pixels.
struct RecordingDCTest : ::testing::Test {
    // With ascent 16 and descent 4, a line is 20 pixels high at em 20.
    RecordingDCTest() : measurer(20, 10), dc(&measurer) {
        measurer.setAscentDescent(16, 4);
        LogFont f;
        f.lfHeight = -20;
        f.setFaceName("Arial");
        // A negative lfHeight is the em in pixels, here 20.
        dc.selectFont(f);
        // clear drops the selectFont record but keeps the font selected.
        dc.clear();
    }
    FixedWidthTextMeasurer measurer;
    RecordingDC dc;
};

}  // namespace

// save returns the new depth, and restore to a level undoes every selection made since that save.
TEST_F(RecordingDCTest, SelectionsReturnWhatTheyReplaceAndRestoreUndoesThem) {
    Pen thick{PenStyle::Solid, 3, rgb(255, 0, 0)};
    int level = dc.save();
    EXPECT_EQ(level, 1);
    Pen old = dc.selectPen(thick);
    dc.setTextColour(rgb(0, 0, 255));
    // Each intersect narrows the clip: {0,0,100,50} and {50,20,200,200} leave {50,20,100,50}.
    dc.intersectClip({0, 0, 100, 50});
    dc.intersectClip({50, 20, 200, 200});
    EXPECT_EQ(dc.clipBox(), (Rect{50, 20, 100, 50}));
    dc.setClip({0, 0, 10, 10});  // replaces, not narrows
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 10, 10}));
    dc.save();
    dc.selectBrush({BrushStyle::Null, 0});
    // Restoring to level 1 undoes both saves, so the depth falls to 0.
    dc.restore(level);  // back past both saves

    EXPECT_EQ(dc.depth(), 0);
    EXPECT_EQ(dc.pen(), old);
    EXPECT_EQ(dc.textColour(), 0u);
    EXPECT_FALSE(dc.clip().has_value());
    // With no clip set, clipBox reports {0,0,10000,10000}.
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 10000, 10000}));
    EXPECT_EQ(dc.brush().style, BrushStyle::Solid);

    // A restore with nothing saved changes no state but is still written down, as "restore 1".
    dc.restore();  // nothing saved: ignored
    EXPECT_EQ(dc.calls().back(), "restore 1");
}

// Colours are written with the third rgb component first: rgb(1,2,3) gives #030201. line is
// recorded as a lineTo from its start, and lineTo starts at the current position.
TEST_F(RecordingDCTest, DrawingCallsAreWrittenDownInOrder) {
    dc.selectPen({PenStyle::Dot, 1, rgb(1, 2, 3)});
    dc.line({0, 0}, {10, 0});
    dc.lineTo({10, 10});
    dc.rectangle({1, 2, 3, 4});
    dc.fillRect({0, 0, 5, 5}, {BrushStyle::Solid, rgb(0x12, 0x34, 0x56)});
    dc.polygon({{0, 0}, {4, 0}, {2, 3}});
    dc.textOut({5, 6}, "Total");
    Rect box{0, 0, 40, 20};
    dc.extTextOut({20, 10}, ETO_CLIPPED | ETO_OPAQUE, &box, "No Table Loaded");
    EXPECT_EQ(dc.calls().front(), "selectPen dot 1 #030201");
    EXPECT_EQ(
        dc.drawing(),
        (Calls{"lineTo 0,0 10,0", "lineTo 10,0 10,10", "rectangle 1,2,3,4",
               "fillRect 0,0,5,5 solid #563412", "polygon 0,0 4,0 2,3", "textOut 5,6 \"Total\"",
               "extTextOut 20,10 opaque clipped 0,0,40,20 \"No Table Loaded\""}));
    // The position is where the last lineTo ended.
    EXPECT_EQ(dc.position(), (Point{10, 10}));
}

// "abc" at em 20 is 3 × 10 = 30 wide and 20 high. At em 10, both measures halve, to 15 × 10.
TEST_F(RecordingDCTest, TextIsMeasuredInTheSelectedFontsPixelSize) {
    EXPECT_EQ(dc.textExtent("abc"), (Size{30, 20}));
    TextMetrics tm = dc.textMetrics();
    EXPECT_EQ(tm.ascent, 16);
    EXPECT_EQ(tm.height, 20);

    LogFont half;
    half.lfHeight = -10;
    dc.selectFont(half);
    EXPECT_EQ(dc.textExtent("abc"), (Size{15, 10}));

    // A positive height is the cell height: 40 = ascent + descent at em 40.
    LogFont cell;
    cell.lfHeight = 40;
    dc.selectFont(cell);
    // Ascent plus descent is 20 at em 20, so a cell of 40 means an em of 40 × 20 / 20 = 40.
    EXPECT_EQ(dc.fontEm(), 40);
    EXPECT_EQ(dc.textExtent("a").cy, 40);
}

// The box is 100 wide and 60 high from (10,100). Centring "ab" (20 wide) gives x = 10 + (100 − 20)
// / 2 = 50 and y = 100 + (60 − 20) / 2 = 120; right and bottom give 110 − 20 = 90 and 160 − 20 =
// 140. The return value is the total height drawn.
TEST_F(RecordingDCTest, DrawTextAlignsAndBreaksLines) {
    struct Case {
        const char* text;
        unsigned flags;
        Calls expected;
        int height;
    } cases[] = {
        {"ab", DT_LEFT | DT_SINGLELINE, {"drawText 10,100 \"ab\""}, 20},
        {"ab", DT_CENTER | DT_SINGLELINE | DT_VCENTER, {"drawText 50,120 \"ab\""}, 20},
        {"ab", DT_RIGHT | DT_SINGLELINE | DT_BOTTOM, {"drawText 90,140 \"ab\""}, 20},
        {"ab\r\ncd", DT_LEFT, {"drawText 10,100 \"ab\"", "drawText 10,120 \"cd\""}, 40},
        {"one two three four",
         DT_WORDBREAK,
         {"drawText 10,100 \"one two\"", "drawText 10,120 \"three four\""},
         40},
        {"unbreakableword", DT_WORDBREAK, {"drawText 10,100 \"unbreakableword\""}, 20},
    };
    // For word breaks, "one two" is 70 wide and fits, while "one two three" (130) would not; a
    // 150-wide single word stays on one line.
    for (const Case& c : cases) {
        dc.clear();
        Rect r{10, 100, 110, 160};
        EXPECT_EQ(dc.drawText(c.text, r, c.flags), c.height) << c.text;
        EXPECT_EQ(dc.drawing(), c.expected) << c.text;
    }

    Rect calc{10, 100, 10, 100};
    dc.clear();
    // DT_CALCRECT only measures: the box grows to 4 × 10 = 40 wide and one line high, and nothing
    // is drawn.
    EXPECT_EQ(dc.drawText("abcd", calc, DT_CALCRECT | DT_SINGLELINE), 20);
    EXPECT_EQ(calc, (Rect{10, 100, 50, 120}));
    EXPECT_TRUE(dc.drawing().empty());
}

// A name longer than 31 bytes is cut, and byte 31 holds the terminator. A later, shorter name
// replaces the old one whole.
TEST(LogFontTest, FaceNameIsCutToThirtyOneBytes) {
    LogFont f;
    std::string longName(40, 'x');
    f.setFaceName(longName);
    EXPECT_EQ(f.faceName(), std::string(31, 'x'));
    EXPECT_EQ(f.lfFaceName[31], '\0');
    f.setFaceName("Arial");
    EXPECT_EQ(f.faceName(), "Arial");
}
