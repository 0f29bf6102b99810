#pragma once
// Which line each side of a cell gets: the group rules of the box tags, the
// grid style's frame, then the side's own code; how wide its pen is; and where
// the line lies so that neighbouring cells' lines meet. Pure functions of the
// cell's situation, so that every rule can be checked on its own.

#include <cstdint>
#include <vector>

#include "engine/model/ElementFlags.h"
#include "engine/model/RowGroupState.h"
#include "platform/DeviceContext.h"

namespace paint {

enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// What the border decision reads of a cell and its grid.
struct BorderCell {
    int gridStyle = 0;  // G: 0 grid ... 4 underline headings; 0 outside a grid
    bool inGrid = false;
    int row = -1;
    int column = -1;
    bool lastRow = false;
    bool lastColumn = false;
    ElementFlag flags = ElementFlag::None;
    bool frame = false;  // the page frame element
    RowGroupState groups;
    bool hidingMode = false;      // line hiding on and the cell marked
    bool hidingBoundary = false;  // line hiding on and the mark changed here
    std::uint16_t border = 0;     // the four side codes
};

enum class LineKind { None, Outline, Single, Double };

struct SideLine {
    LineKind kind = LineKind::None;
    int width = 0;  // tenths of a device pixel (single or double)
    bool operator==(const SideLine&) const = default;
};

// Line widths of the pass, in tenths of a device pixel.
struct LineWidths {
    int thin = 0;   // lengthToDeviceY(L1)
    int thick = 0;  // lengthToDeviceY(L2)
    int w250 = 0;   // lengthToDeviceY(250)
    int w300 = 0;   // lengthToDeviceY(300)
};

SideLine decideSide(const BorderCell& cell, Side side, const LineWidths& widths);

// The pen of a line: one or two lines of `pixels`, `gap` pixels apart.
struct LinePen {
    int pixels = 1;
    bool twoLines = false;
    int gap = 0;
    bool operator==(const LinePen&) const = default;
};

// thin: the thin width in tenths (the gap of a double line).
LinePen penFor(const SideLine& line, int thin);

// One line segment to draw, end point left out.
struct Segment {
    platform::Point from;
    platform::Point to;
    bool operator==(const Segment&) const = default;
};

// Where the line of one side lies for the device rectangle (x1, y1, x2, y2).
std::vector<Segment> linePositions(Side side, const LinePen& pen, const platform::Rect& r);

// How far the line of one side moves the text area in.
int textInset(Side side, const LinePen& pen);

}  // namespace paint
