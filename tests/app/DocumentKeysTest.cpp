// The keys of a TAB document's window, pressed as a user presses them: to
// the widget that has the focus in the real main window, whichever pane that
// is. A .ztv document's window, the start page and the main window without a
// document window have none of them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "app/PlaceholderView.h"
#include "tests/app/FrameFixture.h"
#include "views/dialogs/FindDialog.h"
#include "views/document/TableViewHooks.h"
#include "windoc/CommandRegistry_qt.h"

namespace {

struct Key {
    int id;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
// Key table 129, as the keyboard sends it.
const Key kTabKeys[] = {
    {cmd::EditFind, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier},
    {cmd::FindNext, Qt::Key_F3, Qt::NoModifier},
    {cmd::FindPrevious, Qt::Key_F3, Qt::ControlModifier},
    {cmd::GotoPage, Qt::Key_G, Qt::ControlModifier},
    {cmd::InsertPicture, Qt::Key_Insert, Qt::NoModifier},
    {cmd::PrintAllPages, Qt::Key_P, Qt::ControlModifier},
    {cmd::NextWindow, Qt::Key_F6, Qt::NoModifier},
};

// Counts the Goto Page questions of the table views instead of running the
// dialog.
struct CountingGoto : GotoPageDialog {
    int asked = 0;
    bool askPageNumber(int, bool, int&) override {
        ++asked;
        return false;
    }
};

class DocumentKeys : public Frame {
protected:
    CountingGoto gotoPage;
    std::unique_ptr<OpenDocument> startPage;  // outlives its window

    // Two TAB documents open, the first active, the main window active.
    void startOnTwoTables() {
        start({copySample("demo.tab", "a.tab"), copySample("demo.tab", "b.tab")});
        ASSERT_EQ(main().children().size(), 2);
        for (ChildFrame* f : main().children()) f->tableView()->hooks.gotoPage = &gotoPage;
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }
    void focusTable(ChildFrame* frame) {
        activate(frame);
        frame->tableView()->setFocus();
        settle();
        ASSERT_EQ(QApplication::focusWidget(), frame->tableView());
        ASSERT_FALSE(frame->contentsActive());
    }
    void focusContents(ChildFrame* frame) {
        activate(frame);
        ContentsView* pane = frame->contentsPane();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                          QPoint(30, pane->viewport()->height() - 5));
        settle();
        ASSERT_EQ(QApplication::focusWidget(), pane);
        ASSERT_TRUE(frame->contentsActive());
    }

    // Presses the key to the focused widget (with none, to the active
    // window, as the window system does); the commands it ran.
    QList<int> press(const Key& k) {
        QSignalSpy ran(&app->actions(), &CommandActions::commandTriggered);
        QWidget* focus = QApplication::focusWidget();
        if (!focus) focus = QApplication::activeWindow();
        EXPECT_NE(focus, nullptr);
        if (focus) QTest::keyClick(focus, k.key, k.modifiers);
        settle();
        QList<int> ids;
        for (const QList<QVariant>& signal : ran) ids << signal.at(0).toInt();
        return ids;
    }

