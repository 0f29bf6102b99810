/*
 * Checks that CDib turns BMP files of many header kinds, depths and compressions, and PNG, JPEG,
 * GIF, TIFF and icon files, into one normalised form: a bottom-up uncompressed bitmap with a
 * 40-byte header. BMP files are built byte by byte from a Picture and a BmpSpec by packRows and
 * makeBmp, while the other formats are written through their own libraries. Each file goes through
 * loadFromMemory or load, then expectNormalised checks the packed header and expectPixels compares
 * pixel() and toImage() with the Picture's colours. The damage tests patch header fields, cut
 * files at every length and overwrite single bytes, and require either a refusal that leaves the
 * CDib empty or a result whose packed size agrees with its own header.
 */
#include "windoc/CDib.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The cases below name only the header fields they change.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small picture given as colour indices, top row first.
struct Picture {
    int width;
    int height;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    // One palette index per pixel, row by row from the top, so it needs width * height entries;
    // colour() and packRows index it without bounds checks.
    std::vector<int> index;

    // Looks up the palette entry of the index at y * width + x; for kFour, (1, 1) is index 2, so
    // the result is kBlue.
    std::uint32_t colour(int x, int y) const {
        return palette[std::size_t(index[std::size_t(y * width + x)])];
    }
};

// Every channel of these colours is 0 or 255, which the 16- and 32-bit packing below relies on.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
                        kBlack = 0x000000, kYellow = 0xFFFF00;

// Five pixels wide, so 24-bit rows carry a padding byte.
const Picture kFour{5,
                    3,
                    {kRed, kGreen, kBlue, kYellow},
                    {0, 1, 2, 3, 0,  //
                     3, 2, 1, 0, 1,  //
                     1, 1, 3, 3, 2}};
// Ten pixels wide: 1-bit rows span two bytes.
const Picture kTwo{10, 2, {kBlack, kWhite}, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0,  //
                                             0, 1, 1, 0, 0, 1, 1, 1, 0, 1}};

// Little-endian, low byte first, keeping only the low 16 bits: 0x1234 is written as 0x34, 0x12.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// Little-endian, four bytes, the same order the BMP header fields use.
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// Describes one BMP variant; the defaults give a 40-byte info header, 24 bits a pixel, compression
// 0 and bottom-up rows.
struct BmpSpec {
    // 12 selects the core header with 16-bit sizes; 52 or more puts the masks inside the header;
    // 40 with masks writes them after it.
    std::uint32_t headerSize = 40;
    int bpp = 24;
    // The tests use 0 for plain pixels, 1 and 2 for run-length coding at 8 and 4 bits, and 3 for
    // bit fields.
    std::uint32_t compression = 0;
    bool topDown = false;
    // 0 makes makeBmp write a full table of 2^bpp colours for depths of 8 or less.
    std::uint32_t clrUsed = 0;
    // Empty means the default masks in packRows; otherwise exactly three entries are read.
    std::vector<std::uint32_t> masks;  // red, green, blue
};

