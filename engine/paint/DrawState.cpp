/*
 * Snapshots a view's geometry on construction, zeroes the fields a pass must not inherit, and
 * copies the snapshot back once on restore.
 */
#include "engine/paint/DrawState.h"

namespace paint {

DrawState::DrawState(ViewGeometry& view, int mode) : m_view(&view), m_mode(mode), m_saved(view) {
    view.offsetX = 0;
    view.offsetY = 0;
    if (mode > 0) {
        view.baseScale = 1000;
        view.scrollX = 0;
        view.scrollY = 0;
        view.rulerWidth = 0;
        view.rulerHeight = 0;
        view.contentOffsetX = 0;
        view.contentOffsetY = 0;
    }
}

void DrawState::restore() {
    if (m_restored) return;
    m_restored = true;
    ViewGeometry& v = *m_view;
    // The constructor leaves the scale alone; copying it back undoes whatever the pass set on it
    // in between.
    v.scale = m_saved.scale;
    v.offsetX = m_saved.offsetX;
    v.offsetY = m_saved.offsetY;
    v.contentOffsetX = m_saved.contentOffsetX;
    v.contentOffsetY = m_saved.contentOffsetY;
    v.rulerWidth = m_saved.rulerWidth;
    v.rulerHeight = m_saved.rulerHeight;
    // With mode 0 or below, extents, unit factors and scroll positions keep what the pass left.
    if (m_mode > 0) {
        v.extentX = m_saved.extentX;
        v.extentY = m_saved.extentY;
        v.baseScale = m_saved.baseScale;
        v.unitsX = m_saved.unitsX;
        v.unitsY = m_saved.unitsY;
        v.scrollX = m_saved.scrollX;
        v.scrollY = m_saved.scrollY;
    }
}

}  // namespace paint
