#pragma once
// The view's scale and offsets for drawing a page on paper: the page's
// content is fitted to the paper the printer reports, less the document's own
// margins, with the paper sizes of the layout's table (engine/model/
// PaperSize.h), so a page prints on the paper it was laid out for. Codes
// outside that table and sizes of their own take the printer's paper width
// and length.

#include <memory>
#include <optional>

#include "engine/paint/DrawState.h"
#include "engine/paint/PrintInfo.h"
#include "platform/DeviceContext.h"

namespace paint {

struct PrintScale {
    int scale = 0;    // per mille, with the screen's unit factors
    int offsetX = 0;  // twips
    int offsetY = 0;
};

// The scale and offsets that fit a page (paper (0, 0, W, H) and content
// rectangle, twips) on the printer's paper; none when there is nothing to
// scale by (no paper, no resolution, an empty content rectangle).
std::optional<PrintScale> printScale(const PrintInfo& info, const platform::Rect& paper,
                                     const platform::Rect& content);

// Saves the view's coordinate state and sets the print scale: for a mode
// below 1 nothing changes and nothing is returned. The extents become the
// paper's size. The caller restores the returned state after drawing.
std::unique_ptr<DrawState> setPrintScale(ViewGeometry& view, int mode, const PrintInfo* info,
                                         const platform::Rect& paper,
                                         const platform::Rect& content);

}  // namespace paint
