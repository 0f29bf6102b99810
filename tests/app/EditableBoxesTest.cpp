// Every editable box of the program takes what the user typed, through the
// real widgets: keys to the widget that has the focus in the real main
// window and in the dialogs the real commands open. A list entry that
// begins with the typed text is never put in its place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "baselib/History.h"
#include "engine/StylePageRules.h"
#include "engine/model/BorderChoice.h"
#include "engine/model/FormatCellEdit.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "tests/app/FrameFixture.h"
#include "tests/common/EnvValue.h"
#include "tests/common/UserLocale.h"
#include "views/dialogs/CGotoPage.h"
#include "views/dialogs/FormatBordersDialog.h"
#include "views/dialogs/FormatCellDialog.h"
#include "views/stylesheet/CStyleDialog.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/CommandRegistry_qt.h"
#include "windoc/TextValidator.h"

namespace {

// The user in front of the first dialog of class D the program shows: `user`
// works it from the event loop the dialog runs. A dialog the user's keys
// left open is cancelled, so the test goes on, and says so.
template <class D>
class WhenShown : public QObject {
public:
    // Installs itself as a filter on every object of the application, so it must be built before
    // the command that opens the dialog; the filter stays until the destructor runs.
    explicit WhenShown(std::function<void(D&)> user) : m_user(std::move(user)) {
        qApp->installEventFilter(this);
    }
    // Removing the filter means dialogs shown after the scope ends are not caught; the timer
    // started in eventFilter has this object as its context, so Qt drops it if this object is
    // destroyed first.
    ~WhenShown() override { qApp->removeEventFilter(this); }
    // Set at the first Show of a D; later Show events are ignored, so only that first dialog is
    // worked. Tests check it to prove the dialog appeared at all.
    bool seen = false;
    // True when the dialog was still visible after `user` returned and had to be rejected; the
    // tests expect it false, since each case means its keys or buttons to close the dialog.
    bool leftOpen = false;

protected:
    // Always returns false: the Show event still reaches the dialog, which is only watched here,
    // never held back.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Show events come from every widget, so anything other than the first Show after
        // construction returns at once.
        if (event->type() != QEvent::Show || seen) return false;
        // dynamic_cast keeps only widgets of type D or a subclass; other windows shown meanwhile
        // pass through untouched.
        if (auto* dialog = dynamic_cast<D*>(watched)) {
            seen = true;
            // The work is put off with a zero timer so `user` runs from the event loop the dialog
            // itself runs, after the Show has finished, not inside the Show event. The QPointer
            // turns null if the dialog is deleted before the timer fires.
            QTimer::singleShot(0, this, [this, d = QPointer<D>(dialog)] {
                if (!d) return;
                // Made active so that the keys sent to the focus widget reach the dialog and not
                // the main window.
                QApplication::setActiveWindow(d);
                m_user(*d);
                // Checked again because `user` may have closed the dialog, and closing may also
                // have deleted it.
                if (d && d->isVisible()) {
                    leftOpen = true;
                    // Rejecting ends the dialog's loop, so the command that opened it returns and
                    // the test goes on instead of hanging.
                    d->reject();
                }
            });
        }
        return false;
    }

private:
    std::function<void(D&)> m_user;
};

// Keys go to whatever widget has the focus, as a user's keys do, not to a named widget; settle
// lets the effects of the keys be processed before the caller checks them.
void keys(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    settle();
}
// Same as keys but for one key with modifiers, such as Return, Tab, Escape or Ctrl+A.
void keyTo(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    settle();
}
// A click into the box's field, its text selected: what is typed next
// replaces it.
void typeOver(QComboBox* box, const QString& text) {
    // Clicks the centre of the box's line edit, which gives the box the keyboard focus the way a
    // user's click does.
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
    settle();
    // The focus widget must be the box itself; an ASSERT here returns only from typeOver, so
    // callers that need to stop the test check HasFatalFailure.
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Ctrl+A selects the whole current text, so the keys that follow replace it rather than being
    // added to it.
    keyTo(Qt::Key_A, Qt::ControlModifier);
    keys(text);
}

// The fields stay null until openLongDocumentWithACellSelected fills them; cellSize and cellStyle
// need them set.
class EditableBoxes : public Frame {
protected:
    ChildFrame* frame = nullptr;
    TableView* view = nullptr;
    // The cell array selected in the view: the size and style checks read this item, not the box
    // or dialog that set them.
    ZunaList* grid = nullptr;