// Rows of pixel data as stored in the file.
Bytes packRows(const Picture& pic, const BmpSpec& s) {
    Bytes out;
    // Bits per row, rounded up to a multiple of 32, in bytes: 5 pixels at 24 bits are 120 bits,
    // giving (120 + 31) / 32 * 4 = 16 bytes, 15 used and one pad; kTwo at 1 bit gives 4 bytes.
    const std::size_t stride = ((std::size_t(pic.width) * s.bpp + 31) / 32) * 4;
    for (int r = 0; r < pic.height; ++r) {
        // Bottom-up files store the last picture row first, so file row r holds picture row height
        // - 1 - r.
        const int y = s.topDown ? r : pic.height - 1 - r;
        // Starts at zero so the OR-packing of small depths and the padding bytes begin clean.
        Bytes row(stride, 0);
        for (int x = 0; x < pic.width; ++x) {
            const int idx = pic.index[std::size_t(y * pic.width + x)];
            const std::uint32_t c = pic.colour(x, y);
            const std::uint32_t R = c >> 16, G = (c >> 8) & 0xFF, B = c & 0xFF;
            switch (s.bpp) {
                case 1:
                    // The leftmost pixel takes the high bit: x = 0 shifts by 7 and x = 9 lands in
                    // bit 6 of byte 1.
                    row[std::size_t(x / 8)] |= std::uint8_t(idx << (7 - x % 8));
                    break;
                case 4:
                    // Even x goes in the high nibble and odd x in the low one.
                    row[std::size_t(x / 2)] |= std::uint8_t(idx << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[std::size_t(x)] = std::uint8_t(idx);
                    break;
                case 24:
                    // 24-bit pixels are stored blue, green, red.
                    row[std::size_t(x) * 3] = std::uint8_t(B);
                    row[std::size_t(x) * 3 + 1] = std::uint8_t(G);
                    row[std::size_t(x) * 3 + 2] = std::uint8_t(R);
                    break;
                case 16:
                case 32: {
                    // Channels are all 0 or 255, so they fill each mask exactly.
                    std::uint32_t rm = 0x7C00, gm = 0x03E0, bm = 0x1F;
                    // 32-bit defaults are eight bits per channel; 16-bit defaults are the 5-5-5
                    // masks above.
                    if (s.bpp == 32) rm = 0xFF0000, gm = 0xFF00, bm = 0xFF;
                    // Masks from the spec replace the defaults, so a case can swap the channels or
                    // use 5-6-5.
                    if (!s.masks.empty()) rm = s.masks[0], gm = s.masks[1], bm = s.masks[2];
                    // A full channel sets its whole mask: yellow at 5-5-5 gives 0x7C00 | 0x03E0 =
                    // 0x7FE0, written 0xE0, 0x7F.
                    const std::uint32_t v = (R ? rm : 0) | (G ? gm : 0) | (B ? bm : 0);
                    // Writes the value little-endian in bpp / 8 bytes.
                    for (int i = 0; i < s.bpp / 8; ++i)
                        row[std::size_t(x) * (s.bpp / 8) + i] = std::uint8_t(v >> (8 * i));
                    break;
                }
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Assembles a whole file: the 14-byte file header, the info header, then masks and colour table,
// then pixels; passing pixels replaces packRows, so run-length tests can supply their codes while
// the header still carries pic's size.
Bytes makeBmp(const Picture& pic, const BmpSpec& s, const Bytes* pixels = nullptr) {
    Bytes header;
    // The core header has only 16-bit width and height, planes and depth, with no compression
    // field and no way to say top-down.
    if (s.headerSize == 12) {
        put32(header, 12);
        put16(header, std::uint32_t(pic.width));
        put16(header, std::uint32_t(pic.height));
        put16(header, 1);
        put16(header, std::uint32_t(s.bpp));
    } else {
        put32(header, s.headerSize);
        put32(header, std::uint32_t(pic.width));
        // Top-down is given as a negative height, stored through the unsigned cast as its two's
        // complement.
        put32(header, std::uint32_t(s.topDown ? -pic.height : pic.height));
        put16(header, 1);
        put16(header, std::uint32_t(s.bpp));
        put32(header, s.compression);
        put32(header, 0);  // image size: 0 is allowed for BI_RGB
        // Horizontal and vertical resolution in pixels per metre.
        put32(header, 2835);
        put32(header, 2835);
        put32(header, s.clrUsed);
        // Important colours, left at 0.
        put32(header, 0);
        // Headers of 52 bytes or more carry the three masks right after the first 40 bytes; resize
        // then pads the rest of a V4 or V5 header with zeros.
        if (s.headerSize >= 52)
            for (std::uint32_t m : s.masks) put32(header, m);
        header.resize(s.headerSize, 0);
    }
    Bytes extra;
    // A 40-byte header with masks takes them as three extra words before any colour table.
    if (s.headerSize == 40 && !s.masks.empty())
        for (std::uint32_t m : s.masks) put32(extra, m);
    if (s.bpp <= 8) {
        // The table holds clrUsed entries, or 2^bpp when it is 0; entries past the palette are
        // written black, so 8 bits with clrUsed 0 writes 256 entries, four of them real.
        const std::size_t count = s.clrUsed ? s.clrUsed : std::size_t(1) << s.bpp;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t c = i < pic.palette.size() ? pic.palette[i] : 0;
            // Each entry is blue, green, red, plus a reserved byte except under the core header,
            // whose entries are three bytes.
            extra.push_back(std::uint8_t(c));
            extra.push_back(std::uint8_t(c >> 8));
            extra.push_back(std::uint8_t(c >> 16));
            if (s.headerSize != 12) extra.push_back(0);
        }
    }
    const Bytes data = pixels ? *pixels : packRows(pic, s);
    Bytes file{'B', 'M'};
    // off is where the pixels start: for kFour at the defaults, 14 + 40 + 0 = 54, and the file
    // size is 54 + 3 * 16 = 102.
    const std::uint32_t off = std::uint32_t(14 + header.size() + extra.size());
    put32(file, std::uint32_t(off + data.size()));
    // The two reserved 16-bit fields.
    put32(file, 0);
    put32(file, off);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), extra.begin(), extra.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// The ASSERTs return early on a size mismatch, so the pixel loops never index past the Picture.
void expectPixels(const CDib& dib, const Picture& pic, const std::string& what) {
    ASSERT_EQ(dib.size().cx, pic.width) << what;
    ASSERT_EQ(dib.size().cy, pic.height) << what;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            EXPECT_EQ(dib.pixel(x, y), pic.colour(x, y)) << what << " at " << x << "," << y;
    // The device pixels, made row by row, are the same colours, opaque.
    const platform::Image image = dib.toImage();
    ASSERT_EQ(image.pixels.size(), std::size_t(pic.width) * std::size_t(pic.height)) << what;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            EXPECT_EQ(image.pixels[std::size_t(y * pic.width + x)], 0xFF000000u | pic.colour(x, y))
                << what << " image at " << x << "," << y;
}

// Every loaded picture is a bottom-up BI_RGB bitmap with a 40-byte header.
void expectNormalised(const CDib& dib, int bpp, const std::string& what) {
    // packed() is read as the stored bitmap: info header, then colour table, then rows.
    const Bytes& p = dib.packed();
    ASSERT_GE(p.size(), 40u) << what;
    // Reads a little-endian 32-bit field at byte offset o.
    auto at32 = [&](std::size_t o) {
        return std::uint32_t(p[o]) | std::uint32_t(p[o + 1]) << 8 | std::uint32_t(p[o + 2]) << 16 |
               std::uint32_t(p[o + 3]) << 24;
    };
    // Offset 0 is the header size, 8 the height, which must be positive (bottom-up), and 16 the
    // compression, which must be 0.
    EXPECT_EQ(at32(0), 40u) << what;
    EXPECT_GT(std::int32_t(at32(8)), 0) << what;
    EXPECT_EQ(at32(16), 0u) << what;
    EXPECT_EQ(dib.bitsPerPixel(), bpp) << what;
    // The packed buffer must end exactly after the last row: bitsOffset plus bytesPerLine times
    // the height.
    EXPECT_EQ(p.size(), dib.bitsOffset() + std::size_t(dib.bytesPerLine()) * dib.size().cy) << what;
}

// Every variant encodes the same Picture, so each must load to the same pixels; loadedBpp records
// that 16- and 32-bit files come back at 24 bits while paletted depths keep theirs.
TEST(CDibBmp, EveryVariantLoadsToTheSamePixels) {
    struct Case {
        const char* name;
        const Picture* pic;
        BmpSpec spec;
        int loadedBpp;
    };
    // The V4 case swaps red and blue in its masks, so only a loader that reads the masks gets the
    // colours right.
    const Case cases[] = {
        {"24 bit bottom-up", &kFour, {}, 24},
        {"24 bit top-down", &kFour, {.topDown = true}, 24},
        {"8 bit, short colour table", &kFour, {.bpp = 8, .clrUsed = 4}, 8},
        {"8 bit, top-down", &kFour, {.bpp = 8, .topDown = true}, 8},
        {"4 bit", &kFour, {.bpp = 4}, 4},
        {"1 bit", &kTwo, {.bpp = 1}, 1},
        {"core header, 4 bit", &kFour, {.headerSize = 12, .bpp = 4}, 4},
        {"core header, 24 bit", &kFour, {.headerSize = 12}, 24},
        {"16 bit 5-5-5", &kFour, {.bpp = 16}, 24},
        {"32 bit", &kFour, {.bpp = 32}, 24},
        {"16 bit 5-6-5 bit fields",
         &kFour,
         {.bpp = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}},
         24},
        {"V4 header, 32 bit fields",
         &kFour,
         {.headerSize = 108, .bpp = 32, .compression = 3, .masks = {0xFF, 0xFF00, 0xFF0000}},
         24},
        {"V5 header, top-down 24 bit", &kFour, {.headerSize = 124, .topDown = true}, 24},
    };
    for (const Case& c : cases) {
        const Bytes file = makeBmp(*c.pic, c.spec);
        CDib dib;
        ASSERT_TRUE(dib.loadFromMemory(file.data(), file.size())) << c.name;
        expectNormalised(dib, c.loadedBpp, c.name);
        expectPixels(dib, *c.pic, c.name);
    }
}

// colorTable copies at most the given count of entries and returns how many it copied.
TEST(CDibBmp, ColourTableKeepsExactlyTheStoredEntries) {
    const Bytes eight = makeBmp(kFour, {.bpp = 8, .clrUsed = 4});
    CDib dib;
    ASSERT_TRUE(dib.loadFromMemory(eight.data(), eight.size()));
    CDib::RgbQuad table[256];
    // The file has clrUsed 4, so only its four stored colours come back, not 256.
    EXPECT_EQ(dib.colorTable(table, 256), 4);
    // Entry 2 of kFour is blue and entry 3 is yellow, full red and green.
    EXPECT_EQ(table[2].blue, 0xFF);
    EXPECT_EQ(table[3].red, 0xFF);
    EXPECT_EQ(table[3].green, 0xFF);
    EXPECT_EQ(dib.colorTable(table, 2), 2);

    const Bytes truecolour = makeBmp(kFour, {});
    ASSERT_TRUE(dib.loadFromMemory(truecolour.data(), truecolour.size()));
    // A 24-bit picture has no table, so the count is 0 and the reused CDib keeps nothing of the
    // 8-bit load.
    EXPECT_EQ(dib.colorTable(table, 256), 0);
}

TEST(CDibBmp, RunLengthCodesExpand) {
    // Both encode the same picture, rows from the bottom: an encoded run,
    // a literal run with its pad byte, skipped pixels (index 0) and the ends
    // of line and of bitmap.
    const Bytes rle8 = {5, 1, 0, 0,                          // bottom row: 1 1 1 1 1
                        0, 3, 2, 3, 1, 0, 2, 0, 0, 0,        // 2 3 1, then 0 0
                        1, 3, 0, 2, 2, 0, 2, 2, 0, 1};       // 3, skip two, 2 2
    // In RLE4 a run byte alternates its two nibbles, 0x11 giving five 1s; the three-pixel literal
    // fills two bytes, so it needs no pad.
    const Bytes rle4 = {5, 0x11, 0,    0,                    //
                        0, 3,    0x23, 0x10, 2, 0x00, 0, 0,  //
                        1, 0x30, 0,    2,    2, 0,    2, 0x22, 0, 1};
    const Picture expected{5,
                           3,
                           {kRed, kGreen, kBlue, kYellow},
                           {3, 0, 0, 2, 2,  //
                            2, 3, 1, 0, 0,  //
                            1, 1, 1, 1, 1}};
    for (int bpp : {8, 4}) {
        // Compression 1 is RLE8 and 2 is RLE4; clrUsed is 0, so the table has 2^bpp entries.
        const Bytes file = makeBmp(expected, {.bpp = bpp, .compression = bpp == 8 ? 1u : 2u},
                                   bpp == 8 ? &rle8 : &rle4);
        CDib dib;
        ASSERT_TRUE(dib.loadFromMemory(file.data(), file.size())) << bpp;
        // The decoded result keeps its palette depth but must be stored uncompressed.
        expectNormalised(dib, bpp, "RLE" + std::to_string(bpp));
        expectPixels(dib, expected, "RLE" + std::to_string(bpp));
    }
}

// The right-moves are delta codes 0, 2, 255, 0, each carrying x 255 pixels to the right.
TEST(CDibBmp, RunLengthMovesFarPastTheEdgeAreHarmless) {
    // Enough moves right, on one line, to carry x past the largest int if
    // it kept counting: the pixels after them fall off the edge and the
    // next line starts at its left as usual.
    const std::size_t moves = (std::size_t(1) << 31) / 255 + 2;
    Bytes codes(moves * 4, 0);
    std::uint8_t* move = codes.data();
    // Byte 0 of each four-byte move stays 0 (escape), byte 1 is 2 (move), byte 2 is 255 right and
    // byte 3 is 0 down.
    for (std::size_t i = 0; i < moves; ++i, move += 4) move[1] = 2, move[2] = 255;
    // A run of two 1s, lost past the edge, then end of line, one pixel of index 1 at the left of
    // the next row up, and end of bitmap.
    codes.insert(codes.end(), {2, 1, 0, 0, 1, 1, 0, 1});
    // Skipped pixels read as index 0, so everything is red except the top-left green pixel written
    // after the end of line.
    const Picture expected{4,
                           2,
                           {kRed, kGreen},
                           {1, 0, 0, 0,  //
                            0, 0, 0, 0}};
    const Bytes file = makeBmp(expected, {.bpp = 8, .compression = 1, .clrUsed = 2}, &codes);
    CDib dib;
    ASSERT_TRUE(dib.loadFromMemory(file.data(), file.size()));
    expectPixels(dib, expected, "moves past the edge");
}

// ------------------------------------------------------------ other formats

Bytes makePng(int w, int h, std::uint32_t format, const Bytes& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = std::uint32_t(w);
    image.height = std::uint32_t(h);
    image.format = format;
    png_alloc_size_t size = 0;
    // A row stride of 0 lets libpng take tightly packed rows for the given format.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Compresses top-row-first samples with libjpeg at quality 100 into a memory buffer that libjpeg
// allocates and this function frees.
Bytes makeJpeg(int w, int h, int components, const Bytes& pixels) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = components;
    // The colour space has to be set before jpeg_set_defaults, which picks its defaults from it;
    // four components are written as CMYK.
    info.in_color_space = components == 4 ? JCS_CMYK : components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are w * components bytes apart; libjpeg takes a non-const row pointer, hence the
        // cast.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data()) +
                       std::size_t(info.next_scanline) * std::size_t(w * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// giflib output callback: appends the bytes to the Bytes passed as user data and reports all len
// as written.
int gifWrite(GifFileType* gif, const GifByteType* data, int len) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + len);
    return len;
}

// A GIF of one image placed at (left, top) on a screen of sw x sh.
Bytes makeGif(int sw, int sh, int left, int top, const Picture& pic, int transparent,
              bool interlace) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &error);
    EXPECT_NE(gif, nullptr);
    std::vector<GifColorType> colours(4);
    for (std::size_t i = 0; i < pic.palette.size() && i < 4; ++i)
        colours[i] = {GifByteType(pic.palette[i] >> 16), GifByteType(pic.palette[i] >> 8),
                      GifByteType(pic.palette[i])};
    ColorMapObject* map = GifMakeMapObject(4, colours.data());
    EGifSetGifVersion(gif, true);
    // Colour resolution 2 and background index 0, with the global map of four colours.
    EGifPutScreenDesc(gif, sw, sh, 2, 0, map);
    // A graphics control extension is written only when a transparent index is given, -1 meaning
    // none.
    if (transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        const std::size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
    }
    EGifPutImageDesc(gif, left, top, pic.width, pic.height, interlace, nullptr);
    std::vector<int> order;
    // Interlaced rows are written in the four GIF passes: every 8th from 0, every 8th from 4,
    // every 4th from 2, every 2nd from 1; for 11 rows that is 0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9.
    if (interlace) {
        for (int start : {0, 4, 2, 1})
            for (int y = start; y < pic.height; y += start == 0 ? 8 : start == 4 ? 8 : start * 2)
                order.push_back(y);
    } else {
        for (int y = 0; y < pic.height; ++y) order.push_back(y);
    }
    for (int y : order) {
        std::vector<GifPixelType> line(std::size_t(pic.width));
        for (int x = 0; x < pic.width; ++x)
            line[std::size_t(x)] = GifPixelType(pic.index[std::size_t(y * pic.width + x)]);
        EGifPutLine(gif, line.data(), pic.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Compares only the three low bytes, channel by channel; the top byte is ignored.
bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

TEST(CDibFormats, PngAlphaIsLaidOverWhite) {
    // Red at alpha 255, 128 and 0; then an opaque blue, green and black.
    const Bytes rgba = {255, 0, 0,   255, 255, 0,   0, 128, 255, 0, 0, 0,
                        0,   0, 255, 255, 0,   255, 0, 255, 0,   0, 0, 255};
    const Bytes png = makePng(3, 2, PNG_FORMAT_RGBA, rgba);
    CDib dib;
    ASSERT_TRUE(dib.loadFromMemory(png.data(), png.size()));
    expectNormalised(dib, 24, "png");
    EXPECT_EQ(dib.pixel(0, 0), kRed);
    // Red at alpha 128 over white blends green and blue to about half, within one step of 0x7F.
    EXPECT_TRUE(near(dib.pixel(1, 0), 0xFF7F7F, 1)) << std::hex << dib.pixel(1, 0);
    EXPECT_EQ(dib.pixel(2, 0), kWhite);
    EXPECT_EQ(dib.pixel(0, 1), kBlue);
    EXPECT_EQ(dib.pixel(1, 1), kGreen);
    EXPECT_EQ(dib.pixel(2, 1), kBlack);

    // An 8-bit grey PNG must come back as grey RGB, here black and white.
    const Bytes grey = makePng(2, 1, PNG_FORMAT_GRAY, {0x00, 0xFF});
    ASSERT_TRUE(dib.loadFromMemory(grey.data(), grey.size()));
    EXPECT_EQ(dib.pixel(0, 0), kBlack);
    EXPECT_EQ(dib.pixel(1, 0), kWhite);
}

TEST(CDibFormats, JpegDecodesColourAndGrey) {
    // 16 x 8: left half red, right half blue (whole 8 x 8 blocks, so little ringing).
    Bytes rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t c = x < 8 ? kRed : kBlue;
            rgb.insert(rgb.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        }
    const Bytes jpeg = makeJpeg(16, 8, 3, rgb);
    CDib dib;
    ASSERT_TRUE(dib.loadFromMemory(jpeg.data(), jpeg.size()));
    expectNormalised(dib, 24, "jpeg");
    EXPECT_EQ(dib.size().cx, 16);
    EXPECT_EQ(dib.size().cy, 8);
    // The tolerances cover JPEG's lossy coding; the samples come from the middle of each half,
    // away from the edge.
    EXPECT_TRUE(near(dib.pixel(3, 4), kRed, 12)) << std::hex << dib.pixel(3, 4);
    EXPECT_TRUE(near(dib.pixel(12, 4), kBlue, 12)) << std::hex << dib.pixel(12, 4);

    // CMYK as Adobe writes it (inverted, with its marker): full magenta and
    // yellow ink, no cyan or black, is red.
    Bytes cmyk;
    // Inverted bytes mean 255 is no ink: 255, 0, 0, 255 is no cyan, full magenta, full yellow and
    // no black.
    for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
    const Bytes adobe = makeJpeg(8, 8, 4, cmyk);
    ASSERT_TRUE(dib.loadFromMemory(adobe.data(), adobe.size()));
    EXPECT_TRUE(near(dib.pixel(4, 4), kRed, 4)) << std::hex << dib.pixel(4, 4);

    const Bytes grey = makeJpeg(8, 8, 1, Bytes(64, 0x80));
    ASSERT_TRUE(dib.loadFromMemory(grey.data(), grey.size()));
    // Mid-grey must come back with all three channels near 0x80.
    EXPECT_TRUE(near(dib.pixel(4, 4), 0x808080, 2)) << std::hex << dib.pixel(4, 4);
}

TEST(CDibFormats, GifImageOnItsScreenWithTransparency) {
    // A 3 x 2 image at (1, 1) of a 5 x 4 screen; index 3 is transparent.
    const Picture image{3, 2, {kRed, kGreen, kBlue, kYellow}, {0, 1, 3, 2, 3, 0}};
    const Bytes gif = makeGif(5, 4, 1, 1, image, 3, false);
    CDib dib;
    ASSERT_TRUE(dib.loadFromMemory(gif.data(), gif.size()));
    expectNormalised(dib, 24, "gif");
    // The screen outside the image and the transparent index both show white; image row 0 (red,
    // green, transparent) lands on screen row 1 from x = 1.
    const Picture expected{5, 4, {kWhite, kRed, kGreen, kBlue}, {0, 0, 0, 0, 0,  //
                                                                 0, 1, 2, 0, 0,  //
                                                                 0, 3, 0, 1, 0,  //
                                                                 0, 0, 0, 0, 0}};
    expectPixels(dib, expected, "gif");
}

TEST(CDibFormats, InterlacedGifRowsComeOutInOrder) {
    Picture tall{1, 11, {kRed, kGreen, kBlue, kYellow}, {}};
    // Row y has colour y % 4; read in raw pass order, row 1 would show row 8's red instead of
    // green.
    for (int y = 0; y < 11; ++y) tall.index.push_back(y % 4);
    const Bytes gif = makeGif(1, 11, 0, 0, tall, -1, true);
    CDib dib;
    ASSERT_TRUE(dib.loadFromMemory(gif.data(), gif.size()));
    expectPixels(dib, tall, "interlaced gif");
}

// A TIFF written by libtiff into a file and read back as bytes: 8-bit RGB
// (optionally with an unassociated alpha sample), or bilevel.
Bytes makeTiff(int w, int h, int samples, int bits, const Bytes& pixels) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tabvane-tiff-" + std::to_string(samples) + "-" + std::to_string(bits));
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return {};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(h));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(samples));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Fewer than three samples are written as min-is-white, so a 0 bit is white and a 1 bit black.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The fourth sample is declared unassociated alpha.
    if (samples == 4) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // Bytes per row, rounded up to whole bytes: 8 pixels of one 1-bit sample is one byte; pixels
    // must hold h such rows.
    const std::size_t stride = (std::size_t(w) * samples * bits + 7) / 8;
    for (int y = 0; y < h; ++y) {
        Bytes row(pixels.begin() + std::ptrdiff_t(stride * y),
                  pixels.begin() + std::ptrdiff_t(stride * (y + 1)));
        TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0);
    }
    TIFFClose(t);
    std::ifstream in(path, std::ios::binary);
    Bytes out((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    return out;
}

// An icon file of the given images, each a bitmap (info header, colours,
// mask) or a PNG, with its directory entry's size and depth.
struct IconEntry {
    int width;
    int height;
    int bits;
    Bytes image;
};
// 6-byte header (reserved, type 1, count), then a 16-byte directory entry per image, then the
// images in order, so the first image starts at 6 + 16 * n.
Bytes makeIco(const std::vector<IconEntry>& entries) {
    Bytes out = {0, 0, 1, 0, std::uint8_t(entries.size()), 0};
    std::uint32_t offset = std::uint32_t(6 + 16 * entries.size());
    for (const IconEntry& e : entries) {
        const std::uint32_t size = std::uint32_t(e.image.size());
        // Width, height, colour count 0, reserved 0, planes 1 and bit count, followed by the
        // image's size and offset as 32-bit little-endian values.
        out.insert(out.end(), {std::uint8_t(e.width & 0xFF), std::uint8_t(e.height & 0xFF), 0, 0, 1,
                               0, std::uint8_t(e.bits), 0});
        for (std::uint32_t v : {size, offset})
            for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
        offset += size;
    }
    for (const IconEntry& e : entries) out.insert(out.end(), e.image.begin(), e.image.end());
    return out;
}
// A 24-bit icon bitmap of w x h from colours given top row first, and a mask
// (1 transparent) given the same way.
Bytes iconBitmap(int w, int h, const std::vector<std::uint32_t>& colours,
                 const std::vector<int>& mask) {
    Bytes out(40, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, std::uint32_t(w));
    // An icon bitmap's header height counts both the colour rows and the mask rows, hence twice h.
    put32(8, std::uint32_t(2 * h));
    out[12] = 1;
    out[14] = 24;
    // 24-bit rows and 1-bit mask rows are each padded to four bytes: at w = 2 that is 8 and 4
    // bytes.
    const std::size_t stride = (std::size_t(w) * 24 + 31) / 32 * 4;
    const std::size_t maskStride = (std::size_t(w) + 31) / 32 * 4;
    // Colour rows, then mask rows, both written bottom row first; the mask puts the leftmost pixel
    // in the high bit.
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colours[std::size_t(y * w + x)];
            row[std::size_t(x) * 3] = std::uint8_t(c);
            row[std::size_t(x) * 3 + 1] = std::uint8_t(c >> 8);
            row[std::size_t(x) * 3 + 2] = std::uint8_t(c >> 16);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(maskStride, 0);
        for (int x = 0; x < w; ++x)
            if (mask[std::size_t(y * w + x)])
                row[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

TEST(CDibFormats, TiffDecodesThroughLibtiff) {
    // Red, green / blue, white in RGB; the same with the blue half transparent.
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    CDib dib;
    const Bytes tiff = makeTiff(2, 2, 3, 8, rgb);
    ASSERT_TRUE(dib.loadFromMemory(tiff.data(), tiff.size()));
    expectNormalised(dib, 24, "tiff");
    EXPECT_EQ(dib.pixel(0, 0), kRed);
    EXPECT_EQ(dib.pixel(1, 0), kGreen);
    EXPECT_EQ(dib.pixel(0, 1), kBlue);
    EXPECT_EQ(dib.pixel(1, 1), kWhite);

    const Bytes rgba = {0, 0, 255, 255, 0, 0, 255, 0};
    const Bytes alpha = makeTiff(2, 1, 4, 8, rgba);
    ASSERT_TRUE(dib.loadFromMemory(alpha.data(), alpha.size()));
    EXPECT_EQ(dib.pixel(0, 0), kBlue);
    EXPECT_EQ(dib.pixel(1, 0), kWhite);

    // Bilevel, 0 white: one byte holds the row's eight pixels.
    const Bytes bilevel = makeTiff(8, 1, 1, 1, {0x81});
    ASSERT_TRUE(dib.loadFromMemory(bilevel.data(), bilevel.size()));
    EXPECT_EQ(dib.pixel(0, 0), kBlack);
    EXPECT_EQ(dib.pixel(1, 0), kWhite);
    EXPECT_EQ(dib.pixel(7, 0), kBlack);

    // Cut short, or with a size past the limit: refused.
    const Bytes cut(tiff.begin(), tiff.begin() + 12);
    // A failed load leaves a size of 0, although the CDib held a picture before.
    EXPECT_FALSE(dib.loadFromMemory(cut.data(), cut.size()));
    EXPECT_EQ(dib.size().cx, 0);
}

TEST(CDibFormats, IconTakesItsLargestImageWithItsMask) {
    const Bytes small = iconBitmap(1, 1, {kGreen}, {0});
    const Bytes large = iconBitmap(2, 2, {kRed, kBlue, kGreen, kRed}, {0, 0, 1, 0});
    const Bytes ico = makeIco({{1, 1, 24, small}, {2, 2, 24, large}});
    CDib dib;
    // The loader must pick the 2 x 2 entry over the 1 x 1 one.
    ASSERT_TRUE(dib.loadFromMemory(ico.data(), ico.size()));
    expectNormalised(dib, 24, "icon");
    EXPECT_EQ(dib.size().cx, 2);
    EXPECT_EQ(dib.pixel(0, 0), kRed);
    EXPECT_EQ(dib.pixel(1, 0), kBlue);
    // The mask bit is set for the lower-left pixel only.
    EXPECT_EQ(dib.pixel(0, 1), kWhite);  // masked: shows the paper
    EXPECT_EQ(dib.pixel(1, 1), kRed);

    // The image of a large icon stored as a PNG.
    const Bytes png = makePng(3, 1, PNG_FORMAT_RGB, {0, 0, 255, 0, 0, 255, 0, 0, 255});
    // The directory gives 0 x 0 at 32 bits, yet the size must come from the PNG itself, 3 x 1.
    const Bytes withPng = makeIco({{1, 1, 24, small}, {0, 0, 32, png}});
    ASSERT_TRUE(dib.loadFromMemory(withPng.data(), withPng.size()));
    EXPECT_EQ(dib.size().cx, 3);
    EXPECT_EQ(dib.pixel(2, 0), kBlue);

    // An entry pointing past the end, a bitmap shorter than its rows.
    Bytes broken = ico;
    // Byte 34 is the low byte of the second entry's image offset; 0xF0 (240) points past the
    // 150-byte file, whose large image starts at 86.
    broken[6 + 16 + 12] = 0xF0;
    // Drops the last half of the large bitmap, 32 of its 64 bytes, so its rows and mask run short.
    const Bytes shortRows(ico.begin(), ico.end() - std::ptrdiff_t(large.size() / 2));
    for (const Bytes& bad : {broken, shortRows}) {
        CDib d;
        d.loadFromMemory(bad.data(), bad.size());  // the small image, or nothing
        // Either the load fails or it falls back to the 1 x 1 image; the large image must never
        // load.
        EXPECT_LE(d.size().cx, 1);
    }
}

// Loads from a path, clears with empty(), loads again, then checks that a failed load of a missing
// file clears the picture it held.
TEST(CDibFormats, LoadsFromFileAndReloads) {
    const auto dir = std::filesystem::temp_directory_path() / "tabvane-cdib-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "picture.bmp").string();
    const Bytes bmp = makeBmp(kFour, {});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
    CDib dib;
    ASSERT_TRUE(dib.load(path));
    dib.empty();
    EXPECT_TRUE(dib.isEmpty());
    EXPECT_EQ(dib.size().cx, 0);
    // pixel() on an empty CDib must give 0, not read stale data.
    EXPECT_EQ(dib.pixel(0, 0), 0u);
    ASSERT_TRUE(dib.load(path));
    expectPixels(dib, kFour, "reloaded");
    EXPECT_FALSE(dib.load((dir / "missing.bmp").string()));
    EXPECT_TRUE(dib.isEmpty());
    std::filesystem::remove_all(dir);
}

// ------------------------------------------------------------ damaged files

TEST(CDibDamage, BrokenBmpHeadersAreRefused) {
    // Returns a patched copy with a little-endian 32-bit value at byte offset at: 10 is the pixel
    // offset, 14 the header size, 18 width, 22 height, 28 depth and 30 compression.
    auto patched = [](Bytes b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
        return b;
    };
    const Bytes good = makeBmp(kFour, {.bpp = 8});
    const Bytes good24 = makeBmp(kFour, {});
    struct Case {
        const char* name;
        Bytes file;
    };
    // Writing four bytes at 28 also zeroes the low half of the compression, already 0; compression
    // 4 is BI_JPEG, and the 60-byte cut leaves only 6 bytes of the 1024-byte colour table.
    const Case cases[] = {
        {"header size past the end", patched(good, 14, 5000)},
        {"header size 8", patched(good, 14, 8)},
        {"width 0", patched(good, 18, 0)},
        {"negative width", patched(good, 18, 0xFFFFFFFF)},
        {"height of minus 2^31", patched(good, 22, 0x80000000)},
        {"huge picture", patched(patched(good, 18, 100000), 22, 100000)},
        {"3 bits a pixel", patched(good, 28, 3)},
        {"RLE8 on 24 bits", patched(good24, 30, 1)},
        {"JPEG inside BMP", patched(good24, 30, 4)},
        {"colour table past the end", patched(Bytes(good.begin(), good.begin() + 60), 10, 0)},
        {"pixels short by one byte", Bytes(good24.begin(), good24.end() - 1)},
        {"pixel offset past the end", patched(good24, 10, 0x7FFFFFFF)},
        {"non-contiguous bit mask",
         makeBmp(kFour, {.bpp = 16, .compression = 3, .masks = {0xF00F, 0x0FF0, 0}})},
        {"signature only", Bytes{'B', 'M'}},
    };
    // Every refusal must also leave the CDib empty.
    for (const Case& c : cases) {
        CDib dib;
        EXPECT_FALSE(dib.loadFromMemory(c.file.data(), c.file.size())) << c.name;
        EXPECT_TRUE(dib.isEmpty()) << c.name;
    }
}

// Every cut and many single-byte changes of a good file of each kind: the
// loader may accept or refuse what is left, but must stay inside the data
// (the sanitizers watch) and hand back a consistent picture.
TEST(CDibDamage, CutAndScrambledFilesFailCleanly) {
    // The same run-length codes as in RunLengthCodesExpand.
    const Bytes rle8 = {5, 1, 0, 0, 0, 3, 2, 3, 1, 0, 2, 0, 0, 0, 1, 3, 0, 2, 2, 0, 2, 2, 0, 1};
    Bytes rgb;
    for (int i = 0; i < 16 * 16; ++i) rgb.insert(rgb.end(), {std::uint8_t(i), 40, 200});
    Picture big{12, 12, {kRed, kGreen, kBlue, kYellow}, {}};
    for (int i = 0; i < 144; ++i) big.index.push_back(i % 4);
    struct Case {
        const char* name;
        Bytes file;
        std::size_t scrambleFrom;
    };
    // The run-length file's header is the plain file's header, already
    // scrambled there; changing its size fields here would only make the
    // test slow (a few codes may legally describe a very large picture).
    const Case cases[] = {
        {"bmp", makeBmp(kFour, {.bpp = 8}), 0},
        {"rle", makeBmp(kFour, {.bpp = 8, .compression = 1, .clrUsed = 4}, &rle8), 54},
        {"png", makePng(16, 16, PNG_FORMAT_RGB, rgb), 0},
        {"jpeg", makeJpeg(16, 16, 3, rgb), 0},
        {"gif", makeGif(12, 12, 0, 0, big, 1, true), 0},
    };
    for (const Case& c : cases) {
        const Bytes& good = c.file;
        {
            // Each file must load whole first, so later refusals come from the damage alone.
            CDib dib;
            ASSERT_TRUE(dib.loadFromMemory(good.data(), good.size())) << c.name;
        }
        for (std::size_t cut = 0; cut < good.size(); ++cut) {
            // A copy of exactly the cut length, so any read past it is caught.
            const Bytes part(good.begin(), good.begin() + std::ptrdiff_t(cut));
            CDib dib;
            const bool ok = dib.loadFromMemory(part.data(), part.size());
            // No prefix shorter than 12 bytes may be accepted.
            if (cut < 12) {
                EXPECT_FALSE(ok) << c.name << " cut at " << cut;
            }
            if (ok) {
                EXPECT_EQ(dib.packed().size(), dib.bitsOffset() + std::size_t(dib.bytesPerLine()) *
                                                                      std::size_t(dib.size().cy));
            }
        }
        // Every byte from scrambleFrom is set in turn to 0x00, 0xFF and 0x7F; any accepted result
        // has every pixel read back.
        for (std::size_t at = c.scrambleFrom; at < good.size(); ++at)
            for (std::uint8_t value :
                 {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(0x7F)}) {
                Bytes bad = good;
                bad[at] = value;
                CDib dib;
                if (dib.loadFromMemory(bad.data(), bad.size())) {
                    const CDib::Size s = dib.size();
                    for (int y = 0; y < s.cy; ++y)
                        for (int x = 0; x < s.cx; ++x) (void)dib.pixel(x, y);
                }
            }
    }
    // Starts like a PNG but holds junk, so it must be refused; a null pointer with size 0 must be
    // refused too.
    const Bytes noise = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8};
    CDib dib;
    EXPECT_FALSE(dib.loadFromMemory(noise.data(), noise.size()));
    EXPECT_FALSE(dib.loadFromMemory(nullptr, 0));
}

}  // namespace
