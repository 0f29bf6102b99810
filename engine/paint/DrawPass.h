#pragma once
// Everything one drawing pass shares between the element painters: the pens
// and brush, the font cache, the row state the grid hands to its cells and the
// text metrics carried from cell to cell. A pass is a screen paint or a whole
// print job; each has its own, so a second window or a preview painting
// meanwhile cannot free what a print job is using.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/RowGroupState.h"
#include "engine/model/RowShading.h"
#include "engine/paint/FontCache.h"
#include "platform/DeviceContext.h"

class PaintView;

namespace paint {

struct DrawTools {
    platform::Pen blackPen{platform::PenStyle::Solid, 1, platform::rgb(0, 0, 0)};
    platform::Pen greyPen{platform::PenStyle::Solid, 1, platform::rgb(128, 128, 128)};
    platform::Pen cellPen{platform::PenStyle::Solid, 1, platform::rgb(192, 192, 192)};
    platform::Pen highlightPen;
    platform::Pen shadowPen;
    platform::Pen dotPen{platform::PenStyle::Dot, 1, platform::rgb(0, 0, 0)};
    platform::Brush windowBrush;
    // A solid black pen of a width of 2 pixels or more; 0 while none.
    int widePenWidth = 0;
    platform::Pen widePen() const {
        return platform::Pen{platform::PenStyle::Solid, widePenWidth, platform::rgb(0, 0, 0)};
    }
};

// The state a grid hands from row to row and cell to cell.
struct RowState {
    RowShading shading;
    bool shadingCarried = false;  // an empty line takes the shade of the row before
    bool lastColumn = false;      // the rightmost cell of the row is being drawn
    RowGroupState groups;
    int previousRow = -1;
    bool hidingMark = false;          // line-hiding mark of the current row
    bool previousHidingMark = false;  // ... and of the row before
    std::vector<int> subColumnEdges;  // the row's sub-column edges, from column 0
};

// Metrics of the cell font in use, and what carries between cells.
struct TextState {
    int digitWidth = 0;
    int lineHeight = 0;
    int percentWidth = 0;
    int groupPrefix = 0;  // width of a group-start prefix, kept for its members
    int indentUnit = 0;   // a tenth of the content width, device pixels
};

class DrawPass {
public:
    // cellColour: the outline pen's colour.
    explicit DrawPass(platform::Colour cellColour = platform::rgb(192, 192, 192));

    DrawTools tools;
    RowState row;
    TextState text;
    platform::LogFont baseFont;

    // Made when the cell painter first needs it.
    FontCache& fonts();
    bool hasFontCache() const { return m_fonts != nullptr; }

private:
    std::unique_ptr<FontCache> m_fonts;
};

// Gives a view a pass for the length of a scope, unless it has one already
// (the page painter or a print job made it); the element painters open one
// so that they can be called on their own.
class PassScope {
public:
    explicit PassScope(PaintView& view);
    ~PassScope();
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

    DrawPass& pass();

private:
    PaintView& m_view;
    std::unique_ptr<DrawPass> m_own;
};

// The base font of a pass: the document-wide default cell font.
platform::LogFont baseFont();

}  // namespace paint