    // A TAB document of 16 pages (the first page of the demo again and
    // again), its window active and the first cell of its table selected.
    void openLongDocumentWithACellSelected() {
        // One page is the demo up to its first form feed; with no form feed, find gives npos and
        // substr keeps the whole text.
        const std::string demo = testsupport::readFile(sample("demo.tab"));
        const std::string page = demo.substr(0, demo.find('\f'));
        std::string text;
        // Sixteen copies joined by form feeds: the first copy has no separator before it, so the
        // text holds 15 separators and 16 pages.
        for (int i = 0; i < 16; ++i) text += (i ? "\f" : "") + page;
        const std::string path = folder.write("long.tab", text);
        start({path});
        // Exactly one child window must have opened, the one for long.tab.
        ASSERT_EQ(main().children().size(), 1);
        frame = main().children().front();
        // The main window is made active and waited for before the child is activated, so later
        // clicks and keys reach it.
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        activate(frame);
        view = frame->tableView();
        // Accepts 15 pages or more, enough to prove the repeated pages were read and to give Goto
        // Page somewhere to go.
        ASSERT_GE(view->document().pageCount, 15);
        view->setFocus();
        settle();
        ZunaCellArray* cells = nullptr;
        // Walks the shown page's item list and stops at the first cell array; the loop condition
        // ends it once `cells` is set.
        for (ZunaList* e = view->shownPage()->items(); e && !cells; e = e->next())
            if (e->type == ZI_CELL_ARRAY) cells = static_cast<ZunaCellArray*>(e);
        ASSERT_NE(cells, nullptr);
        // The device rectangle of cell (0,0) is taken with the array's own top-left as origin, and
        // its integer centre is clicked: left 10 and right 51 give x 30.
        platform::Rect d;
        const platform::Point origin{cells->rect.left, cells->rect.top};
        cells->cell(0, 0)->deviceRect(view, d, &origin);
        QTest::mouseClick(view, Qt::LeftButton, {},
                          QPoint((d.left + d.right) / 2, (d.top + d.bottom) / 2));
        settle();
        // Clicking one cell selects the whole cell array, and that item is what the size and style
        // commands act on.
        ASSERT_EQ(view->selectedItem(), cells);
        grid = cells;
    }
    // The size in tenths of a point: typing 3 in the Font Size box leaves 30 here, and 8,5 leaves
    // 85.
    int cellSize() { return grid->pointSize(view); }
    // A null style name becomes an empty string, so comparisons never read a null pointer.
    std::string cellStyle() {
        const char* name = grid->styleName(view);
        return name ? name : "";
    }
};

