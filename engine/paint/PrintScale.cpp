/*
 * Fits a page's content to the printer's paper and applies the result to a view geometry.
 * availablePaper gives the printable inches, printScale takes the smaller of the two fit ratios,
 * and setPrintScale saves the geometry in a DrawState before changing it.
 */
#include "engine/paint/PrintScale.h"

#include <utility>

#include "engine/model/PaperSize.h"

namespace paint {

namespace {

bool inTable(int code) {
    // Code 0 and codes at or past the table's end are sizes of the printer's own; row 0 is never
    // read.
    return code >= 1 && code < static_cast<int>(paperSizeTable.size());
}

struct Inches {
    double width;
    double length;
};

// The paper the content must fit on, in inches. A code of the table takes
// that row less the document's margins; any other paper is taken whole.
Inches availablePaper(const PrintInfo& info, const platform::Rect& paper,
                      const platform::Rect& content) {
    const bool landscape = info.orientation == 2;
    if (!inTable(info.paperCode)) {
        // The printer reports a size of its own portrait-wise; a landscape
        // sheet of it is as wide as that paper is long.
        Inches own{info.paperWidth / 254.0, info.paperLength / 254.0};
        if (landscape) std::swap(own.width, own.length);
        return own;
    }
    const PaperInches& row = paperSizeTable[static_cast<std::size_t>(info.paperCode)];
    // mx and my are the document's total horizontal and vertical margins in inches: the paper less
    // the content size.
    const double mx = (content.left - content.right + paper.right) / 1440.0;
    const double my = (content.top - content.bottom + paper.bottom) / 1440.0;
    // A landscape sheet reads the row turned: its height becomes the width, each side less the
    // margins of its own axis.
    if (landscape) return {row.height - mx, row.width - my};
    return {row.width - mx, row.height - my};
}

}  // namespace

std::optional<PrintScale> printScale(const PrintInfo& info, const platform::Rect& paper,
                                     const platform::Rect& content) {
    const int contentWidth = content.right - content.left;
    const int contentHeight = content.bottom - content.top;
    if (contentWidth <= 0 || contentHeight <= 0 || info.logPixelsX <= 0 || info.logPixelsY <= 0)
        return std::nullopt;
    if (!inTable(info.paperCode) && (info.paperWidth <= 0 || info.paperLength <= 0))
        return std::nullopt;
    const Inches available = availablePaper(info, paper, content);
    if (available.width <= 0 || available.length <= 0) return std::nullopt;

    const double ox = static_cast<double>(info.offsetX) / info.logPixelsX;
    const double oy = static_cast<double>(info.offsetY) / info.logPixelsY;
    const double sx = available.width / (contentWidth / 1440.0);
    const double sy = available.length / (contentHeight / 1440.0);
    // The smaller ratio wins so both sides fit; e.g. 8 by 10 inches available for 6 by 9 inches of
    // content gives sx 1.333, sy 1.111, s 1.111.
    const double s = sx < sy ? sx : sy;

    PrintScale out;
    // The ratio becomes a per mille scale with the printer's horizontal resolution and the fixed
    // 990/95 factor, truncated.
    out.scale = static_cast<int>(info.logPixelsX * s * 990.0 / 95.0);
    // The offset keeps the content's left edge in place under the new scale and moves back by the
    // printing offset in twips.
    out.offsetX = static_cast<int>(content.left * (1 - s) - 1440 * ox);
    out.offsetY = static_cast<int>(content.top * (1 - s) - 1440 * oy);
    return out;
}

std::unique_ptr<DrawState> setPrintScale(ViewGeometry& view, int mode, const PrintInfo* info,
                                         const platform::Rect& paper,
                                         const platform::Rect& content) {
    if (mode < 1) return nullptr;
    auto state = std::make_unique<DrawState>(view, mode);
    if (info) {
        if (std::optional<PrintScale> s = printScale(*info, paper, content)) {
            view.scale = s->scale;
            view.offsetX = s->offsetX;
            view.offsetY = s->offsetY;
        }
    }
    // The extents become the paper's size even when no scale could be computed; scale and offsets
    // then stay as they were.
    view.extentX = paper.right;
    view.extentY = paper.bottom;
    return state;
}

}  // namespace paint
