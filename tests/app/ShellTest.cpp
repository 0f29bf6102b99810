// The shell of Tabvane5 as a user meets it, through the real main window,
// its widgets and real key, mouse and drop events: settings that outlive a
// restart, buttons and boxes that follow every input, the Window menu, the
// status bar and the main window's place on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "app/AboutDialog.h"
#include "app/AppSettings.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "platform/DesktopFiles.h"
#include "tests/app/FrameFixture.h"
#include "tests/app/StartupTest.h"
#include "tests/common/Artefacts_qt.h"
#include "views/contents/ContentsSheet.h"
#include "views/contents/ContentsView.h"
#include "views/dialogs/AddAttachmentDialog.h"
#include "views/dialogs/CGotoPage.h"
#include "views/dialogs/COptionsDialog.h"
#include "views/dialogs/FormatBordersDialog.h"
#include "views/document/TableView.h"
#include "views/stylesheet/ApplyStyleDialog.h"
#include "views/stylesheet/CReplaceDialog.h"
#include "views/stylesheet/CStyleDialog.h"
#include "views/stylesheet/ReapplyStyleDialog.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/CommandRegistry.h"
#include "windoc/LogoFile.h"
#include "windoc/MenuResources.h"

namespace {

QString artefact(const char* name) {
    return artefactPath(name);
}

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

class Shell : public Frame {
protected:
    // Closes the program as the user does and forgets every setting the run
    // held, so the next start reads them from the file alone.
    void closeAndForget() {
        main().close();
        settle();
        app.reset();
        resetAppSettings();
        resetDocumentDefaults();
    }
};

}  // namespace

TEST_F(Shell, SettingsChangedDuringARunAreThereAfterARestart) {
    const std::string tab = copySample("demo.tab", "a.tab");
    const std::string chosen = folder.file("surveys");
    start({tab});
    ASSERT_NE(main().activeChild(), nullptr);

    {
        // Options: "Use metric measurements" ticked, OK.
        COptionsDialog options(&main());
        options.show();
        click(options.useMetric());
        click(options.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        // View > Auto Freeze.
        app->actions().action(cmd::AutoFreeze)->trigger();
        settle();
        // Document Properties, General page: a new File Open folder, OK.
        CTabvane32Doc& doc = *main().activeChild()->document().doc;
        CStyleDialog sheet("Properties", doc, StyleSheetTarget{true, 0, {}}, 0, &main());
        sheet.show();
        ASSERT_TRUE(sheet.selectPage(sheet.tabs()->indexOf(sheet.generalPage())));
        QLineEdit* edit = sheet.generalPage()->folder;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(chosen));
        click(sheet.buttons()->button(QDialogButtonBox::Ok));
        // The page's folder counts at once.
        prompter.fileLists.push_back({});
        app->runCommand(cmd::FileOpen);
        ASSERT_EQ(prompter.openRequests.size(), 1u);
        EXPECT_EQ(prompter.openRequests.back().initialFolder, chosen);
    }
    prompter.answers.push_back(platform::IDNO);  // the sheet's changes are not saved
    closeAndForget();
    start();
    EXPECT_EQ(startupSettings().useMetric, 1);
    EXPECT_EQ(startupSettings().autoFreeze, 1);
    EXPECT_EQ(startupSettings().openPath, chosen);
    prompter.fileLists.push_back({});
    app->runCommand(cmd::FileOpen);
    ASSERT_EQ(prompter.openRequests.size(), 2u);
    EXPECT_EQ(prompter.openRequests.back().initialFolder, chosen);
    // A file opened from elsewhere does not move where File Open starts.
    std::filesystem::create_directories(folder.file("elsewhere"));
    const std::string other = copySample("demo.tab", "elsewhere/b.tab");
    prompter.fileLists.push_back({other});
    app->runCommand(cmd::FileOpen);
    settle();
    prompter.fileLists.push_back({});
    app->runCommand(cmd::FileOpen);
    EXPECT_EQ(prompter.openRequests.back().initialFolder, chosen);
}

