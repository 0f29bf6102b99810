#include "windoc/CDib.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <span>
#include <string_view>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "windoc/IconPicture.h"
#include "windoc/LittleEndian.h"
#include "windoc/RgbaPicture.h"
#include "windoc/TiffPicture.h"

namespace {

// Files larger than this are not pictures we place on a table page.
constexpr std::uint64_t kMaxFileSize = std::uint64_t(512) << 20;

void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

bool sizeAcceptable(std::uint64_t w, std::uint64_t h) {
    return w > 0 && h > 0 && w <= CDib::kMaxPixels && h <= CDib::kMaxPixels &&
           w * h <= CDib::kMaxPixels;
}

// A packed bottom-up BI_RGB bitmap, rows zeroed, ready to be filled.
struct DibImage {
    int width = 0;
    int height = 0;
    int bpp = 0;
    std::size_t stride = 0;
    std::size_t bitsOffset = 0;
    std::vector<std::uint8_t> data;

    DibImage() = default;
    DibImage(int w, int h, int bits, const std::vector<CDib::RgbQuad>& table) {
        init(w, h, bits, table);
    }

    void init(int w, int h, int bits, const std::vector<CDib::RgbQuad>& table) {
        width = w;
        height = h;
        bpp = bits;
        stride = std::size_t(bitmapStride(std::uint64_t(w), bits));
        bitsOffset = CDib::kHeaderSize + table.size() * 4;
        data.assign(bitsOffset + stride * std::size_t(h), 0);
        std::uint8_t* hd = data.data();
        put32(hd + 0, std::uint32_t(CDib::kHeaderSize));
        put32(hd + 4, std::uint32_t(w));
        put32(hd + 8, std::uint32_t(h));
        put16(hd + 12, 1);
        put16(hd + 14, std::uint32_t(bits));
        put32(hd + 16, 0);  // BI_RGB
        put32(hd + 20, std::uint32_t(stride * std::size_t(h)));
        put32(hd + 32, std::uint32_t(table.size()));
        for (std::size_t i = 0; i < table.size(); ++i) {
            std::uint8_t* q = hd + CDib::kHeaderSize + i * 4;
            q[0] = table[i].blue;
            q[1] = table[i].green;
            q[2] = table[i].red;
            q[3] = 0;
        }
    }

    // Row y counted from the bottom, as the bitmap stores it.
    std::uint8_t* row(int y) { return data.data() + bitsOffset + stride * std::size_t(y); }
    // Row y counted from the top.
    std::uint8_t* topRow(int y) { return row(height - 1 - y); }

    void setRgb(int x, int topY, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = topRow(topY) + std::size_t(x) * 3;
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }

    void flipRows() {
        std::vector<std::uint8_t> tmp(stride);
        for (int a = 0, b = height - 1; a < b; ++a, --b) {
            std::memcpy(tmp.data(), row(a), stride);
            std::memcpy(row(a), row(b), stride);
            std::memcpy(row(b), tmp.data(), stride);
        }
    }
};

std::uint8_t overWhite(std::uint8_t c, std::uint8_t a) {
    return std::uint8_t((unsigned(c) * a + 255u * (255u - a) + 127u) / 255u);
}

// A colour stored blue, green, red (a 24-bit pixel or a colour-table entry)
// as 0xRRGGBB.
std::uint32_t rgbOf(const std::uint8_t* q) {
    return (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[1]) << 8) | q[0];
}

// Colour indices packed several to a byte, leftmost pixel in the high bits.
struct PackedIndices {
    int bpp;
    int perByte;
    int mask;

    explicit PackedIndices(int bits) : bpp(bits), perByte(8 / bits), mask((1 << bits) - 1) {}
    int at(const std::uint8_t* row, int x) const {
        const int shift = 8 - bpp * (x % perByte + 1);
        return (row[x / perByte] >> shift) & mask;
    }
};

// ---------------------------------------------------------------- BMP

// Unsigned, as the header-size field it is added to, so that sums stay in
// that field's width.
constexpr std::uint32_t kBmpFileHeaderSize = 14;

enum BmpCompression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kFields = 3,
    kAlphaFields = 6,
};

