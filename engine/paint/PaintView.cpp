/*
 * Gives the base painting view its selection test, a picture cache created on first use, and a
 * print scaling that changes nothing and returns null, which printing views override.
 */
#include "engine/paint/PaintView.h"

#include "engine/model/ZunaCellArray.h"
#include "engine/paint/DrawState.h"
#include "engine/paint/PictureCache.h"

PaintView::PaintView() = default;
PaintView::~PaintView() = default;

bool PaintView::isInSelection(const ZunaList* element) const {
    if (!element) return false;
    if (element == selected) return true;
    auto* cell = dynamic_cast<const ZunaCell*>(element);
    // A cell counts only when its own grid is the selected element; only then are its row and
    // column looked up in the cell selection.
    if (!cell || !cell->parent || selected != cell->parent) return false;
    return selection.contains(cell->row, cell->column);
}

paint::PictureCache& PaintView::pictures() {
    if (!m_pictures) m_pictures = std::make_unique<paint::PictureCache>();
    return *m_pictures;
}

std::unique_ptr<paint::DrawState> PaintView::setPrintScale(int, const PrintInfo*) {
    return nullptr;
}
