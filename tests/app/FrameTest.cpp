// The frame of Tabvane5 offscreen: menus, the empty main window, keys by
// window kind, opening queued files, second windows, what persists, the
// change check on activation and the text check of fields.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PlaceholderView.h"
#include "app/TabvaneApp.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/ZunaPage.h"
#include "tests/app/FrameFixture.h"
#include "tests/app/TestApp.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/Golden.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "tests/windoc/MenuTables.h"
#include "views/contents/ContentsView.h"
#include "views/dialogs/FindDialog.h"
#include "views/document/EditingTableView.h"
#include "windoc/QtText_qt.h"
#include "windoc/TextValidator_qt.h"

namespace {
using testsupport::readFile;

// Appends a menu in the FlatMenu form of the tables. A separator becomes {0, ""}; a submenu
// becomes {0, title}, then its own items, then {-1, ""}; a command becomes {its data as an int,
// its text}.
void flattenQMenu(const QMenu* menu, FlatMenu& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out.push_back({0, ""});
        } else if (a->menu()) {
            out.push_back({0, a->menu()->title().toStdString()});
            flattenQMenu(a->menu(), out);
            out.push_back({-1, ""});
        } else {
            out.push_back({a->data().toInt(), a->text().toStdString()});
        }
    }
}

// Every top-level menu is wrapped as a submenu is, opened by its title and closed by {-1, ""}.
// Each action on the bar must carry a menu, because its menu is used without a check.
FlatMenu flattenBar(const QMenuBar* bar) {
    FlatMenu out;
    for (QAction* a : bar->actions()) {
        out.push_back({0, a->menu()->title().toStdString()});
        flattenQMenu(a->menu(), out);
        out.push_back({-1, ""});
    }
    return out;
}

// Searches the tables by resource number; an unknown number throws, so the test fails instead of
// comparing against nothing.
const FlatMenu& tableOf(int resource) {
    for (const MenuTable& t : menuTables())
        if (t.resource == resource) return t.items;
    throw std::runtime_error("no table");
}

}  // namespace

// The bar follows the active window's kind: table 128 with no document, 129 with the .tab window,
// and 130 once the .ztv window is open and active.
TEST_F(Frame, MenusHoldTheItemsOfTheirTables) {
    const std::string tab = copySample("demo.tab", "a.tab");
    const std::string ztv = makeZtv("b.ztv");
    start();
    EXPECT_EQ(flattenBar(main().menuBar()), tableOf(128));

    // The settle lets the queued open run before the frame is looked up.
    app->queueFile(tab);
    settle();
    ASSERT_NE(frameOf("a.tab"), nullptr);
    EXPECT_EQ(flattenBar(main().menuBar()), tableOf(129));
    app->queueFile(ztv);
    settle();
    ASSERT_NE(frameOf("b.ztv"), nullptr);
    EXPECT_EQ(flattenBar(main().menuBar()), tableOf(130));

    // The context menu is built from resource 135's first entry. It is wrapped in its title and
    // {-1, ""} so that it has the same form as a table.
    QMenu* context = app->actions().makePopup(menuResource(135).front(), &main());
    FlatMenu flat = {{0, context->title().toStdString()}};
    flattenQMenu(context, flat);
    flat.push_back({-1, ""});
    EXPECT_EQ(flat, tableOf(135));
}

