#pragma once
// What the element operations need of the table view that calls them: the
// cell selection of the current grid, the document's symbol table, the zoom
// and device scale, and the window's update region. The table view of the
// windowed program implements it; the console converter and the tests pass
// null or a ModelView.

#include <cstdint>

#include "platform/DeviceContext.h"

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
