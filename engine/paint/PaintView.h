#pragma once
// What the element painters read of the table view: the coordinate model, the
// display settings, the selection, the paper and frozen-band state, the
// document's properties and the pass they draw in. The windowed table view
// derives from it; ModelPaintView is a view with no window for tests.

#include <memory>
#include <string>

#include "engine/model/DocumentProperties.h"
#include "engine/model/ElementView.h"
#include "engine/paint/ViewGeometry.h"
#include "platform/DeviceContext.h"

class ZunaList;
class ZunaCell;
class PrintInfo;

namespace paint {

class DrawPass;
class DrawState;
class PictureCache;
class IconSource;

// The settings the painters read (section [Settings] of the profile).
struct PaintSettings {
    bool printPreview = false;  // whole-paper preview
    bool noFlicker = true;      // paint off screen first
    bool useMetric = false;     // ruler and status units
    bool showBorder = false;    // cell outlines on screen
    platform::Colour cellColour = platform::rgb(192, 192, 192);
};

}  // namespace paint

class PaintView : public ElementView {
public:
    PaintView();
    ~PaintView() override;

    // ---- ElementView -------------------------------------------------------
    GridSelection cellSelection() const override { return selection; }
    int zoom() const override { return geometry.scale; }
    int unitsFactor() const override { return geometry.unitsY; }
    int toDeviceX(int twips) const override { return geometry.toDeviceX(twips); }
    int toDeviceY(int twips) const override { return geometry.toDeviceY(twips); }
    const ZunaList* selectedElement() const override { return selected; }
    bool paperSkipped() const override { return skipPaper; }
    void setPaperSkipped(bool on) override { skipPaper = on; }

    // ---- what the painters read -----------------------------------------
    virtual const DocumentProperties& properties() const = 0;
    // The path of the document, for finding pictures stored beside it.
    virtual std::string documentPath() const { return {}; }

    // The print scaling of a page drawn in a positive mode: changes the
    // geometry and returns what to restore, or null (screen modes, or a view
    // that does not print).
    virtual std::unique_ptr<paint::DrawState> setPrintScale(int mode, const PrintInfo* info);

    // Whether an element is shown selected: a cell of the selected grid inside
    // the cell selection, or the selected element itself.
    bool isInSelection(const ZunaList* element) const;

    // The pictures decoded for this view (kept between paints by file).
    paint::PictureCache& pictures();
    paint::ViewGeometry geometry;
    paint::PaintSettings settings;
    GridSelection selection;
    const ZunaList* selected = nullptr;  // the selected element (a grid for cells)
    bool skipPaper = false;              // the next paint may leave out the paper
    int currentPage = 0;                 // list index of the shown page
    // Frozen headings: the freeze point (twips) and the scroll positions kept
    // for the frozen bands (pixels).
    bool frozen = false;
    int freezeX = 0;
    int freezeY = 0;
    int frozenScrollX = 0;
    int frozenScrollY = 0;
    // Attachment icons; without a source only the names are drawn.
    paint::IconSource* icons = nullptr;
    // The pass being drawn, set by the painters (PassScope) for its length.
    paint::DrawPass* pass = nullptr;

private:
    std::unique_ptr<paint::PictureCache> m_pictures;
};

// A view with no window, for tests and off-screen drawing: its own document
// properties and symbol table, and the validated rectangle noted.
class ModelPaintView : public PaintView {
public:
    const DocumentProperties& properties() const override { return props; }
    ZunaTable* symbolTable() override { return table; }
    void validateRect(const platform::Rect& r) override { lastValidated = r; }
    void setCellHasBackground(bool on) override { cellHasBackground = on; }

    DocumentProperties props;
    ZunaTable* table = nullptr;
    platform::Rect lastValidated;
    bool cellHasBackground = false;
};
