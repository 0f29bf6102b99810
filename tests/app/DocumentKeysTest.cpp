// The keys of a TAB document's window, pressed as a user presses them: to
// the widget that has the focus in the real main window, whichever pane that
// is. A .ztv document's window, the start page and the main window without a
// document window have none of them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "app/PlaceholderView.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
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

// The keys a widget is given (the key presses, not of Ctrl or Shift).
struct KeysReaching : QObject {
    explicit KeysReaching(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Control && key != Qt::Key_Shift) keys << key;
        }
        return false;
    }
    QList<int> keys;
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
    // A click on the first cell of the shown page's table: the selection
    // enables the toolbar's boxes.
    void selectACell(ChildFrame* frame) {
        TableView* view = frame->tableView();
        ZunaCellArray* grid = nullptr;
        for (ZunaList* e = view->shownPage()->items(); e && !grid; e = e->next())
            if (e->type == ZI_CELL_ARRAY) grid = static_cast<ZunaCellArray*>(e);
        ASSERT_NE(grid, nullptr);
        platform::Rect d;
        const platform::Point origin{grid->rect.left, grid->rect.top};
        grid->cell(0, 0)->deviceRect(view, d, &origin);
        const QPoint at((d.left + d.right) / 2, (d.top + d.bottom) / 2);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        settle();
        ASSERT_EQ(view->selectedItem(), grid);
    }
    // The two tables open, and a cell of a.tab selected in its table view,
    // which has the keyboard; null after a failure it reported.
    ChildFrame* firstWithACellSelected() {
        startOnTwoTables();
        if (HasFatalFailure()) return nullptr;
        ChildFrame* first = frameOf("a.tab");
        EXPECT_NE(first, nullptr);
        if (!first) return nullptr;
        focusTable(first);
        if (HasFatalFailure()) return nullptr;
        selectACell(first);
        return HasFatalFailure() ? nullptr : first;
    }
    // Nothing a command of the table leaves behind: no question, no Find
    // dialog, the same active window.
    void expectNoCommandRan(ChildFrame* active) {
        EXPECT_EQ(gotoPage.asked, 0);
        EXPECT_EQ(prompter.beeps, 0);
        for (const ScriptedPrompter::Asked& a : prompter.asked)
            ADD_FAILURE() << a.kind << ": " << a.text;
        EXPECT_EQ(main().lastFindDialog(), nullptr);
        EXPECT_EQ(main().activeChild(), active);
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

// The main window translates no keys of its own: with the caret in the
// toolbar's Style box, each key of the document window's table is a key
// typed into the box and runs no command.
TEST_F(DocumentKeys, TheStyleBoxTakesTheKeysOfTheTableAsTypedKeys) {
    ChildFrame* first = firstWithACellSelected();
    ASSERT_NE(first, nullptr);
    QComboBox* style = main().styleBox();
    ASSERT_TRUE(style->isEnabled());
    // The box has the focus and hands what is typed to its line.
    QTest::mouseClick(style->lineEdit(), Qt::LeftButton);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), style);
    prompter.unexpected = 0;

    for (const Key& k : kTabKeys) {
        SCOPED_TRACE(commandName(k.id));
        resetEffects();
        KeysReaching typed(style);
        EXPECT_EQ(press(k), QList<int>{});
        EXPECT_EQ(typed.keys, QList<int>{k.key});
        expectNoCommandRan(first);
        EXPECT_EQ(QApplication::focusWidget(), style);
    }
    EXPECT_EQ(prompter.unexpected, 0);
    // Back in the table view the keys are the window's again.
    focusTable(first);
    resetEffects();
    EXPECT_EQ(press(kTabKeys[4]), QList<int>{cmd::InsertPicture});
}