TEST_F(Frame, TheEmptyMainWindowIsWhiteWithItsPictureInTheMiddle) {
    start();
    // A fixed size gives the centring known numbers.
    main().resize(900, 640);
    settle();
    QWidget* viewport = main().area()->viewport();
    const QImage shot = viewport->grab().toImage();
    // The grab is kept as an artefact, so a failure can be looked at.
    shot.save(artefactPath("empty-main-window.png"));
    const QImage picture(QStringLiteral(":/images/picture209.png"));
    ASSERT_FALSE(picture.isNull());
    const int w = shot.width(), h = shot.height();
    for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        EXPECT_EQ(shot.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
    // The picture's own corners and centre land where centring puts them.
    const QPoint origin((w - picture.width()) / 2, (h - picture.height()) / 2);
    for (QPoint p : {QPoint(0, 0), QPoint(picture.width() / 2, picture.height() / 2),
                     QPoint(picture.width() - 1, picture.height() - 1)})
        EXPECT_EQ(shot.pixelColor(origin + p), picture.pixelColor(p)) << p.x() << "," << p.y();
    // Apart from matching the resource, the centre must be this fixed colour, so a different
    // picture resource also fails.
    EXPECT_EQ(shot.pixelColor(origin + QPoint(picture.width() / 2, picture.height() / 2)),
              QColor(4, 171, 223));
}

// Ctrl+G reaches the Goto Page dialog only from a .tab window, and the GotoPage shortcut is set or
// cleared with each activation.
TEST_F(Frame, KeysWorkOnlyInTabDocumentWindows) {
    const std::string tab = copySample("demo.tab", "a.tab");
    const std::string ztv = makeZtv("b.ztv");
    start({tab, ztv});
    // The table view asks its Goto Page dialog; count the questions.
    struct CountingGoto : GotoPageDialog {
        int& count;
        explicit CountingGoto(int& c) : count(c) {}
        bool askPageNumber(int, bool, int&) override {
            ++count;
            return false;
        }
    };
    int gotos = 0;
    CountingGoto counting(gotos);
    // Frames without a table view get no hook.
    for (ChildFrame* f : main().children())
        if (f->tableView()) f->tableView()->hooks.gotoPage = &counting;
    // Key clicks need an active main window.
    QApplication::setActiveWindow(&main());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));

    struct Case {
        const char* leaf;
        int gotos;
        const char* shortcut;
    };
    // The counts are cumulative: one from a.tab, none more from b.ztv (whose GotoPage has no
    // shortcut), then a second from a.tab once its shortcut is back.
    const Case cases[] = {{"a.tab", 1, "Ctrl+G"}, {"b.ztv", 1, ""}, {"a.tab", 2, "Ctrl+G"}};
    for (const Case& c : cases) {
        ChildFrame* frame = frameOf(c.leaf);
        ASSERT_NE(frame, nullptr) << c.leaf;
        activate(frame);
        QTest::keyClick(&main(), Qt::Key_G, Qt::ControlModifier);
        settle();
        EXPECT_EQ(gotos, c.gotos) << c.leaf;
        EXPECT_EQ(app->actions().action(cmd::GotoPage)->shortcut().toString().toStdString(),
                  c.shortcut);
    }
    // Ctrl+O, Ctrl+N and Ctrl+S are in no window's keys: nothing asks for a file.
    activate(frameOf("a.tab"));
    // Each key goes to the main window while the .tab window is active.
    for (Qt::Key k : {Qt::Key_O, Qt::Key_N, Qt::Key_S})
        QTest::keyClick(&main(), k, Qt::ControlModifier);
    settle();
    dropTemplateNotices(prompter);
    // The text after << is evaluated only on failure, when asked is not empty, so front() is in
    // range.
    EXPECT_TRUE(prompter.asked.empty()) << prompter.asked.front().text;
}

TEST_F(Frame, AQueuedTableFileOpensInADocumentWindow) {
    const std::string tab = copySample("demo.tab", "a.tab");
    start({tab});
    ASSERT_EQ(main().children().size(), 1);
    ChildFrame* frame = main().children().front();
    EXPECT_EQ(frame->kind(), WindowKind::TabDocument);
    EXPECT_NE(dynamic_cast<TableView*>(frame->view()), nullptr);
    EXPECT_GT(frame->document().doc->pageCount, 0);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("a.tab"));
    // Opening a file makes its folder the document folder and puts it first among recent files.
    EXPECT_EQ(app->m_documentFolder, folder.path());
    EXPECT_EQ(app->recentFiles()[0], tab);
    // The same file again only brings its window forward.
    app->queueFile(tab);
    settle();
    EXPECT_EQ(main().children().size(), 1);
}

