/*
 * Keeps the standard colour table and maps colours to an index or to a negative code. Both
 * searches run from entry 0, so the first match wins.
 */
#include "engine/model/StandardColours.h"

#include "engine/model/CellFormat.h"

namespace {
// Packs as 0x00BBGGRR: rgb(255,0,0) is 0xFF and rgb(0,0,255) is 0xFF0000.
constexpr std::int32_t rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}
}  // namespace

const std::array<std::int32_t, 17> standardColours = {
    rgb(0, 0, 0),
    rgb(128, 0, 0),
    rgb(0, 128, 0),
    rgb(128, 128, 0),
    rgb(0, 0, 128),
    rgb(128, 0, 128),
    rgb(0, 128, 128),
    rgb(192, 192, 192),
    rgb(128, 128, 128),
    rgb(255, 0, 0),
    rgb(0, 255, 0),
    rgb(255, 255, 0),
    rgb(0, 0, 255),
    rgb(255, 0, 255),
    rgb(0, 255, 255),
    rgb(255, 255, 255),
    -1,
};

std::int32_t standardColourCode(std::int32_t rgb) {
    for (std::size_t i = 0; i < standardColours.size(); ++i)
        if (standardColours[i] == rgb) return -static_cast<std::int32_t>(i);
    return rgb;
}

std::int32_t standardColourIndex(std::uint16_t colour) {
    std::int32_t rgb = PackedColour(colour).rgb();
    for (std::size_t i = 0; i < standardColours.size(); ++i)
        if (standardColours[i] == rgb) return static_cast<std::int32_t>(i);
    return -1;
}
