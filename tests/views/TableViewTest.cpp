// The table view offscreen on generated TAB files: opening, painting, page
// keys, zoom, preview pairs, selection across a reload, find, frozen
// headings and the status texts.

#include <QWheelEvent>

#include "baselib/History.h"
#include "engine/Attachments.h"
#include "engine/paint/HitTest.h"
#include "tests/views/TableViewFixture.h"
#include "views/document/KeyCodes.h"

namespace {

using TableViewTest = TableViewFixture;

TEST_F(TableViewTest, OpensPaintsAndStepsThroughPages) {
    open(tabFile(3));  // nine pages
    ASSERT_EQ(doc->pageCount, 9);
    EXPECT_EQ(view->currentIndex(), 0);
    // The status text is 1-based, so index 0 reads as "Page 1".
    EXPECT_EQ(ui.status[1], "Page 1 of 9 pages");
    const QImage first = grab();
    keep(first, "table-view-page1.png");
    // Something is drawn on the white paper.
    int dark = 0;
    // Sampling every third pixel inside a 30-pixel margin counts pixels darker than grey 100,
    // which are the drawn text and rules on the white page.
    for (int y = 30; y < first.height() - 30; y += 3)
        for (int x = 30; x < first.width() - 30; x += 3)
            if (qGray(first.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 50);

    // Each step gives a key, its modifiers and the page index expected afterwards. PageDown on the
    // last page and PageUp on the first leave the index where it is, and Ctrl+End and Ctrl+Home
    // jump to 8 and 0.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int index;
    } steps[] = {
        {Qt::Key_PageDown, Qt::NoModifier, 1}, {Qt::Key_PageDown, Qt::NoModifier, 2},
        {Qt::Key_PageUp, Qt::NoModifier, 1},   {Qt::Key_End, Qt::ControlModifier, 8},
        {Qt::Key_PageDown, Qt::NoModifier, 8}, {Qt::Key_Home, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, Qt::NoModifier, 0},
    };
    for (const Step& s : steps) {
        key(s.key, s.mods);
        EXPECT_EQ(view->currentIndex(), s.index) << s.key;
    }
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ui.status[1], "Page 9 of 9 pages");
    // The ninth page must paint differently from the first.
    EXPECT_NE(grab(), first);
}

// Zoom 200 halves baseScale from 1000 to 500 while geometry.scale doubles, so the two move in
// opposite directions. Outside the preview a request for 50 is held at 100 (baseScale 1000).
// Inside the preview the same 50 gives 2000, and leaving the preview takes it back to 1000.
TEST_F(TableViewTest, ZoomScalesThePageAndHoldsAtOneHundredOutsidePreview) {
    open(tabFile(1));
    // This is the scale at zoom 100, taken as the reference for both checks below.
    const int scale = view->geometry.scale;
    view->setZoom(200);
    EXPECT_EQ(view->geometry.baseScale, 500);
    EXPECT_NEAR(view->geometry.scale, scale * 2, 2);  // the page twice as large
    view->setZoom(50);
    EXPECT_EQ(view->geometry.baseScale, 1000);
    EXPECT_EQ(ui.zoom, "100");
    EXPECT_EQ(view->geometry.scale, scale);
    view->togglePreview();
    view->setZoom(50);
    EXPECT_EQ(view->geometry.baseScale, 2000);
    view->togglePreview();  // leaving the preview cuts it back
    EXPECT_EQ(view->geometry.baseScale, 1000);
    // The preview was switched on and off, so the stored PrintPreview setting ends at 0.
    EXPECT_EQ(platform::profile().getInt("Settings", "PrintPreview", -1), 0);
}

TEST_F(TableViewTest, ScrollBarsScrollAndAreDisabledWhenNothingScrolls) {
    open(tabFile(1));
    QScrollBar* v = view->verticalBar();
    QScrollBar* h = view->horizontalBar();
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(h->isVisible());
    // The page fills the window one way and scrolls the other.
    ASSERT_NE(h->isEnabled(), v->isEnabled());
    QScrollBar* bar = v->isEnabled() ? v : h;
    // This is a reference to the geometry member that belongs to the enabled bar, so the checks
    // below read the live scroll position.
    int& position = v->isEnabled() ? view->geometry.scrollY : view->geometry.scrollX;
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One single step moves 8 units.
    EXPECT_EQ(position, 8);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // At the maximum, the bar's value and the view's position agree.
    EXPECT_EQ(position, bar->maximum());
    EXPECT_EQ(bar->value(), position);
    key(Qt::Key_PageDown);  // a page change shows the top left again
    EXPECT_EQ(position, 0);
}

