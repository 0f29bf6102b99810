// One document in two windows (Window > New Window), side by side: what is
// done in one window the other shows at once, without being activated. A
// picture dragged with the mouse in one is drawn at its new place in the
// other, read from what the screen shows (nothing is drawn again for the
// test); the first attachment, added in one, leaves the other's contents
// pane marking the page its own view shows.

#include <gtest/gtest.h>

#include <QScreen>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "tests/app/PictureWindowsSupport.h"
#include "views/contents/ContentsView.h"

namespace {

class DocumentWindows : public PictureWindows {
protected:
    ChildFrame* frame(std::size_t index) { return app->documents().back()->frames.at(index); }
    // The document's two windows beside each other (Window > Tile Vertically).
    void sideBySide() {
        app->runCommand(cmd::WindowTileVert);
        settle();
    }
    // What the screen shows of the view: the main window as it was last
    // painted, cut to the view.
    QImage onScreen(TableView* view) {
        MainFrame* main = app->mainFrame();
        const QImage shot = main->screen()->grabWindow(main->winId()).toImage();
        return shot.copy(QRect(view->mapTo(main, QPoint(0, 0)), view->size()));
    }
    static QRect deviceOf(TableView* view, ZunaList* element) {
        ZunaPage* page = view->shownPage();
        platform::Rect d;
        const platform::Point origin{page->rect.left, page->rect.top};
        element->deviceRect(view, d, &origin);
        return QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1));
    }
    // The share of the area's pixels that are the picture's red.
    static double redShare(const QImage& image, const QRect& area) {
        int red = 0, all = 0;
        const QRect inside = area.adjusted(3, 3, -3, -3).intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
                ++all;
            }
        return all ? static_cast<double>(red) / all : 0.0;
    }
};

}  // namespace

// The picture is dragged down in the active window; the other window, left
// inactive, shows it at its new place and no longer at its old one.
TEST_F(DocumentWindows, APictureDraggedInOneWindowMovesInTheOther) {
    TableView* first = start();
    ASSERT_NE(first, nullptr);
    insertPicture(false);
    ZunaList* placed = elementsOf(first->shownPage(), ZI_PICTURE).front();
    TableView* second = newWindow();
    sideBySide();
    ASSERT_EQ(second->shownPage(), first->shownPage());
    ASSERT_EQ(app->mainFrame()->area()->activeSubWindow(), frame(1));
    const QRect before = deviceOf(first, placed);
    ASSERT_GT(redShare(onScreen(first), before), 0.9) << "the picture is not in view";

    clickOn(second, placed);
    ASSERT_EQ(second->selectedItem(), placed);
    const std::optional<QPoint> from = pointOn(second, placed);
    ASSERT_TRUE(from);
    const int by = deviceOf(second, placed).height() / 2;
    QTest::mousePress(second, Qt::LeftButton, {}, *from);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(second, *from + QPoint(0, by * step / 4));
        settle();  // the windows are drawn as the hand moves
    }
    QTest::mouseRelease(second, Qt::LeftButton, {}, *from + QPoint(0, by));
    settle();

    EXPECT_EQ(app->mainFrame()->area()->activeSubWindow(), frame(1));
    const QRect after = deviceOf(first, placed);
    // The strip of the old place that the new one does not cover.
    const QRect left(before.topLeft(), QPoint(before.right(), after.top() - 1));
    ASSERT_GE(left.height(), 20) << "the picture did not move far enough";
    const QImage shown = onScreen(first);
    shown.save(QString::fromStdString(folder.file("other-window.png")));
    EXPECT_GT(redShare(shown, after), 0.9);
    EXPECT_LT(redShare(shown, left), 0.1);
}

// The other window shows table 2 when the first attachment is added in the
// active one: its view keeps table 2, now one further down the page list,
// and its contents pane marks that page, not the entry that took its row.
TEST_F(DocumentWindows, EachContentsPaneMarksItsOwnViewsPageWhenAttachmentsBegin) {
    TableView* first = start();
    ASSERT_NE(first, nullptr);
    TableView* second = newWindow();
    sideBySide();
    first->gotoPage(1);
    settle();
    ZunaPage* table2 = first->shownPage();
    ASSERT_EQ(app->mainFrame()->area()->activeSubWindow(), frame(1));

    {
        AttachmentAnswered answered(folder.write("figures.xls", "data"));
        app->runCommand(cmd::AddAttachment);
        settle();
    }
    ASSERT_NE(doc().hasAttachments, 0);
    EXPECT_EQ(first->shownPage(), table2);
    EXPECT_EQ(first->currentIndex(), 2);
    EXPECT_EQ(second->currentIndex(), 0);  // the window that added it shows its row
    for (std::size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        ContentsView* pane = frame(i)->contentsPane();
        ASSERT_NE(pane, nullptr);
        ContentsGrid& grid = pane->grid();
        EXPECT_EQ(grid.listIndexOfRow(grid.currentRow), frame(i)->tableView()->currentIndex());
    }
}
