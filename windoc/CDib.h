#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

// One picture held as a device-independent bitmap. Whatever the file was, the
// picture is kept in a single layout: a 40-byte BITMAPINFOHEADER, its colour
// table (only for 1, 4 and 8 bits a pixel) and bottom-up, uncompressed
// (BI_RGB) rows padded to four bytes. BMP files are read by our own code and
// normalised to that layout (RLE expanded, top-down rows flipped, core and
// V4/V5 headers reduced, 16- and 32-bit pixels converted to 24 bits); PNG,
// JPEG and GIF become 24-bit pictures, transparent parts laid over white.
class CDib {
public:
    struct Size {
        int cx = 0;
        int cy = 0;
    };
    struct RgbQuad {
        std::uint8_t blue = 0;
        std::uint8_t green = 0;
        std::uint8_t red = 0;
        std::uint8_t reserved = 0;
    };

    // Largest picture accepted, in pixels: a damaged or hostile header must
    // not make us allocate gigabytes.
    static constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 26;
    static constexpr std::size_t kHeaderSize = 40;

    CDib() = default;
    virtual ~CDib() = default;

    // Loads a BMP, PNG, JPEG or GIF file (recognised by its first bytes, not
    // by its name). False, with the picture left empty, when the file can't
    // be read or decoded.
    bool load(const std::string& path);
    bool loadFromMemory(const std::uint8_t* data, std::size_t size);

    void empty();
    bool isEmpty() const { return m_dib.empty(); }

    Size size() const;
    int bitsPerPixel() const;
    int planes() const { return isEmpty() ? 0 : 1; }
    int bytesPerLine() const;

    // Copies up to max colour-table entries; returns how many were copied
    // (0 for pictures without a colour table).
    int colorTable(RgbQuad* out, int max) const;
    int colorCount() const;

    // The whole bitmap: header, colour table, then the rows.
    const std::vector<std::uint8_t>& packed() const { return m_dib; }
    std::size_t bitsOffset() const;

    // Colour of one pixel as 0xRRGGBB, x and y counted from the top-left
    // corner; 0 outside the picture.
    std::uint32_t pixel(int x, int y) const;

    // The picture as device-context pixels (top row first, opaque); an empty
    // image for an empty picture.
    platform::Image toImage() const;

    // Raster operations of draw: the picture as it is, or inverted.
    enum RasterOp { SRCCOPY, NOTSRCCOPY };
    // Draws part src of the picture (null: the whole picture) stretched onto
    // dst (null: the size of src), nearest neighbour; false for an empty
    // picture. The image is made at the first draw and kept.
    bool draw(platform::DeviceContext& dc, const platform::Rect* dst, const platform::Rect* src,
              RasterOp rop) const;
    // A palette for the picture: a true-colour target needs none, so this
    // does nothing and succeeds.
    bool createPalette() const { return true; }

private:
    std::vector<std::uint8_t> m_dib;
    mutable platform::Image m_image;  // toImage of m_dib, made when first drawn
};