namespace {

// Runs the event loop until its queue has run dry and it is about to wait,
// as it does between a user's inputs; five seconds at most.
void untilQueueEmpty() {
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
}

ZunaCellArray* firstGrid(TableView& view) {
    ZunaPage* page = view.shownPage();
    for (ZunaList* e = page ? page->items() : nullptr; e; e = e->next())
        if (e->type == ZI_CELL_ARRAY) return static_cast<ZunaCellArray*>(e);
    return nullptr;
}

// Where a grid cell's centre is in the view.
QPoint cellCentre(TableView& view, ZunaCellArray& grid, int row, int column) {
    platform::Rect d;
    const platform::Point origin{grid.rect.left, grid.rect.top};
    grid.cell(row, column)->deviceRect(&view, d, &origin);
    return QPoint((d.left + d.right) / 2, (d.top + d.bottom) / 2);
}

class ShellWindows : public Shell {
protected:
    // The documents opened as a user opens them, the main window active.
    void open(std::initializer_list<const char*> names) {
        std::vector<std::string> files;
        for (const char* n : names) files.push_back(copySample("demo.tab", n));
        start(files);
        QApplication::setActiveWindow(&main());
        untilQueueEmpty();
    }
    QAction* action(int id) { return app->actions().action(id); }
    TableView& viewOf(ChildFrame* child) { return *child->tableView(); }
    void clickCell(ChildFrame* child, int row, int column) {
        TableView& view = viewOf(child);
        ZunaCellArray* grid = firstGrid(view);
        ASSERT_NE(grid, nullptr);
        const QPoint at = cellCentre(view, *grid, row, column);
        // The pointer comes over the cell before the button goes down.
        QTest::mouseMove(&view, at);
        QTest::mouseClick(&view, Qt::LeftButton, {}, at);
        untilQueueEmpty();
    }
};

}  // namespace

