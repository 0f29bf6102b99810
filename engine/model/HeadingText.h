#pragma once

#include <string>
#include <string_view>

// Joins two fragments of a heading that the print-out broke over two lines:
// number ranges keep their hyphen ("18-" + "24"), words split at a hyphen are
// mended ("Hyphen-" + "ation"), and other fragments are joined with a blank,
// or, when literally is set, without one unless the text calls for it.
std::string joinHeadingText(std::string_view first, std::string_view second, int literally);

// 1 when the text is empty or only blanks (0x20; a tab is not blank), else 0.
int isBlankText(std::string_view text);
