// Deleting a picture or an annotation through the running program: the
// element is selected with the mouse in the real view, deleted by the Delete
// key or by Edit > Delete, and freed for real. Every window of the document
// lets go of it first, so nothing drawn afterwards reads freed memory (the
// sanitizer build catches a read of the element after it went).

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <deque>
#include <filesystem>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "tests/app/PictureWindowsSupport.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/document/DocumentCommandHandlers.h"
#include "views/document/TableView.h"
#include "windoc/CommandRegistry.h"

namespace fs = std::filesystem;

namespace {

class ElementDelete : public PictureWindows {};

}  // namespace

// The Delete key and Edit > Delete, each answered OK, free what they delete;
// the document then saves and reopens without it.
TEST_F(ElementDelete, PictureByKeyAndAnnotationByMenuAreFreedAndTheDocumentReopens) {
    TableView* view = start();
    ASSERT_NE(view, nullptr);
    insertPicture(false);
    ASSERT_EQ(elementsOf(view->shownPage(), ZI_PICTURE).size(), 1u);
    clickOn(view, elementsOf(view->shownPage(), ZI_PICTURE).front());
    ASSERT_NE(view->selectedItem(), nullptr);
    ASSERT_EQ(view->selectedItem()->type, ZI_PICTURE);
    prompter.answers = {platform::IDOK};
    QTest::keyClick(view, Qt::Key_Delete);
    settle();
    drawn(view);
    EXPECT_EQ(view->selectedItem(), nullptr);
    EXPECT_TRUE(elementsOf(view->shownPage(), ZI_PICTURE).empty());

    app->runCommand(cmd::InsertAnnotation);
    settle();
    ASSERT_EQ(elementsOf(view->shownPage(), ZI_ANNOTATION).size(), 1u);
    clickOn(view, elementsOf(view->shownPage(), ZI_ANNOTATION).front());
    ASSERT_NE(view->selectedItem(), nullptr);
    ASSERT_EQ(view->selectedItem()->type, ZI_ANNOTATION);
    prompter.answers = {platform::IDOK};
    app->runCommand(cmd::DeletePicture);
    settle();
    drawn(view);
    EXPECT_EQ(view->selectedItem(), nullptr);
    EXPECT_TRUE(elementsOf(view->shownPage(), ZI_ANNOTATION).empty());
    EXPECT_TRUE(elementsOf(view->shownPage(), ZI_ANNOTATION_LINE).empty());
    EXPECT_EQ(prompter.unexpected, 0) << (prompter.asked.empty() ? "" : prompter.asked.back().text);

    const std::string saved = folder.file("after-delete.ztv");
    ASSERT_TRUE(doc().OnSaveDocument(saved));
    CTabvane32Doc again;
    ASSERT_TRUE(again.OnOpenDocument(saved));
    EXPECT_EQ(again.pageCount, 3);
    for (int i = 0; i < again.pageListSize(); ++i) {
        EXPECT_TRUE(elementsOf(again.pageAt(i), ZI_PICTURE).empty());
        EXPECT_TRUE(elementsOf(again.pageAt(i), ZI_ANNOTATION).empty());
    }
}

// Two windows of one document with the same picture selected: the delete in
// one leaves the other with nothing selected, and both draw afterwards.
TEST_F(ElementDelete, EveryWindowOfTheDocumentLetsGoOfTheDeletedPicture) {
    TableView *first = nullptr, *second = nullptr;
    ZunaList* placed = nullptr;
    ASSERT_NO_FATAL_FAILURE(pictureSelectedInTwoWindows(first, second, placed));

    prompter.answers = {platform::IDOK};
    QTest::keyClick(second, Qt::Key_Delete);
    settle();
    EXPECT_EQ(second->selectedItem(), nullptr);
    EXPECT_EQ(first->selectedItem(), nullptr);
    drawn(second);
    drawn(activate(0));
    EXPECT_TRUE(elementsOf(first->shownPage(), ZI_PICTURE).empty());
}