// The toolbar's boxes worked with the keyboard keep it. Each keystroke in
// Font Size applies at once and the caret stays in the box, so that "12",
// "10" and "8.5" can be typed; a key that follows (Ins) is the box's, not
// the document's. The arrow keys step through Zoom, Center Margin and Font
// with the focus kept the same way. Enter in Style applies the typed name
// and leaves the box: the table view has the keyboard again.
TEST_F(DocumentKeys, TheToolbarBoxesKeepTheKeyboardWhileTheUserWorksThem) {
    ChildFrame* first = firstWithACellSelected();
    ASSERT_NE(first, nullptr);
    TableView* view = first->tableView();
    ZunaList* grid = view->selectedItem();
    auto keys = [](const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    };
    auto keyTo = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        settle();
    };

    QComboBox* size = main().sizeBox();
    ASSERT_TRUE(size->isEnabled());
    QTest::mouseClick(size->lineEdit(), Qt::LeftButton, {}, size->lineEdit()->rect().center());
    settle();
    ASSERT_EQ(QApplication::focusWidget(), size);
    // The cell's size in tenths after each key; a size below 2 points is
    // not taken.
    const int before = grid->pointSize(view);
    struct Typed {
        const char* text;
        std::vector<int> sizes;
    };
    const Typed typed[] = {{"12", {before, 120}}, {"10", {120, 100}}, {"8.5", {80, 80, 85}}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        keyTo(Qt::Key_A, Qt::ControlModifier);  // the box's text selected
        for (std::size_t i = 0; i < t.sizes.size(); ++i) {
            keys(QString(QChar::fromLatin1(t.text[i])));
            EXPECT_EQ(grid->pointSize(view), t.sizes[i]) << "after " << std::string(t.text, i + 1);
            ASSERT_EQ(QApplication::focusWidget(), size) << "after " << std::string(t.text, i + 1);
        }
        EXPECT_EQ(size->currentText(), QString::fromLatin1(t.text));
    }
    resetEffects();
    EXPECT_EQ(press({cmd::InsertPicture, Qt::Key_Insert, Qt::NoModifier}), QList<int>{});
    expectNoCommandRan(first);
    EXPECT_EQ(QApplication::focusWidget(), size);

    // The arrow keys, each box given the keyboard as Tab gives it.
    struct Stepped {
        QComboBox* box;
        std::function<std::string()> state;  // what the box changes
    };
    const Stepped stepped[] = {
        {main().zoomBox(), [&] { return std::to_string(view->geometry.baseScale); }},
        {main().marginBox(), [&] { return std::to_string(view->document().cellMargin); }},
        {main().fontBox(), [&] { return std::string(grid->faceName(view)); }},
    };
    for (const Stepped& b : stepped) {
        SCOPED_TRACE(b.box->toolTip().toStdString());
        ASSERT_TRUE(b.box->isEnabled());
        b.box->setFocus(Qt::TabFocusReason);
        settle();
        const std::string was = b.state();
        const int index = b.box->currentIndex();
        keyTo(index + 1 < b.box->count() ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_NE(b.state(), was);
        EXPECT_EQ(QApplication::focusWidget(), b.box);
    }

    // A style name typed into Style, and Enter.
    QComboBox* style = main().styleBox();
    QTest::mouseClick(style->lineEdit(), Qt::LeftButton, {}, style->lineEdit()->rect().center());
    settle();
    keyTo(Qt::Key_A, Qt::ControlModifier);
    keys(QStringLiteral("Fresh"));
    keyTo(Qt::Key_Return);
    EXPECT_STREQ(grid->styleName(view), "Fresh");
    EXPECT_EQ(QApplication::focusWidget(), view);
}

// Find in the contents pane without a hit: the box says so, and the status
// bar says "Can't find '...'" also once the window manager has given the
// main window the keyboard back (the pane's status is written again then),
// until the user's next key there.
TEST_F(DocumentKeys, TheContentsPanesMissStaysInTheStatusBar) {
    startOnTwoTables();
    ASSERT_FALSE(HasFatalFailure());
    ChildFrame* first = frameOf("a.tab");
    ASSERT_NE(first, nullptr);
    focusContents(first);
    ASSERT_FALSE(HasFatalFailure());
    const QString status = main().statusPane(0)->text();
    ASSERT_FALSE(status.isEmpty());
    press({0, Qt::Key_F, Qt::ControlModifier});
    FindDialog* find = main().lastFindDialog();
    ASSERT_NE(find, nullptr);
    QApplication::setActiveWindow(find);
    settle();
    find->textEdit()->clear();
    QTest::keyClicks(find->textEdit(), QStringLiteral("zzzq"));
    resetEffects();
    prompter.answers.push_back(platform::IDOK);
    // The box has the keyboard while it is up.
    prompter.onMessage = [] { QApplication::setActiveWindow(nullptr); };
    QTest::mouseClick(find->findNextButton(), Qt::LeftButton);
    prompter.onMessage = nullptr;
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Can't find 'zzzq' in Contents");
    QApplication::setActiveWindow(&main());
    settle();
    ASSERT_EQ(QApplication::focusWidget(), first->contentsPane());
    EXPECT_EQ(main().statusPane(0)->text(), QStringLiteral("Can't find 'zzzq'"));
    // Another row, and the pane's status is the table view's again.
    const int row = first->contentsPane()->grid().currentRow;
    press({0, row > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier});
    ASSERT_NE(first->contentsPane()->grid().currentRow, row);
    EXPECT_EQ(main().statusPane(0)->text(), status);
    find->close();
    settle();
}

// The program has no keys of the document area's own: Ctrl+Tab and
// Ctrl+Shift+Tab (and Ctrl+F4, Ctrl+F6 and Ctrl+W, the closing and next-window
// keys of other programs) switch and close no window, from either pane.
TEST_F(DocumentKeys, TheDocumentAreaHasNoKeysOfItsOwn) {
    startOnTwoTables();
    ASSERT_FALSE(HasFatalFailure());
    ChildFrame* first = frameOf("a.tab");
    ASSERT_NE(first, nullptr);
    struct Pane {
        const char* name;
        std::function<void()> focus;
    };
    const Pane panes[] = {{"table view", [&] { focusTable(first); }},
                          {"contents pane", [&] { focusContents(first); }}};
    const Key keys[] = {
        {0, Qt::Key_Tab, Qt::ControlModifier},
        {0, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {0, Qt::Key_F4, Qt::ControlModifier},
        {0, Qt::Key_F6, Qt::ControlModifier},
        {0, Qt::Key_W, Qt::ControlModifier},
    };
    for (const Pane& pane : panes)
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(pane.name) + ", " +
                         QKeySequence(k.modifiers | k.key).toString().toStdString());
            pane.focus();
            ASSERT_FALSE(HasFatalFailure());
            resetEffects();
            QWidget* focus = QApplication::focusWidget();
            KeysReaching typed(focus);
            EXPECT_EQ(press(k), QList<int>{});
            EXPECT_EQ(typed.keys, QList<int>{k.key});  // the key went on to the pane
            expectNoCommandRan(first);
            EXPECT_EQ(QApplication::focusWidget(), focus);
            EXPECT_EQ(main().children().size(), 2);
        }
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
