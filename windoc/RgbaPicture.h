#pragma once
// A decoded picture as its readers hand it over: rows from the top, four
// bytes a pixel (red, green, blue, alpha).

#include <cstddef>
#include <cstdint>
#include <vector>

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t* pixel(int x, int y) {
        return rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    }
};