// What the file header and the info header say, whichever of the header
// versions the file uses.
struct BmpHeader {
    std::uint32_t offBits = 0;
    std::uint32_t infoSize = 0;
    bool core = false;  // the 12-byte OS/2 header: 16-bit sizes, 3-byte colours
    int width = 0;
    int height = 0;
    int bpp = 0;
    bool topDown = false;
    std::uint32_t compression = kRgb;
    std::uint32_t clrUsed = 0;

    bool fields() const { return compression == kFields || compression == kAlphaFields; }
    bool runLength() const { return compression == kRle8 || compression == kRle4; }
};

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;

    bool set(std::uint32_t m) {
        mask = m;
        if (m == 0) return true;
        shift = std::countr_zero(m);
        std::uint32_t bits = m >> shift;
        if ((bits & (bits + 1)) != 0) return false;  // not one run of ones
        max = bits;
        return true;
    }
    std::uint8_t value(std::uint32_t pixel) const {
        if (mask == 0) return 0;
        std::uint64_t v = (pixel & mask) >> shift;
        return std::uint8_t((v * 255 + max / 2) / max);
    }
};

// Where the red, green and blue of a 16- or 32-bit pixel lie.
struct BitFields {
    Channel red;
    Channel green;
    Channel blue;

    // False when a mask is not one run of ones.
    bool set(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return red.set(r) && green.set(g) && blue.set(b);
    }
    void toBgr(std::uint32_t pixel, std::uint8_t* o) const {
        o[0] = blue.value(pixel);
        o[1] = green.value(pixel);
        o[2] = red.value(pixel);
    }
};

// The file and info headers, of any version; false unless they fit in the
// file and describe a picture of an acceptable size.
bool readBmpHeader(const std::uint8_t* d, std::size_t n, BmpHeader& hd) {
    if (n < kBmpFileHeaderSize + 12 || d[0] != 'B' || d[1] != 'M') return false;
    hd.offBits = get32(d + 10);
    hd.infoSize = get32(d + 14);
    hd.core = hd.infoSize == 12;
    if (hd.infoSize > n - kBmpFileHeaderSize || (!hd.core && hd.infoSize < 16)) return false;

    const std::uint8_t* h = d + kBmpFileHeaderSize;
    std::int64_t width, height;
    if (hd.core) {
        width = get16(h + 4);
        height = get16(h + 6);
        hd.bpp = get16(h + 10);
    } else {
        width = std::int32_t(get32(h + 4));
        height = std::int32_t(get32(h + 8));
        hd.bpp = get16(h + 14);
        if (hd.infoSize >= 20) hd.compression = get32(h + 16);
        if (hd.infoSize >= 36) hd.clrUsed = get32(h + 32);
    }
    // A negative height, taken as a 64-bit value so that -2^31 turns too,
    // marks rows stored top row first.
    hd.topDown = height < 0;
    if (hd.topDown) height = -height;
    if (!sizeAcceptable(std::uint64_t(std::max<std::int64_t>(width, 0)),
                        std::uint64_t(std::max<std::int64_t>(height, 0))))
        return false;
    hd.width = int(width);
    hd.height = int(height);
    return true;
}

// Whether we read this pairing of compression and bits a pixel.
bool bmpLayoutSupported(const BmpHeader& hd) {
    const int bpp = hd.bpp;
    switch (hd.compression) {
        case kRgb:
            return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
        case kRle8:
            return bpp == 8;
        case kRle4:
            return bpp == 4;
        case kFields:
        case kAlphaFields:
            // The 64-byte OS/2 header uses 3 for Huffman coding, which we don't read.
            return (bpp == 16 || bpp == 32) && hd.infoSize != 64;
        default:
            return false;
    }
}

