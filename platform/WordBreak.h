#pragma once
// How formatted text is broken into lines, shared by every device context and
// the contents pane so that a wrapped text has the same lines on the screen,
// on paper and in the tests.

#include <functional>
#include <string_view>
#include <vector>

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

}  // namespace platform
