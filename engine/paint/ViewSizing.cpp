/*
 * Lays the table view out for a client size and answers its scroll requests, all on the view's
 * ViewGeometry. sizeView first places the scroll using the usable area of the previous layout. It
 * then sets the extents and offsets, fits the scale, and last stores the new usable area for the
 * next call. scrollTarget and scrollBarState are plain arithmetic on pixel sizes.
 */
#include "engine/paint/ViewSizing.h"

#include <algorithm>
#include <cstdint>

namespace paint {

namespace {

// Step 5 of the layout: frozen headings keep their share of the window,
// every other layout shows the top left again.
void placeScroll(PaintView& view, const UsableArea& usable, int cx, int cy) {
    ViewGeometry& g = view.geometry;
    if (view.frozen && !view.settings.printPreview) {
        // The old position is rescaled by the new usable size over the old one: with cy 419, a
        // ruler of 19, an old height of 200 and a position of 50, the new position is 400 × 50 /
        // 200 = 100; the product is taken in 64 bits.
        view.frozenScrollY = static_cast<int>(static_cast<std::int64_t>(cy - g.rulerHeight) *
                                              view.frozenScrollY / usable.height);
        view.frozenScrollX = static_cast<int>(static_cast<std::int64_t>(cx - g.rulerWidth) *
                                              view.frozenScrollX / usable.width);
        view.frozenScrollY = std::max(0, view.frozenScrollY);
        view.frozenScrollX = std::max(0, view.frozenScrollX);
        g.scrollY = view.frozenScrollY;
        g.scrollX = view.frozenScrollX;
    } else {
        g.scrollX = g.scrollY = 0;
    }
}

// The page fills the usable area in the direction where it is relatively
// smaller and scrolls in the other.
void fit(ViewGeometry& g, int cx, int cy) {
    const int previous = g.scale;
    // The extents are measured at the base scale, and the scale becomes the larger of the two
    // ratios times 1000: extents of 400 by 800 pixels in a 600 by 600 area give ratios 1.5 and
    // 0.75, so the scale is 1500, the width fills the area and the height scrolls.
    g.scale = g.baseScale;
    const int w = g.lengthToDeviceX(g.extentX);
    const int h = g.lengthToDeviceY(g.extentY);
    const int uw = cx - g.rulerWidth, uh = cy - g.rulerHeight;
    const int scale =
        w > 0 && h > 0 && uw > 0 && uh > 0
            ? static_cast<int>(std::max(static_cast<double>(uw) / w, static_cast<double>(uh) / h) *
                               1000.0)
            : 0;
    g.scale = scale >= 1 ? scale : std::max(1, previous);
}

}  // namespace

void sizeView(PaintView& view, UsableArea& usable, const SizingInput& in) {
    ViewGeometry& g = view.geometry;
    placeScroll(view, usable, in.cx, in.cy);
    if (in.page) {
        const platform::Rect& page = *in.page;
        if (view.settings.printPreview) {
            g.offsetX = g.offsetY = 288;
            // The preview shows the page with a 288-twip margin on every side, matching the
            // offsets just set.
            g.extentX = page.width() + 576;
            g.extentY = page.height() + 576;
            if (in.twoTablesPerPage) std::swap(g.extentX, g.extentY);
        } else {
            g.offsetX = g.offsetY = 0;
            g.extentX = in.content.right - in.content.left;
            g.extentY = in.content.bottom - in.content.top;
        }
        fit(g, in.cx, in.cy);
        if (view.settings.printPreview) {
            g.contentOffsetX = g.contentOffsetY = 0;
        } else {
            // The device length of the content's left edge plus one is taken off after scaling, so
            // twip content.left + 1 lands at the ruler's edge.
            g.contentOffsetX = g.lengthToDeviceX(in.content.left + 1);
            g.contentOffsetY = g.lengthToDeviceY(in.content.top + 1);
        }
    }
    // Kept at least 1, because the next layout divides the frozen scroll positions by it.
    usable.height = std::max(1, in.cy - g.rulerHeight);
    usable.width = std::max(1, in.cx - g.rulerWidth);
}

int scrollTarget(int code, int old, int pos, int extentPixels, int usable) {
    // With old 20 and pos 0, a line up goes to 12; a page down from 500 with usable 300 and extent
    // 1000 stops at last, which is 700.
    const int step = pos != 0 ? 32 : kLineStep;
    const int last = std::max(0, extentPixels - usable);
    int target = old;
    switch (code) {
        case LineUp:
            target = old > step ? old - step : 0;
            break;
        case LineDown:
            target = std::min(old + step, last);
            break;
        case PageUp:
            target = old > usable ? old - usable : 0;
            break;
        case PageDown:
            target = std::min(old + usable, last);
            break;
        case ThumbPosition:
        case ThumbTrack:
        case 20:
            target = pos < 0 ? 0 : pos;
            break;
        case Top:
            target = 0;
            break;
        case Bottom:
            target = last;
            break;
        default:
            break;
    }
    return std::max(0, target);
}

ScrollBarState scrollBarState(int extentPixels, int usable) {
    ScrollBarState s;
    int nMax = extentPixels - 1;
    // With an extent of 1000 and usable 300, the bar is enabled with maximum 999 + 1 − 300 = 700;
    // with an extent of 300, usable reaches nMax 299, so the bar is disabled with maximum 0.
    if (usable >= nMax) nMax = 0;
    s.page = std::max(1, usable);
    s.enabled = nMax != 0;
    s.maximum = s.enabled ? std::max(0, nMax + 1 - usable) : 0;
    return s;
}

}  // namespace paint
