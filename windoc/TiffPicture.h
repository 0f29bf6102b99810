#pragma once
// TIFF pictures, read from memory through libtiff: the first image of the
// file, whatever its samples and compression, as RGBA.

#include <cstddef>
#include <cstdint>

#include "windoc/RgbaPicture.h"

// False when the bytes are no TIFF libtiff can read, or the picture is
// larger than maxPixels.
bool decodeTiff(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels,
                RgbaPicture& out);
