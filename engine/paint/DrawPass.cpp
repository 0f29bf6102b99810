/*
 * Builds the pens, brush and lazily made font cache of one pass, and lends a view a pass for a
 * scope when none is set.
 */
#include "engine/paint/DrawPass.h"

#include "engine/model/CellFormat.h"
#include "engine/paint/PaintView.h"
#include "platform/SystemColours.h"

namespace paint {

using platform::SystemColour;
using platform::systemColour;

platform::LogFont baseFont() {
    return *defaultCellFont().logFont();
}

DrawPass::DrawPass(platform::Colour cellColour) : baseFont(paint::baseFont()) {
    tools.cellPen.colour = cellColour;
    tools.highlightPen = {platform::PenStyle::Solid, 1,
                          systemColour(SystemColour::ButtonHighlight)};
    tools.shadowPen = {platform::PenStyle::Solid, 1, systemColour(SystemColour::ButtonShadow)};
    tools.windowBrush = {platform::BrushStyle::Solid, systemColour(SystemColour::Window)};
}

FontCache& DrawPass::fonts() {
    // Made from the copied baseFont member on first use.
    if (!m_fonts) m_fonts = std::make_unique<FontCache>(baseFont);
    return *m_fonts;
}

PassScope::PassScope(PaintView& view) : m_view(view) {
    if (!view.pass) {
        m_own = std::make_unique<DrawPass>(view.settings.cellColour);
        view.pass = m_own.get();
    }
}

PassScope::~PassScope() {
    // Only the scope that made the pass clears it, so a nested scope that found one leaves it to
    // its owner.
    if (m_own && m_view.pass == m_own.get()) m_view.pass = nullptr;
}

DrawPass& PassScope::pass() {
    return *m_view.pass;
}

}  // namespace paint
