// A maximised document window and the document area's scroll bars.
//
// The layout loop: two documents open, the active one maximised, the main
// window at 1000 x 720, then the status bar and the toolbars shown and
// hidden, with the program active and while another program has the focus,
// and the main window resized through the sizes where the area's scroll
// bars would come and go (the edges of the restored window behind the
// maximised one, with and without room for a scroll bar). Every turn of the
// event loop returns by itself, and after it the maximised window fills the
// area with no scroll bars beside it.
//
// Maximising while the area shows its bars: the main window smaller than
// the document windows, the first or the last opened of two or three is
// maximised by its title bar, its maximise button or its system menu (from
// the area scrolled or not), by Next Window and by opening a file while
// Maximized is set. Each time it fills the area from its top left, with no
// bars, its name in brackets in the main title and its buttons in the menu
// bar; restored from there, it stands where it stood and the bars are back.

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>

#include <QAbstractEventDispatcher>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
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

// ---- maximising while the area shows its scroll bars ----------------------

// The ways the user maximises a document window with the mouse.
enum class MaximiseBy { TitleDoubleClick, MaximiseButton, SystemMenu };

const struct {
    const char* how;
    MaximiseBy by;
} kMaximiseWays[] = {
    {"title double-click", MaximiseBy::TitleDoubleClick},
    {"maximise button", MaximiseBy::MaximiseButton},
    {"system menu", MaximiseBy::SystemMenu},
};

// The main window's sizes: where the documents were opened, then the size
// that leaves the area smaller than their windows, so that it shows bars.
const struct {
    const char* label;
    QSize opened, shrunk;
} kMainSizes[] = {
    {"700 x 500", {1000, 720}, {700, 500}},
    {"1000 x 720 from the default layout", {1440, 760}, {1000, 720}},
};

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           " x " + std::to_string(r.height());
}

class MaximiseUnderBars : public LayoutLoop {
protected:
    // a.tab, b.tab, ... opened in turn at the main window's size `opened`,
    // which is then made `shrunk`.
    std::vector<ChildFrame*> openThenShrink(int documents, QSize opened, QSize shrunk) {
        std::vector<std::string> files;
        for (int i = 0; i < documents; ++i)
            files.push_back(copySample("demo.tab", std::string(1, char('a' + i)) + ".tab"));
        start();
        main().showNormal();
        main().resize(opened);
        settle();
        std::vector<ChildFrame*> windows;
        for (int i = 0; i < documents; ++i) {
            app->queueFile(files[i]);
            settle();
            windows.push_back(frameOf(std::string(1, char('a' + i)) + ".tab"));
        }
        main().resize(shrunk);
        // The program is the active one, as when the user clicks it.
        activateWindow(main().windowHandle());
        settle();
        return windows;
    }

    bool barsShown() {
        return area().horizontalScrollBar()->isVisible() || area().verticalScrollBar()->isVisible();
    }