// A document named in letters of its own: the window, the caption, the
// recent-file entry, the Save As proposal and the question on close name it
// as the file system does, also with a letter Windows-1252 lacks or a byte
// that is not UTF-8.
TEST_F(Frame, ADocumentNamedInItsOwnLettersIsTitledAndProposedByItsName) {
    // Each case starts its own program and ends it at reset, so recent files, prompts and save
    // requests do not carry over. The byte that is not UTF-8 is shown as U+FFFD but is kept as its
    // own bytes in the Save As proposal.
    const struct {
        const char* file;      // the file system's name
        const char* shown;     // the window's title, UTF-8
        const char* proposed;  // Save As
        const char* question;  // the question on close, UTF-8
    } cases[] = {
        {"caf\u00E9.tab", "caf\u00E9.tab", "caf\u00E9.ztv", "Save changes to caf\u00E9.tab?"},
        {"\u03BB\u03CC\u03B3\u03BF\u03C2.tab", "\u03BB\u03CC\u03B3\u03BF\u03C2.tab",
         "\u03BB\u03CC\u03B3\u03BF\u03C2.ztv",
         "Save changes to \u03BB\u03CC\u03B3\u03BF\u03C2.tab?"},
        {"caf\xE9.tab", "caf\uFFFD.tab", "caf\xE9.ztv", "Save changes to caf\uFFFD.tab?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        const std::string tab = copySample("demo.tab", c.file);
        start({tab});
        ASSERT_EQ(main().children().size(), 1);
        ChildFrame* frame = main().children().front();
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_EQ(frame->windowTitle(), shown);
        // Either caption form is accepted: the name after "Tabvane 5 - " with or without brackets.
        EXPECT_TRUE(main().windowTitle() == QStringLiteral("Tabvane 5 - ") + shown ||
                    main().windowTitle() == QStringLiteral("Tabvane 5 - [%1]").arg(shown))
            << main().windowTitle().toStdString();

        QMenuBar* bar = main().menuBar();
        QMenu* file = bar->actions().front()->menu();
        // The File menu is opened by a click before the recent entry's text is read.
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(file->menuAction()).center());
        settle();
        // The first recent entry carries "&1 " before the name.
        EXPECT_EQ(app->actions().action(cmd::FileMruFirst)->text(), QStringLiteral("&1 ") + shown);
        file->hide();

        // The scripted save dialog is given an empty name, and only the request's proposed name is
        // checked.
        prompter.files = {""};
        app->runCommand(cmd::FileSaveAs);
        ASSERT_FALSE(prompter.saveRequests.empty());
        EXPECT_EQ(prompter.saveRequests.back().initialName, c.proposed);

        // A modified document is needed for the close to ask; the answer No writes nothing.
        frame->document().doc->SetModifiedFlag(true);
        prompter.answers = {platform::IDNO};
        ASSERT_TRUE(app->closeDocument(*app->documents().back()));
        settle();
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(utf8ToQt(prompter.asked.back().said), QString::fromUtf8(c.question));
        app.reset();
        prompter.asked.clear();
        prompter.saveRequests.clear();
        // The copy is removed, so the next case's file is the only one it opens.
        std::filesystem::remove(tab);
    }
}

// In Print Preview the caption carries the preview's marks; the question on
// close names the file as it does outside the preview.
TEST_F(Frame, TheSaveQuestionInPrintPreviewNamesTheFile) {
    // The startup settings are copied and put back at the end, so whatever this test changes in
    // them does not reach later tests.
    const StartupSettings kept = startupSettings();
    const std::string tab = copySample("demo.tab", "Gr\u00F6\u00DFe \u20AC.tab");
    start({tab});
    ASSERT_EQ(main().children().size(), 1);
    ChildFrame* frame = main().children().front();
    frame->document().doc->SetModifiedFlag(true);
    app->actions().action(cmd::FilePrintPreview)->trigger();
    settle();
    // In the preview the caption adds " * " and "<Print Preview>" after the name; the question at
    // close names the file alone.
    EXPECT_EQ(frame->windowTitle(),
              QString::fromUtf8("Gr\u00F6\u00DFe \u20AC.tab * <Print Preview>"));
    prompter.answers = {platform::IDNO};
    EXPECT_TRUE(app->closeDocument(*app->documents().back()));
    settle();
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(utf8ToQt(prompter.asked.back().said),
              QString::fromUtf8("Save changes to Gr\u00F6\u00DFe \u20AC.tab?"));
    startupSettings() = kept;
}

TEST_F(Frame, AFileThatCannotBeOpenedIsOnlyReported) {
    start({folder.file("missing.tab")});
    EXPECT_TRUE(main().children().isEmpty());
    EXPECT_TRUE(app->documents().empty());
    // Exactly one message, no window, no document, and no recent entry for a file that does not
    // open.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, "message");
    EXPECT_EQ(app->recentFiles().files().size(), 0u);
}

