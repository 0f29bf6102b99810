/*
 * Turns the pointer's moves, presses and releases on the page view into hover cursors, selection
 * changes and drags of elements, groups and cell ranges, working only through the host and the
 * view's HitState. A move while not dragging hit-tests the page and stores the code as the drag
 * mode, taking capture and setting the cursor when it is not DragNone. A press then acts on that
 * mode: it selects an element or cells and records the snapped press point and the pointer's
 * offset from the band's top-left corner. Later moves while dragging either redraw a cell range or
 * move or resize the selection; pictures and annotations move only a band, written back at
 * release. startDrag relies on m_bandTwips being set first, and forgetElements must run when
 * elements go away, since the column start map keys on grids and m_pointer holds the last move's
 * point.
 */
#include "engine/paint/MouseEditor.h"

#include <algorithm>

#include "engine/model/ZunaCellArray.h"
#include "engine/paint/Stacking.h"

namespace paint {

namespace {

// Bounding box of two rectangles, taken edge by edge; it expects both to have left <= right and
// top <= bottom.
platform::Rect unionOf(const platform::Rect& a, const platform::Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Device bounding box of all elements; elements must not be empty, since front() seeds the box.
platform::Rect deviceUnion(MouseEditHost& host, const std::vector<ZunaList*>& elements) {
    platform::Rect r = host.elementDeviceRect(elements.front());
    for (ZunaList* e : elements) r = unionOf(r, host.elementDeviceRect(e));
    return r;
}

platform::Rect widened(const platform::Rect& r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// A cell inside a grid stands for its parent grid; a grid, a loose element or null comes back
// unchanged.
ZunaList* gridOf(ZunaList* e) {
    if (e && e->type != ZI_CELL_ARRAY) {
        if (ZunaList* parent = static_cast<ZunaList*>(e->parentArray())) return parent;
    }
    return e;
}

}  // namespace

ZunaList* MouseEditor::selection() const {
    // The view keeps the selection read-only for painting; editing changes it.
    return const_cast<ZunaList*>(m_host.paintView().selected);
}

// Pictures and annotations drag as a band shown over the page and change their rectangle only in
// commitBand; other elements move live.
bool MouseEditor::isBanded(const ZunaList* e) const {
    return e && (e->type == ZI_PICTURE || e->type == ZI_ANNOTATION);
}

// Row a column selection started on in this grid, recorded by selectCells; 0 when none is
// recorded.
int MouseEditor::columnStartRow(const ZunaList* grid) const {
    auto it = m_columnStartRows.find(grid);
    return it == m_columnStartRows.end() ? 0 : it->second;
}

// The map keys on grid pointers, so it must be emptied before those grids can be freed.
void MouseEditor::forgetElements() {
    HitState& hit = m_host.paintView().hit;
    m_columnStartRows.clear();
    m_bandShown = false;
    hit.dragging = false;
    releaseCapture();
    hit.dragMode = DragNone;
    // What the last move found is gone with the elements: a press where the
    // pointer rests makes that move again rather than trust it.
    m_pointer.reset();
}

// During a drag only the capture goes; the drag mode stays so the release still finishes it.
void MouseEditor::endHover() {
    HitState& hit = m_host.paintView().hit;
    releaseCapture();
    if (!hit.dragging) {
        hit.dragMode = DragNone;
        m_host.setHitCursor(0);
    }
}

// The flag keeps grabMouse calls paired: each change of capture reaches the host once.
void MouseEditor::releaseCapture() {
    if (!m_captured) return;
    m_captured = false;
    m_host.grabMouse(false);
}

void MouseEditor::takeCapture() {
    if (m_captured) return;
    m_captured = true;
    m_host.grabMouse(true);
}

// ---- hovering and dragging -------------------------------------------------

void MouseEditor::mouseMove(int x, int y) {
    // While the document is busy even m_pointer stays as it was.
    if (m_host.documentBusy()) return;
    // Stored before the activity check, so leftButtonDown can tell whether a move to its point
    // already happened.
    m_pointer = platform::Point{x, y};
    // With m_appActive false, the next press only activates the program and does nothing else.
    if (!m_host.applicationActive()) {
        m_appActive = false;
        releaseCapture();
        m_direction = ScrollNone;
        return;
    }
    PaintView& view = m_host.paintView();
    HitState& hit = view.hit;
    // Kept because hitTestPage may replace hit.hotElement with whatever is under the pointer.
    ZunaList* hotBefore = hit.hotElement;
    const int code = m_host.hitTestPage(x, y);
    // Print preview still hit-tests, but nothing is hovered or dragged.
    if (m_host.printPreview()) {
        m_appActive = true;
        m_direction = ScrollNone;
        return;
    }
    if (hit.dragging) {
        // The dragged element stays the hot one whatever lies under the pointer.
        hit.hotElement = hotBefore;
    } else if (!hit.hotElement) {
        m_appActive = true;
        if (m_captured) {
            releaseCapture();
            hit.dragMode = DragNone;
            m_host.setHitCursor(0);
        }
        m_direction = ScrollNone;
        return;
    }
    m_appActive = true;

    // Hovering: the hit code becomes the mode the next press will act on.
    if (!hit.dragging) {
        hit.dragMode = code;
        if (code == DragNone) {
            releaseCapture();
            m_host.setHitCursor(0);
        } else {
            takeCapture();
            m_host.setHitCursor(code);
        }
        m_direction = ScrollNone;
        return;
    }
    // A click that just selected an element does not drag it.
    if (!m_captured || hit.dragMode == DragSelect) return;

    // Pointer position in twips, snapped as at the press, so jitter that snaps back to the press
    // point does not drag.
    const ViewGeometry& g = m_host.paintView().geometry;
    const int sx = snapTwips(g.toTwipsX(x));
    const int sy = snapTwips(g.toTwipsY(y));
    if (m_downPoint == platform::Point{sx, sy}) return;
    // After the first real move the press point is replaced by {-1, -1}, so coming back to it
    // later still drags.
    m_downPoint = {-1, -1};

    ZunaList* e = selection();
    if (!e) return;
    m_lastDrag = {x, y};
    // The scroll direction comes from the pointer against the client rectangle less the rulers.
    m_direction = scrollDirection(x, y, m_host.clientRect(), g.rulerWidth, g.rulerHeight);
    // Attachment cells keep their place and size.
    if (e->type == ZI_ATTACHMENT_FILE || e->type == ZI_ATTACHMENT_COMMENT) return;
    // Cell, column and row drags are done here and stop; every other mode goes on to dragElement.
    if (dragRange(hit.dragMode)) return;

    const platform::Rect limits = dragLimits(m_host.contentRect(), m_host.bottomLineOffset(),
                                             m_host.bottomLineOn(), e->type == ZI_PICTURE);
    dragElement(e, limits, sx, sy);
}

// The selection must be the grid; selectCells sets it before any drag of this kind. The grid
// rectangle's width and height serve as column and row counts, as they do in selectCells.
bool MouseEditor::dragRange(int code) {
    if (code != DragCells && code != DragColumns && code != DragRows) return false;
    PaintView& view = m_host.paintView();
    HitState& hit = view.hit;
    ZunaList* grid = selection();
    const GridSelection range =
        draggedRange(code, {hit.anchorColumn, hit.anchorRow}, {hit.hitColumn, hit.hitRow},
                     columnStartRow(grid), grid->rect.width(), grid->rect.height());
    const GridSelection& now = view.selection;
    if (range.firstColumn != now.firstColumn || range.firstRow != now.firstRow ||
        range.lastColumn != now.lastColumn || range.lastRow != now.lastRow) {
        // Invalidated with the old range, then again with the new one, so cells both leaving and
        // entering the range repaint.
        m_host.invalidateElement(grid);
        view.selection = range;
        m_host.invalidateElement(grid);
        m_host.updateWindow();
        m_host.refreshSelectionUi();
    }
    m_host.setSkipPaper(false);
    return true;
}

// The members of the group that e belongs to, first to last; just e when it
// moves alone.
std::vector<ZunaList*> MouseEditor::groupOf(ZunaList* e) {
    // A group needs a unit of more than one member whose first member carries the GroupStart link
    // flag; the walk follows next() from first to last inclusive.
    MovingUnit unit;
    ZunaPage* page = m_host.editedPage();
    if (!page || !findMovingUnit(*page, e, unit) || unit.first == unit.last ||
        !(unit.first->linkFlags() & linkword::GroupStart))
        return {e};
    std::vector<ZunaList*> members;
    for (ZunaList* m = unit.first;; m = m->next()) {
        members.push_back(m);
        if (m == unit.last) break;
    }
    return members;
}

// A moved group keeps its shape: every member shifts by what the group's
// bounding box shifts, and the box stays inside the limits.
void MouseEditor::moveGroup(const std::vector<ZunaList*>& group, ZunaList* e,
                            const platform::Rect& limits, int sx, int sy) {
    // The drag offset was measured from e, so it is shifted to the box: for an offset of -200, box
    // left 400 and e left 1000, it becomes -200 + 400 - 1000 = -800, keeping the pointer's
    // distance to the box what it was to e.
    platform::Rect box = group.front()->rect;
    for (ZunaList* m : group) box = unionOf(box, m->rect);
    const platform::Rect oldDevice = deviceUnion(m_host, group);
    const platform::Rect moved =
        draggedRect(DragMove, box, limits, sx, sy, m_dragOffsetX + box.left - e->rect.left,
                    m_dragOffsetY + box.top - e->rect.top, kMinElementSize);
    // Every member shifts by the same dx and dy, so the group keeps its shape.
    const int dx = moved.left - box.left, dy = moved.top - box.top;
    for (ZunaList* m : group) {
        const platform::Rect r = m->rect;
        m->setLeft(r.left + dx, 1);
        m->setTop(r.top + dy, 1);
        m->setRight(r.right + dx, 1);
        m->setBottom(r.bottom + dy, 1);
    }
    m_host.setSkipPaper(false);
    const platform::Rect newDevice = deviceUnion(m_host, group);
    // Repaints only when the group's device box changed, over old and new box widened by the
    // repaint margin.
    if (!(newDevice == oldDevice)) {
        const int margin = m_host.paintView().geometry.lengthToDeviceX(kRepaintMargin);
        m_host.invalidateDevice(widened(unionOf(oldDevice, newDevice), margin));
    }
    m_host.updateWindow();
    m_host.elementsMoved();
}

void MouseEditor::dragElement(ZunaList* e, const platform::Rect& limits, int sx, int sy) {
    const HitState& hit = m_host.paintView().hit;
    const bool banded = isBanded(e);
    // Only a plain move of an unbanded element carries its group; resizes and band drags act on e
    // alone.
    if (!banded && hit.dragMode == DragMove) {
        const std::vector<ZunaList*> group = groupOf(e);
        if (group.size() > 1) {
            moveGroup(group, e, limits, sx, sy);
            m_host.setModified();
            m_host.refreshStatus();
            return;
        }
    }
    // A banded element has not moved yet, so the drag works from the band's last rectangle.
    const platform::Rect old = banded ? m_bandTwips : e->rect;
    platform::Rect oldDevice;
    if (!banded) oldDevice = m_host.elementDeviceRect(e);
    // Grids keep a larger minimum size than other elements.
    const int minSize = e->type == ZI_CELL_ARRAY ? kMinArraySize : kMinElementSize;

    platform::Rect moved = old;
    if (hit.dragMode == DragAnchor) {
        // Only the line's start follows the pointer; its end stays.
        if (ZunaList* line = e->link()) {
            const platform::Point a = clampedAnchor(limits, sx, sy);
            line->rect.left = a.x;
            line->rect.top = a.y;
        }
    } else if ((hit.dragMode >= DragLeft && hit.dragMode <= DragBottomRight) ||
               hit.dragMode == DragMove) {
        moved =
            draggedRect(hit.dragMode, old, limits, sx, sy, m_dragOffsetX, m_dragOffsetY, minSize);
    } else {
        // Modes with nothing to move or resize, such as DragSelect, end the drag step here.
        return;
    }

    if (banded) {
        m_bandShown = true;
        showBandedDrag(e, moved, old);
    } else {
        // A move calls all four setters with 1 even for unchanged edges; a resize calls only those
        // that changed, with 0.
        const int keep = hit.dragMode == DragMove ? 1 : 0;
        if (moved.left != old.left || keep) e->setLeft(moved.left, keep);
        if (moved.top != old.top || keep) e->setTop(moved.top, keep);
        if (moved.right != old.right || keep) e->setRight(moved.right, keep);
        if (moved.bottom != old.bottom || keep) e->setBottom(moved.bottom, keep);
        m_host.setSkipPaper(false);
        const platform::Rect newDevice = m_host.elementDeviceRect(e);
        // As in moveGroup, only a changed device rectangle is repainted, with the margin around
        // old and new.
        if (!(newDevice == oldDevice)) {
            const int margin = m_host.paintView().geometry.lengthToDeviceX(kRepaintMargin);
            m_host.invalidateDevice(widened(unionOf(oldDevice, newDevice), margin));
        }
        m_host.updateWindow();
    }
    // A banded picture changes only at the release; an annotation's line
    // follows the band as it goes.
    if (!banded || e->type == ZI_ANNOTATION) m_host.elementsMoved();
    m_host.setModified();
    m_host.refreshStatus();
}

// The band is kept in twips for the release and in device units for the host to draw.
void MouseEditor::showBandedDrag(ZunaList* e, const platform::Rect& moved, const platform::Rect&) {
    const ViewGeometry& g = m_host.paintView().geometry;
    m_bandTwips = moved;
    m_bandDevice = {g.toDeviceX(moved.left), g.toDeviceY(moved.top), g.toDeviceX(moved.right),
                    g.toDeviceY(moved.bottom)};
    m_host.showBand(true, m_bandDevice);
    if (e->type == ZI_ANNOTATION) {
        m_host.setSkipPaper(false);
        if (ZunaList* line = e->link()) {
            // The box moves at the release; its line already ends on the
            // box corner nearest the anchor.
            const platform::Rect before = line->rect;
            line->rect = annotationLineTo(moved, {line->rect.left, line->rect.top});
            // The line repaints only when its end moved.
            if (!(before == line->rect)) m_host.invalidateElement(line);
        }
    }
}

// ---- pressing ----------------------------------------------------------------

void MouseEditor::leftButtonDown(int x, int y) {
    if (m_host.documentBusy()) return;
    // Every press comes after a move to its point, as the pointer brings it,
    // except in a window that opened under a pointer at rest: without the
    // move the press would go by what the last move found elsewhere, or
    // count as the click that only makes the program active.
    if (!m_host.paintView().hit.dragging && m_pointer != platform::Point{x, y}) mouseMove(x, y);
    m_direction = ScrollNone;
    // A press that only activates the program ends here.
    if (!m_appActive) {
        m_host.setSkipPaper(false);
        return;
    }
    // Hit-tested again, so hit cells and the hot element belong to this point even when no move
    // ran.
    m_host.hitTestPage(x, y);
    if (m_host.printPreview()) return;
    PaintView& view = m_host.paintView();
    HitState& hit = view.hit;
    if (!hit.hotElement) {
        if (m_captured) {
            releaseCapture();
            hit.dragMode = DragNone;
            m_host.setHitCursor(0);
        }
        m_direction = ScrollNone;
        return;
    }
    m_host.takeFocus();
    m_bandShown = false;

    if (!m_captured) {
        // The last move found nothing under the pointer: a click beside the
        // elements drops the selection.
        if (selection()) {
            m_host.clearSelection();
            m_host.updateWindow();
        }
    } else {
        // The element under the pointer comes to the front before any selection or drag starts.
        m_host.bringToFront(hit.hotElement ? hit.hotElement : selection());
        switch (hit.dragMode) {
            case DragSelect:
                selectElement();
                // The new selection may be dragged at once; the offset comes from its rectangle,
                // set in selectElement.
                startDrag(x, y);
                break;
            case DragMove:
            case DragAnchor:
                if (selection()) {
                    // A move or anchor drag starts from the selection's current rectangle.
                    m_bandTwips = selection()->rect;
                    startDrag(x, y);
                }
                break;
            case DragCells:
            case DragColumns:
            case DragRows:
                selectCells(hit.dragMode);
                startDrag(x, y);
                break;
            default:
                // A handle: the drag resizes from the element's rectangle.
                if (selection() && hit.dragMode >= DragLeft && hit.dragMode <= DragBottomRight)
                    m_bandTwips = selection()->rect;
                break;
        }
    }
    // Set on every press that gets this far, captured or not; without capture, moves return early
    // until the release clears it.
    hit.dragging = true;
    m_host.setSkipPaper(false);
}

void MouseEditor::selectElement() {
    PaintView& view = m_host.paintView();
    HitState& hit = view.hit;
    // Paper skipping follows activity only while the selection changes, then is turned off at the
    // end.
    m_host.setSkipPaper(m_appActive);
    if (selection() && selection() != hit.hotElement) {
        ZunaList* old = selection();
        // The old element is unselected before its repaint, so it paints without selection marks.
        setSelection(nullptr);
        m_host.invalidateElement(old);
    }
    setSelection(hit.hotElement);
    m_bandTwips = selection()->rect;
    m_host.refreshStatus();
    // The selected range collapses to the single cell that was hit.
    view.selection = {hit.hitColumn, hit.hitRow, hit.hitColumn, hit.hitRow};
    hit.selectionKind = hit.hitKind;
    m_host.invalidateElement(selection());
    m_host.refreshSelectionUi();
    m_host.updateWindow();
    m_host.setSkipPaper(false);
}

void MouseEditor::selectCells(int code) {
    PaintView& view = m_host.paintView();
    HitState& hit = view.hit;
    ZunaList* grid = gridOf(hit.hotElement);
    m_host.setSkipPaper(m_appActive);
    if (selection()) {
        ZunaList* old = selection();
        setSelection(nullptr);
        m_host.invalidateElement(old);
    }
    hit.selectionKind = hit.hitKind;
    hit.anchorColumn = hit.hitColumn;
    hit.anchorRow = hit.hitRow;
    view.selection = {hit.hitColumn, hit.hitRow, hit.hitColumn, hit.hitRow};
    // A column drag selects from the hit row down to the last row and remembers that start row for
    // dragRange; a row drag spans to the last column.
    if (code == DragColumns) {
        m_columnStartRows[grid] = hit.hitRow;
        view.selection = {hit.hitColumn, hit.hitRow, hit.hitColumn, grid->rect.height() - 1};
    } else if (code == DragRows) {
        view.selection = {hit.hitColumn, hit.hitRow, grid->rect.width() - 1, hit.hitRow};
    }
    // The grid, not the hit cell, becomes the selection.
    setSelection(grid);
    m_bandTwips = grid->rect;
    m_host.refreshStatus();
    m_host.invalidateElement(grid);
    m_host.refreshSelectionUi();
    m_host.updateWindow();
    m_host.setSkipPaper(false);
}

// Needs m_bandTwips set first. With a band left of 1000 and a press snapping to 1200, the offset
// is -200.
void MouseEditor::startDrag(int x, int y) {
    const ViewGeometry& g = m_host.paintView().geometry;
    const int sx = snapTwips(g.toTwipsX(x));
    const int sy = snapTwips(g.toTwipsY(y));
    m_downPoint = {sx, sy};
    m_dragOffsetX = m_bandTwips.left - sx;
    m_dragOffsetY = m_bandTwips.top - sy;
}

// ---- releasing ---------------------------------------------------------------

void MouseEditor::commitBand(ZunaList* e) {
    // The band is hidden with the same device rectangle it was shown with, before the element
    // takes its twips rectangle.
    m_host.showBand(false, m_bandDevice);
    e->rect = m_bandTwips;
    m_bandShown = false;
    m_host.setSkipPaper(false);
    if (e->type == ZI_PICTURE) m_host.pictureCommitted(e);
    // The whole client area repaints, since the element jumps from its old place to the band's.
    m_host.invalidateClient();
    m_host.updateWindow();
    m_host.elementsMoved();
}

void MouseEditor::leftButtonUp(int x, int y) {
    if (m_host.documentBusy()) return;
    PaintView& view = m_host.paintView();
    HitState& hit = view.hit;
    if (hit.dragging && m_captured) {
        // A banded selection moved during the drag is written back first.
        if (isBanded(selection()) && m_bandShown) commitBand(selection());
        if (hit.dragMode == DragSelect) {
            // After a select click the pointer is tested again: over an element it offers a move,
            // elsewhere the selection is dropped.
            if (m_host.hitTestPage(x, y) != DragNone) {
                // The pointer now offers to move the new selection.
                hit.dragMode = DragMove;
                m_host.setHitCursor(DragMove);
            } else {
                releaseCapture();
                hit.dragMode = DragNone;
                m_host.setHitCursor(0);
                if (ZunaList* old = selection()) {
                    setSelection(nullptr);
                    m_host.invalidateElement(old);
                    m_host.updateWindow();
                }
                hit.selectionKind = 0;
                m_host.setSkipPaper(false);
            }
        }
    }
    if (hit.dragging) m_host.refreshStatus();
    // The drag ends on every release, whether or not it was captured.
    hit.dragging = false;
    m_direction = ScrollNone;
}

}  // namespace paint