// Each box given a prefix of one of its list entries, then left the way a
// user leaves it: the typed value applies, never the entry it begins.
TEST_F(EditableBoxes, EachBoxTakesWhatWasTypedNotAListEntryItBegins) {
    // ASSERTs inside the helper return only from it, so the test stops here if any of them failed.
    openLongDocumentWithACellSelected();
    ASSERT_FALSE(HasFatalFailure());
    // Neither value the cases set may already be the cell's size, or the checks would pass with
    // nothing applied.
    ASSERT_NE(cellSize(), 30);
    ASSERT_NE(cellSize(), 20);
    // Cases run in order on one document and each starts from what the one before left: the size
    // 20 set by the Tab case is what the 1e9 and Escape cases must keep.
    struct Case {
        const char* name;
        std::function<void()> user;   // what the user does
        std::function<void()> check;  // what it left
    };
    const Case cases[] = {
        {"Font Size: 3, Enter",
         [&] {
             // Only the typed 3 may apply, 30 tenths, not a list entry that begins with 3; the box
             // must also keep showing 3 after Enter.
             typeOver(main().sizeBox(), QStringLiteral("3"));
             keyTo(Qt::Key_Return);
         },
         [&] {
             EXPECT_EQ(cellSize(), 30);
             EXPECT_EQ(main().sizeBox()->currentText(), QStringLiteral("3"));
         }},
        {"Font Size: 2, Tab",
         [&] {
             typeOver(main().sizeBox(), QStringLiteral("2"));
             // Leaving the box with Tab applies the typed value just as Enter does.
             keyTo(Qt::Key_Tab);
         },
         [&] { EXPECT_EQ(cellSize(), 20); }},
        {"Font Size: 1e9 (beyond the largest size), Enter",
         [&] {
             // 1e9 is beyond the largest size, so nothing applies and the size stays at the 20
             // left by the case before.
             typeOver(main().sizeBox(), QStringLiteral("1e9"));
             keyTo(Qt::Key_Return);
         },
         [&] { EXPECT_EQ(cellSize(), 20); }},
        {"Font Size: 1 (refused), Escape",
         [&] {
             // The refused 1 is undone by Escape: the size stays 20, the box shows the applied 2
             // again, and the focus stays in the box.
             typeOver(main().sizeBox(), QStringLiteral("1"));
             keyTo(Qt::Key_Escape);
         },
         [&] {
             EXPECT_EQ(cellSize(), 20);
             EXPECT_EQ(main().sizeBox()->currentText(), QStringLiteral("2"));
             EXPECT_EQ(QApplication::focusWidget(), main().sizeBox());
         }},
        {"Style: Tab, Enter",
         [&] {
             // A name no style has defines a new style: the check finds Tab in the document's
             // symbol table.
             typeOver(main().styleBox(), QStringLiteral("Tab"));
             keyTo(Qt::Key_Return);
         },
         [&] {
             EXPECT_EQ(cellStyle(), "Tab");
             EXPECT_NE(view->document().symbolTable->findStyle("Tab"), nullptr);
         }},
        {"Style: another style's whole name, Tab",
         [&] {
             // The check expects the cell's style still to be Tab, so leaving the style box with
             // Tab applies nothing, even a whole existing name.
             typeOver(main().styleBox(), QStringLiteral("EmptyLine"));
             keyTo(Qt::Key_Tab);
         },
         [&] { EXPECT_EQ(cellStyle(), "Tab"); }},
        {"Format Cell: 3, OK",
         [&] {
             // The command acts on the view's selection, so the main window is made active and the
             // view focused before it is triggered.
             QApplication::setActiveWindow(&main());
             view->setFocus();
             // Built before the trigger so its filter is in place when the dialog shows; seen and
             // leftOpen are read only after the trigger returns.
             WhenShown<FormatCellDialog> user([](FormatCellDialog& d) {
                 typeOver(d.sizeBox(), QStringLiteral("3"));
                 QPushButton* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                 QTest::mouseClick(ok, Qt::LeftButton);
             });
             app->actions().action(cmd::FormatCell)->trigger();
             settle();
             EXPECT_TRUE(user.seen);
             EXPECT_FALSE(user.leftOpen);
         },
         [&] { EXPECT_EQ(cellSize(), 30); }},
        {"Goto Page: 1 over 15, Enter",
         [&] {
             // With 15 first in the history, typing 1 must give page 1, not the entry that begins
             // with 1; the view is moved to index 4 first so landing on index 0 proves the jump.
             gotoHistory->add("15");
             view->gotoPage(4);
             QApplication::setActiveWindow(&main());
             view->setFocus();
             settle();
             ASSERT_EQ(QApplication::focusWidget(), view);
             WhenShown<CGotoPage> user([](CGotoPage&) {
                 keys(QStringLiteral("1"));
                 keyTo(Qt::Key_Return);
             });
             // Ctrl+G is sent to the view itself, the key a user presses there to open Goto Page.
             QTest::keyClick(view, Qt::Key_G, Qt::ControlModifier);
             settle();
             EXPECT_TRUE(user.seen);
             EXPECT_FALSE(user.leftOpen) << "the dialog stayed";
         },
         [&] {
             EXPECT_EQ(view->currentIndex(), 0);
             // The page typed becomes the first entry of the history, ahead of the 15 put there
             // before.
             EXPECT_STREQ(gotoHistory->argv(0), "1");
         }},
        {"Style sheet's Point Size: 3, OK",
         [&] {
             // The style sheet is built and shown here, not through a command, with the cell's
             // style and the view's current page as its target, so the Style page opens on that
             // style.
             const std::string style = cellStyle();
             CStyleDialog sheet("Document Properties", view->document(),
                                StyleSheetTarget{true, view->currentIndex(), style}, 0, &main());
             // The scope chooser answers scope 0 without asking, so OK closes the sheet with no
             // question to answer.
             sheet.setScopeChooser([](int, int& scope) {
                 scope = 0;
                 return true;
             });
             sheet.show();
             QApplication::setActiveWindow(&sheet);
             CStylesSheet* page = sheet.stylePage();
             QTabWidget* tabs = sheet.tabs();
             // The Style page's tab is clicked as a user clicks it, so the page is the current one
             // before its boxes are used.
             QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                               tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
             settle();
             // Exactly one list entry may match the cell's style name exactly; it is made current
             // so the Point Size box edits that style.
             const auto items =
                 page->styleList->findItems(QString::fromStdString(style), Qt::MatchExactly);
             ASSERT_EQ(items.size(), 1);
             page->styleList->setCurrentItem(items[0]);
             typeOver(page->pointSize, QStringLiteral("3"));
             QTest::mouseClick(sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                               Qt::LeftButton);
             settle();
             EXPECT_FALSE(sheet.isVisible());
         },
         [&] {
             ZunaSymbol* own = view->document().symbolTable->findStyle(cellStyle().c_str());
             ASSERT_NE(own, nullptr);
             // The style stores its size negated: 3 points, 30 tenths, is held as -30.
             EXPECT_EQ(own->format->font.size, -30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.user();
        c.check();
    }
    prompter.asked.clear();
}

// A typed value is taken as typed or refused with a message, never turned
// into another: the General page's cell margin is the entry the typed number
// names, or refused with the sheet kept on the page; a size typed with the
// user's decimal comma is that size, and with a comma the user's locale does
// not write it is refused.
TEST_F(EditableBoxes, TypedValuesAreTakenAsTypedOrRefused) {
    // Stops here if opening the document or selecting the cell failed inside the helper.
    openLongDocumentWithACellSelected();
    ASSERT_FALSE(HasFatalFailure());
    // The German locale stays for the whole test; cases without a decimal comma set LC_ALL to
    // C.UTF-8 for their own run only.
    UserLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.ready()) << "de_DE.UTF-8 is not installed (scripts/install-deps.sh)";
    CTabvane32Doc& doc = view->document();
    // Clicks one of the dialog's standard buttons, then lets the result be processed.
    auto press = [](QDialog& d, QDialogButtonBox::StandardButton button) {
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(button), Qt::LeftButton);
        settle();
    };
    // Menu commands act on the view, so the main window is activated and the view focused before
    // each one.
    auto fromTheView = [&] {
        QApplication::setActiveWindow(&main());
        view->setFocus();
        settle();
    };
    // Document Properties from the view, its General page worked by `user`.
    auto onGeneralPage = [&](const std::function<void(CStyleDialog&, CStyleGeneral&)>& user) {
        // Each call opens a fresh Document Properties sheet and moves to its General page before
        // `user` runs.
        fromTheView();
        WhenShown<CStyleDialog> sheet([&](CStyleDialog& d) {
            QTabBar* bar = d.tabs()->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->tabRect(d.tabs()->indexOf(d.generalPage())).center());
            settle();
            // Checked before `user` runs, so a failed tab click does not send the keys to another
            // page.
            ASSERT_EQ(d.tabs()->currentWidget(), d.generalPage());
            user(d, *d.generalPage());
        });
        app->actions().action(cmd::DocumentProperties)->trigger();
        settle();
        EXPECT_TRUE(sheet.seen);
        EXPECT_FALSE(sheet.leftOpen) << "the sheet stayed";
    };
    // Types over the margin box and presses OK; whether the value was taken is left to the case's
    // check.
    auto typedMargin = [&](const char* typed) {
        onGeneralPage([&](CStyleDialog& d, CStyleGeneral& page) {
            typeOver(page.cellMargin, QString::fromUtf8(typed));
            press(d, QDialogButtonBox::Ok);
        });
    };
    // Opens the sheet only to read the margin box, then cancels so nothing in the document
    // changes.
    auto shownMargin = [&] {
        QString shown;
        onGeneralPage([&](CStyleDialog& d, CStyleGeneral& page) {
            shown = page.cellMargin->currentText();
            press(d, QDialogButtonBox::Cancel);
        });
        return shown;
    };
    // A refused margin leaves the sheet open on the General page with kCellMarginMessage last;
    // Cancel then closes it, so WhenShown never has to reject it.
    auto refusedMargin = [&](const char* typed) {
        onGeneralPage([&](CStyleDialog& d, CStyleGeneral& page) {
            typeOver(page.cellMargin, QString::fromUtf8(typed));
            press(d, QDialogButtonBox::Ok);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.tabs()->currentWidget(), &page);
            ASSERT_FALSE(messages().empty());
            EXPECT_EQ(messages().back(), kCellMarginMessage);
            press(d, QDialogButtonBox::Cancel);
        });
    };
    // Typed into the toolbar's Font Size box and applied with Enter, from the view.
    auto fontSize = [&](const char* typed) {
        fromTheView();
        typeOver(main().sizeBox(), QString::fromUtf8(typed));
        keyTo(Qt::Key_Return);
    };
    // `refused` is what the dialog's visibility must be after OK: open with the typed-size message
    // when refused, closed when taken.
    auto formatCell = [&](const char* typed, bool refused) {
        fromTheView();
        WhenShown<FormatCellDialog> user([&](FormatCellDialog& d) {
            typeOver(d.sizeBox(), QString::fromUtf8(typed));
            press(d, QDialogButtonBox::Ok);
            EXPECT_EQ(d.isVisible(), refused);
            if (!refused) return;
            ASSERT_FALSE(messages().empty());
            EXPECT_EQ(messages().back(), FormatCellEdit::typedSizeMessage().utf8());
            press(d, QDialogButtonBox::Cancel);
        });
        app->actions().action(cmd::FormatCell)->trigger();
        settle();
        EXPECT_TRUE(user.seen);
        EXPECT_FALSE(user.leftOpen);
    };

    // decimalComma false makes the loop run the case with the point as decimal mark.
    struct Case {
        const char* name;
        bool decimalComma;            // the user's locale writes 8,5
        std::function<void()> user;   // what the user does
        std::function<void()> check;  // what it left
    };
    // The sizes first: Document Properties' OK lays the pages out again and
    // the selection goes.
    const Case cases[] = {
        {"Font Size: 8,5, Enter", true, [&] { fontSize("8,5"); },
         [&] { EXPECT_EQ(cellSize(), 85); }},
        {"Font Size: 9.5, Enter", true, [&] { fontSize("9.5"); },
         [&] { EXPECT_EQ(cellSize(), 95); }},
        {"Format Cell: 8,5, OK", true, [&] { formatCell("8,5", false); },
         [&] { EXPECT_EQ(cellSize(), 85); }},
        {"Format Cell: 7,5, OK where the decimal mark is a point (refused)", false,
         [&] { formatCell("7,5", true); }, [&] { EXPECT_EQ(cellSize(), 85); }},
        {"Internal cell margin: 35, OK", false, [&] { typedMargin("35"); },
         [&] {
             EXPECT_EQ(doc.cellMargin, 35);
             EXPECT_EQ(shownMargin(), QStringLiteral("35%"));
         }},
        {"Internal cell margin: 20 %, OK", false, [&] { typedMargin("20 %"); },
         [&] { EXPECT_EQ(doc.cellMargin, 20); }},
        {"Internal cell margin: 3, OK (refused)", false, [&] { refusedMargin("3"); },
         [&] { EXPECT_EQ(doc.cellMargin, 20); }},
        {"Internal cell margin: abc, OK (refused)", false, [&] { refusedMargin("abc"); },
         [&] { EXPECT_EQ(doc.cellMargin, 20); }},
        // An older version stored 0; the sheet still closes while it is left alone.
        {"Internal cell margin stored as 0, left as shown, OK", false,
         [&] {
             doc.cellMargin = 0;
             onGeneralPage([&](CStyleDialog& d, CStyleGeneral& page) {
                 EXPECT_EQ(page.cellMargin->currentText(), QStringLiteral("0%"));
                 press(d, QDialogButtonBox::Ok);
             });
         },
         [&] { EXPECT_EQ(doc.cellMargin, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The C.UTF-8 setting is emplaced only for point-locale cases and lives only until this
        // iteration ends.
        std::optional<EnvValue> pointLocale;
        if (!c.decimalComma) pointLocale.emplace("LC_ALL", "C.UTF-8");
        c.user();
        c.check();
    }
    prompter.asked.clear();
}

// A number typed into the style sheet or Format Borders is the number the
// text begins with, as C's atof read it before it knew hexadecimal, "inf" and
// "nan", with the user's decimal mark or a point; a unit after it is left
// aside. Text that begins with no number is 0 on the Style and Values pages
// and refused with its message where a width or margin must lie in a range.
TEST_F(EditableBoxes, TypedNumbersAreReadAsAtofReadsThemInTheUsersLocale) {
    // Stops here if opening the document or selecting the cell failed inside the helper.
    openLongDocumentWithACellSelected();
    ASSERT_FALSE(HasFatalFailure());
    UserLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.ready()) << "de_DE.UTF-8 is not installed (scripts/install-deps.sh)";
    CTabvane32Doc& doc = view->document();
    auto press = [](QDialog& d, QDialogButtonBox::StandardButton button) {
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(button), Qt::LeftButton);
        settle();
    };
    // Like typeOver but for a plain line edit: it clicks the edit, which must get the focus,
    // selects all its text and types over it.
    auto typeInto = [](QLineEdit* box, const char* text) {
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        settle();
        ASSERT_EQ(QApplication::focusWidget(), box);
        keyTo(Qt::Key_A, Qt::ControlModifier);
        keys(QString::fromUtf8(text));
    };
    auto fromTheView = [&] {
        QApplication::setActiveWindow(&main());
        view->setFocus();
        settle();
    };
    // Moves the sheet to a page by clicking that page's tab, as a user does.
    auto clickTab = [](CStyleDialog& d, QWidget* page) {
        QTabBar* bar = d.tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(d.tabs()->indexOf(page)).center());
        settle();
    };
    // Document Properties from the view, on the page `pageOf` names, worked
    // by `user`; the sheet is cancelled after, so nothing reaches the
    // document and no reload follows.
    auto onPage = [&](const std::function<QWidget*(CStyleDialog&)>& pageOf,
                      const std::function<void(CStyleDialog&)>& user) {
        fromTheView();
        // `pageOf` is called twice, once to click its tab and once to check the sheet landed
        // there; Cancel afterwards leaves the document as it was.
        WhenShown<CStyleDialog> sheet([&](CStyleDialog& d) {
            clickTab(d, pageOf(d));
            ASSERT_EQ(d.tabs()->currentWidget(), pageOf(d));
            user(d);
            press(d, QDialogButtonBox::Cancel);
        });
        app->actions().action(cmd::DocumentProperties)->trigger();
        settle();
        EXPECT_TRUE(sheet.seen);
        EXPECT_FALSE(sheet.leftOpen) << "the sheet stayed";
    };
    // OK on the page refuses with `message`, keeping the sheet on it.
    auto refusedWith = [&](CStyleDialog& d, QWidget* page, const std::string& message) {
        prompter.asked.clear();
        press(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.tabs()->currentWidget(), page);
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back(), message);
    };
    // These pick a page out of the sheet, for onPage to click and check.
    auto stylePage = [](CStyleDialog& d) -> QWidget* { return d.stylePage(); };
    auto layoutPage = [](CStyleDialog& d) -> QWidget* { return d.layoutPage(); };
    auto valuesPage = [](CStyleDialog& d) -> QWidget* { return d.valuesPage(); };
    auto bordersPage = [](CStyleDialog& d) -> QWidget* { return d.bordersPage(); };
    // The first style clicked in the Style page's list, its size and space
    // after typed over: what the sheet's copy of the style then holds.
    auto styleTyped = [&](const char* size, const char* after, int& sizeTenths, int& afterTenths) {
        onPage(stylePage, [&](CStyleDialog& d) {
            CStylesSheet* page = d.stylePage();
            QListWidgetItem* first = page->styleList->item(0);
            ASSERT_NE(first, nullptr);
            QTest::mouseClick(page->styleList->viewport(), Qt::LeftButton, {},
                              page->styleList->visualItemRect(first).center());
            settle();
            typeOver(page->pointSize, QString::fromUtf8(size));
            typeOver(page->pointsAfter, QString::fromUtf8(after));
            const StyleSheetSettings& s = d.settings();
            // selectedStyle indexes the sheet's style list at the style clicked above.
            const CellFormat& f = *s.styles[static_cast<std::size_t>(s.selectedStyle)].format;
            sizeTenths = -f.font.size;
            afterTenths = f.pointsAfter;
        });
    };
    // Format Borders from the view with the widths typed over, then OK.
    auto formatBorders = [&](const char* thin, const char* thick,
                             const std::function<void(FormatBordersDialog&)>& after) {
        // The widths are typed and OK pressed inside the dialog; `after` then checks whether it
        // closed or refused.
        fromTheView();
        WhenShown<FormatBordersDialog> user([&](FormatBordersDialog& d) {
            typeInto(d.thinEdit(), thin);
            typeInto(d.thickEdit(), thick);
            prompter.asked.clear();
            press(d, QDialogButtonBox::Ok);
            after(d);
        });
        app->actions().action(cmd::FormatBorders)->trigger();
        settle();
        EXPECT_TRUE(user.seen);
        EXPECT_FALSE(user.leftOpen) << "the dialog stayed";
    };
    // Taken widths close the dialog on OK.
    auto bordersTaken = [&](const char* thin, const char* thick) {
        formatBorders(thin, thick, [](FormatBordersDialog& d) { EXPECT_FALSE(d.isVisible()); });
    };
    // A refused width keeps the dialog open with the message for that width, and Cancel then
    // closes it.
    auto bordersRefused = [&](const char* thin, const char* thick, BorderWidthError error) {
        formatBorders(thin, thick, [&](FormatBordersDialog& d) {
            EXPECT_TRUE(d.isVisible());
            ASSERT_FALSE(messages().empty());
            EXPECT_EQ(messages().back(), borderWidthMessage(error).utf8());
            press(d, QDialogButtonBox::Cancel);
        });
    };
    // The widths Format Borders shows as it opens again.
    auto bordersShown = [&] {
        QString shown;
        fromTheView();
        WhenShown<FormatBordersDialog> user([&](FormatBordersDialog& d) {
            shown = d.thinEdit()->text() + " / " + d.thickEdit()->text();
            press(d, QDialogButtonBox::Cancel);
        });
        app->actions().action(cmd::FormatBorders)->trigger();
        settle();
        EXPECT_TRUE(user.seen);
        return shown.toStdString();
    };

    // The check is done inside `user`, since most cases read the dialog before it closes.
    struct Case {
        const char* name;
        bool decimalComma;           // the user's locale writes 8,5
        std::function<void()> user;  // what the user does, and what it left
    };
    const Case cases[] = {
        {"Style page: 0x10 and 2,5 pt", true,
         [&] {
             // 0x10 reads as 0 because the number ends at the x, not as 16; 2,5 pt in German is
             // 2.5 points, 25 tenths.
             int size = -1, after = -1;
             styleTyped("0x10", "2,5 pt", size, after);
             EXPECT_EQ(size, 0) << "not 16 points";
             EXPECT_EQ(after, 25);
         }},
        {"Style page: nan and inf", false,
         [&] {
             // nan and inf read as no number, so size and space after are both 0.
             int size = -1, after = -1;
             styleTyped("nan", "inf", size, after);
             EXPECT_EQ(size, 0);
             EXPECT_EQ(after, 0);
         }},
        {"Style page: 8,5 where the decimal mark is a point", false,
         [&] {
             // With a point as decimal mark, 8,5 stops at the comma: 8 points, 80 tenths; 1e1 is
             // 10 points, 100 tenths.
             int size = -1, after = -1;
             styleTyped("8,5", "1e1", size, after);
             EXPECT_EQ(size, 80) << "as atof reads it there";
             EXPECT_EQ(after, 100);
         }},
        {"Layout page: margin 0x1 (not one inch)", false,
         [&] {
             // 0x1 reads as 0, outside the allowed margins, so OK refuses with kMarginsInches.
             onPage(layoutPage, [&](CStyleDialog& d) {
                 typeInto(d.layoutPage()->margins[0], "0x1");
                 refusedWith(d, d.layoutPage(), kMarginsInches);
             });
         }},
        {"Layout page: margin 0,75 inch, side width inf", true,
         [&] {
             // inf for the side width is refused first; after 1,5 is typed, leaving the page by
             // its tab is allowed and the settings hold what both boxes read.
             onPage(layoutPage, [&](CStyleDialog& d) {
                 CStyleLayout* page = d.layoutPage();
                 typeInto(page->margins[0], "0,75 inch");
                 if (!page->sideText->isChecked()) page->sideText->click();
                 typeInto(page->sideWidth, "inf");
                 refusedWith(d, page, kSideInches);
                 typeInto(page->sideWidth, "1,5");
                 clickTab(d, d.valuesPage());
                 EXPECT_EQ(d.tabs()->currentWidget(), d.valuesPage());
                 EXPECT_EQ(d.settings().margins[0], 1080);
                 EXPECT_EQ(d.settings().sideTextWidth, 2162);
             });
         }},
        {"Values page: to 0x10 is 0 (below from 1)", false,
         [&] {
             // to 0x10 reads as 0, below from 1, so OK refuses with the range message and the
             // sheet stays on the Values page.
             onPage(valuesPage, [&](CStyleDialog& d) {
                 CStyleValues* page = d.valuesPage();
                 if (!page->enable->isChecked()) page->enable->click();
                 if (!page->use[0]->isChecked()) page->use[0]->click();
                 typeInto(page->bounds[0], "1");
                 typeInto(page->bounds[1], "0x10");
                 refusedWith(d, page, "Range 1 low must be lower than Range 1 high");
             });
         }},
        {"Values page: from nan is 0, to 2,5", true,
         [&] {
             // from nan reads as 0 and to 2,5 as 2.5 in German; moving to the Borders page is
             // allowed, so both bounds pass.
             onPage(valuesPage, [&](CStyleDialog& d) {
                 CStyleValues* page = d.valuesPage();
                 if (!page->enable->isChecked()) page->enable->click();
                 if (!page->use[0]->isChecked()) page->use[0]->click();
                 typeInto(page->bounds[0], "nan");
                 typeInto(page->bounds[1], "2,5");
                 clickTab(d, d.bordersPage());
                 EXPECT_EQ(d.tabs()->currentWidget(), d.bordersPage());
                 EXPECT_EQ(d.settings().rangeBounds[0], 0.0);
                 EXPECT_EQ(d.settings().rangeBounds[1], 2.5);
             });
         }},
        {"Borders page: thin nan", false,
         [&] {
             // nan gives no width, so OK refuses with the thin-width message.
             onPage(bordersPage, [&](CStyleDialog& d) {
                 typeInto(d.bordersPage()->thin, "nan");
                 refusedWith(d, d.bordersPage(), borderWidthMessage(BorderWidthError::Thin).utf8());
             });
         }},
        {"Borders page: thin 0,8 point", true,
         [&] {
             // 0,8 point in German gives 160, as 1,1 gives 220 and 1,5 gives 300 in the Format
             // Borders cases below.
             onPage(bordersPage, [&](CStyleDialog& d) {
                 typeInto(d.bordersPage()->thin, "0,8 point");
                 clickTab(d, d.valuesPage());
                 EXPECT_EQ(d.tabs()->currentWidget(), d.valuesPage());
                 EXPECT_EQ(d.settings().thinLine, 160);
             });
         }},
        // Format Borders last: its OK marks the document changed.
        {"Format Borders: thin nan, OK", false,
         [&] {
             // The width before the refused OK, which must still be the document's afterwards.
             const int thin = doc.thinLine;
             bordersRefused("nan", "1.25 point", BorderWidthError::Thin);
             EXPECT_EQ(doc.thinLine, thin);
         }},
        {"Format Borders: thick 0x2 point, OK", false,
         [&] { bordersRefused("0.75 point", "0x2 point", BorderWidthError::Thick); }},
        {"Format Borders: 1,1 point and 1,5 point, OK", true,
         [&] {
             // Taken widths reach the document and come back in the dialog with a point as decimal
             // mark.
             bordersTaken("1,1 point", "1,5 point");
             EXPECT_EQ(doc.thinLine, 220);
             EXPECT_EQ(doc.thickLine, 300);
             EXPECT_EQ(bordersShown(), "1.10 point / 1.50 point");
         }},
        {"Format Borders: 0,8 point, OK", true,
         [&] {
             bordersTaken("0,8 point", "1,25 point");
             EXPECT_EQ(doc.thinLine, 160);
             EXPECT_EQ(doc.thickLine, 250);
             EXPECT_EQ(bordersShown(), "0.80 point / 1.25 point");
         }},
        {"Format Borders: 1,5 point where the decimal mark is a point", false,
         [&] {
             // Under a point locale 1,5 and 2,5 stop at the comma, 1 and 2 points, giving 200 and
             // 400.
             bordersTaken("1,5 point", "2,5 point");
             EXPECT_EQ(doc.thinLine, 200) << "as atof reads it there";
             EXPECT_EQ(doc.thickLine, 400);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<EnvValue> pointLocale;
        // The same per-case locale switch as in the test before: C.UTF-8 only for cases without a
        // decimal comma.
        if (!c.decimalComma) pointLocale.emplace("LC_ALL", "C.UTF-8");
        c.user();
    }
    prompter.asked.clear();
}

// A style name ends in the document: a letter Windows-1252 lacks is refused
// as it is typed (a beep) and as it is pasted (a message), and no style is
// defined from it.
TEST_F(EditableBoxes, TheStyleBoxRefusesLettersADocumentCannotHold) {
    openLongDocumentWithACellSelected();
    ASSERT_FALSE(HasFatalFailure());
    // The cell's style and the count of style names are kept, so nothingDefined can prove neither
    // changed.
    const std::string style = cellStyle();
    const int styles = view->document().styleNames()->argc();
    QComboBox* box = main().styleBox();
    // The prompter's record is cleared here, so the one question checked after the paste comes
    // from this test's input.
    dropTemplateNotices(prompter);
    prompter.asked.clear();

    // Return after a refused letter must define no style and leave the cell's style as it was.
    auto nothingDefined = [&] {
        keyTo(Qt::Key_Return);
        EXPECT_EQ(cellStyle(), style);
        EXPECT_EQ(view->document().styleNames()->argc(), styles);
    };
    // Typing nothing over the box leaves its text selected, so the next letter would replace it if
    // it were taken.
    typeOver(box, {});
    // A key whose letter no key code names, as a Greek keyboard sends it.
    for (QTest::KeyAction action : {QTest::Press, QTest::Release})
        QTest::sendKeyEvent(action, QApplication::focusWidget(), Qt::Key_unknown,
                            QStringLiteral("\u03A9"), Qt::NoModifier);
    settle();
    // One beep for the one key, and the box still shows the old style name: the letter was
    // refused, not typed over the selection.
    EXPECT_EQ(prompter.beeps, 1);
    EXPECT_EQ(box->currentText(), QString::fromStdString(style));
    nothingDefined();

    // The user's clipboard text is kept and put back after the paste, so the test leaves the
    // clipboard as it found it.
    QClipboard* clipboard = QApplication::clipboard();
    const QString kept = clipboard->text();
    clipboard->setText(QStringLiteral("\u03A9\u03BC\u03AD\u03B3\u03B1"));
    // The answer is queued before the paste so the message the paste raises is answered without a
    // user.
    prompter.answers.push_back(platform::IDOK);
    typeOver(box, {});
    keyTo(Qt::Key_V, Qt::ControlModifier);
    clipboard->setText(kept);
    // Exactly one question, the pasted-text message, and the box keeps the old style name.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, pastedTextMessage().utf8());
    EXPECT_EQ(box->currentText(), QString::fromStdString(style));
    nothingDefined();
}

}  // namespace