TEST_F(TableViewTest, ThePreviewPairsTablesAndStepsByTwo) {
    // Pairs are formed from even indices, so after pairing the current index always lands on the
    // first page of its pair.
    open(tabFile(2));  // six pages: sheets {0,1} {2,3} {4,5}
    view->toggleTwoTablesPerPage();
    key(Qt::Key_PageDown);
    EXPECT_EQ(view->currentIndex(), 1);  // no preview: one page at a time
    view->togglePreview();
    // Switching the preview on while at index 1 moves back to 0, the start of that pair.
    EXPECT_EQ(view->currentIndex(), 0);  // aligned to its pair
    key(Qt::Key_PageDown);
    EXPECT_EQ(view->currentIndex(), 2);
    key(Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End lands on 4, the first page of the last pair, not on 5.
    EXPECT_EQ(view->currentIndex(), 4);
    key(Qt::Key_PageUp);
    EXPECT_EQ(view->currentIndex(), 2);
    keep(grab(), "table-view-two-per-sheet.png");
}

// The click selects cell row 3, column 2. Reopening the same file must clear both the selection
// and the hot element before the repaint, which would otherwise draw with pointers into the
// replaced pages.
TEST_F(TableViewTest, AReloadDropsTheSelectedCellBeforeAnythingIsDrawn) {
    const std::string path = tabFile(1);
    open(path);
    ZunaCellArray* g = firstGrid();
    ASSERT_NE(g, nullptr);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, cellCentre(g, 3, 2));
    settle();
    ASSERT_EQ(view->selectedItem(), g);
    EXPECT_EQ(view->selection.firstRow, 3);
    EXPECT_EQ(view->selection.firstColumn, 2);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(view->selectedItem(), nullptr);
    EXPECT_EQ(view->hit.hotElement, nullptr);
    view->repaint();
    settle();
    keep(grab(), "table-view-reloaded.png");
    // A reload with fewer pages shows the last of them.
    key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(view->currentIndex(), 2);
    tabFile(1, "t.tab");
    const std::string shorter = readSample("demo.tab");
    // The file is cut to the text before the demo's first form feed, so it has one page. The view
    // was on index 2, so after the reload it must clamp to index 0, and the status switches to the
    // singular "page".
    folder.write("t.tab", shorter.substr(0, shorter.find('\f')));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    view->repaint();
    EXPECT_EQ(view->currentIndex(), 0);
    EXPECT_EQ(ui.status[1], "Page 1 of 1 page");
}

// The two copies of the demo put "Television" on index 1 and, three pages on, on index 4. The
// search moves to the page and selects the matching grid with a one-row range.
TEST_F(TableViewTest, FindGoesAcrossPagesAndSelectsTheCell) {
    open(tabFile(2));
    view->findText("Television", true, false);
    settle();
    EXPECT_EQ(view->currentIndex(), 1);
    ZunaCellArray* g = firstGrid();
    ASSERT_NE(view->selectedItem(), nullptr);
    EXPECT_EQ(view->selectedItem(), g);
    EXPECT_EQ(view->selection.firstRow, view->selection.lastRow);
    // The next match is the same table's copy three pages on.
    view->findText("Television", true, false);
    EXPECT_EQ(view->currentIndex(), 4);
    // Case counts when asked; F3 keeps the last choice.
    const int beeps = prompter.beeps;
    // The same word in capitals finds nothing and beeps once, so this search compares case.
    view->findText("TELEVISION", true, false);
    EXPECT_EQ(prompter.beeps, beeps + 1);
    // With true as the third argument, the search comes back to index 1, the other of the two
    // matches.
    view->findText("Television", true, true);
    EXPECT_EQ(view->currentIndex(), 1);
}

TEST_F(TableViewTest, FindNextWithNothingSearchedBeeps) {
    open(tabFile(1));
    const int beeps = prompter.beeps;
    // F3 is sent as a virtual key code through onKey. With no earlier search it only beeps.
    view->onKey(keys::Virtual | keys::F3);
    EXPECT_EQ(prompter.beeps, beeps + 1);
}

TEST_F(TableViewTest, FrozenHeadingsStayWhileThePageScrolls) {
    open(tabFile(1));
    view->autoFreezeHeadings();
    ASSERT_TRUE(view->frozen);
    ASSERT_GT(view->freezeY, 0);
    // freezeY is in page units. Converting it to device y gives the height of the on-screen band
    // to compare.
    const int bandBottom = view->geometry.toDeviceY(view->freezeY);
    const QImage before = grab().copy(0, 0, view->clientRect().width(), bandBottom);
    // A thumb-track scroll sets scrollY to exactly 100.
    view->vScroll(paint::ThumbTrack, 100);
    settle();
    EXPECT_EQ(view->geometry.scrollY, 100);
    const QImage after = grab().copy(0, 0, view->clientRect().width(), bandBottom);
    keep(before, "frozen-band-before.png");
    keep(after, "frozen-band-after.png");
    // The frozen band's pixels must not change while the page under it scrolls.
    EXPECT_EQ(before, after);
    view->autoFreezeHeadings();  // off again
    EXPECT_FALSE(view->frozen);
}

