// Where the windows go: the main window on the screen with its frame, the
// document windows whole inside their area, in cascade order.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <fstream>

#include "app/WindowFit.h"
#include "tests/app/FrameFixture.h"
#include "tests/common/Artefacts_qt.h"

namespace {

TEST(WindowFit, TheFrameStaysOnTheAvailableScreen) {
    const QMargins wm(1, 20, 1, 1);  // a window manager's border and title bar
    const struct {
        const char* why;
        QRect wanted, available;
        QMargins frame;
        QSize least;
        QRect placed;
    } rows[] = {
        {"fits as it is",
         {75, 75, 1024, 700},
         {0, 0, 1280, 1024},
         wm,
         {200, 150},
         {75, 75, 1024, 700}},
        {"a screen of half the size (scale factor 2)",
         {75, 75, 1440, 760},
         {0, 0, 640, 512},
         wm,
         {200, 150},
         {0, 0, 638, 491}},
        {"above and left of the screen",
         {-1, -10, 800, 500},
         {0, 0, 1280, 1024},
         wm,
         {200, 150},
         {0, 0, 800, 500}},
        {"beyond the bottom right",
         {1200, 900, 400, 300},
         {0, 0, 1280, 1024},
         wm,
         {200, 150},
         {878, 703, 400, 300}},
        {"a panel above the free part",
         {0, 0, 400, 300},
         {0, 30, 1280, 994},
         wm,
         {200, 150},
         {0, 30, 400, 300}},
        {"no frame known yet",
         {0, 0, 1440, 760},
         {0, 0, 1280, 1024},
         {},
         {200, 150},
         {0, 0, 1280, 760}},
        {"the least size is more than the screen: the top left stays",
         {50, 50, 100, 100},
         {0, 0, 300, 200},
         {},
         {400, 250},
         {0, 0, 400, 250}},
    };
    for (const auto& r : rows) {
        const QRect placed = fitOnScreen(r.wanted, r.available, r.frame, r.least);
        EXPECT_EQ(placed, r.placed) << r.why;
        if (r.least.width() <= r.available.width()) {
            const QRect outer(placed.topLeft(), placed.size().grownBy(r.frame));
            EXPECT_TRUE(r.available.contains(outer)) << r.why;
        }
    }
}

// What WindowPos keeps: what was asked for while the window still has what
// the screen made of it; the user's own place and size once changed.
TEST(WindowFit, APlaceOrSizeTheScreenForcedIsNotKept) {
    const QRect asked(75, 75, 1440, 760);
    const QRect placed(0, 0, 638, 491);  // a screen of half the size
    const struct {
        const char* why;
        QRect now, kept;
    } rows[] = {
        {"left as the screen placed it", placed, asked},
        {"moved by the user", {40, 30, 638, 491}, {40, 30, 1440, 760}},
        {"sized by the user", {0, 0, 600, 400}, {75, 75, 600, 400}},
        {"moved and sized", {10, 20, 600, 400}, {10, 20, 600, 400}},
    };
    for (const auto& r : rows) EXPECT_EQ(placeToKeep(asked, placed, r.now), r.kept) << r.why;
    // Nothing read: what the window has.
    EXPECT_EQ(placeToKeep(QRect(), QRect(), QRect(5, 6, 700, 500)), QRect(5, 6, 700, 500));
}

TEST(WindowFit, TheCascadeStepsByTheTitleBarAndStartsAgainBeforeLeavingTheArea) {
    const QSize area(800, 600);
    const QRect first = cascadeRect(0, area, 20);
    EXPECT_EQ(first, QRect(0, 0, 600, 450));
    EXPECT_EQ(cascadeRect(1, area, 20), QRect(20, 20, 600, 450));
    // 150 pixels of room below the window: eight places, then the top left.
    EXPECT_EQ(cascadeRect(7, area, 20), QRect(140, 140, 600, 450));
    EXPECT_EQ(cascadeRect(8, area, 20), first);
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(cascadeRect(slot, area, 20))) << slot;
    // A tiny area still gives whole windows.
    EXPECT_TRUE(QRect(0, 0, 10, 10).contains(cascadeRect(3, {10, 10}, 20)));
}

class Placement : public Frame {
protected:
    QRect areaRect() { return main().area()->viewport()->rect(); }
    // Readable: more than half the area each way.
    void expectReadable(const QMdiSubWindow* w, const char* why) {
        EXPECT_GT(w->width(), areaRect().width() / 2) << why;
        EXPECT_GT(w->height(), areaRect().height() / 2) << why;
    }
};

