// The table view's layout, scroll steps and page moves, without a window.

#include <gtest/gtest.h>

#include "engine/paint/PageNavigation.h"
#include "engine/paint/ViewSizing.h"

namespace {

// A page of 11520 by 16560 twips whose content, inset 720 all round but 840 at the bottom, is
// 10000 by 15000; input() wraps it for a client of cx by cy pixels.
struct Sizing : ::testing::Test {
    ModelPaintView view;
    paint::UsableArea usable;
    platform::Rect page{0, 0, 11520, 16560};
    paint::SizingInput input(int cx, int cy) {
        paint::SizingInput in;
        in.page = &page;
        in.content = {720, 720, 10720, 15720};  // 10 000 x 15 000 twips
        in.cx = cx;
        in.cy = cy;
        return in;
    }
};

TEST_F(Sizing, ThePageFillsTheWidthAtOneHundredPercent) {
    paint::sizeView(view, usable, input(800, 600));
    const auto& g = view.geometry;
    // The usable area is the client less 19-pixel rulers, 781 by 581; at scale 1000 the content is
    // 660 by 990 pixels, so the width fit, 1183, wins and the height scrolls.
    EXPECT_EQ(g.scale, 1183);  // the larger of 781 / 660 and 581 / 990
    EXPECT_EQ(g.offsetX, 0);
    EXPECT_EQ(g.extentX, 10000);
    EXPECT_EQ(g.extentY, 15000);
    EXPECT_NEAR(g.lengthToDeviceX(g.extentX), 781, 1);
    EXPECT_EQ(usable.width, 781);
    EXPECT_EQ(usable.height, 581);
    // The content's left edge lands on the ruler's edge.
    EXPECT_NEAR(g.toDeviceX(720), g.rulerWidth, 1);
    EXPECT_NEAR(g.toTwipsX(g.toDeviceX(5000)), 5000, 15);
    // It scrolls vertically only.
    const auto h = paint::scrollBarState(g.lengthToDeviceX(g.extentX), usable.width);
    const auto v = paint::scrollBarState(g.lengthToDeviceY(g.extentY), usable.height);
    EXPECT_FALSE(h.enabled);
    EXPECT_TRUE(v.enabled);
    EXPECT_EQ(v.maximum, g.lengthToDeviceY(g.extentY) - usable.height);
}

// Preview shows a 288-twip border on each side of the paper, so the extent is the paper width plus
// 576; two tables per page swap the paper's width and height.
TEST_F(Sizing, PreviewShowsThePaperAndTwoTablesTurnIt) {
    view.settings.printPreview = true;
    paint::sizeView(view, usable, input(800, 600));
    EXPECT_EQ(view.geometry.offsetX, 288);
    EXPECT_EQ(view.geometry.extentX, 11520 + 576);
    EXPECT_EQ(view.geometry.contentOffsetX, 0);
    auto in = input(800, 600);
    in.twoTablesPerPage = true;
    paint::sizeView(view, usable, in);
    EXPECT_EQ(view.geometry.extentX, 16560 + 576);
    EXPECT_EQ(view.geometry.extentY, 11520 + 576);
}

TEST_F(Sizing, AClientNoLargerThanTheRulersKeepsTheScale) {
    paint::sizeView(view, usable, input(800, 600));
    const int scale = view.geometry.scale;
    // A 19 by 10 client leaves no room past the rulers: usable clamps to 1 by 1 and the earlier
    // scale is kept; empty content still gives a scale of at least 1.
    paint::sizeView(view, usable, input(19, 10));
    EXPECT_EQ(view.geometry.scale, scale);
    EXPECT_EQ(usable.width, 1);
    EXPECT_EQ(usable.height, 1);
    auto empty = input(800, 600);
    empty.content = {720, 720, 720, 720};
    paint::sizeView(view, usable, empty);
    EXPECT_GE(view.geometry.scale, 1);
}

TEST_F(Sizing, FrozenScrollPositionsKeepTheirShareOfTheWindow) {
    paint::sizeView(view, usable, input(800, 600));
    view.frozen = true;
    view.frozenScrollY = 100;
    // Doubling the usable height, 581 to 1162, doubles the frozen offset from 100 to 200, and the
    // view follows it; unfrozen, a resize puts the scroll back at 0.
    paint::sizeView(view, usable, input(800, 19 + 2 * 581));
    EXPECT_EQ(view.frozenScrollY, 200);
    EXPECT_EQ(view.geometry.scrollY, 200);
    view.frozen = false;
    paint::sizeView(view, usable, input(800, 600));
    EXPECT_EQ(view.geometry.scrollY, 0);
}

// Each target is clamped to 0 through extent less usable, here 600: lines step 8 (32 with pos 5),
// pages step by the usable 400, ThumbTrack takes pos, and EndScroll keeps the old position.
TEST(ScrollSteps, EachCodeMovesAsTheBarsDo) {
    struct Case {
        int code, old, pos, extent, usable, expected;
    } cases[] = {
        {paint::LineDown, 0, 0, 1000, 400, 8},
        {paint::LineDown, 0, 5, 1000, 400, 32},
        {paint::LineDown, 598, 0, 1000, 400, 600},
        {paint::LineUp, 5, 0, 1000, 400, 0},
        {paint::PageDown, 100, 0, 1000, 400, 500},
        {paint::PageDown, 500, 0, 1000, 400, 600},
        {paint::PageUp, 300, 0, 1000, 400, 0},
        {paint::ThumbTrack, 0, -4, 1000, 400, 0},
        {paint::ThumbTrack, 0, 250, 1000, 400, 250},
        {paint::Bottom, 0, 0, 1000, 400, 600},
        {paint::Bottom, 0, 0, 300, 400, 0},
        {paint::Top, 70, 0, 1000, 400, 0},
        // Everything shows: a step never goes negative.
        {paint::LineDown, 0, 0, 300, 400, 0},
        {paint::PageDown, 0, 0, 300, 400, 0},
        {paint::EndScroll, 70, 0, 1000, 400, 70},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paint::scrollTarget(c.code, c.old, c.pos, c.extent, c.usable), c.expected)
            << c.code << " from " << c.old;
}

// Seven pages, page 0 the Attachments page, one to a sheet: moves stop at 0 and 6, first() skips
// to the first table page, and go-to numbers equal indices, while without an Attachments page they
// count from 1.
TEST(PageMoves, SinglePagesStepByOne) {
    paint::PageNavigation nav{7, true, false};
    EXPECT_EQ(nav.next(5), 6);
    EXPECT_EQ(nav.next(6), 6);
    EXPECT_FALSE(nav.canNext(6));
    EXPECT_EQ(nav.previous(0), 0);
    EXPECT_EQ(nav.first(), 1);
    EXPECT_EQ(nav.last(), 6);
    EXPECT_EQ(nav.indexOfGotoNumber(0), 0);
    EXPECT_EQ(nav.indexOfGotoNumber(6), 6);
    EXPECT_EQ(nav.indexOfGotoNumber(7), -1);
    EXPECT_EQ(nav.indexOfTablePage(-1), 0);
    paint::PageNavigation plain{3, false, false};
    EXPECT_EQ(plain.indexOfGotoNumber(0), -1);
    EXPECT_EQ(plain.indexOfGotoNumber(1), 0);
}

// next and previous land on the first page of a sheet, align gives the start of the sheet holding
// a page, and last() is the start of the final sheet, lone or paired.
TEST(PageMoves, ThePreviewMovesByPairsAndReachesALoneLastPage) {
    // Five table pages: sheets {0,1} {2,3} {4}.
    paint::PageNavigation nav{5, false, true};
    EXPECT_EQ(nav.next(0), 2);
    EXPECT_EQ(nav.next(1), 2);
    EXPECT_EQ(nav.next(2), 4);
    EXPECT_EQ(nav.next(4), 4);
    EXPECT_EQ(nav.previous(4), 2);
    EXPECT_EQ(nav.previous(1), 0);
    EXPECT_EQ(nav.last(), 4);
    EXPECT_EQ(nav.align(3), 2);
    // With an Attachments page it stands alone; the tables pair after it.
    paint::PageNavigation att{6, true, true};
    EXPECT_EQ(att.next(0), 1);
    EXPECT_EQ(att.next(1), 3);
    EXPECT_EQ(att.first(), 1);
    EXPECT_EQ(att.last(), 5);
    EXPECT_EQ(att.align(4), 3);
    paint::PageNavigation even{6, false, true};
    EXPECT_EQ(even.last(), 4);  // the pair holding the last page
}

}  // namespace
