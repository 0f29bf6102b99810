#pragma once
// The arithmetic of dragging on the table view: the 45-twip snapping grid,
// the limits a drag may not leave, the new rectangle of a resized or moved
// element, the anchor of an annotation's line and the box corner its line
// ends on, the cell ranges a drag across a grid selects, and the direction
// the view scrolls when the pointer leaves the window. Pure functions, so
// every clamp can be tested without a window.

#include "engine/model/ElementView.h"
#include "platform/DeviceContext.h"

namespace paint {

// The hit codes of the view's hit test that a drag acts on.
enum DragCode : int {
    DragNone = 0,
    DragLeft = 1,
    DragRight = 2,
    DragTop = 3,
    DragBottom = 4,
    DragTopRight = 5,
    DragTopLeft = 6,
    DragBottomLeft = 7,
    DragBottomRight = 8,
    DragSelect = 9,    // an element not yet selected
    DragMove = 10,     // the inside of the selected element
    DragCells = 11,    // a cell of a grid
    DragColumns = 18,  // a column heading edge: whole columns
    DragRows = 19,     // a row heading edge: whole rows
    DragAnchor = 20,   // the anchor of an annotation's line
};

// Auto-scroll directions while the pointer is outside the page area.
enum ScrollDirection : int {
    ScrollNone = 0,
    ScrollLeft = 293,
    ScrollUp = 294,
    ScrollRight = 295,
    ScrollDown = 296,
};

constexpr int kSnapGrid = 45;        // 1/32 inch
constexpr int kMinArraySize = 1440;  // a grid never gets smaller than an inch
constexpr int kMinElementSize = 90;
constexpr int kRepaintMargin = 80;  // twips around a moved element

// The nearest grid line: ((t + 22) / 45) x 45, truncating toward zero.
int snapTwips(int twips);

// The rectangle a drag stays in: the content rectangle with its bottom
// raised by the bottom line offset, except that a picture may go down to
// the content bottom while that offset's switch is on.
platform::Rect dragLimits(const platform::Rect& content, int bottomOffset, bool offsetOn,
                          bool picture);

// The element's rectangle after dragging handle `code` (1-8 resize, 10 move)
// to the snapped point (sx, sy). Each edge is first kept minSize from the
// opposite one, then inside the limits. A move keeps the size and places the
// top-left corner at the point plus the offset, inside the limits. Any other
// code leaves the rectangle as it is.
platform::Rect draggedRect(int code, const platform::Rect& rect, const platform::Rect& limits,
                           int sx, int sy, int offsetX, int offsetY, int minSize);

// The anchor of an annotation line dragged to (sx, sy): inside the limits.
platform::Point clampedAnchor(const platform::Rect& limits, int sx, int sy);

// The rectangle of an annotation's line from anchor to the corner of the box
// nearest it: the top unless the bottom is strictly nearer, the right when
// it is as near as the left or nearer.
platform::Rect annotationLineTo(const platform::Rect& box, platform::Point anchor);

// What a drag across a grid selects: 11 the range between anchor and hit
// cell; 18 whole columns (never the row headings, column 0) from the column
// selection's start row to the end; 19 whole rows from column 1 to the end,
// never above that start row. `height` and `width` are the grid's size in
// twips, which stand for "to the end".
struct DragCell {
    int column = 0;
    int row = 0;
};
GridSelection draggedRange(int code, DragCell anchor, DragCell hit, int columnStartRow, int width,
                           int height);

// The auto-scroll direction of a pointer at (x, y) in client pixels.
int scrollDirection(int x, int y, const platform::Rect& client, int rulerWidth, int rulerHeight);

}  // namespace paint
