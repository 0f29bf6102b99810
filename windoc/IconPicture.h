#pragma once
// Icon files (.ico, and cursors .cur): the directory is read and its largest,
// deepest image chosen. An image stored as a bitmap is read here, with its
// transparency mask; one stored as a PNG is handed back for the PNG reader.

#include <cstddef>
#include <cstdint>

#include "windoc/RgbaPicture.h"

struct IconImage {
    // The chosen image's bytes inside the file, when it is a PNG.
    const std::uint8_t* png = nullptr;
    std::size_t pngSize = 0;
};

// True when the bytes begin as an icon or cursor directory.
bool isIconFile(const std::uint8_t* data, std::size_t size);

// The best image of the file: in out (a bitmap image) or in image.png (a PNG
// to decode). False when the directory or the chosen bitmap is damaged.
bool decodeIcon(const std::uint8_t* data, std::size_t size, RgbaPicture& out, IconImage& image);