// The channel masks: stored for bit-field pictures, inside a V2 or later
// header or else right after it (moving tablePos past them); the usual 5-5-5
// and 8-8-8 layouts for other 16- and 32-bit pictures.
bool readBitFields(const std::uint8_t* d, std::size_t n, const BmpHeader& hd, std::size_t& tablePos,
                   BitFields& fields) {
    if (hd.fields()) {
        const std::uint8_t* m;
        if (hd.infoSize >= 52) {
            m = d + kBmpFileHeaderSize + 40;
        } else {
            if (n < tablePos + 12) return false;
            m = d + tablePos;
            tablePos += hd.compression == kAlphaFields ? 16 : 12;
        }
        return fields.set(get32(m), get32(m + 4), get32(m + 8));
    }
    if (hd.bpp == 16)
        fields.set(0x7C00, 0x03E0, 0x001F);
    else if (hd.bpp == 32)
        fields.set(0xFF0000, 0xFF00, 0xFF);
    return true;
}

// The colour table of a 1- to 8-bit picture, read from tablePos and moving it
// past the table; nothing for deeper pictures. False when the table would
// be empty or run past the file.
bool readColourTable(const std::uint8_t* d, std::size_t n, const BmpHeader& hd,
                     std::size_t& tablePos, std::vector<CDib::RgbQuad>& table) {
    if (hd.bpp > 8) return true;
    const std::size_t full = std::size_t(1) << hd.bpp;
    const std::size_t entry = hd.core ? 3 : 4;
    std::size_t count = hd.clrUsed == 0 || hd.clrUsed > full ? full : hd.clrUsed;
    // Some writers store a shorter table and say so only by where the
    // pixels begin.
    if (hd.offBits > tablePos && hd.offBits <= n)
        count = std::min(count, (hd.offBits - tablePos) / entry);
    if (count == 0 || tablePos + count * entry > n) return false;
    table.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* q = d + tablePos + i * entry;
        table[i].blue = q[0];
        table[i].green = q[1];
        table[i].red = q[2];
    }
    tablePos += count * entry;
    return true;
}

// Where the pixels begin. An offset of 0 means "right after the colour
// table"; any other must point into the file, past the headers.
bool findPixels(std::size_t n, const BmpHeader& hd, std::size_t tablePos, std::size_t& pixels) {
    pixels = tablePos;
    if (hd.offBits != 0) {
        if (hd.offBits < kBmpFileHeaderSize + hd.infoSize || hd.offBits >= n) return false;
        pixels = hd.offBits;
    }
    return pixels < n;
}

// Writes the colour index at (x, y) of a 4- or 8-bit picture, row y counted
// in file order; nothing outside the picture.
void putIndex(DibImage& img, int x, int y, std::uint8_t index) {
    if (x >= img.width || y >= img.height) return;
    std::uint8_t* r = img.row(y);
    if (img.bpp != 4) {
        r[x] = index;
        return;
    }
    std::uint8_t& b = r[x / 2];
    if (x % 2 == 0)
        b = std::uint8_t((b & 0x0F) | (index << 4));
    else
        b = std::uint8_t((b & 0xF0) | (index & 0x0F));
}

// Pixel i of a run of 4-bit pixels packed two to a byte, high half first.
std::uint8_t nibble(std::uint8_t byte, int i) {
    return std::uint8_t(i % 2 == 0 ? byte >> 4 : byte & 0x0F);
}

// Expands RLE8 (bpp 8) or RLE4 (bpp 4) codes into the rows of img. Rows are
// numbered in file order; the caller flips a top-down picture afterwards.
// Pixels that the codes skip keep colour index 0. Running out of data ends
// the picture where it stands.
class RleExpander {
public:
    RleExpander(const std::uint8_t* p, std::size_t n, DibImage& img)
        : m_p(p), m_n(n), m_img(img), m_four(img.bpp == 4) {}

    void run() {
        while (m_pos + 2 <= m_n && m_y < m_img.height) {
            const std::uint8_t count = m_p[m_pos];
            const std::uint8_t value = m_p[m_pos + 1];
            m_pos += 2;
            if (count > 0)
                repeat(count, value);
            else if (!escape(value))
                break;
        }
    }

private:
    void put(std::uint8_t index) {
        putIndex(m_img, m_x, m_y, index);
        ++m_x;
    }

    // count pixels of one value (RLE4: two values taken in turn).
    void repeat(std::uint8_t count, std::uint8_t value) {
        for (int i = 0; i < count && m_x < m_img.width; ++i) put(m_four ? nibble(value, i) : value);
    }

