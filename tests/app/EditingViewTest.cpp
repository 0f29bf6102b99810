// Mouse editing on the real table view, offscreen, with synthetic mouse
// events: the application is made active first (an inactive program ignores
// the mouse), then elements are selected, moved and resized.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <fstream>

#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/FakeMainFrameUi.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "views/document/EditingTableView.h"

namespace {

std::string sample(const char* name) {
    return std::string(TABVANE_SOURCE_DIR) + "/samples/" + name;
}

struct EditingView : ::testing::Test {
    ScriptedPrompter prompter;
    FakeMainFrameUi ui;
    std::unique_ptr<CTabvane32Doc> doc;
    std::unique_ptr<EditingTableView> view;

    void SetUp() override {
        setPrompter(&prompter);
        setMainFrameUi(&ui);
        doc = std::make_unique<CTabvane32Doc>();
        ASSERT_TRUE(doc->OnOpenDocument(sample("demo.tab")));
        doc->opening = 0;
        view = std::make_unique<EditingTableView>(*doc);
        doc->observers.add(view.get());
        view->resize(900, 1100);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
        view->layoutView();
    }
    void TearDown() override {
        if (view) doc->observers.remove(view.get());
        view.reset();
        doc.reset();
        setMainFrameUi(nullptr);
        setPrompter(nullptr);
    }

    // A free text cell of our own on a page, in twips.
    ZunaCell* addText(ZunaPage* page, ZunaRect r, int type = ZI_TEXT) {
        ZunaCell* c =
            ZunaCell::create(*doc->cellPool, r, *doc->strings, "note", type, nullptr, nullptr);
        if (type == ZI_PICTURE)
            page->addItem(c, 0);  // also on the page's picture list
        else
            page->appendItem(c);
        return c;
    }
    QPoint at(int twipsX, int twipsY) const {
        return {view->geometry.toDeviceX(twipsX), view->geometry.toDeviceY(twipsY)};
    }
    QPoint middleOf(const ZunaList* e) const {
        return at((e->rect.left + e->rect.right) / 2, (e->rect.top + e->rect.bottom) / 2);
    }
    // Hover, press, move through the points, release: as a hand would.
    void drag(QPoint from, std::initializer_list<QPoint> path) {
        QTest::mouseMove(view.get(), from);
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
        QPoint last = from;
        for (QPoint p : path) {
            QTest::mouseMove(view.get(), p);
            last = p;
        }
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, last);
    }
    void click(QPoint p) { drag(p, {}); }
};

}  // namespace

TEST_F(EditingView, AClickSelectsAndADragMovesSnappedAndInsideTheContent) {
    ZunaCell* c = addText(view->shownPage(), {3000, 3000, 5000, 3600});
    click(middleOf(c));
    ASSERT_EQ(view->selectedItem(), c);
    EXPECT_EQ(ui.fontName, "Arial");  // the boxes follow the selection
    EXPECT_TRUE(ui.fontSizeValid);
    EXPECT_FALSE(doc->IsModified());

    // A few twips: the same grid point, nothing moves.
    const QPoint mid = middleOf(c);
    drag(mid, {mid + QPoint(0, 0)});
    EXPECT_EQ(c->rect, (ZunaRect{3000, 3000, 5000, 3600}));

    // A real move lands on the 45-twip grid.
    drag(mid, {mid + QPoint(40, 30)});
    EXPECT_NE(c->rect.left, 3000);
    EXPECT_EQ(c->rect.width(), 2000);
    EXPECT_EQ(c->rect.height(), 600);
    EXPECT_TRUE(doc->IsModified());

    // Far right: it stops with its right edge on the content's right edge.
    drag(middleOf(c), {QPoint(view->width() * 6, middleOf(c).y())});
    EXPECT_EQ(c->rect.right, doc->printArea.right);
}

TEST_F(EditingView, TheRightEdgeStopsAtTheMinimumWidth) {
    ZunaCell* c = addText(view->shownPage(), {3000, 5000, 6000, 5600});
    click(middleOf(c));
    ASSERT_EQ(view->selectedItem(), c);
    const QPoint edge = at(c->rect.right, (c->rect.top + c->rect.bottom) / 2);
    QTest::mouseMove(view.get(), edge);
    EXPECT_EQ(view->editor().dragMode(), paint::DragRight);
    drag(edge, {edge - QPoint(50, 0), QPoint(5, edge.y())});
    EXPECT_EQ(c->rect.left, 3000);
    EXPECT_EQ(c->rect.width(), 90);
}

TEST_F(EditingView, ATemplatePictureTakesItsPlaceAtTheReleaseAndItsCopiesFollow) {
    ASSERT_GE(doc->pageListSize(), 2);
    ZunaCell* pic = addText(doc->pageAt(0), {3000, 7000, 4500, 8000}, ZI_PICTURE);
    ZunaCell* copy = addText(doc->pageAt(1), {3000, 7000, 4500, 8000}, ZI_PICTURE);
    for (ZunaCell* p : {pic, copy}) {
        p->setText("logo.bmp", *doc->strings);
        p->addFlags(ElementFlag::PictureOnAllPages);
    }
    view->gotoPage(0);
    click(middleOf(pic));
    ASSERT_EQ(view->selectedItem(), pic);
    const QPoint mid = middleOf(pic);
    QTest::mouseMove(view.get(), mid);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, mid);
    QTest::mouseMove(view.get(), mid + QPoint(60, 40));
    // While dragging only the band moves.
    EXPECT_FALSE(view->band().isNull());
    EXPECT_EQ(pic->rect.left, 3000);
    const QImage shot = view->grab().toImage();
    shot.save(artefactPath("editing-band.png"));
    // The dotted band is drawn over the page where the picture will go.
    const QRect band = view->band();
    int dark = 0;
    for (int x = band.left(); x <= band.right(); ++x)
        if (qGray(shot.pixel(x, band.top())) < 64) ++dark;
    EXPECT_GT(dark, band.width() / 4);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, mid + QPoint(60, 40));
    EXPECT_TRUE(view->band().isNull());
    EXPECT_NE(pic->rect.left, 3000);
    EXPECT_EQ(copy->rect, pic->rect);  // kept in step at once, not at its next repaint
}
