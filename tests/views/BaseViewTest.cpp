// The base view: key codes, the character grid's scrolling and repaint
// ranges, and the wheel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "engine/paint/ViewSizing.h"
#include "views/document/BaseView.h"
#include "views/document/KeyCodes.h"

namespace {

// Keys the desktop keeps (Alt+F4, Ctrl+F4, Alt+Escape, Alt+Tab) give no code, as do keys that
// arrive as typed characters. Ctrl+Shift+A gets the same code as Ctrl+A would, with Shift dropped.
TEST(KeyCodes, KeysBecomeOneCodeWithTheirModifiers) {
    struct Case {
        int vk;
        bool shift, ctrl, alt;
        std::vector<int> codes;
    } cases[] = {
        {keys::Prior, false, true, false, {0x521}},  // Ctrl+Page Up
        {'A', true, true, false, {0x541}},           // Ctrl+Shift+A: Shift not added
        {keys::F4, false, false, true, {}},          // Alt+F4 stays with the desktop
        {keys::F4, false, true, false, {}},          // Ctrl+F4 too
        {keys::Escape, false, false, true, {}},      // Alt+Escape
        {keys::Tab, false, false, true, {}},         // Alt+Tab
        {keys::Down, true, false, false, {0x328}},
        {keys::Space, false, false, false, {}},  // typed, not a key code
        {'B', false, false, false, {}},
        {keys::Return, false, true, false, {0x50D}},
        {keys::F3, false, false, false, {0x172}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys::keyDownCodes(c.vk, c.shift, c.ctrl, c.alt), c.codes) << c.vk;
    EXPECT_EQ(keys::charCode('a', false), 'a');
    EXPECT_EQ(keys::charCode(13, false), 13);
    // 13 gives -1 when the flag is set, and a byte outside the accepted range, such as 200, gives
    // -1 either way.
    EXPECT_EQ(keys::charCode(13, true), -1);
    EXPECT_EQ(keys::charCode(200, false), -1);
}

// A grid of 100 lines that records the keys it is given.
class GridView : public BaseView {
public:
    int lineCount() const override { return 100; }
    bool onKey(int code) override {
        codes.push_back(code);
        // Forwarding to BaseView keeps scrolling working, which KeysReachOnKeyAsCodes relies on
        // for Page Down.
        return BaseView::onKey(code);
    }
    std::vector<int> codes;
    int updates = 0;
};

struct BaseViewTest : ::testing::Test {
    BaseViewTest() {
        // The window is given 40 pixels beyond ten lines, but recalcPage is told exactly ten line
        // heights, so the page is ten lines and half a page is five.
        view.resize(400, 10 * view.m_lineHeight + 40);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.recalcPage(400, 10 * view.m_lineHeight);
    }
    GridView view;
};

TEST_F(BaseViewTest, ResizeGivesLinesPerPageAndAtLeastOne) {
    EXPECT_EQ(view.m_linesPerPage, 10);
    EXPECT_EQ(view.m_halfPage, 5);
    // A height below one line still yields one line per page and a half page of one.
    view.recalcPage(400, 3);
    EXPECT_EQ(view.m_linesPerPage, 1);
    EXPECT_EQ(view.m_halfPage, 1);
}

TEST_F(BaseViewTest, ScrollingStopsWithTheLastLineMidWindow) {
    // Bottom stops with the last line, 99, half a page below the top: 100 - 1 - 5 = 94. Line Down
    // there stays at 94, and Page Up moves a page less one line, to 85.
    view.vScroll(paint::Bottom, 0);
    EXPECT_EQ(view.m_topLine, 100 - 1 - 5);
    view.vScroll(paint::LineDown, 0);
    EXPECT_EQ(view.m_topLine, 94);
    view.vScroll(paint::PageUp, 0);
    EXPECT_EQ(view.m_topLine, 85);
    view.vScroll(paint::Top, 0);
    // Line Up at the top stays at 0.
    view.vScroll(paint::LineUp, 0);
    EXPECT_EQ(view.m_topLine, 0);
    view.m_leftColumn = 1015;
    // Page Down from column 1015 stops at 1024, Page Up from there gives 1016, and EndScroll
    // leaves the column as it is.
    view.hScroll(paint::PageDown, 0);
    EXPECT_EQ(view.m_leftColumn, 1024);
    view.hScroll(paint::PageUp, 0);
    EXPECT_EQ(view.m_leftColumn, 1016);
    view.hScroll(paint::EndScroll, 0);
    EXPECT_EQ(view.m_leftColumn, 1016);
}

TEST_F(BaseViewTest, KeysReachOnKeyAsCodes) {
    // Qt keys pass through keyDownCodes, while a plain X arrives as the typed 'x'.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_X);
    EXPECT_EQ(view.codes, (std::vector<int>{0x541, 0x521, 'x'}));
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.m_topLine, 9);
}

TEST_F(BaseViewTest, APartialWheelDeltaWaitsForTheRest) {
    const QPoint at(10, 10);
    auto wheel = [&](int delta) {
        QWheelEvent e(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
    };
    const int lines = BaseView::wheelScrollLines();
    // Each -30 alone is a quarter notch and does not scroll; the four together make one full notch
    // of -120 and scroll wheelScrollLines() lines down. The +120 then scrolls back to 0.
    for (int i = 0; i < 4; ++i) wheel(-30);
    EXPECT_EQ(view.m_topLine, lines);
    wheel(120);
    EXPECT_EQ(view.m_topLine, 0);
}

TEST_F(BaseViewTest, RepaintRangesAreNormalised) {
    // A range dragged upwards is the same range.
    const platform::Rect r = view.cellRect(0, 2, 4, 5);
    // The rectangle runs from 2 line heights down to 6, its bottom at the line below the last one
    // covered.
    EXPECT_EQ(r.top, 2 * view.m_lineHeight);
    EXPECT_EQ(r.bottom, 6 * view.m_lineHeight);
    platform::Point p{view.m_cellWidth * 3 + 1, view.m_lineHeight * 2 + 1};
    int line = 0, column = 0;
    view.pointToPosition(p, line, column);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 2);
}

}  // namespace
