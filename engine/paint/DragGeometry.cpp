/*
 * Stateless clamps for a drag: the limits rectangle from dragLimits bounds what draggedRect and
 * clampedAnchor return, while the grid-range and scroll helpers work on cells and client pixels.
 * Each result comes from the arguments alone.
 */
#include "engine/paint/DragGeometry.h"

#include <algorithm>

namespace paint {

int snapTwips(int twips) {
    // Rounds half up for positive values: 67 gives (67 + 22) / 45 = 1, so 45, while 68 gives 90 /
    // 45 = 2, so 90.
    return ((twips + kSnapGrid / 2) / kSnapGrid) * kSnapGrid;
}

platform::Rect dragLimits(const platform::Rect& content, int bottomOffset, bool offsetOn,
                          bool picture) {
    platform::Rect p = content;
    // Example: a content bottom of 15000 with an offset of 720 gives 14280; a picture with the
    // switch on keeps 15000.
    if (!(picture && offsetOn)) p.bottom -= bottomOffset;
    return p;
}

namespace {

int leftEdge(const platform::Rect& s, const platform::Rect& p, int sx, int minSize) {
    // The limits clamp comes last, so it wins over minSize: with s.right 3000, minSize 90 and
    // p.left 500, sx 2950 gives min(2950, 2910) = 2910.
    return std::max(p.left, std::min(sx, s.right - minSize));
}
int rightEdge(const platform::Rect& s, const platform::Rect& p, int sx, int minSize) {
    return std::min(p.right, std::max(sx, s.left + minSize));
}
int topEdge(const platform::Rect& s, const platform::Rect& p, int sy, int minSize) {
    return std::max(p.top, std::min(sy, s.bottom - minSize));
}
int bottomEdge(const platform::Rect& s, const platform::Rect& p, int sy, int minSize) {
    return std::min(p.bottom, std::max(sy, s.top + minSize));
}

}  // namespace

platform::Rect draggedRect(int code, const platform::Rect& rect, const platform::Rect& limits,
                           int sx, int sy, int offsetX, int offsetY, int minSize) {
    platform::Rect r = rect;
    const bool left = code == DragLeft || code == DragTopLeft || code == DragBottomLeft;
    const bool right = code == DragRight || code == DragTopRight || code == DragBottomRight;
    const bool top = code == DragTop || code == DragTopRight || code == DragTopLeft;
    const bool bottom = code == DragBottom || code == DragBottomLeft || code == DragBottomRight;
    // A corner sets its vertical edge after its horizontal one for the top
    // corners and before it for the bottom ones; the edges are independent,
    // so the order shows only in which setter the element hears first.
    if (left) r.left = leftEdge(rect, limits, sx, minSize);
    if (right) r.right = rightEdge(rect, limits, sx, minSize);
    if (top) r.top = topEdge(rect, limits, sy, minSize);
    if (bottom) r.bottom = bottomEdge(rect, limits, sy, minSize);
    if (code == DragMove) {
        // Example: limits right 12000, width 3000 and sx + offsetX 10000 give min(9000, 10000) =
        // 9000, so the element spans 9000 to 12000.
        const int w = rect.width(), h = rect.height();
        // An element wider or taller than the limits keeps its left or top
        // edge on them rather than going before the page's edge, which a
        // saved document cannot hold (it read back far to the right).
        r.left = std::max(limits.left, std::min(limits.right - w, sx + offsetX));
        r.top = std::max(limits.top, std::min(limits.bottom - h, sy + offsetY));
        r.right = r.left + w;
        r.bottom = r.top + h;
    }
    return r;
}

platform::Point clampedAnchor(const platform::Rect& limits, int sx, int sy) {
    return {std::max(limits.left, std::min(sx, limits.right)),
            std::max(limits.top, std::min(sy, limits.bottom))};
}

platform::Rect annotationLineTo(const platform::Rect& box, platform::Point anchor) {
    auto sq = [](long long v) { return v * v; };
    // Ties go to the bottom here and to the right below: with top 1000, bottom 2000 and anchor y
    // 1500 both squares are 250000, so y is 2000.
    const int y = sq(anchor.y - box.top) < sq(anchor.y - box.bottom) ? box.top : box.bottom;
    const int x = sq(anchor.x - box.right) <= sq(anchor.x - box.left) ? box.right : box.left;
    return {anchor.x, anchor.y, x, y};
}

GridSelection draggedRange(int code, DragCell anchor, DragCell hit, int columnStartRow, int width,
                           int height) {
    GridSelection g;
    const int loColumn = std::min(anchor.column, hit.column);
    const int hiColumn = std::max(anchor.column, hit.column);
    const int loRow = std::min(anchor.row, hit.row);
    const int hiRow = std::max(anchor.row, hit.row);
    switch (code) {
        case DragCells:
            g = {loColumn, loRow, hiColumn, hiRow};
            break;
        case DragColumns:
            // Columns 0 and 1 both start the range at 1: anchor column 0 and hit column 3 give
            // columns 1 to 3, rows columnStartRow to height - 1.
            g = {loColumn < 2 ? 1 : loColumn, columnStartRow, hiColumn, height - 1};
            break;
        case DragRows:
            g = {1, std::max(columnStartRow, loRow), width - 1, hiRow};
            break;
        default:
            break;
    }
    return g;
}

int scrollDirection(int x, int y, const platform::Rect& client, int rulerWidth, int rulerHeight) {
    // The tests run left, up, right, down, so a pointer both left of the ruler and below the
    // client area scrolls left; a point exactly on the right or bottom edge does not scroll.
    if (x < client.left + rulerWidth) return ScrollLeft;
    if (y < client.top + rulerHeight) return ScrollUp;
    if (x > client.right) return ScrollRight;
    if (y > client.bottom) return ScrollDown;
    return ScrollNone;
}

}  // namespace paint