// A picture on every page, a copy selected in each window on its own page:
// deleting it from all pages frees every copy, and no window keeps one. A
// Cancel of that question keeps the picture, deselected.
TEST_F(ElementDelete, APictureDeletedFromAllPagesLeavesNoWindowHoldingACopy) {
    TableView* first = start();
    ASSERT_NE(first, nullptr);
    insertPicture(true);
    clickOn(first, elementsOf(first->shownPage(), ZI_PICTURE).front());
    TableView* second = newWindow();
    QTest::keyClick(second, Qt::Key_PageDown);
    settle();
    ASSERT_EQ(second->currentIndex(), 1);
    ZunaList* copy = elementsOf(second->shownPage(), ZI_PICTURE).front();
    clickOn(second, copy);
    ASSERT_EQ(second->selectedItem(), copy);

    activate(0);
    prompter.answers = {platform::IDOK, platform::IDCANCEL};
    app->runCommand(cmd::DeletePicture);
    settle();
    EXPECT_EQ(first->selectedItem(), nullptr);
    EXPECT_EQ(second->selectedItem(), copy);
    EXPECT_EQ(elementsOf(first->shownPage(), ZI_PICTURE).size(), 1u);

    clickOn(first, elementsOf(first->shownPage(), ZI_PICTURE).front());
    prompter.answers = {platform::IDOK, platform::IDYES};
    QTest::keyClick(first, Qt::Key_Delete);
    settle();
    EXPECT_EQ(first->selectedItem(), nullptr);
    EXPECT_EQ(second->selectedItem(), nullptr);
    drawn(first);
    drawn(activate(1));
    for (int i = 0; i < doc().pageListSize(); ++i)
        EXPECT_TRUE(elementsOf(doc().pageAt(i), ZI_PICTURE).empty()) << "page " << i;
    EXPECT_EQ(prompter.unexpected, 0) << (prompter.asked.empty() ? "" : prompter.asked.back().text);
}

// The other ways a selected picture goes: a reload (an orientation change
// reads the file again, without the picture) in every window, and a closed
// window that had it selected while the other deletes it.
TEST_F(ElementDelete, AReloadOrAClosedWindowLeavesNothingSelectedBehind) {
    TableView *first = nullptr, *second = nullptr;
    ZunaList* placed = nullptr;
    ASSERT_NO_FATAL_FAILURE(pictureSelectedInTwoWindows(first, second, placed));
    prompter.answers = {platform::IDYES};  // the picture is given up
    app->runCommand(cmd::Portrait);
    settle();
    EXPECT_EQ(first->selectedItem(), nullptr);
    EXPECT_EQ(second->selectedItem(), nullptr);
    drawn(second);
    drawn(activate(0));
    EXPECT_TRUE(elementsOf(first->shownPage(), ZI_PICTURE).empty());

    insertPicture(false);
    placed = elementsOf(first->shownPage(), ZI_PICTURE).front();
    clickOn(first, placed);
    second = activate(1);
    clickOn(second, placed);
    app->documents().back()->frames.at(1)->close();
    settle();
    first = activate(0);
    ASSERT_EQ(first->selectedItem(), placed);
    prompter.answers = {platform::IDOK};
    QTest::keyClick(first, Qt::Key_Delete);
    settle();
    drawn(first);
    EXPECT_EQ(first->selectedItem(), nullptr);
    EXPECT_TRUE(elementsOf(first->shownPage(), ZI_PICTURE).empty());
    EXPECT_EQ(prompter.unexpected, 0) << (prompter.asked.empty() ? "" : prompter.asked.back().text);
}

// The selection outlives a page turn. Delete then takes the selected element
// from its own page: the annotation with its line, or the picture's copy on
// that page after No, while the copy on the page shown stays.
TEST_F(ElementDelete, AnElementSelectedBeforeAPageTurnIsDeletedFromItsOwnPage) {
    TableView* view = start();
    ASSERT_NE(view, nullptr);
    ZunaPage* first = view->shownPage();
    // Selects the element on the first page, turns to the next and deletes.
    auto deleteAfterATurn = [&](ZunaItemType type, std::deque<int> answers) {
        SCOPED_TRACE(type);
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        settle();
        ASSERT_EQ(view->shownPage(), first);
        ASSERT_EQ(elementsOf(first, type).size(), 1u);
        clickOn(view, elementsOf(first, type).front());
        ASSERT_NE(view->selectedItem(), nullptr);
        ASSERT_EQ(view->selectedItem()->type, type);
        QTest::keyClick(view, Qt::Key_PageDown);
        settle();
        ZunaPage* second = view->shownPage();
        ASSERT_NE(second, first);
        const auto picturesShown = elementsOf(second, ZI_PICTURE);
        prompter.answers = std::move(answers);
        QTest::keyClick(view, Qt::Key_Delete);
        settle();
        drawn(view);
        EXPECT_EQ(view->selectedItem(), nullptr);
        EXPECT_TRUE(elementsOf(first, type).empty());
        EXPECT_EQ(elementsOf(second, ZI_PICTURE), picturesShown);
    };

    app->runCommand(cmd::InsertAnnotation);
    settle();
    deleteAfterATurn(ZI_ANNOTATION, {platform::IDOK});
    EXPECT_TRUE(elementsOf(first, ZI_ANNOTATION_LINE).empty());
    insertPicture(true);
    deleteAfterATurn(ZI_PICTURE, {platform::IDOK, platform::IDNO});
    EXPECT_TRUE(doc().IsModified());
    EXPECT_EQ(prompter.unexpected, 0) << (prompter.asked.empty() ? "" : prompter.asked.back().text);
}