    // Where the user clicks a part of the window's title bar: the middle of
    // what the area shows of it, in the main window's coordinates. With
    // `scrollTo` the area is first scrolled as far as it takes to show the
    // part whole, as the user drags the bars to reach it.
    QPoint titleBarPart(ChildFrame* w, QStyle::SubControl part, bool scrollTo) {
        QStyleOptionTitleBar title;
        title.initFrom(w);
        title.text = w->windowTitle();
        title.titleBarFlags = w->windowFlags();
        title.titleBarState = w->windowState();
        title.subControls = QStyle::SC_All;
        title.rect =
            QRect(0, 0, w->width(), w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, w));
        const QRect r = w->style()->subControlRect(QStyle::CC_TitleBar, &title, part, w);
        const QRect shown = viewport().rect();
        if (scrollTo) {
            const QRect inArea = r.translated(w->pos());
            QScrollBar& h = *area().horizontalScrollBar();
            QScrollBar& v = *area().verticalScrollBar();
            h.setValue(h.value() + std::max(0, inArea.right() - shown.right()) -
                       std::max(0, shown.left() - inArea.left()));
            v.setValue(v.value() + std::max(0, inArea.bottom() - shown.bottom()) -
                       std::max(0, shown.top() - inArea.top()));
            settle();
        }
        const QRect seen = r.translated(w->pos()).intersected(shown);
        EXPECT_FALSE(seen.isEmpty()) << "the area shows none of the part";
        return viewport().mapTo(&main(), seen.center());
    }

    // Maximises the window as the user does, its title bar or system menu
    // reached as the area shows it.
    void maximise(ChildFrame* w, MaximiseBy by) {
        QWindow* window = main().windowHandle();
        switch (by) {
            case MaximiseBy::TitleDoubleClick: {
                const QPoint at = titleBarPart(w, QStyle::SC_TitleBarLabel, false);
                QTest::mouseMove(window, at);
                QTest::mouseDClick(window, Qt::LeftButton, {}, at);
                break;
            }
            case MaximiseBy::MaximiseButton: {
                const QPoint at = titleBarPart(w, QStyle::SC_TitleBarMaxButton, true);
                QTest::mouseMove(window, at);
                QTest::mouseClick(window, Qt::LeftButton, {}, at);
                break;
            }
            case MaximiseBy::SystemMenu:
                // From the area scrolled to its far corner, where the user
                // looked at the bottom right of the windows.
                area().horizontalScrollBar()->setValue(area().horizontalScrollBar()->maximum());
                area().verticalScrollBar()->setValue(area().verticalScrollBar()->maximum());
                settle();
                for (QAction* a : w->systemMenu()->actions())
                    if (a->text() == QMdiSubWindow::tr("Ma&ximize")) a->trigger();
                break;
        }
        ASSERT_TRUE(turn.run());
        idle();
    }

    // What the user sees of a maximised window: it fills the area, which
    // shows no bars, the main title names it in brackets and the menu bar
    // carries its buttons.
    void expectMaximised(ChildFrame* w) {
        EXPECT_TRUE(w->isMaximized());
        EXPECT_EQ(text(w->geometry()), text(viewport().rect()));
        EXPECT_FALSE(area().horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area().verticalScrollBar()->isVisible());
        EXPECT_EQ(main().windowTitle().toStdString(),
                  "Tabvane 5 - [" + w->windowTitle().toStdString() + "]");
        QWidget* buttons = main().menuBar()->cornerWidget(Qt::TopRightCorner);
        EXPECT_TRUE(buttons && buttons->isVisible() && buttons == w->maximizedButtonsWidget());
    }

    // The restore button of the maximised window's buttons in the menu bar,
    // clicked.
    void clickRestoreInMenuBar() {
        QWidget* buttons = main().menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(buttons, nullptr);
        QStyleOptionComplex option;
        option.initFrom(buttons);
        option.subControls =
            QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect restore = buttons->style()->subControlRect(QStyle::CC_MdiControls, &option,
                                                               QStyle::SC_MdiNormalButton, buttons);
        const QPoint at = buttons->mapTo(&main(), restore.center());
        QTest::mouseMove(main().windowHandle(), at);
        QTest::mouseClick(main().windowHandle(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(turn.run());
        idle();
    }

    // Restored, the window is back where it stood, the area's bars are
    // back, and the menu bar is the menu bar again.
    void expectRestored(ChildFrame* w, const QRect& before) {
        EXPECT_FALSE(w->isMaximized());
        EXPECT_EQ(text(w->geometry()), text(before));
        EXPECT_TRUE(barsShown());
        EXPECT_EQ(main().windowTitle().toStdString(),
                  "Tabvane 5 - " + w->windowTitle().toStdString());
        QWidget* buttons = main().menuBar()->cornerWidget(Qt::TopRightCorner);
        EXPECT_FALSE(buttons && buttons->isVisible());
    }

    // What the program's loop does before it waits: the idle work, which
    // brings the buttons and the main title up to date.
    void idle() {
        settle();
        emit QAbstractEventDispatcher::instance()->aboutToBlock();
        settle();
    }
};

TEST_F(MaximiseUnderBars, EachWayMaximisesTheFirstOrLastWindowAtTheAreaOriginAndRestores) {
    for (const auto& size : kMainSizes)
        for (const int documents : {2, 3}) {
            const std::string setting =
                std::string(size.label) + ", " + std::to_string(documents) + " documents";
            SCOPED_TRACE(setting);
            const std::vector<ChildFrame*> windows =
                openThenShrink(documents, size.opened, size.shrunk);
            ASSERT_EQ(main().children().size(), documents);
            for (ChildFrame* w : {windows.front(), windows.back()})
                for (const auto& way : kMaximiseWays) {
                    SCOPED_TRACE(w->windowTitle().toStdString() + " by " + way.how);
                    // The active window, as the Window menu makes it.
                    activate(w);
                    const QRect before = w->geometry();
                    // The window reaches past the area, which shows its bars.
                    ASSERT_FALSE(viewport().rect().contains(before));
                    ASSERT_TRUE(barsShown());
                    ASSERT_NO_FATAL_FAILURE(maximise(w, way.by));
                    EXPECT_EQ(main().activeChild(), w);
                    expectMaximised(w);
                    // The place it is saved with is where it will stand.
                    EXPECT_EQ(text(w->normalRect()), text(before));
                    // Other sizes of the main window, with the program
                    // active and with another program active (the area
                    // then has no active window): still the whole area.
                    for (QWindow* active :
                         {main().windowHandle(), static_cast<QWindow*>(nullptr)}) {
                        activateWindow(active);
                        for (const QSize grown : {QSize(37, 23), QSize()}) {
                            main().resize(size.shrunk + grown);
                            ASSERT_TRUE(turn.run());
                            expectMaximised(w);
                        }
                    }
                    activateWindow(main().windowHandle());
                    ASSERT_TRUE(turn.run());
                    ASSERT_NO_FATAL_FAILURE(clickRestoreInMenuBar());
                    expectRestored(w, before);
                }
            app.reset();
            platform::setProfile(nullptr);
        }
}

// The windows the program maximises itself: the one activated next while
// the active one is maximised, and a new one while the Maximized setting
// asks for it; each with the area's bars shown just before.
TEST_F(MaximiseUnderBars, TheWindowsTheProgramMaximisesFillTheAreaToo) {
    const std::vector<ChildFrame*> windows = openThenShrink(2, {1000, 720}, {700, 500});
    ASSERT_EQ(main().children().size(), 2);
    ChildFrame* first = windows.front();
    ChildFrame* last = windows.back();
    ASSERT_TRUE(barsShown());
    const QRect firstBefore = first->geometry();
    ASSERT_NO_FATAL_FAILURE(maximise(last, MaximiseBy::MaximiseButton));
    expectMaximised(last);
    {
        SCOPED_TRACE("Next Window");
        app->runCommand(cmd::NextWindow);
        ASSERT_TRUE(turn.run());
        idle();
        ASSERT_EQ(main().activeChild(), first);
        expectMaximised(first);
        EXPECT_FALSE(last->isMaximized());
        ASSERT_NO_FATAL_FAILURE(clickRestoreInMenuBar());
        expectRestored(first, firstBefore);
    }
    {
        SCOPED_TRACE("opened while Maximized is set");
        app.reset();
        platform::setProfile(nullptr);
        {
            platform::Profile ini(folder.file("Tabvane5.INI"));
            ini.writeInt("Settings", "Maximized", 1);
        }
        // Both open maximised; restored, the area shows its bars again.
        for (ChildFrame* w : openThenShrink(2, {1000, 720}, {700, 500})) w->showNormal();
        ASSERT_TRUE(turn.run());
        ASSERT_TRUE(barsShown());
        app->queueFile(copySample("demo.tab", "c.tab"));
        ASSERT_TRUE(turn.run());
        idle();
        ChildFrame* made = frameOf("c.tab");
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(main().activeChild(), made);
        expectMaximised(made);
    }
}

}  // namespace
