// Hit tests on a fixture page: one device pixel per twip, no rulers, so the
// points below are page positions. What the tests cover: the codes of free
// elements and grids, selected or not, their edge cases, the stacking order
// and the cursors of the codes.

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

#include "engine/paint/HitTest.h"
#include "engine/paint/Stacking.h"
#include "tests/paint/PaintFixture.h"

using platform::Point;

namespace {

struct HitTestTest : PaintFixture {
    HitTestTest() { view.hit.client = {0, 0, 12000, 16000}; }

    int hitAt(ZunaList* e, int x, int y, ZunaList** found = nullptr, Point origin = {0, 0}) {
        ZunaList* sink = nullptr;
        const Point p{x, y};
        return e->hitTest(&view, &origin, &p, found ? found : &sink);
    }
    void selectWhole(ZunaList* e) {
        view.selected = e;
        view.hit.selectionKind = HitState::WholeElement;
    }
};

TEST_F(HitTestTest, FreeElementEdgesAndHandles) {
    ZunaCell* c = cell({100, 100, 200, 150}, "x");
    // Not selected: inside selects, the right and bottom edge lines miss.
    EXPECT_EQ(hitAt(c, 150, 120), paint::HitSelect);
    EXPECT_EQ(hitAt(c, 200, 120), 0);
    EXPECT_EQ(hitAt(c, 150, 150), 0);
    EXPECT_EQ(view.hit.hitKind, HitState::WholeElement);
    selectWhole(c);
    struct Case {
        int x, y, code;
    } cases[] = {
        {98, 98, paint::HitTopLeft},       {96, 96, 0},  // two pixels outside the corner; four
        {200, 100, paint::HitTopRight},    {100, 150, paint::HitBottomLeft},
        {200, 150, paint::HitBottomRight}, {150, 101, paint::HitTop},
        {150, 150, paint::HitBottom},      {100, 120, paint::HitLeft},
        {200, 120, paint::HitRight},       {150, 120, paint::HitMove},
    };
    for (const Case& k : cases) EXPECT_EQ(hitAt(c, k.x, k.y), k.code) << k.x << "," << k.y;
}

TEST_F(HitTestTest, AnnotationAnchorAndNeverHitTypes) {
    ZunaCell* line = cell({300, 300, 400, 400}, "", ZI_ANNOTATION_LINE);
    ZunaCell* box = cell({500, 500, 700, 600}, "note", ZI_ANNOTATION);
    box->setLink(line);
    EXPECT_EQ(hitAt(line, 350, 350), 0);
    EXPECT_EQ(hitAt(cell({0, 0, 50, 50}, "", ZI_FRAME), 10, 10), 0);
    selectWhole(box);
    EXPECT_EQ(hitAt(box, 301, 302), paint::HitAnchor);
    EXPECT_EQ(hitAt(box, 310, 310), 0);
}

TEST_F(HitTestTest, OutsideTheClientNothingIsHitButTheElementIsFound) {
    ZunaCell* c = cell({100, 100, 200, 150}, "x");
    view.hit.client = {0, 0, 120, 120};
    ZunaList* found = nullptr;
    EXPECT_EQ(hitAt(c, 150, 130, &found), 0);
    EXPECT_EQ(found, c);
}

struct GridHit : HitTestTest {
    GridHit() {
        g = grid({1000, 1000, 1400, 1300}, 3, 4);  // cells 100 x 100
        append(p, g);
    }
    int hitPage(int x, int y) {
        const Point origin{0, 0}, pt{x, y};
        return p->hitTest(&view, &origin, &pt, &view.hit.hotElement);
    }
    ZunaPage* p = page();
    ZunaCellArray* g = nullptr;
};

TEST_F(GridHit, CellsGiveTheirRowAndColumn) {
    EXPECT_EQ(hitPage(1250, 1150), paint::HitCell);
    EXPECT_EQ(view.hit.hotElement, g);
    EXPECT_EQ(view.hit.hitKind, HitState::CellRange);
    EXPECT_EQ(view.hit.hitRow, 1);
    EXPECT_EQ(view.hit.hitColumn, 2);
}

TEST_F(GridHit, MarkedHeadingEdgesSelectColumnsAndRows) {
    for (int c = 0; c < 4; ++c) g->cell(0, c)->addFlags(ElementFlag::LastHeadingLine);
    // The bottom edge of heading cell (0, 2): whole columns from row 1.
    EXPECT_EQ(hitPage(1250, 1100), paint::HitColumns);
    EXPECT_EQ(view.hit.hitColumn, 2);
    EXPECT_EQ(view.hit.hitRow, 1);
    // The right edge of the stub heading: whole rows, from column 1.
    EXPECT_EQ(hitPage(1101, 1050), paint::HitRows);
    EXPECT_EQ(view.hit.hitColumn, 1);
    EXPECT_EQ(view.hit.hitRow, 0);
}

TEST_F(GridHit, SelectedGridInnerBandsMoveExceptWhileResizing) {
    view.selected = g;
    view.hit.selectionKind = HitState::CellRange;
    EXPECT_EQ(hitPage(1200, 1004), paint::HitMove);
    EXPECT_EQ(hitPage(1200, 1001), paint::HitTop);
    EXPECT_EQ(hitPage(998, 998), paint::HitTopLeft);
    view.hit.dragging = true;
    view.hit.dragMode = paint::HitBottomRight;
    EXPECT_EQ(hitPage(1200, 1004), paint::HitCell);
    view.hit.dragMode = paint::HitMove;
    EXPECT_EQ(hitPage(1200, 1004), paint::HitMove);
}

TEST_F(GridHit, TheElementDrawnOnTopIsHitUntilSentToBack) {
    ZunaCell* a = cell({100, 100, 300, 300}, "a");
    ZunaCell* b = cell({200, 200, 400, 400}, "b");
    append(p, a);
    append(p, b);
    EXPECT_EQ(hitPage(250, 250), paint::HitSelect);
    EXPECT_EQ(view.hit.hotElement, b);
    EXPECT_TRUE(paint::sendToBack(*p, b));
    hitPage(250, 250);
    EXPECT_EQ(view.hit.hotElement, a);
    // Already at the end of the list: nothing changes.
    EXPECT_TRUE(paint::bringToFront(*p, b));
    EXPECT_FALSE(paint::bringToFront(*p, b));
}

TEST_F(GridHit, AnAnnotationMovesWithItsLineAndAttachmentsStay) {
    ZunaCell* line = cell({0, 0, 10, 10}, "", ZI_ANNOTATION_LINE);
    ZunaCell* box = cell({20, 20, 90, 60}, "n", ZI_ANNOTATION);
    ZunaCell* file = cell({0, 100, 50, 150}, "f", ZI_ATTACHMENT_FILE);
    box->setLink(line);
    append(p, line);
    append(p, box);
    append(p, file);
    EXPECT_TRUE(paint::bringToFront(*p, box));
    EXPECT_EQ(file->next(), line);
    EXPECT_EQ(line->next(), box);
    EXPECT_EQ(box->next(), nullptr);
    EXPECT_FALSE(paint::sendToBack(*p, file));
    EXPECT_FALSE(paint::bringToFront(*p, file));
}

TEST_F(GridHit, ARangeReachingPastTheGridSelectsToItsEnd) {
    view.selected = g;
    view.selection = GridSelection{1, 1, 3, 100000};
    EXPECT_TRUE(view.isInSelection(g->cell(2, 1)));
    EXPECT_FALSE(view.isInSelection(g->cell(0, 1)));
}

// A page holding two groups (a link word with 0x8000 and the 0x4000 members
// after it) around a lone element and a stray member after it.
struct GroupHit : HitTestTest {
    GroupHit() {
        const struct {
            const char* name;
            std::int32_t word;
        } items[] = {{"a", 0x8000 | 3}, {"b", 0x4000 | 3}, {"c", 0x4000 | 3}, {"d", 0},
                     {"s", 0x4000},     {"e", 0x8000 | 2}, {"f", 0x4000 | 2}};
        int y = 2000;
        for (const auto& item : items) {
            ZunaCell* c = cell({2000, y, 4000, y + 200}, item.name);
            c->indentWord = item.word;
            append(p, c);
            named[item.name[0]] = c;
            y += 200;
        }
    }
    std::string order() const {
        std::string s;
        for (ZunaList* e = p->items(); e; e = e->next()) s += e->textOrEmpty();
        return s;
    }
    int hitPage(int x, int y) {
        const Point origin{0, 0}, pt{x, y};
        return p->hitTest(&view, &origin, &pt, &view.hit.hotElement);
    }
    ZunaPage* p = page();
    std::map<char, ZunaCell*> named;
};

TEST_F(GroupHit, AGroupChangesItsPlaceInTheStackWhole) {
    EXPECT_EQ(named['b']->linkFlags(), 0x4003);
    struct Case {
        bool toFront;
        char element;
        const char* order;  // afterwards; "" when nothing changed
    } cases[] = {
        {true, 'b', "dsefabc"},  // a member brings its whole group
        {true, 'a', "dsefabc"},
        {false, 'f', "efabcds"},  // the last member sends its group back
        {true, 'd', "abcsefd"},
        {true, 's', "abcdefs"},  // a member without a group start moves alone
        {true, 'e', ""},         // the group already ends the list
        {false, 'b', ""},        // the group already heads it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(1, k.element));
        // A fresh order for every case.
        ZunaList* list[] = {named['a'], named['b'], named['c'], named['d'],
                            named['s'], named['e'], named['f']};
        p->setItems(list[0]);
        for (std::size_t i = 0; i + 1 < std::size(list); ++i) list[i]->setNext(list[i + 1]);
        list[std::size(list) - 1]->setNext(nullptr);
        ZunaCell* e = named[k.element];
        const bool changed = k.toFront ? paint::bringToFront(*p, e) : paint::sendToBack(*p, e);
        EXPECT_EQ(changed, *k.order != 0);
        if (changed) {
            EXPECT_EQ(order(), k.order);
        }
    }
}

TEST_F(GroupHit, OverAnotherMemberOfTheSelectedGroupThePointerMovesIt) {
    selectWhole(named['b']);
    EXPECT_EQ(hitPage(3000, 2100), paint::HitMove);  // over a
    EXPECT_EQ(view.hit.hotElement, named['b']);
    EXPECT_EQ(hitPage(3000, 2500), paint::HitMove);  // over c
    EXPECT_EQ(view.hit.hotElement, named['b']);
    EXPECT_EQ(hitPage(3000, 2700), paint::HitSelect);  // d moves alone
    EXPECT_EQ(view.hit.hotElement, named['d']);
    EXPECT_EQ(hitPage(3000, 2900), paint::HitSelect);  // so does the stray member
    EXPECT_EQ(hitPage(3000, 3100), paint::HitSelect);  // e belongs to another group
    selectWhole(named['d']);
    EXPECT_EQ(hitPage(3000, 2100), paint::HitSelect);
}

TEST(HitCursors, EachCodeHasItsCursor) {
    const int expected[][2] = {{0, 0},    {1, 140},  {2, 140},  {3, 141},  {4, 141},  {5, 142},
                               {6, 143},  {7, 142},  {8, 143},  {9, 144},  {10, 145}, {11, 144},
                               {12, 146}, {14, 147}, {18, 148}, {19, 149}, {20, 150}, {21, 0}};
    for (const auto& e : expected) EXPECT_EQ(paint::cursorForHit(e[0]), e[1]) << e[0];
}

}  // namespace