    // What each command of the table leaves behind when it ran, from the
    // window `from`; null checks nothing further.
    std::function<void()> effectOf(int id, ChildFrame* from) {
        switch (id) {
            case cmd::EditFind:
                return [this] {
                    FindDialog* find = main().lastFindDialog();
                    ASSERT_NE(find, nullptr);
                    EXPECT_TRUE(find->isVisible());
                    find->close();
                    settle();
                    QApplication::setActiveWindow(&main());  // no window manager gives it back
                };
            case cmd::FindNext:
            case cmd::FindPrevious:
                // Nothing was searched for yet: the view beeps.
                return [this] { EXPECT_EQ(prompter.beeps, 1); };
            case cmd::GotoPage:
                return [this] { EXPECT_EQ(gotoPage.asked, 1); };
            case cmd::InsertPicture:
                return [this] {
                    ASSERT_FALSE(prompter.asked.empty());
                    EXPECT_EQ(prompter.asked.back().kind, "open");
                    EXPECT_EQ(prompter.asked.back().text, "Open Picture");
                };
            case cmd::PrintAllPages:
                return [this] {
                    ASSERT_FALSE(prompter.asked.empty());
                    EXPECT_EQ(prompter.asked.back().kind, "print");
                };
            case cmd::NextWindow:
                return [this, from] { EXPECT_NE(main().activeChild(), from); };
            default:
                return {};
        }
    }
    void resetEffects() {
        prompter.asked.clear();
        prompter.beeps = 0;
        prompter.files = {""};  // the picture chooser is cancelled
        prompter.printDialogs = {[](PrintRequest&) { return false; }};
        gotoPage.asked = 0;
    }
};

// Each key of the table runs its command, from the table view and from the
// contents pane alike.
TEST_F(DocumentKeys, EveryKeyOfTheTableWorksWhicheverPaneHasTheFocus) {
    startOnTwoTables();
    ASSERT_FALSE(HasFatalFailure());
    ChildFrame* first = frameOf("a.tab");
    ASSERT_NE(first, nullptr);
    const int unanswered = prompter.unexpected;  // the notices of the start
    struct Pane {
        const char* name;
        std::function<void()> focus;
    };
    const Pane panes[] = {{"table view", [&] { focusTable(first); }},
                          {"contents pane", [&] { focusContents(first); }}};
    for (const Pane& pane : panes)
        for (const Key& k : kTabKeys) {
            SCOPED_TRACE(std::string(pane.name) + ", " + commandName(k.id));
            pane.focus();
            ASSERT_FALSE(HasFatalFailure());
            resetEffects();
            EXPECT_EQ(press(k), QList<int>{k.id});
            effectOf(k.id, first)();
        }
    EXPECT_EQ(prompter.unexpected, unanswered);
}

// The same keys in windows of the other kinds run no command.
TEST_F(DocumentKeys, WindowsOfOtherKindsHaveNoKeys) {
    const std::string ztv = makeZtv("c.ztv");
    start({ztv});
    ASSERT_EQ(main().children().size(), 1);
    ChildFrame* ztvWindow = main().children().front();
    ASSERT_EQ(ztvWindow->kind(), WindowKind::ZtvDocument);
    ztvWindow->tableView()->hooks.gotoPage = &gotoPage;
    QApplication::setActiveWindow(&main());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));

    // The empty start page, as its document type makes it.
    startPage = std::make_unique<OpenDocument>();
    startPage->doc = std::make_unique<CTabvane32Doc>();
    startPage->kind = WindowKind::StartPage;
    auto* startWindow =
        new ChildFrame(*startPage, new StartPageView(nullptr), WindowKind::StartPage);
    main().area()->addSubWindow(startWindow);
    startWindow->show();

    struct Place {
        const char* name;
        std::function<void()> focus;
    };
    const Place places[] = {
        {".ztv table view",
         [&] {
             activate(ztvWindow);
             ztvWindow->tableView()->setFocus();
         }},
        {"start page",
         [&] {
             activate(startWindow);
             startWindow->view()->setFocus();
         }},
        {"main window without a document window",
         [&] {
             startWindow->close();
             ztvWindow->close();
             settle();
             QApplication::setActiveWindow(&main());
         }},
    };
    for (const Place& place : places) {
        place.focus();
        settle();
        for (const Key& k : kTabKeys) {
            SCOPED_TRACE(std::string(place.name) + ", " + commandName(k.id));
            resetEffects();
            EXPECT_EQ(press(k), QList<int>{});
            EXPECT_EQ(gotoPage.asked, 0);
            for (const ScriptedPrompter::Asked& a : prompter.asked) {
                EXPECT_NE(a.kind, "print");
                EXPECT_NE(a.kind, "open");
            }
        }
    }
    EXPECT_TRUE(main().children().isEmpty());
}

}  // namespace
