#pragma once
// Remembers the view's coordinate fields while a drawing pass changes them
// (a printed page, the two-page preview) and puts them back. Every mode
// remembers the scale, offsets, content offsets and rulers and sets the
// offsets to 0; a positive (printing) mode also remembers extents, base scale,
// unit factors and scroll positions and clears the screen-only shifts.

#include "engine/paint/ViewGeometry.h"

namespace paint {

class DrawState {
public:
    DrawState(ViewGeometry& view, int mode);
    // Puts back what was remembered; restoring twice does nothing more.
    void restore();

    int mode() const { return m_mode; }
    const ViewGeometry& saved() const { return m_saved; }

private:
    ViewGeometry* m_view;
    int m_mode;
    ViewGeometry m_saved;
    bool m_restored = false;
};

}  // namespace paint
