#pragma once
// The 16 named colours of the style language and "no colour", in the order
// of the keywords Black .. White. Both serial forms write a colour that is
// one of them as its index.

#include <array>
#include <cstdint>

// Windows colours (0x00BBGGRR); entry 16 is -1, no colour.
extern const std::array<std::int32_t, 17> standardColours;

// -i when rgb is entry i (searched from 0), else rgb itself. Black gives 0
// either way; no colour gives -16.
std::int32_t standardColourCode(std::int32_t rgb);

// The index of a packed colour's rgb in the table, or -1.
std::int32_t standardColourIndex(std::uint16_t colour);