// A window made active by a click in its ruler (no element there) shows its
// own pages in the status bar, also while the window behind it goes on
// working: its pages still arriving, or its size changed.
TEST_F(ShellWindows, AClickInTheRulerOfAnotherWindowShowsItsPages) {
    const std::string big = folder.write("big.tab", tabPages(20));
    const std::string small = folder.write("small.tab", tabPages(3));
    start({small, big});
    QApplication::setActiveWindow(&main());
    untilQueueEmpty();
    ASSERT_EQ(main().children().size(), 2);
    ChildFrame* bigFrame = main().activeChild();
    ASSERT_NE(bigFrame, nullptr);
    ChildFrame* smallFrame =
        main().children()[0] == bigFrame ? main().children()[1] : main().children()[0];
    main().area()->tileSubWindows();
    untilQueueEmpty();
    TableView& view = viewOf(smallFrame);
    TableView& behind = viewOf(bigFrame);
    const struct {
        const char* behind;
        std::function<void()> act;
    } cases[] = {
        {"idle", [] {}},
        {"a page arrives", [&] { behind.document().observers.notify(DocumentChange::PageAdded); }},
        {"resized", [&] { bigFrame->resize(bigFrame->size() - QSize(30, 30)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behind);
        main().area()->setActiveSubWindow(bigFrame);
        behind.setFocus();
        untilQueueEmpty();
        ASSERT_EQ(main().activeChild(), bigFrame);
        ASSERT_TRUE(main().statusPane(1)->text().contains(QStringLiteral("of 20 pages")))
            << main().statusPane(1)->text().toStdString();
        // A click in the top ruler, clear of the page.
        const QPoint at(view.geometry.rulerWidth + 40, view.geometry.rulerHeight / 2);
        QTest::mouseMove(&view, at);
        QTest::mouseClick(&view, Qt::LeftButton, {}, at);
        c.act();
        untilQueueEmpty();
        EXPECT_EQ(main().activeChild(), smallFrame);
        EXPECT_TRUE(main().statusPane(1)->text().contains(QStringLiteral("of 3 pages")))
            << main().statusPane(1)->text().toStdString();
    }
}

TEST_F(ShellWindows, AClickOnACellBringsTheFormattingButtonsToLife) {
    open({"a.tab"});
    ChildFrame* child = main().activeChild();
    ASSERT_NE(child, nullptr);
    child->showMaximized();
    untilQueueEmpty();
    EXPECT_FALSE(action(cmd::PreviousPage)->isEnabled()) << "on the first page";
    EXPECT_TRUE(action(cmd::NextPage)->isEnabled());

    clickCell(child, 3, 2);
    ASSERT_NE(viewOf(child).selectedItem(), nullptr);
    for (int id :
         {cmd::Bold, cmd::Italic, cmd::Underline, cmd::LeftJustify, cmd::Center, cmd::RightJustify})
        EXPECT_TRUE(action(id)->isEnabled()) << commandName(id);
    EXPECT_TRUE(main().lowerBar()->grab().save(artefact("toolbar-after-cell-click.png")));

    // A key that steps the page is followed as well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    untilQueueEmpty();
    if (viewOf(child).currentPage > 0) {
        EXPECT_TRUE(action(cmd::PreviousPage)->isEnabled());
    }
}

TEST_F(ShellWindows, TheZoomBoxShowsTheActiveWindowsZoom) {
    open({"a.tab", "b.tab"});
    const QList<ChildFrame*> windows = main().children();
    ASSERT_EQ(windows.size(), 2);
    activate(windows[0]);
    untilQueueEmpty();
    EXPECT_EQ(main().zoomBox()->currentText(), "100%");

    // Typing 2 in the box chooses "200%" for the first window.
    main().zoomBox()->setFocus();
    QTest::keyClick(main().zoomBox(), Qt::Key_2);
    untilQueueEmpty();
    EXPECT_EQ(main().zoomBox()->currentText(), "200%");
    EXPECT_EQ(viewOf(windows[0]).geometry.baseScale, 500);

    activate(windows[1]);
    untilQueueEmpty();
    EXPECT_EQ(main().zoomBox()->currentText(), "100%");
    // Below 100% is refused outside print preview; the box says so.
    main().zoomBox()->setFocus();
    QTest::keyClick(main().zoomBox(), Qt::Key_5);
    untilQueueEmpty();
    EXPECT_EQ(main().zoomBox()->currentText(), "100%");

    activate(windows[0]);
    untilQueueEmpty();
    EXPECT_EQ(main().zoomBox()->currentText(), "200%");
    EXPECT_TRUE(main().upperBar()->grab().save(artefact("zoom-box-200-after-switch.png")));
}

namespace {
// Clicks a menu bar's item, then the item of the menu that opens, as a user
// does.
QMenu* openMenu(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions())
        if (a->menu() && a->menu()->title().remove('&') == title) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
            untilQueueEmpty();
            return a->menu();
        }
    return nullptr;
}
void clickItem(QMenu* menu, int id) {
    for (QAction* a : menu->actions())
        if (a->data().toInt() == id) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            untilQueueEmpty();
            return;
        }
    ADD_FAILURE() << "no item " << id;
}
}  // namespace

TEST_F(ShellWindows, CloseAllAsksOnceForEachDocumentAndClosesThemAll) {
    open({"a.tab", "b.tab"});
    ASSERT_EQ(main().children().size(), 2);
    main().children().front()->document().doc->SetModifiedFlag(true);

    QMenu* window = openMenu(main().menuBar(), "Window");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(action(cmd::CloseAll)->isEnabled());
    EXPECT_TRUE(window->grab().save(artefact("window-menu-close-all.png")));
    prompter.answers.push_back(platform::IDCANCEL);
    clickItem(window, cmd::CloseAll);
    EXPECT_EQ(main().children().size(), 2) << "Cancel keeps every window";

    prompter.answers.push_back(platform::IDNO);
    clickItem(openMenu(main().menuBar(), "Window"), cmd::CloseAll);
    EXPECT_TRUE(main().children().isEmpty());
    EXPECT_TRUE(app->documents().empty());
    // With nothing open the status bar has nothing to say.
    EXPECT_EQ(main().statusPane(0)->text(), "");
    EXPECT_EQ(main().statusPane(1)->text(), "");
    app->actions().updateAll();
    EXPECT_FALSE(action(cmd::CloseAll)->isEnabled());
}

