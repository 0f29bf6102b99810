/*
 * Decodes a TIFF held in memory by giving libtiff client procedures over a MemoryFile cursor, with
 * silent error handlers and a cap on single allocations tied to maxPixels. The first image's size
 * is checked against maxPixels before any raster is allocated. libtiff then renders it as packed
 * 32-bit RGBA with the first row at the top, and each pixel is split into four bytes of the
 * result.
 */
#include "windoc/TiffPicture.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The file as libtiff reads it: a window on the caller's bytes.
struct MemoryFile {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

// Copies at most what remains after pos; a read at or past the end returns 0, which libtiff treats
// as a short read.
tmsize_t readProc(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    if (n <= 0 || f->pos >= f->size) return 0;
    const std::size_t k = std::min(std::size_t(n), f->size - f->pos);
    std::memcpy(buf, f->data + f->pos, k);
    f->pos += k;
    return tmsize_t(k);
}

// The file is opened read-only, so any write is refused with -1.
tmsize_t writeProc(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = f->size;
    else if (whence != SEEK_SET)
        return toff_t(-1);
    // A sum that wraps, or any position past the end, is refused: with size 100, SEEK_CUR from 90
    // with offset 20 gives 110 and returns -1.
    const std::uint64_t to = base + offset;
    if (to < base || to > f->size) return toff_t(-1);
    f->pos = std::size_t(to);
    return to;
}

int closeProc(thandle_t) {
    return 0;
}

toff_t sizeProc(thandle_t h) {
    return static_cast<MemoryFile*>(h)->size;
}

// A bad file is reported by the result; libtiff's messages would only go to
// standard error.
int quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFreer {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

}  // namespace

bool decodeTiff(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels,
                RgbaPicture& out) {
    MemoryFile file{data, size, 0};
    std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    if (!options) return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
    // No single buffer beyond what the largest picture we take needs.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(maxPixels * 4 + 65536));
    // "m": read through the procedures, never map the file.
    std::unique_ptr<TIFF, TiffCloser> tif(
        TIFFClientOpenExt("picture", "rm", &file, readProc, writeProc, seekProc, closeProc,
                          sizeProc, nullptr, nullptr, options.get()));
    if (!tif) return false;
    std::uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) ||
        !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h))
        return false;
    // Each side is bounded before the product, and the product before the raster is allocated;
    // with maxPixels 1,000,000, a 2000 by 600 picture (1,200,000 pixels) is refused.
    if (w == 0 || h == 0 || w > maxPixels || h > maxPixels || std::uint64_t(w) * h > maxPixels)
        return false;
    char message[1024];
    if (!TIFFRGBAImageOK(tif.get(), message)) return false;
    std::vector<std::uint32_t> raster(std::size_t(w) * h);
    if (!TIFFReadRGBAImageOriented(tif.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0))
        return false;
    // out is written only after the raster has been read, so every failure leaves it as it was.
    out.width = int(w);
    out.height = int(h);
    out.rgba.resize(raster.size() * 4);
    // The TIFFGet macros take the bytes of one packed pixel.
    for (std::size_t i = 0; i < raster.size(); ++i) {
        const std::uint32_t p = raster[i];
        out.rgba[i * 4 + 0] = std::uint8_t(TIFFGetR(p));
        out.rgba[i * 4 + 1] = std::uint8_t(TIFFGetG(p));
        out.rgba[i * 4 + 2] = std::uint8_t(TIFFGetB(p));
        out.rgba[i * 4 + 3] = std::uint8_t(TIFFGetA(p));
    }
    return true;
}
