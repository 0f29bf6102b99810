// The hit tests of the elements: free cells, grids and the page. Every test
// works in device pixels through the view's conversions, so what is hit is
// what the painter drew there. A point outside the client area (a captured
// drag) hits nothing, but the element under it is still reported, so a drag
// that leaves the window keeps its target.

#include "engine/paint/HitTest.h"

#include <algorithm>

#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/paint/Stacking.h"

namespace paint {

using platform::Point;
using platform::Rect;

// A linear scan of the table; a code not in it gives 0.
int cursorForHit(int code) {
    struct Entry {
        int code;
        int cursor;
    };
    static constexpr Entry kTable[] = {
        {HitLeft, 140},
        {HitRight, 140},
        {HitTop, 141},
        {HitBottom, 141},
        {HitTopRight, 142},
        {HitTopLeft, 143},
        {HitBottomLeft, 142},
        {HitBottomRight, 143},
        {HitSelect, 144},
        {HitMove, 145},
        {HitCell, 144},
        {12, 146},
        {13, 146},
        {14, 147},
        {15, 147},
        {16, 146},
        {17, 146},
        {HitColumns, 148},
        {HitRows, 149},
        {HitAnchor, 150},
    };
    for (const Entry& e : kTable)
        if (e.code == code) return e.cursor;
    return 0;
}

// Since pointIn excludes the right and bottom edges, the square covers x - 3 to x + 2 and y - 3 to
// y + 2, six pixels each way.
Rect handleSquare(int x, int y) {
    return Rect{x - 3, y - 3, x + 3, y + 3};
}
Rect horizontalBand(int left, int right, int y) {
    return Rect{left, y - 3, right, y + 3};
}
Rect verticalBand(int x, int top, int bottom) {
    return Rect{x - 3, top, x + 3, bottom};
}

bool pointIn(const Rect& r, const Point& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

namespace {

// The resize handles of a selected element's rectangle, in the order they
// are tried: the corners first, then the edges.
int resizeHandle(const Rect& r, const Point& p) {
    struct Try {
        Rect area;
        int code;
    };
    // The edge bands run the full length of each side and so overlap the corner squares; trying
    // the corners first gives a corner point its diagonal code.
    const Try tries[] = {
        {handleSquare(r.left, r.top), HitTopLeft},
        {handleSquare(r.right, r.top), HitTopRight},
        {handleSquare(r.left, r.bottom), HitBottomLeft},
        {handleSquare(r.right, r.bottom), HitBottomRight},
        {horizontalBand(r.left, r.right, r.top), HitTop},
        {horizontalBand(r.left, r.right, r.bottom), HitBottom},
        {verticalBand(r.left, r.top, r.bottom), HitLeft},
        {verticalBand(r.right, r.top, r.bottom), HitRight},
    };
    for (const Try& t : tries)
        if (pointIn(t.area, p)) return t.code;
    return HitNone;
}

// The handles and inner move bands of a selected grid. While a resize or a
// range selection is dragged, the move bands and the bottom edge stay quiet,
// so the drag keeps acting on the cells under it.
int gridHandle(const Rect& r, const Point& p, bool moveAllowed) {
    struct Try {
        Rect area;
        int code;
        bool onlyWhenMoveAllowed;
    };
    // The move bands lie three to six pixels inside each edge, just past the edge bands: for top
    // 100 the top band covers 97 to 102 and the move band 103 to 105.
    const Try tries[] = {
        {handleSquare(r.left, r.top), HitTopLeft, false},
        {handleSquare(r.right, r.top), HitTopRight, false},
        {handleSquare(r.left, r.bottom), HitBottomLeft, false},
        {handleSquare(r.right, r.bottom), HitBottomRight, false},
        {horizontalBand(r.left, r.right, r.top), HitTop, false},
        {Rect{r.left, r.top + 3, r.right, r.top + 6}, HitMove, true},
        {horizontalBand(r.left, r.right, r.bottom), HitBottom, true},
        {Rect{r.left, r.bottom - 6, r.right, r.bottom - 3}, HitMove, true},
        {verticalBand(r.left, r.top, r.bottom), HitLeft, false},
        {Rect{r.left + 3, r.top, r.left + 6, r.bottom}, HitMove, true},
        {verticalBand(r.right, r.top, r.bottom), HitRight, false},
        {Rect{r.right - 6, r.top, r.right - 3, r.bottom}, HitMove, true},
    };
    for (const Try& t : tries)
        if ((moveAllowed || !t.onlyWhenMoveAllowed) && pointIn(t.area, p)) return t.code;
    return HitNone;
}

// Keeps the point one pixel inside r: for left 10 and right 100, x 5 becomes 11 and x 200 becomes
// 99; a rectangle under two pixels wide pins x to left + 1.
Point clampInside(const Point& p, const Rect& r) {
    return Point{std::clamp(p.x, r.left + 1, std::max(r.left + 1, r.right - 1)),
                 std::clamp(p.y, r.top + 1, std::max(r.top + 1, r.bottom - 1))};
}

}  // namespace

}  // namespace paint

using paint::pointIn;

int ZunaCell::hitTest(ElementView* view, const platform::Point* origin,
                      const platform::Point* point, ZunaList** found) {
    // Frames and annotation lines are never hit; a null view or point gives 0.
    if (!view || !point || type == ZI_FRAME || type == ZI_ANNOTATION_LINE) return 0;
    HitState& h = view->hit;
    auto give = [&](int code) {
        if (found) *found = this;
        return h.inClient(*point) ? code : 0;
    };
    ZunaRect r;
    deviceRect(view, r, origin);
    // Handles are tried only when this cell is selected as a whole element, not as part of a cell
    // range.
    const bool selectedWhole =
        view->selectedElement() == this && h.selectionKind == HitState::WholeElement;
    if (selectedWhole) {
        if (int code = paint::resizeHandle(r, *point)) return give(code);
        const ZunaList* line = link();
        if (type == ZI_ANNOTATION && line) {
            // The anchor is the line rectangle's left/top, where annotationLineTo puts it, shifted
            // by the origin of a containing grid.
            const int ox = origin ? origin->x : 0, oy = origin ? origin->y : 0;
            const platform::Rect anchor = paint::handleSquare(view->toDeviceX(line->rect.left + ox),
                                                              view->toDeviceY(line->rect.top + oy));
            if (pointIn(anchor, *point)) return give(paint::HitAnchor);
        }
    } else if (hasFlag(ElementFlag::LastHeadingLine)) {
        // Heading-line cells not selected as a whole offer column selection on their bottom edge
        // and row selection on their right edge.
        if (pointIn(paint::horizontalBand(r.left, r.right, r.bottom), *point))
            return give(paint::HitColumns);
        if (pointIn(paint::verticalBand(r.right, r.top, r.bottom), *point))
            return give(paint::HitRows);
    }
    // The handle bands reach three pixels outside r, so the tests above can hit points that this
    // check rejects.
    if (!pointIn(r, *point)) return 0;
    if (found) *found = this;
    h.hitKind = HitState::WholeElement;
    if (!h.inClient(*point)) return 0;
    return selectedWhole ? paint::HitMove : paint::HitSelect;
}

int ZunaCellArray::hitTest(ElementView* view, const platform::Point*, const platform::Point* point,
                           ZunaList** found) {
    if (!view || !point) return 0;
    HitState& h = view->hit;
    ZunaRect r;
    deviceRect(view, r, nullptr);
    const bool isSelected = view->selectedElement() == this;
    // While the selected grid is dragged, the point is pulled inside it so a drag past its edge
    // still finds a cell: with r right 400, x 500 becomes 399.
    const platform::Point work = isSelected && h.dragging ? paint::clampInside(*point, r) : *point;
    const platform::Point origin{rect.left, rect.top};
    int cellCode = 0, row = -1, column = -1;
    // Row-major search that stops at the first cell giving one of the three codes below; the row
    // loop checks cellCode and the break ends the column loop.
    for (int rr = 0; rr < rows() && !cellCode; ++rr)
        for (int cc = 0; cc < columns(); ++cc) {
            ZunaList* ignored = nullptr;
            const int code = cell(rr, cc)->hitTest(view, &origin, &work, &ignored);
            if (code == paint::HitColumns || code == paint::HitRows || code == paint::HitSelect) {
                cellCode = code;
                row = rr;
                column = cc;
                break;
            }
        }
    auto give = [&](int code) {
        if (found) *found = this;
        return h.inClient(*point) ? code : 0;
    };
    if (isSelected) {
        const bool moveAllowed = !h.dragging || h.dragMode == HitState::MoveDrag;
        // The selected grid's handles use the raw point and take precedence over any cell.
        if (int code = paint::gridHandle(r, *point, moveAllowed)) return give(code);
    }
    if (!cellCode) return 0;
    h.hitKind = HitState::CellRange;
    // A heading cell's column band selects from the row below it: heading cell row 0, column 3
    // gives hitColumn 3 and hitRow 1. Column 0, the row headings, falls through to a plain cell.
    if (cellCode == paint::HitColumns && column != 0) {
        h.hitColumn = column;
        h.hitRow = row + 1;
        return give(paint::HitColumns);
    }
    // The row band counts only in column 0 and starts the range at column 1.
    if (cellCode == paint::HitRows && column == 0) {
        h.hitColumn = 1;
        h.hitRow = row;
        return give(paint::HitRows);
    }
    // Everything else, including a band hit from the wrong column, selects the single cell.
    h.hitColumn = column;
    h.hitRow = row;
    return give(paint::HitCell);
}

int ZunaPage::hitTest(ElementView* view, const platform::Point*, const platform::Point* point,
                      ZunaList** found) {
    if (!view || !point) return 0;
    ZunaRect r;
    deviceRect(view, r, nullptr);
    // The page always clamps the point, unlike the grid, which clamps only while it is selected
    // and dragged.
    const platform::Point work = paint::clampInside(*point, r);
    const platform::Point origin{rect.left, rect.top};
    int code = 0;
    ZunaList* result = nullptr;
    // The last element that reports a hit is the one drawn on top.
    for (ZunaList* e = items(); e; e = e->next()) {
        ZunaList* hitElement = nullptr;
        // Every element is tested; each later hit replaces the earlier code and element.
        if (int c = e->hitTest(view, &origin, &work, &hitElement)) {
            code = c;
            result = hitElement;
        }
    }
    // The other members of a selected element's group move with it: over
    // them the pointer offers to move the selection.
    ZunaList* selected = const_cast<ZunaList*>(view->selectedElement());
    if (code == paint::HitSelect && selected && result != selected &&
        view->hit.selectionKind == HitState::WholeElement) {
        paint::MovingUnit unit;
        // Only a group whose first member carries GroupStart and that contains the hit element
        // turns the select into a move of the selection.
        if (paint::findMovingUnit(*this, selected, unit) &&
            (unit.first->linkFlags() & linkword::GroupStart) && unit.contains(result)) {
            code = paint::HitMove;
            result = selected;
        }
    }
    // found is set only when some element returned a nonzero code for the clamped point; the raw
    // point still decides whether that code is returned.
    if (code && found) *found = result;
    return view->hit.inClient(*point) ? code : 0;
}