    // A code with count 0; false where the picture ends.
    bool escape(std::uint8_t value) {
        switch (value) {
            case 0:  // end of line
                m_x = 0;
                ++m_y;
                return true;
            case 1:  // end of bitmap
                return false;
            case 2:  // move by (dx, dy)
                if (m_pos + 2 > m_n) return false;
                // Past the right edge every pixel is dropped until the line
                // ends, so x need go no further: a long string of moves
                // must not carry it round past the largest int.
                m_x = std::min(m_x + m_p[m_pos], m_img.width);
                m_y += m_p[m_pos + 1];
                m_pos += 2;
                return true;
            default:
                return literal(value);
        }
    }

    // A run of value literal pixels, padded to a whole word.
    bool literal(std::uint8_t value) {
        const std::size_t bytes = m_four ? (std::size_t(value) + 1) / 2 : value;
        const std::size_t padded = (bytes + 1) & ~std::size_t(1);
        if (m_pos + bytes > m_n) return false;
        const std::uint8_t* s = m_p + m_pos;
        for (int i = 0; i < value; ++i) {
            if (m_x >= m_img.width) break;
            put(m_four ? nibble(s[i / 2], i) : s[i]);
        }
        m_pos += std::min(padded, m_n - m_pos);
        return true;
    }

    const std::uint8_t* m_p;
    std::size_t m_n;
    DibImage& m_img;
    bool m_four;
    std::size_t m_pos = 0;
    int m_x = 0;
    int m_y = 0;
};

// One row of 16- or 32-bit pixels as 24-bit ones.
void convertFieldRow(const std::uint8_t* s, int width, int bpp, const BitFields& fields,
                     std::uint8_t* o) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t v =
            bpp == 16 ? get16(s + std::size_t(x) * 2) : get32(s + std::size_t(x) * 4);
        fields.toBgr(v, o + std::size_t(x) * 3);
    }
}

// Uncompressed rows: indexed and 24-bit rows copied as they are, 16- and
// 32-bit ones converted to 24 bits. False when the file holds too few rows.
bool copyBmpRows(const std::uint8_t* src, std::size_t avail, const BmpHeader& hd,
                 const BitFields& fields, const std::vector<CDib::RgbQuad>& table, DibImage& img) {
    const int w = hd.width;
    const int ht = hd.height;
    const int bpp = hd.bpp;
    const std::uint64_t inStride = bitmapStride(std::uint64_t(w), bpp);
    if (inStride * std::uint64_t(ht) > avail) return false;
    img.init(w, ht, bpp <= 8 ? bpp : 24, table);
    for (int y = 0; y < ht; ++y) {
        const std::uint8_t* s = src + inStride * std::uint64_t(y);
        std::uint8_t* o = img.row(hd.topDown ? ht - 1 - y : y);
        if (bpp <= 8 || bpp == 24)
            std::memcpy(o, s, std::size_t(inStride));
        else
            convertFieldRow(s, w, bpp, fields, o);
    }
    return true;
}

bool decodeBmp(const std::uint8_t* d, std::size_t n, std::vector<std::uint8_t>& out) {
    BmpHeader hd;
    if (!readBmpHeader(d, n, hd) || !bmpLayoutSupported(hd)) return false;
    std::size_t tablePos = kBmpFileHeaderSize + std::size_t(hd.infoSize);
    BitFields fields;
    if (!readBitFields(d, n, hd, tablePos, fields)) return false;
    std::vector<CDib::RgbQuad> table;
    if (!readColourTable(d, n, hd, tablePos, table)) return false;
    std::size_t pixels = 0;
    if (!findPixels(n, hd, tablePos, pixels)) return false;

    const std::uint8_t* src = d + pixels;
    const std::size_t avail = n - pixels;
    DibImage img;
    if (hd.runLength()) {
        img.init(hd.width, hd.height, hd.bpp, table);
        RleExpander(src, avail, img).run();
        if (hd.topDown) img.flipRows();
    } else if (!copyBmpRows(src, avail, hd, fields, table, img)) {
        return false;
    }
    out = std::move(img.data);
    return true;
}

