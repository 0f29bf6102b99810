#pragma once
// The table view's layout for a client size, its scroll steps and scroll-bar
// ranges, window-free so the arithmetic is tested without a window. The view
// calls sizeView after every change of size, zoom, page, preview or frozen
// headings, and scrollTarget for every scroll request.

#include "engine/paint/PaintView.h"
#include "platform/DeviceContext.h"

namespace paint {

// What the layout needs of the document and the shown page.
struct SizingInput {
    const platform::Rect* page = nullptr;  // the shown page's rectangle; null: no page
    platform::Rect content;                // the document's content rectangle, twips
    bool twoTablesPerPage = false;
    int cx = 0;  // client size, pixels
    int cy = 0;
};

// The usable area beside the rulers, kept by the view between layouts (the
// frozen scroll positions are rescaled by new / old usable size).
struct UsableArea {
    int width = 1;
    int height = 1;
};

// Lays the view out: scroll positions (back to the top left, or the frozen
// ones rescaled), extents, offsets, the fitting scale and the content offset,
// then the usable area. With no page only the usable area changes. The scale
// stays at least 1: a client no larger than the rulers, or an empty content
// rectangle, keeps the previous scale.
void sizeView(PaintView& view, UsableArea& usable, const SizingInput& in);

// The scroll codes of the scroll bars (and of the keys and the timer).
enum ScrollCode : int {
    LineUp = 0,  // also line left
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,  // also left end
    Bottom = 7,
    EndScroll = 8,
};

// Pixels of one line step of the scroll bars and the wheel.
inline constexpr int kLineStep = 8;

// The new scroll position for a code: a line is 32 pixels when pos is not 0
// and kLineStep otherwise, a page the usable size. The result is never negative and
// never beyond extent - usable (0 when everything shows).
int scrollTarget(int code, int old, int pos, int extentPixels, int usable);

// A scroll bar as the view sets it: maximum position, page and whether it is
// enabled (it is always shown, and disabled when nothing scrolls).
struct ScrollBarState {
    int maximum = 0;  // the largest scroll position
    int page = 1;
    bool enabled = false;
};
ScrollBarState scrollBarState(int extentPixels, int usable);

}  // namespace paint
