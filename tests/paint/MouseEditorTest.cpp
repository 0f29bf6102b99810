#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/paint/DragGeometry.h"
#include "engine/paint/MouseEditor.h"
#include "tests/paint/PaintFixture.h"

using namespace paint;
using platform::Rect;

// ---- the pure arithmetic -----------------------------------------------------

TEST(DragGeometry, SnapsToTheNearestGridLineTruncatingTowardZero) {
    struct Case {
        int twips, snapped;
    } cases[] = {{0, 0}, {22, 0}, {23, 45}, {67, 45}, {68, 90}, {1000, 990}, {-30, 0}, {-70, -45}};
    for (const Case& c : cases) EXPECT_EQ(snapTwips(c.twips), c.snapped) << c.twips;
}

TEST(DragGeometry, LimitsRaiseTheBottomExceptForPicturesWhileTheOffsetIsOn) {
    const Rect content{720, 720, 11000, 15000};
    EXPECT_EQ(dragLimits(content, 300, false, false).bottom, 14700);
    EXPECT_EQ(dragLimits(content, 300, true, false).bottom, 14700);
    EXPECT_EQ(dragLimits(content, 300, false, true).bottom, 14700);
    EXPECT_EQ(dragLimits(content, 300, true, true).bottom, 15000);
}