TEST_F(Frame, NewWindowShowsTheSameDocumentUntilItsLastWindowCloses) {
    const std::string tab = copySample("demo.tab", "a.tab");
    start({tab});
    app->runCommand(cmd::WindowNew);
    settle();
    const QList<ChildFrame*> frames = main().children();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(&frames[0]->document(), &frames[1]->document());
    // With two windows on one document, the titles get ":1" and ":2"; once one closes, the plain
    // name comes back.
    EXPECT_EQ(frames[0]->windowTitle(), QStringLiteral("a.tab:1"));
    EXPECT_EQ(frames[1]->windowTitle(), QStringLiteral("a.tab:2"));
    frames[0]->close();
    settle();
    ASSERT_EQ(main().children().size(), 1);
    EXPECT_EQ(app->documents().size(), 1u);
    EXPECT_EQ(main().children().front()->windowTitle(), QStringLiteral("a.tab"));
    // FileClose closes the document with its last window, leaving no documents.
    app->runCommand(cmd::FileClose);  // the document's Close
    settle();
    EXPECT_TRUE(main().children().isEmpty());
    EXPECT_TRUE(app->documents().empty());
}

TEST_F(Frame, RecentFilesWindowPosAndPositionsPersist) {
    const std::string tab = copySample("demo.tab", "a.tab");
    start({tab});
    main().showNormal();
    // The size must fit inside the offscreen screen with the frame, so it comes back unchanged.
    main().resize(780, 560);  // with its frame, inside the 800 x 600 screen
    settle();
    main().close();
    settle();
    app.reset();
    // The program's profile is let go before the INI file is read afresh from the folder.
    platform::setProfile(nullptr);
    platform::Profile saved(folder.file("Tabvane5.INI"));
    EXPECT_EQ(saved.getString("Recent File List", "File1", ""), tab);
    const std::string pos = saved.getString("Settings", "WindowPos", "");
    // WindowPos holds the size followed by ",1".
    EXPECT_NE(pos.find(",780,560,1"), std::string::npos) << pos;
    const std::string win1 = saved.getString("Positions", "Win1", "");
    // Win1 ends with the document's path.
    EXPECT_NE(win1.find("," + tab), std::string::npos) << win1;
    EXPECT_EQ(saved.getInt("CustColors", "Color0", 0), 16777215);

    start();
    EXPECT_EQ(app->recentFiles()[0], tab);
    EXPECT_EQ(main().size(), QSize(780, 560));
    // Recent files and the main window's size come back, but document windows do not reopen.
    EXPECT_TRUE(main().children().isEmpty()) << "saved windows are not reopened";
    // A maximised window comes back maximised.
    main().showMaximized();
    settle();
    main().close();
    app.reset();
    platform::setProfile(nullptr);
    start();
    EXPECT_TRUE(main().isMaximized());
}

TEST_F(Frame, ActivationReloadsAChangedFileOnYesAndKeepsPagesWhenItNoLongerReads) {
    const std::string tab = copySample("demo.tab", "a.tab");
    start({tab});
    ASSERT_EQ(app->documents().size(), 1u);
    CTabvane32Doc& doc = *app->documents().front()->doc;
    auto* view = static_cast<TableView*>(main().children().front()->view());

    // Newer, and the answer is No: nothing changes, and it asks again later.
    setFileTime(tab, 10);
    prompter.answers = {platform::IDNO};
    // The answer No leaves everything as it was.
    app->checkDocumentsChanged(true);
    dropTemplateNotices(prompter);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].text.find("'a.tab' has changed"), std::string::npos);

    // Yes reloads the other sample's pages.
    folder.write("a.tab", readFile(sample("brands.tab")));
    setFileTime(tab, 20);
    prompter.answers = {platform::IDYES};
    // The view must repaint after the reload.
    const int repaints = view->repaints;
    app->checkDocumentsChanged(true);
    dropTemplateNotices(prompter);
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_GT(view->repaints, repaints);
    // The count, the first page and the file time after the reload are kept, to check that a
    // failed reload changes none of them.
    const int pages = doc.pageCount;
    ZunaPage* first = doc.pageList;
    const std::int64_t time = doc.m_fileTime;
    ASSERT_GT(pages, 0);

    // A file that no longer reads: its message, and the pages stay.
    folder.write("a.tab", "");
    setFileTime(tab, 40);
    prompter.answers = {platform::IDYES, platform::IDOK};
    app->checkDocumentsChanged(true);
    dropTemplateNotices(prompter);
    // At least the two earlier questions, the new question and the message.
    EXPECT_GE(prompter.asked.size(), 4u);
    EXPECT_EQ(prompter.asked.back().kind, "message");
    EXPECT_EQ(doc.pageCount, pages);
    EXPECT_EQ(doc.pageList, first);
    EXPECT_EQ(doc.m_fileTime, time);
    EXPECT_EQ(main().children().size(), 1);
}

