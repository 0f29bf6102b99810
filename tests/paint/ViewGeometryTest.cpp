/*
 * Checks the twips-to-device arithmetic of ViewGeometry and how DrawState clears screen shifts for
 * a draw and puts them back. Conversions are traced from the default geometry, and DrawState is
 * tried with mode 0 for the screen and mode 1 for printing.
 */
#include <gtest/gtest.h>

#include "engine/paint/DrawState.h"
#include "engine/paint/ViewGeometry.h"

using paint::DrawState;
using paint::ViewGeometry;

TEST(ViewGeometry, ConversionsTruncateEachStepInTurn) {
    ViewGeometry g;  // 66 units, scale 1000, offsets 288, rulers 19
    // ((0 + 288) x 1000 + 500) / 100 = 2885; x 66 / 10000 = 19; + 19.
    EXPECT_EQ(g.toDeviceX(0), 38);
    g.offsetX = g.offsetY = 0;
    g.rulerWidth = g.rulerHeight = 0;
    // 1440 twips: 14405 x 66 / 10000 = 95 (an inch is 95, not 96, pixels).
    EXPECT_EQ(g.toDeviceX(1440), 95);
    EXPECT_EQ(g.toDeviceY(1440), 95);
    // Negative positions truncate toward zero at every step.
    EXPECT_EQ(g.toDeviceX(-1440), -95);
    // Going back truncates too, so an inch returns one twip short, 1439, for either sign.
    EXPECT_EQ(g.toTwipsX(95), 1439);
    EXPECT_EQ(g.toTwipsX(-95), -1439);
    g.scrollX = 10;
    g.contentOffsetX = 5;
    g.rulerWidth = 19;
    // Scroll and content offset move the point left in device units, and the ruler moves it right.
    EXPECT_EQ(g.toDeviceX(1440), 95 - 5 - 10 + 19);
    EXPECT_EQ(g.toTwipsX(g.toDeviceX(1440)), 1439);
}

// Lengths take the same steps with no offsets or rulers: 150 at scale 1000 is (150000 + 500) / 100
// = 1505, and 1505 x 66 / 10000 gives 9.
TEST(ViewGeometry, LineWidthsAtScreenAndPrinterScale) {
    ViewGeometry g;
    struct Case {
        int scale;
        int value;
        int tenths;
    };
    for (Case c : {Case{1000, 150, 9}, Case{1000, 250, 16}, Case{2000, 150, 19},
                   Case{6252, 150, 61}, Case{6252, 250, 103}}) {
        g.scale = c.scale;
        EXPECT_EQ(g.lengthToDeviceY(c.value), c.tenths) << c.scale << " " << c.value;
        EXPECT_EQ(g.lengthToDeviceX(c.value), c.tenths);
    }
}

TEST(ViewGeometry, ZeroFactorsGiveZeroNotADivisionByZero) {
    ViewGeometry g;
    g.scale = 0;
    // At scale 0 the scaled term comes out as 0, leaving only the negated offset.
    EXPECT_EQ(g.toTwipsX(100), -g.offsetX);
}

TEST(DrawState, ScreenModeClearsOnlyTheOffsetsAndRestoresThem) {
    ViewGeometry g;
    g.scrollX = 40;
    g.scale = 1500;
    DrawState s(g, 0);
    EXPECT_EQ(g.offsetX, 0);
    EXPECT_EQ(g.offsetY, 0);
    EXPECT_EQ(g.scrollX, 40);
    EXPECT_EQ(g.rulerWidth, 19);
    g.scale = 800;
    s.restore();
    EXPECT_EQ(g.offsetX, 288);
    EXPECT_EQ(g.scale, 1500);
}

// Mode 1 also resets baseScale to 1000 but keeps unitsX, and a second restore leaves the saved
// values in place.
TEST(DrawState, PrintingModeClearsScreenShiftsAndPutsEverythingBack) {
    ViewGeometry g;
    g.scrollX = 40;
    g.scrollY = 50;
    g.contentOffsetX = 7;
    g.baseScale = 2000;
    g.extentX = 9000;
    ViewGeometry before = g;
    DrawState s(g, 1);
    EXPECT_EQ(g.scrollX, 0);
    EXPECT_EQ(g.scrollY, 0);
    EXPECT_EQ(g.rulerWidth, 0);
    EXPECT_EQ(g.contentOffsetX, 0);
    EXPECT_EQ(g.baseScale, 1000);
    EXPECT_EQ(g.unitsX, 66);
    g.scale = 6252;
    g.extentX = 11905;
    g.unitsX = 600;
    s.restore();
    s.restore();
    EXPECT_EQ(g.scale, before.scale);
    EXPECT_EQ(g.extentX, before.extentX);
    EXPECT_EQ(g.unitsX, 66);
    EXPECT_EQ(g.scrollY, 50);
    EXPECT_EQ(g.offsetX, 288);
    EXPECT_EQ(g.baseScale, 2000);
}