// ---------------------------------------------------------------- PNG

// Frees what libpng holds for a read once it has begun, on every way out.
class PngRead {
public:
    PngRead() {
        std::memset(&m_image, 0, sizeof m_image);
        m_image.version = PNG_IMAGE_VERSION;
    }
    ~PngRead() {
        if (m_begun) png_image_free(&m_image);
    }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;

    // The picture as 8-bit RGBA rows, top row first; false when the file
    // can't be read or is too large.
    bool readRgba(const std::uint8_t* d, std::size_t n, std::vector<std::uint8_t>& rgba) {
        if (!png_image_begin_read_from_memory(&m_image, d, n)) return false;
        m_begun = true;
        if (!sizeAcceptable(m_image.width, m_image.height)) return false;
        m_image.format = PNG_FORMAT_RGBA;
        rgba.resize(PNG_IMAGE_SIZE(m_image));
        return png_image_finish_read(&m_image, nullptr, rgba.data(), 0, nullptr) != 0;
    }
    int width() const { return int(m_image.width); }
    int height() const { return int(m_image.height); }

private:
    png_image m_image;
    bool m_begun = false;
};

// A picture with transparency laid on white, as the pages show it.
void dibFromRgba(const RgbaPicture& picture, std::vector<std::uint8_t>& out) {
    const int w = picture.width;
    const int h = picture.height;
    DibImage img(w, h, 24, {});
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = picture.rgba.data() + std::size_t(y) * std::size_t(w) * 4;
        for (int x = 0; x < w; ++x, s += 4)
            img.setRgb(x, y, overWhite(s[0], s[3]), overWhite(s[1], s[3]), overWhite(s[2], s[3]));
    }
    out = std::move(img.data);
}

bool decodePng(const std::uint8_t* d, std::size_t n, std::vector<std::uint8_t>& out) {
    RgbaPicture picture;
    {
        PngRead png;
        if (!png.readRgba(d, n, picture.rgba)) return false;
        picture.width = png.width();
        picture.height = png.height();
    }
    dibFromRgba(picture, out);
    return true;
}

// ---------------------------------------------------------------- TIFF, icons

bool decodeTiffPicture(const std::uint8_t* d, std::size_t n, std::vector<std::uint8_t>& out) {
    RgbaPicture picture;
    if (!decodeTiff(d, n, CDib::kMaxPixels, picture)) return false;
    dibFromRgba(picture, out);
    return true;
}

bool decodeIconPicture(const std::uint8_t* d, std::size_t n, std::vector<std::uint8_t>& out) {
    RgbaPicture picture;
    IconImage image;
    if (!decodeIcon(d, n, picture, image)) return false;
    if (image.png) return decodePng(image.png, image.pngSize, out);
    dibFromRgba(picture, out);
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
}

void jpegQuiet(j_common_ptr) {}

// One decoded row of RGB samples, row y counted from the top.
void putRgbRow(DibImage& img, int y, const std::uint8_t* s) {
    for (int x = 0; x < img.width; ++x, s += 3) img.setRgb(x, y, s[0], s[1], s[2]);
}

// One decoded row of CMYK samples; inverted is how Adobe stores them, 255
// for no ink.
void putCmykRow(DibImage& img, int y, const std::uint8_t* s, bool inverted) {
    for (int x = 0; x < img.width; ++x, s += 4) {
        unsigned c = s[0], m = s[1], ye = s[2], k = s[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            ye = 255 - ye;
            k = 255 - k;
        }
        img.setRgb(x, y, std::uint8_t(c * k / 255), std::uint8_t(m * k / 255),
                   std::uint8_t(ye * k / 255));
    }
}

// Everything the decoder touches lives here, in the caller's frame, so that
// nothing in decodeJpegInto is left half-made by the long jump back.
struct JpegJob {
    jpeg_decompress_struct info;
    JpegError error;
    bool created = false;
    std::vector<std::uint8_t> line;
    DibImage img;
};

