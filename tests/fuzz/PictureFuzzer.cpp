// Picture files (BMP and icons by our own readers, PNG, JPEG, GIF and TIFF
// through their libraries) decoded from memory; one that decodes (up to a million pixels)
// is turned into device pixels and drawn, so every row and colour-table
// index is touched.

#include <cstdint>
#include <cstdlib>

#include "platform/RecordingDC.h"
#include "windoc/CDib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CDib dib;
    if (!dib.loadFromMemory(data, size)) return 0;
    const CDib::Size s = dib.size();
    if (s.cx <= 0 || s.cy <= 0) std::abort();
    // Up to the reader's limit of 64 million pixels a picture is real work,
    // seconds under the sanitizers: the decoding above is what is checked
    // for those; the pixel steps below are the same for every size.
    if (std::uint64_t(s.cx) * std::uint64_t(s.cy) > (std::uint64_t(1) << 20)) return 0;
    const platform::Image image = dib.toImage();
    if (image.width != s.cx || image.height != s.cy ||
        image.pixels.size() != static_cast<std::size_t>(s.cx) * static_cast<std::size_t>(s.cy))
        std::abort();
    (void)dib.pixel(s.cx - 1, s.cy - 1);
    CDib::RgbQuad table[256];
    (void)dib.colorTable(table, 256);
    platform::RecordingDC dc;
    const platform::Rect dest{0, 0, 7, 5};
    dib.draw(dc, &dest, nullptr, CDib::NOTSRCCOPY);
    return 0;
}