// The right click over a cell near the grid's bottom records a freeze point. freezeHere then
// freezes at the current scroll of 100, and later scrolls cannot move scrollY off that value. A
// second freezeHere unfreezes.
TEST_F(TableViewTest, FreezeHeadingsHereHoldsTheScrollPosition) {
    open(tabFile(1));
    view->vScroll(paint::ThumbTrack, 100);
    ZunaCellArray* g = firstGrid();
    ASSERT_NE(g, nullptr);
    const QPoint at = cellCentre(g, g->rows() - 2, 2);
    QTest::mousePress(view.get(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(view.get(), Qt::RightButton, Qt::NoModifier, at);
    ASSERT_TRUE(view->freezePointValid);
    EXPECT_TRUE(view->canFreezeHere());
    view->freezeHere();
    EXPECT_TRUE(view->frozen);
    EXPECT_EQ(view->frozenScrollY, 100);
    view->vScroll(paint::ThumbTrack, 10);
    EXPECT_EQ(view->geometry.scrollY, 100);
    view->freezeHere();
    EXPECT_FALSE(view->frozen);
}

// Over a cell the cursor code is paint::HitCell. At (5,5), in the margin, it is 0.
TEST_F(TableViewTest, TheHoverCursorFollowsTheHitCode) {
    open(tabFile(1));
    ZunaCellArray* g = firstGrid();
    ASSERT_NE(g, nullptr);
    QTest::mouseMove(view.get(), cellCentre(g, 2, 2));
    settle();
    EXPECT_EQ(view->lastCursorCode(), paint::HitCell);
    QTest::mouseMove(view.get(), QPoint(5, 5));
    settle();
    EXPECT_EQ(view->lastCursorCode(), 0);
}

// A Ctrl wheel notch leaves both scroll positions at 0. Two half notches of -60 add up to one
// notch of 120, which scrolls wheelScrollLines lines of 8 units each; 8 is the same unit as one
// scroll bar step.
TEST_F(TableViewTest, TheWheelScrollsAndIgnoresCtrl) {
    open(tabFile(1));
    const QPoint at(200, 200);
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &e);
    };
    auto moved = [&] { return view->geometry.scrollY + view->geometry.scrollX; };
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(moved(), 0);
    wheel(-60, Qt::NoModifier);  // half a notch adds up with the next half
    wheel(-60, Qt::NoModifier);
    EXPECT_EQ(moved(), 8 * QApplication::wheelScrollLines());
}

// Adding an attachment (result 0) puts a page before the shown one, so the index goes from 2 to 3
// while the same ZunaPage stays shown. The status still reads "Page 3 of 3 pages", so the new page
// is not counted there.
TEST_F(TableViewTest, ANewAttachmentsPageKeepsTheTablePageInView) {
    open(tabFile(1));
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);
    ZunaPage* shown = view->shownPage();
    ASSERT_EQ(view->currentIndex(), 2);
    ASSERT_EQ(addAttachment(*doc, "/data/notes.txt", "notes"), 0);
    EXPECT_EQ(view->currentIndex(), 3);
    EXPECT_EQ(view->shownPage(), shown);
    EXPECT_EQ(ui.status[1], "Page 3 of 3 pages");
}

// Six tables make three sheets. One PageDown in the preview shows the second sheet, and "(1/2)"
// gives the first table of its pair.
TEST_F(TableViewTest, StatusTextsFollowThePreviewPairs) {
    open(tabFile(2));
    view->toggleTwoTablesPerPage();
    view->togglePreview();
    key(Qt::Key_PageDown);
    EXPECT_EQ(ui.status[1], "Page 2 (1/2) of 3 pages");
    view->togglePreview();
    view->toggleTwoTablesPerPage();
}