// The offers of Close All are answered once: the windows it then closes do
// not ask again, also for properties the user chose not to keep.
TEST_F(ShellWindows, CloseAllDoesNotAskAgainAsItsWindowsClose) {
    open({"a.tab", "b.tab"});
    ASSERT_EQ(main().children().size(), 2);
    CTabvane32Doc& doc = *main().children().front()->document().doc;
    doc.templateIsGlobal = 0;
    doc.propertiesChanged = 1;
    prompter.asked.clear();
    const int unexpectedBefore = prompter.unexpected;

    prompter.answers.push_back(platform::IDNO);  // the properties are not kept
    clickItem(openMenu(main().menuBar(), "Window"), cmd::CloseAll);
    EXPECT_TRUE(main().children().isEmpty());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].text.find("document properties"), std::string::npos);
    EXPECT_EQ(prompter.unexpected, unexpectedBefore);
}

TEST_F(ShellWindows, TileHorizontallyStacksTheWindowsAndTileVerticallyPutsThemSideBySide) {
    open({"a.tab", "b.tab", "c.tab"});
    const QList<ChildFrame*> windows = main().children();
    ASSERT_EQ(windows.size(), 3);
    struct Row {
        int id;
        bool stacked;  // one above the other, else side by side
    } rows[] = {{cmd::WindowTileHorz, true}, {cmd::WindowTileVert, false}};
    for (const Row& row : rows) {
        clickItem(openMenu(main().menuBar(), "Window"), row.id);
        std::set<int> starts, alongs, spans;
        for (ChildFrame* w : windows) {
            const QRect g = w->geometry();
            starts.insert(row.stacked ? g.top() : g.left());
            alongs.insert(row.stacked ? g.left() : g.top());
            spans.insert(row.stacked ? g.width() : g.height());
        }
        EXPECT_EQ(starts.size(), 3u) << commandName(row.id);
        EXPECT_EQ(alongs, std::set<int>{0}) << commandName(row.id);
        EXPECT_EQ(spans.size(), 1u) << commandName(row.id);
    }
}

TEST_F(ShellWindows, TheStatusBarShowsThePageTheSelectedCellAndTheLockKeys) {
    open({"a.tab"});
    ChildFrame* child = main().activeChild();
    ASSERT_NE(child, nullptr);
    child->showMaximized();
    untilQueueEmpty();
    const QString page = main().statusPane(1)->text();
    EXPECT_TRUE(page.startsWith("Page 1 of ")) << page.toStdString();

    clickCell(child, 3, 0);
    ZunaList* cell = viewOf(child).selectedItem();
    ASSERT_NE(cell, nullptr);
    const QString message = main().statusPane(0)->text();
    EXPECT_TRUE(message.startsWith(page + "  -  (")) << message.toStdString();
    const std::string text = cell->text(&viewOf(child)) ? cell->text(&viewOf(child)) : "";
    if (!text.empty()) {
        EXPECT_TRUE(message.endsWith("  -  " + QString::fromStdString(text).left(180)))
            << message.toStdString();
    }

    struct Lock {
        Qt::Key key;
        int pane;
        const char* name;
    } locks[] = {
        {Qt::Key_CapsLock, 0, "CAP"}, {Qt::Key_NumLock, 1, "NUM"}, {Qt::Key_ScrollLock, 2, "SCRL"}};
    for (const Lock& lock : locks) {
        EXPECT_EQ(main().lockPane(lock.pane)->text(), "");
        QTest::keyClick(QApplication::focusWidget(), lock.key);
        EXPECT_EQ(main().lockPane(lock.pane)->text(), lock.name);
    }
    EXPECT_TRUE(main().statusBar()->grab().save(artefact("status-bar-selected-cell.png")));
    for (const Lock& lock : locks) {
        QTest::keyClick(QApplication::focusWidget(), lock.key);
        EXPECT_EQ(main().lockPane(lock.pane)->text(), "");
    }

    // The last window closed: both panes empty.
    child->close();
    untilQueueEmpty();
    EXPECT_EQ(main().statusPane(0)->text(), "");
    EXPECT_EQ(main().statusPane(1)->text(), "");
}

