#pragma once
// The item texts of the formatting boxes, shared by the toolbar, the style
// page and the Format Cell dialog: the sixteen colour names in the order of
// the standard colours, the colour lists with their extra entries, and the
// 23 point sizes. Window-free.

#include <array>
#include <string>
#include <vector>

// "Black" .. "White": index i names standard colour i.
extern const std::array<const char*, 16> colourNames;

// The sixteen names and "Other..." (index 16).
const std::vector<std::string>& foregroundColourNames();
// The sixteen names, "Transparent" (16) and "Other..." (17).
const std::vector<std::string>& backgroundColourNames();

constexpr int kForegroundOtherIndex = 16;
constexpr int kTransparentIndex = 16;
constexpr int kBackgroundOtherIndex = 17;

// "4", "4.5" .. "72".
extern const std::array<const char*, 23> fontSizeNames;
