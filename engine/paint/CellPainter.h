#pragma once
// The work of ZunaCell::draw, in named steps: the row bookkeeping the grid
// shares, the borders, the font, the colours (selection, shading, value
// ranges), the text with its parts, offsets, sub-columns and decorations, and
// the elements that are not text (annotation lines, pictures, attachments).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/paint/BorderRules.h"
#include "engine/paint/DrawPass.h"
#include "platform/DeviceContext.h"

class PaintView;
class ZunaCell;
class ZunaCellArray;

namespace paint {

struct CellCall {
    platform::Rect parentRect;  // twips; its left and top are the cell's origin
    platform::Rect clip;        // device pixels
    int mode = 0;               // 0 screen, otherwise paper or PDF
    int row = -1;
    int column = -1;
    RowClass rowClass = RowClass::None;  // of the row's stub
    int rows = 0;
};

// The head of an arrow at start pointing away from end: four corners, length
// the device length of its sides.
std::vector<platform::Point> arrowHead(platform::Point start, platform::Point end, int length);

class CellPainter {
public:
    CellPainter(PaintView& view, DrawPass& pass, ZunaCell& cell, platform::DeviceContext& dc,
                platform::DeviceContext& measure, const CellCall& call);
    void run();

private:
    bool inGrid() const { return m_call.row != -1 && m_call.column != -1; }
    bool onScreen() const { return m_call.mode == 0; }
    bool hasFlag(ElementFlag bits) const;

    void rowBookkeeping();
    void groupValues();
    LineWidths lineWidths() const;
    void drawBorders();
    void drawSide(Side side, const SideLine& line, int thin);
    void selectFont();
    void chooseColours();
    void shading();
    void valueRanges();
    const ZunaCell* valueSource() const;
    void drawText();
    void measure();
    void wrappedText(std::string_view text);
    bool subColumns(std::string_view text, int yo);
    void decorations(std::string_view main, int xo, int yo, int tw);
    void fillBackground(const platform::Rect& r);
    void selectLinePen(int pixels);
    // Pictures, attachments, annotation lines.
    void annotationLine();
    void picture();
    void attachment();
    std::string resolvedPath() const;

    PaintView& m_view;
    DrawPass& m_pass;
    ZunaCell& m_cell;
    ZunaCellArray* m_grid;
    platform::DeviceContext& m_dc;
    platform::DeviceContext& m_measure;
    CellCall m_call;
    int m_gridStyle = 0;
    bool m_hidingMode = false;
    bool m_hidingBoundary = false;
    platform::Rect m_device;  // the cell's device rectangle
    platform::Rect m_text;    // ... moved in by the border widths
    bool m_selected = false;
    bool m_filled = false;
    platform::Colour m_back = 0;
    platform::Colour m_textColour = 0;
    int m_dw8 = 0;
};

}  // namespace paint
