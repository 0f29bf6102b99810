#pragma once
// The program on a TAB file of three pages with a red picture at hand, for
// the tests of elements seen in several windows of one document: its
// windows, a second one on the document (Window > New Window), Insert
// Picture answered, and a click that selects an element with the mouse.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <optional>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "tests/app/ElementSupport.h"
#include "tests/app/TestApp.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/document/DocumentCommandHandlers.h"
#include "views/document/TableView.h"
#include "windoc/CommandRegistry.h"

class PictureWindows : public AppTest {
protected:
    PrivateUserFolder user;
    OneAnnotation dialogs{"Look here"};
    std::string picture;

    // The program on a TAB file of three pages, its window maximised.
    TableView* start() {
        const std::string tab = folder.write("three.tab", tabPages(3));
        QImage red(600, 400, QImage::Format_RGB32);
        red.fill(Qt::red);
        picture = folder.file("red.png");
        red.save(QString::fromStdString(picture));
        app = std::make_unique<TestApp>();
        app->profilePath = folder.file("Tabvane5.INI");
        const char* argv[] = {"Tabvane5", tab.c_str()};
        app->start(2, argv);
        app->mainFrame()->resize(1000, 800);
        app->mainFrame()->show();
        app->mainFrame()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app->mainFrame()));
        settle();
        if (app->documents().empty()) return nullptr;
        ChildFrame* frame = app->documents().back()->frames.front();
        frame->showMaximized();
        settle();
        // The build tree's missing global template is noted at the open;
        // the questions counted are the deletes'.
        prompter.asked.clear();
        prompter.unexpected = 0;
        return prepared(frame->tableView());
    }
    TableView* prepared(TableView* view) {
        if (auto* h = view->findChild<DocumentCommandHandlers*>()) h->setDialogs(&dialogs);
        return view;
    }
    CTabvane32Doc& doc() { return *app->documents().back()->doc; }
    // A second window on the document (Window > New Window), active now.
    TableView* newWindow() {
        app->runCommand(cmd::WindowNew);
        settle();
        ChildFrame* second = app->documents().back()->frames.back();
        second->showMaximized();
        settle();
        return prepared(second->tableView());
    }
    // The document's window `index` becomes the active one.
    TableView* activate(std::size_t index) {
        ChildFrame* frame = app->documents().back()->frames.at(index);
        app->mainFrame()->area()->setActiveSubWindow(frame);
        frame->tableView()->setFocus();
        settle();
        return frame->tableView();
    }
    // Insert Picture on the shown page; `allPages` answers the question
    // whether it goes on every page.
    void insertPicture(bool allPages) {
        prompter.files = {picture};
        prompter.answers = {allPages ? platform::IDYES : platform::IDNO};
        app->runCommand(cmd::InsertPicture);
        settle();
    }
    // The program started, a picture placed on the shown page and selected
    // with a click in its window and in a second one (Window > New Window).
    void pictureSelectedInTwoWindows(TableView*& first, TableView*& second, ZunaList*& placed) {
        first = start();
        ASSERT_NE(first, nullptr);
        insertPicture(false);
        placed = elementsOf(first->shownPage(), ZI_PICTURE).front();
        clickOn(first, placed);
        second = newWindow();
        ASSERT_NE(second, first);
        clickOn(second, placed);
        ASSERT_EQ(second->selectedItem(), placed);
        ASSERT_EQ(first->selectedItem(), placed);
    }
    // A point of the view on the element where no other element lies over
    // it; none when there is no such point.
    std::optional<QPoint> pointOn(TableView* view, ZunaList* element) {
        ZunaPage* page = view->shownPage();
        platform::Rect d;
        const platform::Point origin{page->rect.left, page->rect.top};
        element->deviceRect(view, d, &origin);
        for (int y = d.top + 2; y < d.bottom - 2; y += 3)
            for (int x = d.left + 2; x < d.right - 2; x += 3)
                if (view->hitTestPage(x, y) && view->hit.hotElement == element) return QPoint(x, y);
        return std::nullopt;
    }
    // A click on the element where no other element lies over it selects it.
    void clickOn(TableView* view, ZunaList* element) {
        const std::optional<QPoint> p = pointOn(view, element);
        if (!p) {
            ADD_FAILURE() << "no place to click on the element";
            return;
        }
        // The pointer comes from elsewhere, as a hand brings it.
        QTest::mouseMove(view, QPoint(view->width() - 5, view->height() - 5));
        QTest::mouseMove(view, *p);
        QTest::mousePress(view, Qt::LeftButton, {}, *p);
        QTest::mouseRelease(view, Qt::LeftButton, {}, *p);
        settle();
    }
    // What a user sees after the delete: the view drawn and its status.
    void drawn(TableView* view) {
        view->repaint();
        (void)view->grab();
        view->updateStatus();
        (void)view->statusText();
        settle();
    }
};
