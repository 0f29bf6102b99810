// A maximised document window and the document area's scroll bars: two
// documents open, the active one maximised, the main window at 1000 x 720,
// then the status bar and the toolbars shown and hidden, with the program
// active and while another program has the focus, and the main window
// resized through the sizes where the area's scroll bars would come and go
// (the edges of the restored window behind the maximised one, with and
// without room for a scroll bar). Every turn of the event loop returns by
// itself, and after it the maximised window fills the area with no scroll
// bars beside it.

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <string>
#include <vector>

#include "tests/app/FrameFixture.h"

namespace {

// Runs one turn of the event loop and counts the events it delivers. A turn
// that goes past the bound is a loop that would never return (each event
// posts the next): the rest of that turn's events are dropped, which ends
// it, and the turn is reported. A count, not a clock: a slow machine runs
// the same turns.
class BoundedTurn : public QObject {
public:
    // Far above what the largest turn here delivers (a few thousand events).
    static constexpr long kBound = 200000;

    BoundedTurn() { qApp->installEventFilter(this); }
    ~BoundedTurn() override { qApp->removeEventFilter(this); }
    BoundedTurn(const BoundedTurn&) = delete;
    BoundedTurn& operator=(const BoundedTurn&) = delete;

    // True when the turn ended by itself within the bound.
    bool run() {
        m_count = 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return m_count <= kBound;
    }

protected:
    bool eventFilter(QObject*, QEvent*) override { return ++m_count > kBound; }

private:
    long m_count = 0;
};

void activateWindow(QWindow* window) {
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window);
}

class LayoutLoop : public Frame {
protected:
    QMdiArea& area() { return *main().area(); }
    QWidget& viewport() { return *area().viewport(); }

    // One turn after a change, then what must hold: the turn returned, and
    // the maximised window fills the area, which shows no scroll bars.
    void turnAfter(const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(turn.run()) << "the turn of the event loop did not return";
        ChildFrame* maximised = main().activeChild();
        ASSERT_NE(maximised, nullptr);
        ASSERT_TRUE(maximised->isMaximized());
        EXPECT_FALSE(area().horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area().verticalScrollBar()->isVisible());
        EXPECT_EQ(maximised->geometry(), viewport().rect());
    }

    // The main window's sizes that give the area a viewport at each of the
    // restored window's right and bottom edges, and at each edge plus a
    // scroll bar's width, give or take a pixel.
    std::vector<QSize> sizesAroundEdges(const QRect& restored) {
        const QSize chrome = main().size() - viewport().size();
        const int bar = area().style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area());
        std::vector<QSize> sizes;
        for (int extra : {0, bar})
            for (int d = -1; d <= 1; ++d) {
                sizes.emplace_back(restored.right() + 1 + extra + d + chrome.width(), 720);
                sizes.emplace_back(1000, restored.bottom() + 1 + extra + d + chrome.height());
                sizes.emplace_back(restored.right() + 1 + extra + d + chrome.width(),
                                   restored.bottom() + 1 + extra + d + chrome.height());
            }
        return sizes;
    }

    BoundedTurn turn;
};

TEST_F(LayoutLoop, AMaximisedWindowFillsTheAreaThroughTheBarsAndSizesAndEveryTurnReturns) {
    const std::string a = copySample("demo.tab", "a.tab");
    const std::string b = copySample("demo.tab", "b.tab");
    start();
    main().showNormal();
    main().resize(1000, 720);
    settle();
    for (const std::string& f : {a, b}) {
        app->queueFile(f);
        settle();
    }
    ASSERT_EQ(main().children().size(), 2);
    ChildFrame* restored = frameOf("a.tab");
    ChildFrame* maximised = frameOf("b.tab");
    ASSERT_EQ(main().activeChild(), maximised);
    maximised->showMaximized();
    ASSERT_NO_FATAL_FAILURE(turnAfter("maximised"));
    ASSERT_FALSE(restored->isMaximized());
    const QRect behind = restored->geometry();
    // Within the area at 1000 x 720, larger than it at the sizes below.
    ASSERT_TRUE(viewport().rect().contains(behind));

    for (const bool away : {false, true}) {
        activateWindow(away ? nullptr : main().windowHandle());
        ASSERT_NO_FATAL_FAILURE(turnAfter(away ? "another program active" : "the program active"));
        for (const bool statusBar : {true, false})
            for (const bool toolbars : {true, false}) {
                const std::string bars = std::string(away ? "away, " : "active, ") +
                                         (statusBar ? "status bar, " : "no status bar, ") +
                                         (toolbars ? "toolbars" : "no toolbars");
                main().resize(1000, 720);
                if (main().statusBar()->isVisible() != statusBar)
                    app->runCommand(cmd::ViewStatusBar);
                if (main().toolbarsShown() != toolbars) app->runCommand(cmd::Toolbars);
                ASSERT_NO_FATAL_FAILURE(turnAfter(bars));
                for (const QSize size : sizesAroundEdges(behind)) {
                    main().resize(size);
                    ASSERT_NO_FATAL_FAILURE(turnAfter(bars + ", main window " +
                                                      std::to_string(size.width()) + " x " +
                                                      std::to_string(size.height())));
                }
            }
    }
    // Restored, the window is as large as before, and the area scrolls to
    // the other window where it reaches past the area's edge again.
    activateWindow(main().windowHandle());
    main().resize(1000, 720);
    turn.run();
    maximised->showNormal();
    ASSERT_TRUE(turn.run());
    main().resize(behind.right() + 1 + (main().width() - viewport().width()) - 40, 720);
    ASSERT_TRUE(turn.run());
    EXPECT_TRUE(area().horizontalScrollBar()->isVisible());
}

}  // namespace