bool decodeJpegInto(JpegJob& job, const std::uint8_t* d, std::size_t n) {
    job.info.err = jpeg_std_error(&job.error.pub);
    job.error.pub.error_exit = jpegFail;
    job.error.pub.output_message = jpegQuiet;
    if (setjmp(job.error.jump)) return false;
    jpeg_create_decompress(&job.info);
    job.created = true;
    jpeg_mem_src(&job.info, d, static_cast<unsigned long>(n));
    if (jpeg_read_header(&job.info, TRUE) != JPEG_HEADER_OK) return false;
    if (!sizeAcceptable(job.info.image_width, job.info.image_height)) return false;
    const bool cmyk =
        job.info.jpeg_color_space == JCS_CMYK || job.info.jpeg_color_space == JCS_YCCK;
    job.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&job.info);
    const int w = int(job.info.output_width);
    const int h = int(job.info.output_height);
    const int comps = job.info.output_components;
    if (comps != (cmyk ? 4 : 3) || !sizeAcceptable(std::uint64_t(w), std::uint64_t(h)))
        return false;
    // Adobe writes CMYK inverted; that is what nearly every CMYK JPEG is.
    const bool inverted = job.info.saw_Adobe_marker;
    job.line.resize(std::size_t(w) * std::size_t(comps));
    DibImage& img = job.img;
    img.init(w, h, 24, {});
    while (job.info.output_scanline < job.info.output_height) {
        const int y = int(job.info.output_scanline);
        JSAMPROW row = job.line.data();
        if (jpeg_read_scanlines(&job.info, &row, 1) != 1) return false;
        if (cmyk)
            putCmykRow(img, y, job.line.data(), inverted);
        else
            putRgbRow(img, y, job.line.data());
    }
    jpeg_finish_decompress(&job.info);
    return true;
}

bool decodeJpeg(const std::uint8_t* d, std::size_t n, std::vector<std::uint8_t>& out) {
    JpegJob job;
    const bool ok = decodeJpegInto(job, d, n);
    if (job.created) jpeg_destroy_decompress(&job.info);
    if (ok) out = std::move(job.img.data);
    return ok;
}

// ---------------------------------------------------------------- GIF

struct GifSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

int gifRead(GifFileType* gif, GifByteType* buf, int len) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    if (len <= 0) return 0;
    const std::size_t k = std::min(std::size_t(len), src->size - src->pos);
    std::memcpy(buf, src->data + src->pos, k);
    src->pos += k;
    return int(k);
}

// Reads one extension and the blocks that continue it; a graphic control
// block sets the transparent colour.
bool readGifExtension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* ext = nullptr;
    if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
    }
    while (ext != nullptr)
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return false;
    return true;
}

// The picture is the logical screen, or, where the file gives the screen no
// size, as far as the image reaches. False unless both it and the image are
// of an acceptable size.
bool gifCanvasSize(const GifFileType* gif, const GifImageDesc& desc, int& sw, int& sh) {
    sw = gif->SWidth;
    sh = gif->SHeight;
    if (sw <= 0 || sh <= 0) {
        sw = desc.Left + desc.Width;
        sh = desc.Top + desc.Height;
    }
    return sizeAcceptable(std::uint64_t(sw), std::uint64_t(sh)) &&
           sizeAcceptable(std::uint64_t(desc.Width), std::uint64_t(desc.Height));
}

// Paints one row of the image onto screen row y; transparent pixels leave
// the screen as it is, indices past the colour map are black.
void paintGifRow(DibImage& img, const GifImageDesc& desc, const ColorMapObject& map,
                 int transparent, const std::vector<GifPixelType>& line, int y) {
    for (int col = 0; col < desc.Width; ++col) {
        const int x = desc.Left + col;
        if (x >= img.width) break;
        const int index = line[std::size_t(col)];
        if (index == transparent) continue;
        if (index >= map.ColorCount) {
            img.setRgb(x, y, 0, 0, 0);
            continue;
        }
        const GifColorType& c = map.Colors[index];
        img.setRgb(x, y, c.Red, c.Green, c.Blue);
    }
}