TEST(DragGeometry, ResizeAndMoveStopAtMinimumSizeAndLimits) {
    const Rect p{720, 720, 11000, 15000};
    const Rect s{2000, 2000, 6000, 4000};
    struct Case {
        const char* name;
        int code, sx, sy, min;
        Rect expected;
    } cases[] = {
        {"right edge left to the grid minimum", DragRight, 1000, 0, 1440, {2000, 2000, 3440, 4000}},
        {"right edge left to the cell minimum", DragRight, 1000, 0, 90, {2000, 2000, 2090, 4000}},
        {"right edge past the content", DragRight, 20000, 0, 90, {2000, 2000, 11000, 4000}},
        {"left edge past the content", DragLeft, 0, 0, 90, {720, 2000, 6000, 4000}},
        {"top right corner up past the top", DragTopRight, 7000, 0, 90, {2000, 720, 7000, 4000}},
        {"bottom left corner", DragBottomLeft, 2450, 20000, 90, {2450, 2000, 6000, 15000}},
        {"top edge below the bottom", DragTop, 0, 9000, 90, {2000, 3910, 6000, 4000}},
        {"move far right", DragMove, 30000, 2000, 0, {7000, 2000, 11000, 4000}},
        {"move far up and left", DragMove, -5000, -5000, 0, {720, 720, 4720, 2720}},
        {"a selection click changes nothing", DragSelect, 9000, 9000, 0, s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draggedRect(c.code, s, p, c.sx, c.sy, 0, 0, c.min), c.expected) << c.name;
    // Wider and taller than the limits: it stays on their left and top
    // wherever it is dragged (before, 1,280 twips before the page).
    const Rect wide{720, 720, 13000, 17000};
    for (const int sx : {-5000, 3000, 30000})
        EXPECT_EQ(draggedRect(DragMove, wide, p, sx, sx, 0, 0, 0), wide) << sx;
}

TEST(DragGeometry, AnnotationLineEndsOnTheBoxCornerNearestItsAnchor) {
    const Rect box{2000, 2000, 4000, 3000};
    struct Case {
        platform::Point anchor;
        Rect line;
    } cases[] = {
        {{1000, 1000}, {1000, 1000, 2000, 2000}},  // above left: top left
        {{5000, 1000}, {5000, 1000, 4000, 2000}},  // above right: top right
        {{5000, 4000}, {5000, 4000, 4000, 3000}},  // below right: bottom right
        {{1000, 4000}, {1000, 4000, 2000, 3000}},  // below left: bottom left
        {{3000, 2500}, {3000, 2500, 4000, 3000}},  // equally near: right and bottom
    };
    for (const auto& c : cases) EXPECT_EQ(annotationLineTo(box, c.anchor), c.line);
    EXPECT_EQ(clampedAnchor({720, 720, 11000, 15000}, -100, 20000), (platform::Point{720, 15000}));
}

TEST(DragGeometry, RangesOrderAnchorAndHitAndKeepOffTheHeadings) {
    // Row 2 column 3 to row 5 column 1: columns 1-3 of rows 2-5.
    GridSelection g = draggedRange(DragCells, {3, 2}, {1, 5}, 0, 9000, 4000);
    EXPECT_EQ(g.firstColumn, 1);
    EXPECT_EQ(g.firstRow, 2);
    EXPECT_EQ(g.lastColumn, 3);
    EXPECT_EQ(g.lastRow, 5);
    // Columns never take the row headings and run to the end.
    g = draggedRange(DragColumns, {2, 3}, {0, 3}, 3, 9000, 4000);
    EXPECT_EQ(g.firstColumn, 1);
    EXPECT_EQ(g.lastColumn, 2);
    EXPECT_EQ(g.firstRow, 3);
    EXPECT_EQ(g.lastRow, 3999);
    // Rows start at column 1, reach the last column, never above the start row.
    g = draggedRange(DragRows, {1, 1}, {1, 6}, 3, 9000, 4000);
    EXPECT_EQ(g.firstColumn, 1);
    EXPECT_EQ(g.lastColumn, 8999);
    EXPECT_EQ(g.firstRow, 3);
    EXPECT_EQ(g.lastRow, 6);
}

TEST(DragGeometry, ScrollDirectionOutsideTheClientArea) {
    const Rect client{0, 0, 800, 600};
    EXPECT_EQ(scrollDirection(10, 300, client, 19, 19), ScrollLeft);
    EXPECT_EQ(scrollDirection(300, 5, client, 19, 19), ScrollUp);
    EXPECT_EQ(scrollDirection(900, 300, client, 19, 19), ScrollRight);
    EXPECT_EQ(scrollDirection(300, 700, client, 19, 19), ScrollDown);
    EXPECT_EQ(scrollDirection(300, 300, client, 19, 19), ScrollNone);
}

// ---- the state machine on a fake view ---------------------------------------

namespace {

// A view whose pixels are twips, whose hit test answers from a script of
// rectangles, and which writes down what it is told.
struct FakeEditHost : MouseEditHost {
    struct Spot {
        Rect area;
        int code;
        ZunaList* element;
        int column = 0, row = 0;
    };
    std::vector<Spot> spots;
    ModelPaintView view;
    bool busy = false, preview = false, active = true;
    Rect content{720, 720, 11000, 15000};
    int bottomOffset = 0;
    bool bottomOn = false;
    int cursor = -1;
    bool grabbed = false;
    int modified = 0, committed = 0, invalidations = 0, cleared = 0, moved = 0;
    std::vector<Rect> bands;
    bool bandVisible = false;

    FakeEditHost() {
        view.geometry.unitsX = view.geometry.unitsY = 1000;
        view.geometry.offsetX = view.geometry.offsetY = 0;
        view.geometry.rulerWidth = view.geometry.rulerHeight = 0;
    }
    bool documentBusy() const override { return busy; }
    bool printPreview() const override { return preview; }
    bool applicationActive() const override { return active; }
    PaintView& paintView() override { return view; }
    int hitTestPage(int x, int y) override {
        // The first spot holding the point; a spot of the selection wins.
        for (const Spot& s : spots)
            if (x >= s.area.left && x < s.area.right && y >= s.area.top && y < s.area.bottom) {
                view.hit.hotElement = s.element;
                view.hit.hitColumn = s.column;
                view.hit.hitRow = s.row;
                view.hit.hitKind = s.element ? s.element->type : 0;
                return s.element == view.selected && s.code == DragSelect ? DragMove : s.code;
            }
        return DragNone;
    }
    Rect clientRect() const override { return {0, 0, 12000, 16000}; }
    Rect contentRect() const override { return content; }
    int bottomLineOffset() const override { return bottomOffset; }
    bool bottomLineOn() const override { return bottomOn; }
    void setHitCursor(int code) override { cursor = code; }
    void grabMouse(bool on) override { grabbed = on; }
    void takeFocus() override {}
    void showBand(bool shown, const Rect& device) override {
        bandVisible = shown;
        if (shown) bands.push_back(device);
    }
    Rect elementDeviceRect(ZunaList* e) override { return e->rect; }
    void invalidateElement(ZunaList*) override { ++invalidations; }
    void invalidateDevice(const Rect&) override { ++invalidations; }
    void invalidateClient() override { ++invalidations; }
    void updateWindow() override {}
    void setSkipPaper(bool) override {}
    void clearSelection() override {
        ++cleared;
        view.selected = nullptr;
    }
    void refreshSelectionUi() override {}
    void refreshStatus() override {}
    void bringToFront(ZunaList*) override {}
    void setModified() override { ++modified; }
    void elementsMoved() override { ++moved; }
    void pictureCommitted(ZunaList*) override { ++committed; }
    ZunaPage* editedPage() override { return page; }
    ZunaPage* page = nullptr;
};

struct MouseEditorTest : PaintFixture {
    FakeEditHost host;
    MouseEditor editor{host};

    // Hover, press, drag through the points, release.
    void drag(int x0, int y0, std::initializer_list<platform::Point> path) {
        editor.mouseMove(x0, y0);
        editor.leftButtonDown(x0, y0);
        platform::Point last{x0, y0};
        for (platform::Point p : path) {
            editor.mouseMove(p.x, p.y);
            last = p;
        }
        editor.leftButtonUp(last.x, last.y);
    }
    // Selects an element by clicking its middle.
    void select(ZunaList* e) {
        const int x = (e->rect.left + e->rect.right) / 2, y = (e->rect.top + e->rect.bottom) / 2;
        drag(x, y, {});
    }
    void addElementSpots(ZunaList* e) {
        // Handles 100 twips wide along the right edge and the top right corner.
        const Rect r = e->rect;
        host.spots.push_back({{r.right - 100, r.top, r.right + 100, r.top + 100}, DragTopRight, e});
        host.spots.push_back({{r.right - 100, r.top, r.right + 100, r.bottom}, DragRight, e});
        host.spots.push_back({r, DragSelect, e});
    }
};

}  // namespace

TEST_F(MouseEditorTest, AClickSelectsThenTheNextPressMovesSnappedWithinTheContent) {
    ZunaCell* c = cell({2000, 2000, 4000, 3000}, "text");
    addElementSpots(c);
    select(c);
    EXPECT_EQ(host.view.selected, c);
    EXPECT_EQ(editor.dragMode(), DragMove);  // the pointer offers to move it
    EXPECT_EQ(c->rect, (Rect{2000, 2000, 4000, 3000}));

    // 10 twips away: the same grid point, nothing changes.
    drag(3000, 2500, {{3010, 2505}});
    EXPECT_EQ(c->rect, (Rect{2000, 2000, 4000, 3000}));
    EXPECT_EQ(host.modified, 0);
    EXPECT_EQ(host.moved, 0);

    // The spots still describe the old place; the drag follows the pointer,
    // and every window of the document is told at each step.
    drag(3000, 2500, {{3500, 2700}});
    EXPECT_EQ(c->rect, (Rect{2495, 2180, 4495, 3180}));  // offsets from the snapped press
    EXPECT_GE(host.modified, 1);
    EXPECT_EQ(host.moved, 1);

    // Far right: the right edge rests on the content's right edge.
    host.spots.clear();
    addElementSpots(c);
    drag(3500, 2700, {{30000, 2700}});
    EXPECT_EQ(c->rect.right, 11000);
    EXPECT_EQ(c->rect.width(), 2000);
}

TEST_F(MouseEditorTest, ResizeStopsAtMinimumSizesAndTheContentTop) {
    ZunaCellArray* g = grid({2000, 2000, 8000, 6000}, 3, 3);
    ZunaCell* c = cell({2000, 7000, 4000, 8000}, "text");
    for (ZunaList* e : {static_cast<ZunaList*>(g), static_cast<ZunaList*>(c)}) {
        host.spots.clear();
        addElementSpots(e);
        select(e);
        const Rect r = e->rect;
        drag(r.right, (r.top + r.bottom) / 2, {{r.right - 100, 4000}, {0, 4000}});
        EXPECT_EQ(e->rect.width(), e == g ? 1440 : 90);
        // The top right corner dragged far up stops at the content's top.
        host.spots.clear();
        addElementSpots(e);
        drag(e->rect.right, e->rect.top, {{e->rect.right + 500, -3000}});
        EXPECT_EQ(e->rect.top, 720);
    }
}

TEST_F(MouseEditorTest, NothingHappensWhileInactiveBusyOrInPreview) {
    ZunaCell* c = cell({2000, 2000, 4000, 3000}, "text");
    addElementSpots(c);
    struct Case {
        bool active, busy, preview;
    } cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
    for (const Case& k : cases) {
        host.active = k.active;
        host.busy = k.busy;
        host.preview = k.preview;
        MouseEditor fresh(host);
        fresh.mouseMove(3000, 2500);
        fresh.leftButtonDown(3000, 2500);
        fresh.mouseMove(5000, 5000);
        fresh.leftButtonUp(5000, 5000);
        EXPECT_EQ(host.view.selected, nullptr);
        EXPECT_EQ(c->rect, (Rect{2000, 2000, 4000, 3000}));
        EXPECT_FALSE(host.grabbed);
    }
}

TEST_F(MouseEditorTest, HoverCapturesOnlyOverAHandleAndReleasesBeside) {
    ZunaCell* c = cell({2000, 2000, 4000, 3000}, "text");
    addElementSpots(c);
    editor.mouseMove(3000, 2500);
    EXPECT_TRUE(host.grabbed);
    EXPECT_EQ(host.cursor, DragSelect);
    host.spots.push_back({{0, 0, 12000, 16000}, DragNone, c});  // the page around it
    editor.mouseMove(9000, 9000);
    EXPECT_FALSE(host.grabbed);
    EXPECT_EQ(host.cursor, 0);
}

// A window opened under a pointer at rest gets a press with no move to its
// point: none at all, or the last one elsewhere. The press goes by what lies
// under it.
TEST_F(MouseEditorTest, APressGoesByWhatLiesUnderItWithoutAMoveThere) {
    ZunaCell* c = cell({2000, 2000, 4000, 3000}, "text");
    addElementSpots(c);
    host.spots.push_back({{0, 0, 12000, 16000}, DragNone, c});  // the page around it
    editor.leftButtonDown(3000, 2500);
    editor.leftButtonUp(3000, 2500);
    EXPECT_EQ(host.view.selected, c);

    // Back on the element before the press, which lands beside it: the
    // press beside every element drops the selection.
    editor.mouseMove(3000, 2500);
    editor.leftButtonDown(9000, 9000);
    editor.leftButtonUp(9000, 9000);
    EXPECT_EQ(host.view.selected, nullptr);

    editor.mouseMove(9000, 9000);  // beside it: nothing captured
    editor.leftButtonDown(3000, 2500);
    editor.leftButtonUp(3000, 2500);
    EXPECT_EQ(host.view.selected, c);

    // The elements forgotten (the whole document changed) while the pointer
    // rests on the cell: a press there finds the cell again.
    host.clearSelection();
    editor.mouseMove(3000, 2500);
    editor.forgetElements();
    editor.leftButtonDown(3000, 2500);
    editor.leftButtonUp(3000, 2500);
    EXPECT_EQ(host.view.selected, c);

    // While the program is not active the press still only activates it.
    host.clearSelection();
    host.active = false;
    MouseEditor inactive(host);
    inactive.leftButtonDown(3000, 2500);
    inactive.leftButtonUp(3000, 2500);
    EXPECT_EQ(host.view.selected, nullptr);
}

TEST_F(MouseEditorTest, AttachmentCellsAreSelectedButNeverMoved) {
    ZunaCell* a = cell({2000, 2000, 4000, 3000}, "file.pdf", ZI_ATTACHMENT_FILE);
    addElementSpots(a);
    select(a);
    EXPECT_EQ(host.view.selected, a);
    drag(3000, 2500, {{6000, 6000}});
    EXPECT_EQ(a->rect, (Rect{2000, 2000, 4000, 3000}));
    EXPECT_EQ(host.modified, 0);
}

TEST_F(MouseEditorTest, AnnotationBoxDragsAsABandWithItsLineOnTheNearestCorner) {
    ZunaCell* box = cell({4000, 4000, 6000, 5000}, "note", ZI_ANNOTATION);
    ZunaCell* line = cell({9000, 1000, 4000, 4000}, nullptr, ZI_ANNOTATION_LINE);
    box->setLink(line);
    addElementSpots(box);
    select(box);
    editor.mouseMove(5000, 4500);
    editor.leftButtonDown(5000, 4500);
    editor.mouseMove(5900, 4500);  // 900 right
    // The box waits for the release; the band and the line's end follow now.
    EXPECT_EQ(box->rect, (Rect{4000, 4000, 6000, 5000}));
    EXPECT_TRUE(host.bandVisible);
    EXPECT_EQ(host.bands.back(), (Rect{4900, 4000, 6900, 5000}));
    EXPECT_EQ(line->rect, (Rect{9000, 1000, 6900, 4000}));
    // Dragged below and left of the anchor: the line ends on the top right.
    editor.mouseMove(2000, 9000);
    EXPECT_EQ(line->rect.right, host.bands.back().right);
    EXPECT_EQ(line->rect.bottom, host.bands.back().top);
    editor.leftButtonUp(2000, 9000);
    EXPECT_FALSE(host.bandVisible);
    EXPECT_EQ(box->rect, host.bands.back());
    EXPECT_EQ(host.committed, 0);  // only pictures have copies to keep in step
}

TEST_F(MouseEditorTest, DraggingTheAnchorMovesOnlyTheLineStart) {
    ZunaCell* box = cell({4000, 4000, 6000, 5000}, "note", ZI_ANNOTATION);
    ZunaCell* line = cell({1000, 1000, 4000, 4000}, nullptr, ZI_ANNOTATION_LINE);
    box->setLink(line);
    addElementSpots(box);
    select(box);
    host.spots.insert(host.spots.begin(), {{950, 950, 1050, 1050}, DragAnchor, box});
    drag(1000, 1000, {{-500, 2000}});
    EXPECT_EQ(line->rect.left, 720);  // kept inside the content
    EXPECT_EQ(line->rect.top, 1980);
    EXPECT_EQ(box->rect, (Rect{4000, 4000, 6000, 5000}));
    EXPECT_EQ(line->rect.right, 4000);
    EXPECT_EQ(line->rect.bottom, 4000);
}

TEST_F(MouseEditorTest, APictureTakesItsBandAtTheReleaseAndItsCopiesAreTold) {
    ZunaCell* pic = cell({2000, 2000, 4000, 3000}, "logo.bmp", ZI_PICTURE);
    pic->addFlags(ElementFlag::PictureOnAllPages);
    host.bottomOffset = 500;
    host.bottomOn = true;
    addElementSpots(pic);
    select(pic);
    editor.mouseMove(3000, 2500);
    editor.leftButtonDown(3000, 2500);
    editor.mouseMove(3000, 30000);
    EXPECT_EQ(host.moved, 0);  // only the band moved yet
    editor.leftButtonUp(3000, 30000);
    // The offset's switch lets a picture go down to the content's bottom.
    EXPECT_EQ(pic->rect.bottom, 15000);
    EXPECT_EQ(host.committed, 1);
    // Every window of the document is told that it moved.
    EXPECT_EQ(host.moved, 1);
}

TEST_F(MouseEditorTest, DraggingAcrossAGridSelectsOrderedRanges) {
    ZunaCellArray* g = grid({1000, 1000, 9000, 7000}, 6, 4);
    // The grid's cells by row and column, 2000 x 1000 twips each.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c)
            host.spots.push_back(
                {{1000 + 2000 * c, 1000 + 1000 * r, 3000 + 2000 * c, 2000 + 1000 * r},
                 DragCells,
                 g,
                 c,
                 r});
    auto at = [](int c, int r) { return platform::Point{2000 + 2000 * c, 1500 + 1000 * r}; };
    editor.mouseMove(at(3, 2).x, at(3, 2).y);
    editor.leftButtonDown(at(3, 2).x, at(3, 2).y);
    editor.mouseMove(at(1, 5).x, at(1, 5).y);
    editor.leftButtonUp(at(1, 5).x, at(1, 5).y);
    EXPECT_EQ(host.view.selected, g);
    EXPECT_EQ(host.view.selection.firstColumn, 1);
    EXPECT_EQ(host.view.selection.lastColumn, 3);
    EXPECT_EQ(host.view.selection.firstRow, 2);
    EXPECT_EQ(host.view.selection.lastRow, 5);
    EXPECT_EQ(g->rect, (Rect{1000, 1000, 9000, 7000}));  // a range drag moves nothing
    EXPECT_EQ(host.modified, 0);
}

TEST_F(MouseEditorTest, TheColumnStartRowIsKeptPerGrid) {
    ZunaCellArray* a = grid({1000, 1000, 5000, 5000}, 4, 4);
    ZunaCellArray* b = grid({1000, 6000, 5000, 10000}, 4, 4);
    host.spots.push_back({{1000, 1000, 2000, 2000}, DragColumns, a, 2, 3});
    host.spots.push_back({{1000, 6000, 2000, 7000}, DragRows, b, 1, 1});
    host.spots.push_back({{2000, 6000, 3000, 7000}, DragRows, b, 1, 2});
    drag(1500, 1500, {});
    EXPECT_EQ(host.view.selection.firstRow, 3);
    EXPECT_EQ(editor.columnStartRow(a), 3);
    // A row selection in the other grid is not cut at grid a's start row.
    drag(1500, 6500, {{2500, 6500}});
    EXPECT_EQ(host.view.selected, b);
    EXPECT_EQ(host.view.selection.firstRow, 1);
    EXPECT_EQ(host.view.selection.lastRow, 2);
    EXPECT_EQ(editor.columnStartRow(b), 0);
}

TEST_F(MouseEditorTest, AutoScrollDirectionFollowsThePointerOutsideTheWindow) {
    ZunaCell* c = cell({2000, 2000, 4000, 3000}, "text");
    addElementSpots(c);
    select(c);
    editor.mouseMove(3000, 2500);
    editor.leftButtonDown(3000, 2500);
    editor.mouseMove(-50, 2500);
    EXPECT_EQ(editor.scrollDirectionNow(), ScrollLeft);
    EXPECT_EQ(editor.lastDragPoint(), (platform::Point{-50, 2500}));
    editor.leftButtonUp(-50, 2500);
    EXPECT_EQ(editor.scrollDirectionNow(), ScrollNone);
}

TEST_F(MouseEditorTest, AGroupMovesWholeAndKeepsItsShapeInsideTheContent) {
    // Three lines of one caption (the first starts the group) and a lone line.
    ZunaPage* p = page();
    host.page = p;
    const struct {
        Rect rect;
        std::int32_t word;
    } lines[] = {{{2000, 2000, 6000, 2200}, 0x8003},
                 {{2000, 2200, 5000, 2400}, 0x4003},
                 {{2300, 2400, 4000, 2600}, 0x4003},
                 {{2000, 3000, 3000, 3200}, 0}};
    std::vector<ZunaCell*> cells;
    for (const auto& l : lines) {
        cells.push_back(cell(l.rect, "line"));
        cells.back()->indentWord = l.word;
        append(p, cells.back());
    }
    addElementSpots(cells[1]);
    select(cells[1]);
    drag(3000, 2300, {{3450, 2750}});
    const int dx = cells[1]->rect.left - 2000, dy = cells[1]->rect.top - 2200;
    EXPECT_NE(dx, 0);
    EXPECT_NE(dy, 0);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cells[i]->rect.left, lines[i].rect.left + dx) << i;
        EXPECT_EQ(cells[i]->rect.top, lines[i].rect.top + dy) << i;
        EXPECT_EQ(cells[i]->rect.width(), lines[i].rect.width()) << i;
    }
    EXPECT_EQ(cells[3]->rect, lines[3].rect);

    // Far up and right: the widest line stops at the content's right edge,
    // the first line at its top; the others keep their places beside them.
    host.spots.clear();
    addElementSpots(cells[1]);
    const Rect r = cells[1]->rect;
    drag((r.left + r.right) / 2, (r.top + r.bottom) / 2, {{30000, -5000}});
    EXPECT_EQ(cells[0]->rect.right, 11000);
    EXPECT_EQ(cells[0]->rect.top, 720);
    EXPECT_EQ(cells[1]->rect.top, 920);
    EXPECT_EQ(cells[2]->rect.left - cells[0]->rect.left, 300);
    EXPECT_EQ(cells[3]->rect, lines[3].rect);
}
