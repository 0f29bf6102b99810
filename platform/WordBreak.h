#pragma once
// How formatted text is broken into lines, shared by every device context and
// the contents pane so that a wrapped text has the same lines on the screen,
// on paper and in the tests.

#include <functional>

#include <string_view>
#include <vector>
#include "platform/DeviceContext.h"

namespace platform {

// Width of a run of bytes in the font in use.
using RunWidth = std::function<int(std::string_view)>;

// The lines drawText shows for text in a rectangle `width` wide with the DT_
// flags: line feeds end lines (a CR before one is dropped) unless
// DT_SINGLELINE, and with DT_WORDBREAK a line wider than the rectangle is
// broken at its last blank that fits (a word wider than the rectangle stays
// whole on its own line). The views point into text.
std::vector<std::string_view> breakLines(std::string_view text, int width, unsigned flags,
                                         const RunWidth& measure);

// Where drawText puts each line of text in r: the lines of breakLines, each
// placed by its top-left corner after the horizontal (DT_CENTER, DT_RIGHT)
// and, for one line, vertical (DT_VCENTER, DT_BOTTOM) justification. extent
// is what DT_CALCRECT gives back; height the text's height.
struct PlacedLine {
    Point at;
    std::string_view text;
};
struct TextLayout {
    std::vector<PlacedLine> lines;
    Rect extent;
    int height = 0;
};
TextLayout layoutText(std::string_view text, const Rect& r, unsigned flags, int lineHeight,
                      const RunWidth& measure);

}  // namespace platform
