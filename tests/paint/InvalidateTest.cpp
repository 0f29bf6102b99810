// Repaint areas: a cell's rectangle with the 80-twip margin, a grid's
// selected range with the stub texts running over their neighbours, whether
// the paper may be left out, and a template picture taking its copies along.

#include <gtest/gtest.h>

#include "engine/paint/Invalidate.h"
#include "tests/paint/PaintFixture.h"

namespace {

// Records each invalidated rectangle instead of repainting. It also lets a test choose the page
// that heads the page list.
class RepaintView : public ModelPaintView {
public:
    void invalidateRect(const platform::Rect& r, bool) override { invalidated.push_back(r); }
    ZunaPage* firstPage() const override { return head; }
    std::vector<platform::Rect> invalidated;
    ZunaPage* head = nullptr;
};

struct InvalidateTest : PaintFixture {
    // Copying the fixture's geometry makes rv map twips to pixels the same way the fixture view
    // does.
    InvalidateTest() {
        rv.geometry = view.geometry;
        rv.hit.client = {0, 0, 5000, 5000};
    }
    RepaintView rv;
};

TEST_F(InvalidateTest, ACellRepaintsItsRectangleWithTheMargin) {
    ZunaCell* c = cell({100, 200, 300, 400}, "x");
    rv.skipPaper = true;
    const platform::Point origin{1000, 1000};
    c->invalidate(&rv, &origin);
    ASSERT_EQ(rv.invalidated.size(), 1u);
    // Each side is offset by the origin and widened by 80 twips: 1000 + 100 - 80 = 1020, 1000 +
    // 200 - 80 = 1120, 1000 + 300 + 80 = 1380 and 1000 + 400 + 80 = 1480.
    EXPECT_EQ(rv.invalidated[0], (platform::Rect{1020, 1120, 1380, 1480}));
    EXPECT_FALSE(rv.skipPaper);
}

TEST_F(InvalidateTest, AGridRepaintsItsRangeAndTheStubTextRunningOn) {
    ZunaCellArray* g = grid({1000, 1000, 1400, 1300}, 3, 4);
    g->cell(1, 0)->addFlags(ElementFlag::LongLeftStub);
    g->cell(1, 1)->addFlags(ElementFlag::LongLeftSpan);
    // Column 0 of row 1 only, which is the cell marked as the long stub.
    rv.selection = GridSelection{0, 1, 0, 1};
    g->invalidate(&rv, nullptr);
    ASSERT_EQ(rv.invalidated.size(), 1u);
    // Cell (1, 0) and the first cell it does not cover, (1, 2), widened.
    EXPECT_EQ(rv.invalidated[0], (platform::Rect{1000 - 80, 1100 - 80, 1300 + 80, 1200 + 80}));
}

TEST_F(InvalidateTest, ThePaperMayStayOutOnlyUnderBackgrounds) {
    ZunaCellArray* g = grid({0, 0, 200, 100}, 1, 2);
    // Columns 0 to 1 of row 0, which is the whole 1 x 2 grid.
    rv.selection = GridSelection{0, 0, 1, 0};
    rv.skipPaper = true;
    g->invalidate(&rv, nullptr);
    EXPECT_FALSE(rv.skipPaper);
    for (int c = 0; c < 2; ++c)
        g->cell(0, c)->editFormat().backColour.setRgb(platform::rgb(255, 0, 0));
    rv.skipPaper = true;
    g->invalidate(&rv, nullptr);
    // With both cells given a background colour, skipPaper is left set.
    EXPECT_TRUE(rv.skipPaper);
    rv.skipPaper = true;
    g->validate(&rv, nullptr);
    EXPECT_TRUE(rv.skipPaper);
    // validate also leaves skipPaper set and records the grid's unwidened rectangle.
    EXPECT_EQ(rv.lastValidated, (platform::Rect{0, 0, 200, 100}));
}

TEST_F(InvalidateTest, AMovedTemplatePictureTakesItsCopiesOnEveryPage) {
    ZunaPage* one = page();
    ZunaPage* two = page();
    one->setNext(two);
    // The copy's name differs from the moved picture's only in letter case. The other picture has
    // the same name but was added with a different second argument. The last picture has a
    // different name.
    ZunaCell* moved = cell({100, 100, 500, 300}, "Logo.BMP", ZI_PICTURE);
    ZunaCell* copy = cell({100, 100, 500, 300}, "logo.bmp", ZI_PICTURE);
    ZunaCell* other = cell({100, 100, 500, 300}, "logo.bmp", ZI_PICTURE);
    ZunaCell* elsewhere = cell({100, 100, 500, 300}, "chart.bmp", ZI_PICTURE);
    one->addItem(moved, 1);
    two->addItem(copy, 1);
    two->addItem(other, 2);
    two->addItem(elsewhere, 1);
    for (ZunaList* e : {(ZunaList*)moved, (ZunaList*)copy, (ZunaList*)other, (ZunaList*)elsewhere})
        owned.erase(std::remove(owned.begin(), owned.end(), e), owned.end());
    moved->addFlags(ElementFlag::PictureOnAllPages);
    moved->rect = {2000, 2000, 2400, 2200};
    rv.head = one;
    const platform::Point origin{0, 0};
    moved->invalidate(&rv, &origin);
    // Only the copy follows the moved picture to its new rectangle.
    EXPECT_EQ(copy->rect, moved->rect);
    EXPECT_EQ(other->rect, (platform::Rect{100, 100, 500, 300}));
    EXPECT_EQ(elsewhere->rect, (platform::Rect{100, 100, 500, 300}));
    one->setNext(nullptr);
}

TEST_F(InvalidateTest, APageRepaintsTheWholeClient) {
    ZunaPage* p = page();
    p->invalidate(&rv, nullptr);
    ASSERT_EQ(rv.invalidated.size(), 1u);
    // A page invalidates the whole client rectangle, {0, 0, 5000, 5000}.
    EXPECT_EQ(rv.invalidated[0], rv.hit.client);
}

}  // namespace