// The rows of the image in the order the file sends them: interlaced images
// send every eighth row, then the rows between.
bool readGifRows(GifFileType* gif, const GifImageDesc& desc, const ColorMapObject& map,
                 int transparent, DibImage& img) {
    struct Pass {
        int start;
        int step;
    };
    static constexpr Pass kInterlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    static constexpr Pass kInOrder[] = {{0, 1}};
    const std::span<const Pass> passes =
        desc.Interlace ? std::span<const Pass>(kInterlaced) : std::span<const Pass>(kInOrder);
    std::vector<GifPixelType> line(std::size_t(desc.Width));
    for (const Pass& pass : passes) {
        for (int row = pass.start; row < desc.Height; row += pass.step) {
            if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return false;
            const int y = desc.Top + row;
            if (y < img.height) paintGifRow(img, desc, map, transparent, line, y);
        }
    }
    return true;
}

// Reads the image whose descriptor comes next onto a white screen.
bool readGifImage(GifFileType* gif, int transparent, std::vector<std::uint8_t>& out) {
    if (DGifGetImageDesc(gif) != GIF_OK) return false;
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr || map->Colors == nullptr || desc.Width <= 0 || desc.Height <= 0)
        return false;
    int sw = 0;
    int sh = 0;
    if (!gifCanvasSize(gif, desc, sw, sh)) return false;
    DibImage img(sw, sh, 24, {});
    for (int y = 0; y < sh; ++y) std::memset(img.row(y), 0xFF, img.stride);
    if (!readGifRows(gif, desc, *map, transparent, img)) return false;
    out = std::move(img.data);
    return true;
}

// Reads the first image of the file onto its logical screen; what the image
// doesn't cover and its transparent colour show white.
bool decodeGifFrom(GifFileType* gif, std::vector<std::uint8_t>& out) {
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK) return false;
        switch (type) {
            case EXTENSION_RECORD_TYPE:
                if (!readGifExtension(gif, transparent)) return false;
                break;
            case IMAGE_DESC_RECORD_TYPE:
                return readGifImage(gif, transparent, out);
            default:  // the end, with no image at all, or a record we don't know
                return false;
        }
    }
}

bool decodeGif(const std::uint8_t* d, std::size_t n, std::vector<std::uint8_t>& out) {
    GifSource src{d, n, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&src, gifRead, &error);
    if (gif == nullptr) return false;
    const bool ok = decodeGifFrom(gif, out);
    DGifCloseFile(gif, &error);
    return ok;
}

using Decoder = bool (*)(const std::uint8_t*, std::size_t, std::vector<std::uint8_t>&);

// The decoder for a file, known by its first bytes; null for none we read.
Decoder decoderFor(const std::uint8_t* data, std::size_t size) {
    struct Signature {
        std::string_view bytes;
        Decoder decoder;
    };
    static constexpr Signature kSignatures[] = {
        {"BM", decodeBmp},
        {"\x89PNG\r\n\x1A\n", decodePng},
        {"\xFF\xD8\xFF", decodeJpeg},
        {"GIF87a", decodeGif},
        {"GIF89a", decodeGif},
        {std::string_view("II*\0", 4), decodeTiffPicture},
        {std::string_view("MM\0*", 4), decodeTiffPicture},
        {std::string_view("II+\0", 4), decodeTiffPicture},
        {std::string_view("MM\0+", 4), decodeTiffPicture},
        {std::string_view("\0\0\1\0", 4), decodeIconPicture},
        {std::string_view("\0\0\2\0", 4), decodeIconPicture},
    };
    for (const Signature& s : kSignatures)
        if (size >= s.bytes.size() && std::memcmp(data, s.bytes.data(), s.bytes.size()) == 0)
            return s.decoder;
    return nullptr;
}

}  // namespace

bool CDib::load(const std::string& path) {
    empty();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length <= 0 || std::uint64_t(length) > kMaxFileSize) return false;
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return false;
    return loadFromMemory(bytes.data(), bytes.size());
}

bool CDib::loadFromMemory(const std::uint8_t* data, std::size_t size) {
    empty();
    if (data == nullptr || size < 4) return false;
    const Decoder decoder = decoderFor(data, size);
    if (decoder == nullptr) return false;
    std::vector<std::uint8_t> dib;
    const bool ok = decoder(data, size, dib);
    if (ok) {
        m_dib = std::move(dib);
        m_image = {};
    }
    return ok;
}

