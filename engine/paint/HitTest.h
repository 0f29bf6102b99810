#pragma once
// What the mouse is over on the shown page, and the cursor that says so.
// The hit codes of the elements' hitTest (engine/paint/HitTest.cpp):
//  1..8  an edge or corner of the selected element or grid (resize)
//  9     an element that is not selected (select it)
//  10    move the selected element (inside it, or a grid's inner border band)
//  11    a cell of a grid (select a cell range)
//  18    the bottom edge of a last heading line cell (select whole columns)
//  19    the right edge of such a cell in the first column (select whole rows)
//  20    the anchor point of a selected annotation box's line

#include "platform/DeviceContext.h"

namespace paint {

enum HitCode : int {
    HitNone = 0,
    HitLeft = 1,
    HitRight = 2,
    HitTop = 3,
    HitBottom = 4,
    HitTopRight = 5,
    HitTopLeft = 6,
    HitBottomLeft = 7,
    HitBottomRight = 8,
    HitSelect = 9,
    HitMove = 10,
    HitCell = 11,
    HitColumns = 18,
    HitRows = 19,
    HitAnchor = 20,
};

// The cursor resource (140..150) that shows a hit code; 0 for the standard
// arrow (code 0 and codes no test returns outside the table).
int cursorForHit(int code);

// The handle square around (x, y) and the bands along edges, as the tests
// of every element use them.
platform::Rect handleSquare(int x, int y);
platform::Rect horizontalBand(int left, int right, int y);
platform::Rect verticalBand(int x, int top, int bottom);
// Left and top inclusive, right and bottom exclusive.
bool pointIn(const platform::Rect& r, const platform::Point& p);

}  // namespace paint