// Typed keys are judged character by character, and pasted text as a whole. A refused typed
// character beeps once. A paste with a refused character is dropped with one message. A paste over
// the byte limit is dropped silently.
TEST(FieldText, TypedAndPastedCharactersAgainstTheValidator) {
    struct Case {
        const char* what;
        QString typed;   // typed key by key
        QString pasted;  // inserted at once
        int maxBytes;
        QString text;  // the field afterwards
        int beeps;
        int messages;
    };
    const Case cases[] = {
        {"typed Western letters",
         QStringLiteral("caf\u00E9"),
         {},
         0,
         QStringLiteral("caf\u00E9"),
         0,
         0},
        {"typed Greek is refused", QStringLiteral("a\u03A9b"), {}, 0, QStringLiteral("ab"), 1, 0},
        {"typed past the limit", QStringLiteral("abcd"), {}, 3, QStringLiteral("abc"), 0, 0},
        {"pasted Western text",
         {},
         QStringLiteral("\u20AC 5 \u2013 x"),
         0,
         QStringLiteral("\u20AC 5 \u2013 x"),
         0,
         0},
        {"pasted with Cyrillic", {}, QStringLiteral("ab\u0416"), 0, QString(), 0, 1},
        {"pasted beyond the limit", {}, QStringLiteral("abcd"), 3, QString(), 0, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own prompter, so beeps and messages are counted per case.
        ScriptedPrompter prompter;
        setPrompter(&prompter);
        QLineEdit edit;
        DocumentTextValidator::install(&edit, c.maxBytes);
        edit.show();
        for (QChar ch : c.typed) {
            // The character travels as the event's text, with Qt::Key_unknown, so the validator
            // sees it as typed.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&edit, &press);
        }
        // insert() hands over the whole string at once, as a paste does.
        if (!c.pasted.isEmpty()) edit.insert(c.pasted);
        settle();
        EXPECT_EQ(edit.text(), c.text) << c.what;
        EXPECT_EQ(prompter.beeps, c.beeps) << c.what;
        int messages = 0;
        for (const auto& a : prompter.asked) messages += a.kind == "message";
        EXPECT_EQ(messages, c.messages) << c.what;
        // The prompter is unset before the local one goes out of scope.
        setPrompter(nullptr);
    }
}

TEST_F(Frame, FindOpensAModelessDialogEachTimeAndForwardsFindNext) {
    start();
    // With no document Find is disabled; a second start with a document enables it.
    EXPECT_FALSE(routeUpdate({&main().target}, cmd::EditFind, {}).enabled);
    start({copySample("demo.tab", "f.tab")});
    ASSERT_EQ(main().children().size(), 1);
    EXPECT_TRUE(routeUpdate({&main().target}, cmd::EditFind, {}).enabled);
    ASSERT_TRUE(routeCommand({&main().target}, cmd::EditFind));
    FindDialog* first = main().lastFindDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Each request opens another dialog, and the first stays visible.
    emit main().findRequested();  // Ctrl+F in a view opens another
    FindDialog* second = main().lastFindDialog();
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->isVisible());
    QSignalSpy spy(&main(), &MainFrame::findForwarded);
    second->textEdit()->setText("Total");
    second->findNextButton()->click();
    ASSERT_EQ(spy.count(), 1);
    // Argument 0 is the searched text and argument 2 the direction.
    EXPECT_EQ(spy[0][0].toString(), "Total");
    EXPECT_TRUE(spy[0][2].toBool());  // down
    first->close();
    second->close();
    settle();
}