void CDib::empty() {
    m_dib.clear();
    m_image = {};
}

CDib::Size CDib::size() const {
    if (isEmpty()) return {};
    return {int(get32(m_dib.data() + 4)), int(get32(m_dib.data() + 8))};
}

int CDib::bitsPerPixel() const {
    return isEmpty() ? 0 : get16(m_dib.data() + 14);
}

int CDib::bytesPerLine() const {
    if (isEmpty()) return 0;
    return int(bitmapStride(std::uint64_t(size().cx), bitsPerPixel()));
}

int CDib::colorCount() const {
    return isEmpty() ? 0 : int(get32(m_dib.data() + 32));
}

std::size_t CDib::bitsOffset() const {
    return isEmpty() ? 0 : kHeaderSize + std::size_t(colorCount()) * 4;
}

int CDib::colorTable(RgbQuad* out, int max) const {
    const int n = std::min(colorCount(), max);
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* q = m_dib.data() + kHeaderSize + std::size_t(i) * 4;
        out[i] = RgbQuad{q[0], q[1], q[2], 0};
    }
    return std::max(n, 0);
}

std::uint32_t CDib::pixel(int x, int y) const {
    const Size s = size();
    if (x < 0 || y < 0 || x >= s.cx || y >= s.cy) return 0;
    const std::uint8_t* row =
        m_dib.data() + bitsOffset() + std::size_t(bytesPerLine()) * std::size_t(s.cy - 1 - y);
    const int bpp = bitsPerPixel();
    if (bpp == 24) return rgbOf(row + std::size_t(x) * 3);
    const int index = PackedIndices(bpp).at(row, x);
    if (index >= colorCount()) return 0;
    return rgbOf(m_dib.data() + kHeaderSize + std::size_t(index) * 4);
}

platform::Image CDib::toImage() const {
    platform::Image out;
    if (isEmpty()) return out;
    const Size s = size();
    out.width = s.cx;
    out.height = s.cy;
    out.pixels.resize(static_cast<std::size_t>(s.cx) * static_cast<std::size_t>(s.cy));
    // Row by row with the layout worked out once: a picture of many million
    // pixels must not pay for the header at every pixel.
    const int bpp = bitsPerPixel();
    const std::size_t stride = static_cast<std::size_t>(bytesPerLine());
    const std::uint8_t* bits = m_dib.data() + bitsOffset();
    std::vector<std::uint32_t> palette;
    if (bpp != 24) {
        // Indices past the stored colours are black, as pixel() gives them.
        palette.assign(std::size_t(1) << bpp, 0xFF000000u);
        const int n = std::clamp(colorCount(), 0, 1 << bpp);
        for (int i = 0; i < n; ++i)
            palette[std::size_t(i)] =
                0xFF000000u | rgbOf(m_dib.data() + kHeaderSize + std::size_t(i) * 4);
    }
    for (int y = 0; y < s.cy; ++y) {
        const std::uint8_t* row = bits + stride * std::size_t(s.cy - 1 - y);
        std::uint32_t* to = out.pixels.data() + std::size_t(y) * std::size_t(s.cx);
        if (bpp == 24) {
            for (int x = 0; x < s.cx; ++x, row += 3) to[x] = 0xFF000000u | rgbOf(row);
            continue;
        }
        const PackedIndices indices(bpp);
        for (int x = 0; x < s.cx; ++x) to[x] = palette[std::size_t(indices.at(row, x))];
    }
    return out;
}

bool CDib::draw(platform::DeviceContext& dc, const platform::Rect* dst, const platform::Rect* src,
                RasterOp rop) const {
    if (isEmpty()) return false;
    if (m_image.pixels.empty()) m_image = toImage();
    const Size s = size();
    const platform::Rect whole{0, 0, s.cx, s.cy};
    const platform::Rect from = src ? *src : whole;
    const platform::Rect to =
        dst ? *dst : platform::Rect{from.left, from.top, from.right, from.bottom};
    dc.drawImage(m_image, to, from, rop == NOTSRCCOPY);
    return true;
}