TEST_F(ShellWindows, ANameTypedInTheStyleBoxAndEnterDefinesTheStyle) {
    open({"a.tab"});
    ChildFrame* child = main().activeChild();
    ASSERT_NE(child, nullptr);
    child->showMaximized();
    untilQueueEmpty();
    clickCell(child, 3, 2);
    TableView& view = viewOf(child);
    ZunaList* selected = view.selectedItem();
    ASSERT_NE(selected, nullptr);
    ASSERT_TRUE(main().styleBox()->isEnabled());

    // Click into the box, replace its text, Enter: all at the focused widget.
    QLineEdit* edit = main().styleBox()->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, "Fresh");
    QTest::keyClick(focus, Qt::Key_Return);
    untilQueueEmpty();
    EXPECT_STREQ(selected->styleName(&view), "Fresh");
    EXPECT_TRUE(view.document().IsModified());
    view.document().SetModifiedFlag(false);
}

TEST_F(ShellWindows, TheMainWindowComesBackWhereItWasAndStaysOnTheScreen) {
    start();
    const QRect screen = main().screen()->availableGeometry();
    const QSize least = main().minimumSizeHint();
    const QSize margins = main().frameGeometry().size() - main().size();
    app.reset();
    // A place the window fits in as it was closed.
    const int w = std::min(screen.width() - margins.width() - 20, least.width() + 40);
    const int h = std::min(screen.height() - margins.height() - 20, least.height() + 40);
    const std::string fits = std::to_string(screen.left() + 10) + "," +
                             std::to_string(screen.top() + 10) + "," + std::to_string(w) + "," +
                             std::to_string(h) + ",1";
    struct Row {
        std::string windowPos;
        const char* why;
    } rows[] = {{fits, "as it was closed"},
                {"-5000,-4000,700,500,1", "off to the top left"},
                {"100,80,99999,99999,1", "larger than the screen"},
                {"999999999999,5000,300,200,1", "far off to the bottom right"}};
    for (const Row& row : rows) {
        std::ofstream(folder.file("Tabvane5.INI"))
            << "[Settings]\r\nWindowPos=" << row.windowPos << "\r\n";
        start();
        // On the screen; no larger than it unless the toolbars need more.
        const QRect frame = main().frameGeometry();
        EXPECT_TRUE(screen.contains(frame.topLeft())) << row.why;
        if (main().width() > least.width()) {
            EXPECT_TRUE(screen.contains(frame)) << row.why;
        }
        // What is written comes back the same at the next start: no creep.
        const std::string written = main().windowPos();
        app.reset();
        std::ofstream(folder.file("Tabvane5.INI"))
            << "[Settings]\r\nWindowPos=" << written << "\r\n";
        start();
        EXPECT_EQ(main().windowPos(), written) << row.why;
        if (row.windowPos == fits) {
            EXPECT_EQ(written, fits);
        }
        app.reset();
    }
}

