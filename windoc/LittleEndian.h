#pragma once
// Little-endian numbers inside the picture formats' bytes (BMP, icons), and
// the length of a row of their bitmaps.

#include <cstdint>

inline std::uint16_t get16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

inline std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// The bytes of one bitmap row: its bits rounded up to whole 32-bit words.
inline std::uint64_t bitmapStride(std::uint64_t width, int bitsPerPixel) {
    return ((width * std::uint64_t(bitsPerPixel) + 31) / 32) * 4;
}