TEST_F(Frame, TheFormattingBoxesActOnTheActiveViewsSelection) {
    start({copySample("demo.tab", "boxes.tab")});
    ASSERT_EQ(main().children().size(), 1);
    auto* view = dynamic_cast<EditingTableView*>(main().children().front()->view());
    ASSERT_NE(view, nullptr);
    ZunaList* e = nullptr;
    // The first text element on the shown page is selected whole.
    for (ZunaList* item = view->shownPage()->items(); item && !e; item = item->next())
        if (item->type == ZI_TEXT) e = item;
    ASSERT_NE(e, nullptr);
    view->selectElement(e, HitState::WholeElement);
    settle();
    auto box = [this](int id) {
        return main().findChild<QComboBox*>(QStringLiteral("box%1").arg(id));
    };
    // Filling the boxes from the selection changed nothing.
    EXPECT_EQ(box(cmd::Foreground)->currentIndex(), 0);
    EXPECT_FALSE(view->document().IsModified());

    emit box(cmd::Foreground)->activated(9);
    // Choosing entry 9 sets this colour on the selected element.
    EXPECT_EQ(e->textColor(view), platform::rgb(255, 0, 0));
    // A size applies as it is typed; a typed style name at Enter.
    emit box(cmd::FontSize)->lineEdit()->textEdited("12");
    // The size is stored at ten times the typed value: 12 gives 120.
    EXPECT_EQ(e->pointSize(view), 120);
    box(cmd::Style)->setEditText("Fresh");
    QTest::keyClick(box(cmd::Style)->lineEdit(), Qt::Key_Return);
    // A style name takes effect only at Enter. A new style carries the default format, so the
    // colour set above is gone.
    EXPECT_STREQ(e->styleName(view), "Fresh");
    EXPECT_EQ(e->textColor(view), 0);  // a new style has the default format
    EXPECT_TRUE(view->document().IsModified());
    // Clearing the flag lets the windows close without a question.
    view->document().SetModifiedFlag(false);  // closing asks nothing
    main().area()->closeAllSubWindows();
    settle();
}

TEST_F(Frame, TheClickedContentsPaneTakesTheRouteTheMenusAndFind) {
    start({copySample("demo.tab", "pane.tab")});
    ASSERT_EQ(main().children().size(), 1);
    ChildFrame* child = main().children().front();
    ContentsView* pane = child->contentsPane();
    ASSERT_NE(pane, nullptr);
    QApplication::setActiveWindow(&main());
    settle();
    // The pane is not active before it is clicked, and its commands are not on the route.
    EXPECT_FALSE(child->contentsActive());
    // The pane's own commands are on the route only while it is active.
    EXPECT_FALSE(routeUpdate(app->activeRoute(), cmd::SortAscending, {}).enabled);
    // A click on row 1 makes the pane active and selects that row.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(60, pane->rowTop(1) + 2));
    settle();
    ASSERT_TRUE(child->contentsActive());
    EXPECT_EQ(pane->grid().currentRow, 1);
    // While the pane is active its commands are enabled, Format Cell is not, and Contents Preview
    // is.
    EXPECT_TRUE(routeUpdate(app->activeRoute(), cmd::SortAscending, {}).enabled);
    app->actions().updateAll();
    EXPECT_TRUE(app->actions().action(cmd::ContentsPreview)->isEnabled());
    EXPECT_FALSE(app->actions().action(cmd::FormatCell)->isEnabled());

    // Ctrl+F opens the main window's Find dialog; its Find Next searches the
    // pane's rows from the selected one.
    const auto& columns = pane->document().contentsColumns.columns.columns;
    int title = 0;
    for (int c = 0; c < columns.argc(); ++c)
        if (columns[c]->heading == "Title") title = c;
    const std::string wanted = pane->grid().cellText(2, title);
    ASSERT_FALSE(wanted.empty());
    FindDialog* before = main().lastFindDialog();
    QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
    FindDialog* find = main().lastFindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_NE(find, before);
    find->textEdit()->setText(QString::fromStdString(wanted));
    find->findNextButton()->click();
    // Find Next searches from the selected row 1 and lands on row 2, whose text was searched.
    EXPECT_EQ(pane->grid().currentRow, 2);
    find->close();
    settle();
    // Offscreen, activation has to be given back by hand before the frame is activated again.
    QApplication::setActiveWindow(&main());  // no window manager gives it back
    activate(child);
    EXPECT_TRUE(child->contentsActive());

    // Next Page from the pane: the table view steps and is the active pane again.
    TableView* table = child->tableView();
    // Next Page steps the table view by one and takes the active pane away from the contents pane.
    const int shown = table->currentIndex();
    app->runCommand(cmd::NextPage);
    settle();
    EXPECT_EQ(table->currentIndex(), shown + 1);
    EXPECT_FALSE(child->contentsActive());
    EXPECT_FALSE(routeUpdate(app->activeRoute(), cmd::SortAscending, {}).enabled);
}