TEST_F(ShellWindows, AFirstWindowIsLargeEnoughToReadAndTheTitlesFollowIt) {
    open({"a.tab"});
    ChildFrame* child = main().activeChild();
    ASSERT_NE(child, nullptr);
    const QSize area = main().area()->viewport()->size();
    EXPECT_GE(child->width(), area.width() * 3 / 4);
    EXPECT_GE(child->height(), area.height() * 3 / 4);

    EXPECT_EQ(main().windowTitle(), "Tabvane 5 - a.tab");
    // The desktop adds the display name to every title: it is not the product's.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), "Tabvane 5");
    child->document().doc->SetModifiedFlag(true);
    untilQueueEmpty();
    EXPECT_EQ(main().windowTitle(), "Tabvane 5 - a.tab *");
    child->showMaximized();
    untilQueueEmpty();
    EXPECT_EQ(main().windowTitle(), "Tabvane 5 - [a.tab *]");
    child->document().doc->SetModifiedFlag(false);
    child->showNormal();
    untilQueueEmpty();
    EXPECT_EQ(main().windowTitle(), "Tabvane 5 - a.tab");
    // Print Preview marks the title while it is on.
    action(cmd::FilePrintPreview)->trigger();
    untilQueueEmpty();
    EXPECT_EQ(main().windowTitle(), "Tabvane 5 - a.tab <Print Preview>");
    action(cmd::FilePrintPreview)->trigger();
    untilQueueEmpty();
    EXPECT_EQ(main().windowTitle(), "Tabvane 5 - a.tab");
    // Saved under another name: both titles follow.
    child->document().doc->SetPathName(folder.file("renamed.tab"));
    untilQueueEmpty();
    EXPECT_EQ(child->windowTitle(), "renamed.tab");
    EXPECT_EQ(main().windowTitle(), "Tabvane 5 - renamed.tab");
}

TEST_F(ShellWindows, EveryHelpButtonOpensTheHelpAtItsDialogsTopic) {
    open({"a.tab"});
    CTabvane32Doc& doc = *main().activeChild()->document().doc;
    int applied = 0;
    struct Row {
        const char* name;
        std::function<QDialog*()> make;
        int topic;
    } rows[] = {
        {"Options", [&] { return new COptionsDialog(&main()); }, cmd::Options},
        {"style sheet",
         [&] {
             return new CStyleDialog("Properties", doc, StyleSheetTarget{true, 0, {}}, 0, &main());
         },
         cmd::DocumentProperties},
        {"Substitution Character", [&] { return new CReplaceDialog(0, 0, &main()); }, 131227},
        {"Format Borders", [&] { return new FormatBordersDialog(BorderChoice{}, &main()); },
         cmd::FormatBorders},
        {"Add Attachment", [&] { return new AddAttachmentDialog(&main()); }, cmd::AddAttachment},
        {"Apply Style Changes", [&] { return new ApplyStyleDialog(&applied, 0, &main()); },
         cmd::DocumentProperties},
        {"Re-apply style", [&] { return new ReapplyStyleDialog("Title", 0, &main()); }, cmd::Style},
    };
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    for (const Row& row : rows) {
        std::unique_ptr<QDialog> dialog(row.make());
        dialog->show();
        QPushButton* help = nullptr;
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
            if (box->button(QDialogButtonBox::Help)) help = box->button(QDialogButtonBox::Help);
        ASSERT_NE(help, nullptr) << row.name;
        catcher.urls.clear();
        QTest::mouseClick(help, Qt::LeftButton);
        ASSERT_EQ(catcher.urls.size(), 1) << row.name;
        EXPECT_EQ(catcher.urls[0].fragment(), QString::number(row.topic)) << row.name;
    }
    // The table view's context menu ends with Help.
    const auto& context = menuResource(kMenuViewContext).front().items;
    EXPECT_EQ(context.back().id, cmd::Help);
    QDesktopServices::unsetUrlHandler("file");

    // Without a handler the desktop's opener is asked; offscreen it has none,
    // and the user is told why the page did not open.
    prompter.asked.clear();
    app->showHelp(cmd::Options);
    if (!prompter.asked.empty()) {
        EXPECT_NE(prompter.asked.back().text.find("could not be opened: "), std::string::npos)
            << prompter.asked.back().text;
    }
}

