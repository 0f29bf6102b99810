#pragma once
// What the element operations need of the table view that calls them: the
// cell selection of the current grid, the document's symbol table, the zoom
// and device scale, and the window's update region. The table view of the
// windowed program implements it; the console converter and the tests pass
// null or a ModelView.

#include <cstdint>

#include "platform/DeviceContext.h"

class ZunaList;
class ZunaPage;
class ZunaTable;

// Grid positions, all inclusive: cell (r, c) is selected when
// firstColumn <= c <= lastColumn and firstRow <= r <= lastRow.
struct GridSelection {
    int firstColumn = 0;
    int firstRow = 0;
    int lastColumn = -1;
    int lastRow = -1;

    bool contains(int r, int c) const {
        return c >= firstColumn && c <= lastColumn && r >= firstRow && r <= lastRow;
    }
};

// What the mouse found last and what the user is doing with it: the kind of
// the selection (36 a whole element, 37 a cell range of the selected grid),
// the drag under way, the cell and kind of the last hit, the element it
// found, and the client area the point must lie in to count.
struct HitState {
    static constexpr int WholeElement = 36;
    static constexpr int CellRange = 37;
    static constexpr int MoveDrag = 10;

    int selectionKind = 0;
    int dragMode = 0;  // the hit code the drag started on
    bool dragging = false;
    int hitColumn = 0;
    int hitRow = 0;
    int hitKind = 0;       // the selection kind the last hit would make
    int anchorColumn = 0;  // where a range selection started
    int anchorRow = 0;
    ZunaList* hotElement = nullptr;  // the element of the last page hit
    platform::Rect client;           // the window's client rectangle

    bool inClient(const platform::Point& p) const {
        return p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
    }
};

class ElementView {
public:
    virtual ~ElementView() = default;

    virtual GridSelection cellSelection() const = 0;
    // The symbol table of the view's document (faces are interned there).
    virtual ZunaTable* symbolTable() = 0;
    // The zoom and the device-units factor (device units per 10000 twips) as
    // the view keeps them; the repaint margin of a cell is computed from both.
    virtual int zoom() const = 0;
    virtual int unitsFactor() const = 0;
    // Page twips to device units of the window (scroll and offsets applied).
    virtual int toDeviceX(int twips) const = 0;
    virtual int toDeviceY(int twips) const = 0;
    // Removes a device rectangle from the window's update region.
    virtual void validateRect(const platform::Rect& r) = 0;
    // Told by a cell being validated whether it has a background colour.
    virtual void setCellHasBackground(bool on) = 0;

    // ---- hit testing and repainting (the table view; others keep these) ----
    // The selected element: a whole element, or the grid of a cell range.
    virtual const ZunaList* selectedElement() const { return nullptr; }
    HitState hit;
    // Adds a device rectangle to the window's update region.
    virtual void invalidateRect(const platform::Rect&, bool /*erase*/) {}
    // Whether the next paint may leave out the paper, as the last cell
    // validated or the selection's repaint decided.
    virtual bool paperSkipped() const { return false; }
    virtual void setPaperSkipped(bool) {}
    // The head of the document's page list, for the elements that reach
    // other pages (template pictures); null when the view has none.
    virtual ZunaPage* firstPage() const { return nullptr; }
};

// A view with no window: plain values, and the validated rectangles noted.
class ModelView : public ElementView {
public:
    GridSelection cellSelection() const override { return selection; }
    ZunaTable* symbolTable() override { return table; }
    int zoom() const override { return zoomValue; }
    int unitsFactor() const override { return factor; }
    int toDeviceX(int twips) const override { return scaled(twips); }
    int toDeviceY(int twips) const override { return scaled(twips); }
    void validateRect(const platform::Rect& r) override { lastValidated = r; }
    void setCellHasBackground(bool on) override { cellHasBackground = on; }

    GridSelection selection;
    ZunaTable* table = nullptr;
    int zoomValue = 100;
    int factor = 10000;  // device units per 10000 twips: 10000 = twips
    platform::Rect lastValidated;
    bool cellHasBackground = false;

private:
    int scaled(int twips) const {
        return static_cast<int>(static_cast<std::int64_t>(twips) * factor / 10000);
    }
};