// Sixty pages make a load long enough to watch. Each prompter pump processes events, and the page
// count is recorded at the first paint seen after the page list exists. A count of 0 means the
// view painted the first page during measuring, before any page was counted.
TEST_F(TableViewTest, TheFirstPageIsPaintedWhileTheRestLoads) {
    const std::string path = tabFile(20);  // sixty pages
    doc = std::make_unique<CTabvane32Doc>();
    view = std::make_unique<TableView>(*doc);
    view->resize(800, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    int pagesAtFirstPaint = -1;
    const int paintsBefore = view->paints;
    prompter.onPump = [&] {
        QCoreApplication::processEvents();
        if (pagesAtFirstPaint < 0 && view->paints > paintsBefore && doc->pageList)
            pagesAtFirstPaint = doc->pageCount;
    };
    ASSERT_TRUE(doc->OnOpenDocument(path));
    prompter.onPump = nullptr;
    EXPECT_EQ(doc->pageCount, 60);
    // Already while the file was measured, before pass 2 counted a page.
    EXPECT_EQ(pagesAtFirstPaint, 0);
}

}  // namespace

namespace {

TEST_F(TableViewTest, TheFindDialogKeepsItsTextAndCaseForF3) {
    open(tabFile(2));
    // The histories are created before the find dialog path and deleted at the end of the test.
    createHistories();
    // After a dialog search that matches case, F3 and Ctrl+F3 reuse its text and its case setting,
    // moving between the matches on indices 4 and 1.
    view->findFromDialog("Television", true, true);
    EXPECT_EQ(view->currentIndex(), 1);
    EXPECT_TRUE(TableView::lastMatchCase());
    key(Qt::Key_F3);
    EXPECT_EQ(view->currentIndex(), 4);
    key(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(view->currentIndex(), 1);
    int opened = 0;
    // Ctrl+F must call the openFindDialog hook exactly once.
    view->openFindDialog = [&] { ++opened; };
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    deleteHistories();
}

TEST_F(TableViewTest, GotoPageAsksItsDialogAndBeepsOutsideTheDocument) {
    // The fake pops one queued answer per question and returns false once the queue is empty, as a
    // cancel would.
    struct FakeGoto : GotoPageDialog {
        std::vector<int> answers;
        bool askPageNumber(int, bool, int& number) override {
            if (answers.empty()) return false;
            number = answers.front();
            answers.erase(answers.begin());
            return true;
        }
    } dialog;
    dialog.answers = {3, 0, 99};
    open(tabFile(1));
    view->hooks.gotoPage = &dialog;
    const int beeps = prompter.beeps;
    // Page numbers are 1-based, so answer 3 shows index 2. The answers 0 and 99 name no page, so
    // each beeps once and leaves the view on index 2.
    view->target.run(cmd::GotoPage);
    EXPECT_EQ(view->currentIndex(), 2);
    view->target.run(cmd::GotoPage);  // 0 names no page without an Attachments page
    EXPECT_EQ(prompter.beeps, beeps + 1);
    view->target.run(cmd::GotoPage);
    EXPECT_EQ(prompter.beeps, beeps + 2);
    EXPECT_EQ(view->currentIndex(), 2);
}

// Delete on a selected cell range passes the grid itself to deleteElement and clears the view's
// selection.
TEST_F(TableViewTest, DeleteAndBordersGoThroughTheirInterfaces) {
    struct FakeElements : ElementCommands {
        std::vector<ZunaList*> deleted;
        bool deleteElement(ZunaList* e) override {
            deleted.push_back(e);
            return true;
        }
        bool insertPicture(int) override { return false; }
    } elements;
    struct FakeBorders : BordersDialog {
        bool ok = false;
        // The fake fills in the choice even when it returns false. The cancelled run shows the
        // view ignores the choice then: thinLine keeps its old value.
        bool askBorders(BordersChoice& c) override {
            c.borderWord = 3;
            c.thinLine = 100;
            return ok;
        }
    } borders;
    open(tabFile(1));
    view->hooks.elements = &elements;
    view->hooks.borders = &borders;
    ZunaCellArray* g = firstGrid();
    view->selectElement(g, HitState::CellRange, GridSelection{1, 1, 1, 1});
    key(Qt::Key_Delete);
    ASSERT_EQ(elements.deleted.size(), 1u);
    EXPECT_EQ(elements.deleted[0], g);
    EXPECT_EQ(view->selectedItem(), nullptr);
    const int thin = doc->thinLine;
    view->target.run(cmd::FormatBorders);  // cancelled: nothing changes
    EXPECT_EQ(doc->thinLine, thin);
    borders.ok = true;
    // Once accepted, the choice sets the document's thinLine to 100 and border 3 on both the shown
    // page's format and the grid's format.
    view->target.run(cmd::Borders);
    EXPECT_EQ(doc->thinLine, 100);
    EXPECT_EQ(view->shownPage()->format().border, 3);
    EXPECT_EQ(g->format().border, 3);
}

}  // namespace