namespace {
int pictureCount(TableView& view) {
    int n = 0;
    for (ZunaList* e = view.shownPage() ? view.shownPage()->items() : nullptr; e; e = e->next())
        n += e->type == ZI_PICTURE;
    return n;
}
}  // namespace

TEST_F(ShellWindows, FilesDroppedOnTheWindowOpenAndAPictureGoesOnThePage) {
    open({"a.tab"});
    const std::string b = copySample("demo.tab", "b.tab");
    // On the empty part of the document area.
    const QPoint areaCorner = main().area()->viewport()->mapTo(&main(), QPoint(5, 5));
    dropFiles(main(), areaCorner, {b});
    untilQueueEmpty();
    ASSERT_EQ(main().children().size(), 2);
    ChildFrame* active = main().activeChild();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->document().doc->GetPathName(), b);

    // A name that is not UTF-8 keeps its bytes; one that is opens as it is.
    for (const char* name : {"caf\xE9.tab", "λόγος.tab"}) {
        const std::string dropped = copySample("demo.tab", name);
        dropFiles(main(), areaCorner, {dropped});
        untilQueueEmpty();
        ASSERT_NE(main().activeChild(), nullptr);
        EXPECT_EQ(main().activeChild()->document().doc->GetPathName(), dropped);
        main().activeChild()->close();
        untilQueueEmpty();
    }
    ASSERT_EQ(main().children().size(), 2);
    active = main().activeChild();
    ASSERT_NE(active, nullptr);

    // A picture dropped on the table view goes onto its page.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string png = folder.file("logo.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    active->showMaximized();
    untilQueueEmpty();
    TableView& view = viewOf(active);
    const int before = pictureCount(view);
    prompter.answers.push_back(platform::IDNO);  // this page only
    dropFiles(main(), view.mapTo(&main(), view.rect().center()), {png});
    untilQueueEmpty();
    EXPECT_EQ(pictureCount(view), before + 1);
    EXPECT_EQ(main().children().size(), 2) << "a picture opens no window";
    view.document().SetModifiedFlag(false);

    // Handed over while a modal dialog is up: opened once it has closed.
    const std::string c = copySample("demo.tab", "c.tab");
    QDialog modal(&main());
    modal.setModal(true);
    modal.show();
    app->queueFile(c);
    untilQueueEmpty();
    EXPECT_EQ(main().children().size(), 2);
    modal.close();
    untilQueueEmpty();
    untilQueueEmpty();
    EXPECT_EQ(main().children().size(), 3);
}

// A file URL names this machine with no host, with "localhost" or with the
// machine's own name; any other host is a share, looked for by its text.
TEST_F(ShellWindows, ADroppedUrlOfThisMachineOpensAndAnotherHostIsAShare) {
    open({"a.tab"});
    const std::string x = copySample("demo.tab", "x.tab");
    const QPoint areaCorner = main().area()->viewport()->mapTo(&main(), QPoint(5, 5));
    const struct {
        QString host;
        bool opens;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("localhost"), true},
        {QStringLiteral("LocalHost"), true},
        {QSysInfo::machineHostName(), true},
        {QStringLiteral("otherhost"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        prompter.asked.clear();
        dropUrls(main(), areaCorner, {fileUrl(x, c.host)});
        untilQueueEmpty();
        if (!c.opens) {
            EXPECT_EQ(main().children().size(), 1);
            const std::vector<std::string> said = messages();
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find("otherhost" + x), std::string::npos) << said[0];
            continue;
        }
        EXPECT_TRUE(messages().empty());
        ASSERT_EQ(main().children().size(), 2);
        ASSERT_NE(main().activeChild(), nullptr);
        EXPECT_EQ(main().activeChild()->document().doc->GetPathName(), x);
        main().activeChild()->close();
        untilQueueEmpty();
    }
}