TEST_F(Placement, NewWindowsAreWholeInTheAreaAndCascadeKeepsThemReadable) {
    const std::string a = copySample("demo.tab", "a.tab");
    const std::string b = copySample("demo.tab", "b.tab");
    const std::string c = copySample("demo.tab", "c.tab");
    start();
    main().showNormal();
    main().resize(760, 540);
    settle();
    // As File Open, a drop or a second start brings them.
    for (const std::string& f : {a, b, c}) {
        app->queueFile(f);
        settle();
    }
    const QList<ChildFrame*> frames = main().children();
    ASSERT_EQ(frames.size(), 3);
    for (ChildFrame* f : frames) {
        EXPECT_TRUE(areaRect().contains(f->geometry())) << qPrintable(f->windowTitle());
        expectReadable(f, "new");
    }
    // In the cascade's order: each one title bar further down and right.
    EXPECT_GT(frames[1]->y(), frames[0]->y());
    EXPECT_GT(frames[2]->x(), frames[1]->x());
    main().grab().save(artefactPath("three-new-windows.png"));

    // Tiled small, then cascaded: readable again, whole, the active on top.
    app->runCommand(cmd::WindowTileVert);
    settle();
    activate(frames[0]);  // not the newest
    ChildFrame* active = main().activeChild();
    ASSERT_EQ(active, frames[0]);
    app->runCommand(cmd::WindowCascade);
    settle();
    for (ChildFrame* f : main().children()) {
        EXPECT_TRUE(areaRect().contains(f->geometry())) << qPrintable(f->windowTitle());
        expectReadable(f, "cascaded");
    }
    EXPECT_EQ(main().activeChild(), active);
    EXPECT_EQ(main().area()->subWindowList(QMdiArea::StackingOrder).last(), active);
    for (ChildFrame* f : main().children()) {
        if (f != active) {
            EXPECT_LT(f->y(), active->y()) << "its title bar shows above the active";
        }
    }
    main().grab().save(artefactPath("cascade.png"));
}

// A place or a size the screen forced (a session at another scale factor,
// a smaller monitor) is not written over the one the user gave; a place or
// a size the user makes is.
TEST_F(Placement, OnlyTheUsersPlaceAndSizeAreWritten) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string given = "75,75," + std::to_string(screen.width() * 2) + "," +
                              std::to_string(screen.height() * 2) + ",1";
    std::ofstream(folder.file("Tabvane5.INI")) << "[Settings]\r\nWindowPos=" << given << "\r\n";
    start();
    EXPECT_TRUE(screen.contains(main().frameGeometry()));
    EXPECT_EQ(main().windowPos(), given);
    main().resize(main().size() - QSize(40, 30));
    settle();
    const std::string size = std::to_string(main().width()) + "," + std::to_string(main().height());
    EXPECT_EQ(main().windowPos(), "75,75," + size + ",1");
    main().move(main().pos() + QPoint(10, 20));
    settle();
    EXPECT_EQ(main().windowPos(),
              std::to_string(main().x()) + "," + std::to_string(main().y()) + "," + size + ",1");
}

// With the active window maximised, every way that makes a document window
// makes it maximised, at the whole area, over the others; closed, the one
// activated next is maximised in its place; restored, a new window has a
// readable place of its own.
TEST_F(Placement, NewWindowsOpenMaximisedWhileTheActiveOneIs) {
    socket = folder.file("tabvane5.sock");
    start({copySample("demo.tab", "first.tab")});
    ASSERT_EQ(main().children().size(), 1);
    main().activeChild()->showMaximized();
    settle();
    for (const char* way : {"New Window", "second start", "File Open", "drop", "recent file"}) {
        const QList<ChildFrame*> before = main().children();
        if (std::string(way) == "New Window")
            app->runCommand(cmd::WindowNew);
        else
            openBy(way, copySample("demo.tab", std::string(way) + ".tab"));
        settle();
        const QList<ChildFrame*> now = main().children();
        ASSERT_EQ(now.size(), before.size() + 1) << way;
        ChildFrame* made = now.back();
        EXPECT_EQ(main().activeChild(), made) << way;
        // Whole over the others, which stand behind it.
        EXPECT_TRUE(made->isMaximized()) << way;
        EXPECT_EQ(main().area()->subWindowList(QMdiArea::StackingOrder).last(), made) << way;
        EXPECT_EQ(made->geometry(), areaRect()) << way;
        EXPECT_TRUE(main().windowTitle().endsWith(QStringLiteral("]"))) << way;
    }
    main().grab().save(artefactPath("new-windows-maximised.png"));
    main().activeChild()->close();
    settle();
    ASSERT_NE(main().activeChild(), nullptr);
    EXPECT_TRUE(main().activeChild()->isMaximized());
    // Restored, a new window goes back to the place of its own it was given.
    app->runCommand(cmd::WindowNew);
    settle();
    ChildFrame* newest = main().children().back();
    ASSERT_EQ(main().activeChild(), newest);
    newest->showNormal();
    settle();
    EXPECT_TRUE(areaRect().contains(newest->geometry()));
    expectReadable(newest, "restored");
}

}  // namespace
