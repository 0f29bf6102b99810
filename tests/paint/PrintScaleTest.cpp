// The print scale: a page's content fitted to the printer's paper less the
// document's margins, with the layout's paper table.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/PaperSize.h"
#include "engine/paint/PrintScale.h"

using paint::printScale;
using platform::Rect;

namespace {

// A document laid out on A4 with margins of 360 twips left, right and top
// and 720 at the bottom.
const Rect kA4Paper{0, 0, 11905, 16837};
const Rect kA4Content{360, 360, 11545, 16117};

PrintInfo printer(int code, int orientation = 1, int dpi = 600) {
    PrintInfo info;
    info.paperCode = code;
    info.orientation = orientation;
    info.logPixelsX = info.logPixelsY = dpi;
    return info;
}

// The factor s the scale was made from.
double factorOf(int scale, int dpi) {
    return scale * 95.0 / 990.0 / dpi;
}

}  // namespace

TEST(PrintScale, A4DocumentOnA4PaperPrintsAtItsOwnSize) {
    auto s = printScale(printer(9), kA4Paper, kA4Content);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->scale, 6252);
    EXPECT_NEAR(factorOf(s->scale, 600), 1.0, 0.0002);
    EXPECT_EQ(s->offsetX, 0);
    EXPECT_EQ(s->offsetY, 0);
}

TEST(PrintScale, LetterPaperShrinksTheA4PageToItsShorterLength) {
    auto s = printScale(printer(1), kA4Paper, kA4Content);
    ASSERT_TRUE(s);
    const double sy = (11.0 - 0.75) / (15757 / 1440.0);  // about 0.937
    EXPECT_EQ(s->scale, static_cast<int>(600 * sy * 990.0 / 95.0));
    EXPECT_EQ(s->offsetX, static_cast<int>(360 * (1 - sy)));
    EXPECT_EQ(s->offsetY, static_cast<int>(360 * (1 - sy)));
}

TEST(PrintScale, LandscapeTurnsTheTableRowBeforeTheMarginsComeOff) {
    // A landscape A4 layout on landscape A4 paper fits exactly.
    const Rect paper{0, 0, 16837, 11905};
    const Rect content{360, 360, 16477, 11185};
    auto s = printScale(printer(9, 2), paper, content);
    ASSERT_TRUE(s);
    EXPECT_NEAR(factorOf(s->scale, 600), 1.0, 0.0003);
    // The same paper held portrait squeezes the wide page to its width.
    auto portrait = printScale(printer(9, 1), paper, content);
    ASSERT_TRUE(portrait);
    EXPECT_LT(portrait->scale, 5000);
}

TEST(PrintScale, PaperOfItsOwnSizeIsTakenWholeWithoutTheMargins) {
    // Codes 0 and above 41: the printer's paper width and length, not the
    // table's row and no margins subtracted.
    for (int code : {0, 42, 256}) {
        PrintInfo info = printer(code);
        info.paperWidth = 2000;   // 200 mm
        info.paperLength = 2540;  // 10 in
        auto s = printScale(info, kA4Paper, kA4Content);
        ASSERT_TRUE(s) << code;
        const double sx = (2000 / 254.0) / (11185 / 1440.0);
        const double sy = 10.0 / (15757 / 1440.0);
        EXPECT_EQ(s->scale, static_cast<int>(600 * std::min(sx, sy) * 990.0 / 95.0)) << code;
    }
}

TEST(PrintScale, LandscapePaperOfItsOwnSizeIsAsWideAsItIsLong) {
    PrintInfo info = printer(0, 2);
    info.paperWidth = 2970;
    info.paperLength = 4200;  // A3 by size
    const Rect paper{0, 0, 23811, 16837};
    const Rect content{0, 0, 23811, 16837};
    auto s = printScale(info, paper, content);
    ASSERT_TRUE(s);
    EXPECT_NEAR(factorOf(s->scale, 600), 1.0, 0.001);
}

TEST(PrintScale, ThePrintingOffsetMovesThePageBackToTheEdgeOfThePaper) {
    PrintInfo info = printer(9);
    info.offsetX = 60;   // a tenth of an inch at 600 dpi
    info.offsetY = 120;  // a fifth
    auto s = printScale(info, kA4Paper, kA4Content);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->offsetX, -144);
    EXPECT_EQ(s->offsetY, -288);
}

TEST(PrintScale, TheLayoutsPaperTableWinsWhereTheTablesDiffer) {
    // Codes 22, 24, 25, 26, 28 and 30, with the layout's sizes: a document
    // laid out on that paper with no margins prints at its own size.
    struct Row {
        int code;
        double width, height;
    };
    const Row rows[] = {{22, 4.75, 11.0}, {24, 17.0, 22.0},   {25, 22.0, 34.0},
                        {26, 34.0, 44.0}, {28, 6.378, 9.016}, {30, 9.016, 12.756}};
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(paperSizeTable[r.code].width, r.width) << r.code;
        EXPECT_DOUBLE_EQ(paperSizeTable[r.code].height, r.height) << r.code;
        const PaperTwips t = paperSizeTwips(r.code);
        const Rect paper{0, 0, t.width, t.height};
        auto s = printScale(printer(r.code), paper, paper);
        ASSERT_TRUE(s) << r.code;
        EXPECT_NEAR(factorOf(s->scale, 600), 1.0, 0.0005) << r.code;
    }
}

TEST(PrintScale, NothingToScaleByGivesNoScale) {
    PrintInfo noPaper = printer(0);  // a size of its own, but none reported
    PrintInfo noResolution = printer(9, 1, 0);
    EXPECT_FALSE(printScale(noPaper, kA4Paper, kA4Content));
    EXPECT_FALSE(printScale(noResolution, kA4Paper, kA4Content));
    EXPECT_FALSE(printScale(printer(9), kA4Paper, Rect{360, 360, 360, 16117}));
    EXPECT_FALSE(printScale(printer(9), kA4Paper, Rect{360, 360, 11545, 100}));
    // Margins wider than the paper leave nothing to print on.
    EXPECT_FALSE(printScale(printer(11), kA4Paper, Rect{5000, 360, 6000, 16117}));
}

TEST(PrintScale, SetPrintScaleChangesTheViewOnlyInAPrintingModeAndRestores) {
    paint::ViewGeometry view;
    view.scale = 1500;
    view.scrollX = 40;
    const paint::ViewGeometry before = view;
    PrintInfo info = printer(9);
    for (int mode : {0, -1}) {
        EXPECT_EQ(paint::setPrintScale(view, mode, &info, kA4Paper, kA4Content), nullptr);
        EXPECT_EQ(view.scale, 1500);
        EXPECT_EQ(view.offsetX, before.offsetX);
    }
    auto state = paint::setPrintScale(view, 1, &info, kA4Paper, kA4Content);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(view.scale, 6252);
    EXPECT_EQ(view.scrollX, 0);
    EXPECT_EQ(view.rulerWidth, 0);
    EXPECT_EQ(view.extentX, 11905);
    EXPECT_EQ(view.extentY, 16837);
    EXPECT_EQ(view.unitsX, 66);  // the screen's unit factor stays
    state->restore();
    EXPECT_EQ(view.scale, 1500);
    EXPECT_EQ(view.scrollX, 40);
    EXPECT_EQ(view.offsetX, before.offsetX);
    EXPECT_EQ(view.extentX, before.extentX);
}