// A file manager's drag offers Copy, Move and Link and proposes one of them.
// The window only reads what is dropped, so it answers Copy: a source told
// its file was moved may delete it.
TEST_F(ShellWindows, ADroppedFileIsTakenAsACopyWhateverTheSourceProposes) {
    open({"a.tab"});
    const QPoint areaCorner = main().area()->viewport()->mapTo(&main(), QPoint(5, 5));
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const struct {
        Qt::KeyboardModifiers keys;
        Qt::DropAction proposed;
    } cases[] = {{Qt::ShiftModifier, Qt::MoveAction},
                 {Qt::ControlModifier | Qt::ShiftModifier, Qt::LinkAction},
                 {Qt::NoModifier, Qt::CopyAction}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        QMimeData probe;
        ASSERT_EQ(QDropEvent(QPointF(), offered, &probe, Qt::LeftButton, c.keys).proposedAction(),
                  c.proposed);
        const std::string b = copySample("demo.tab", "b" + std::to_string(c.proposed) + ".tab");
        EXPECT_EQ(dropFiles(main(), areaCorner, {b}, offered, c.keys), Qt::CopyAction);
        untilQueueEmpty();
        ASSERT_NE(main().activeChild(), nullptr);
        EXPECT_EQ(main().activeChild()->document().doc->GetPathName(), b) << "the file opens";
        EXPECT_TRUE(std::filesystem::exists(b)) << "the file stays in its folder";
    }
    EXPECT_EQ(main().children().size(), 4);
}

// Every kind Insert Picture offers is a picture when dropped, in any case
// of its name: it goes on the page and opens no window of its own.
TEST_F(ShellWindows, ATiffOrAnIconDroppedOnTheViewGoesOnThePage) {
    open({"a.tab"});
    ChildFrame* active = main().activeChild();
    ASSERT_NE(active, nullptr);
    active->showMaximized();
    untilQueueEmpty();
    TableView& view = viewOf(active);
    const struct {
        const char* sample;
        const char* dropped;
    } rows[] = {{"green.tif", "GREEN.TIF"}, {"blue.ico", "blue.ico"}};
    for (const auto& row : rows) {
        const std::string path = folder.file(row.dropped);
        std::filesystem::copy_file(
            std::string(TABVANE_SOURCE_DIR) + "/tests/fuzz/corpus/picture/" + row.sample, path);
        const int before = pictureCount(view);
        prompter.answers.push_back(platform::IDNO);  // this page only
        dropFiles(main(), view.mapTo(&main(), view.rect().center()), {path});
        untilQueueEmpty();
        EXPECT_EQ(pictureCount(view), before + 1) << row.dropped;
        EXPECT_EQ(main().children().size(), 1) << row.dropped << " opens no window";
    }
}

TEST_F(ShellWindows, DialogsShowTheirWholeTitleAndNoStrayAmpersand) {
    open({"a.tab"});
    struct Row {
        const char* title;
        std::function<QDialog*()> make;
    } rows[] = {
        {"Goto Page", [&] { return new CGotoPage(&main()); }},
        {"Add Attachment", [&] { return new AddAttachmentDialog(&main()); }},
        {"Technical Support",
         [&] { return new TechSupportDialog(LogoFile::findIn(folder.path()), &main()); }},
    };
    for (const Row& row : rows) {
        std::unique_ptr<QDialog> dialog(row.make());
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), row.title);
        QFont bold = dialog->font();
        bold.setBold(true);
        EXPECT_GT(dialog->width(), QFontMetrics(bold).horizontalAdvance(row.title) + 60)
            << row.title;
    }
    // The contents pane's column page: '&' marks a key, it is not shown.
    ChildFrame* child = main().activeChild();
    ASSERT_NE(child->contentsPane(), nullptr);
    ContentsColumnsPage page(*child->contentsPane());
    for (QLabel* label : page.findChildren<QLabel*>())
        if (label->text().contains('&')) {
            EXPECT_NE(label->buddy(), nullptr) << qPrintable(label->text());
        }
}
