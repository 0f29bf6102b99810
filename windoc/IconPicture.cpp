/*
 * Decodes an icon or cursor file into one RGBA picture. isIconFile checks the directory header,
 * chooseEntry picks the largest in-bounds image from the directory entries, and decodeIcon either
 * points image.png at a PNG image inside the caller's buffer or reads a bitmap image through
 * readBitmapImage. The bitmap path turns palette, 24-bit and 32-bit rows, stored bottom up, into
 * top-down RGBA, then applies the 1-bit mask unless 32-bit alpha was found.
 */
#include "windoc/IconPicture.h"

#include <cstring>
#include <vector>

#include "windoc/LittleEndian.h"

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;
// Icons are small by nature; the format's own limit is 256 x 256.
constexpr int kLargestSide = 256;

struct Entry {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// The entry of the largest picture, the deepest among equals.
bool chooseEntry(const std::uint8_t* d, std::size_t n, Entry& best) {
    // The count sits at byte 4 and every entry must fit, so three entries need 6 + 3 * 16 = 54
    // bytes.
    const int count = get16(d + 4);
    if (count <= 0 || kDirectorySize + std::size_t(count) * kEntrySize > n) return false;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* e = d + kDirectorySize + std::size_t(i) * kEntrySize;
        Entry c;
        // A stored 0 stands for 256, the one side a byte cannot hold.
        c.width = e[0] ? e[0] : 256;
        c.height = e[1] ? e[1] : 256;
        c.bits = get16(e + 6);
        c.size = get32(e + 8);
        c.offset = get32(e + 12);
        // Checking offset < n first lets size be compared with n - offset without overflow; an
        // entry outside the file or with no bytes is skipped.
        if (c.offset >= n || c.size > n - c.offset || c.size == 0) continue;
        const long long area = (long long)c.width * c.height,
                        bestArea = (long long)best.width * best.height;
        // Larger area wins, then more bits: 48x48 beats 32x32 at any depth, and of two 32x32
        // entries the 32-bit one beats the 8-bit one.
        if (!found || area > bestArea || (area == bestArea && c.bits > best.bits)) {
            best = c;
            found = true;
        }
    }
    return found;
}

// A bitmap image: an info header whose height counts the colour rows and the
// mask rows, a colour table up to 8 bits a pixel, the colour rows bottom up,
// then the mask (1 a pixel, 1 where the icon is transparent).
bool readBitmapImage(const std::uint8_t* d, std::size_t n, RgbaPicture& out) {
    if (n < kInfoHeaderSize) return false;
    const std::uint32_t headerSize = get32(d);
    if (headerSize < kInfoHeaderSize || headerSize > n) return false;
    const auto width = std::int32_t(get32(d + 4));
    const auto doubled = std::int32_t(get32(d + 8));
    const int bits = get16(d + 14);
    const std::uint32_t compression = get32(d + 16);
    std::uint32_t colours = get32(d + 32);
    if (width <= 0 || width > kLargestSide || doubled <= 0 || doubled > 2 * kLargestSide)
        return false;
    if (compression != 0) return false;  // icons store their bitmaps plain
    // The height field counts colour and mask rows, so 64 gives 32; a height of 1, which halves to
    // 0, stays 1.
    const int height = doubled / 2 > 0 ? doubled / 2 : doubled;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    // A palette count of 0 or beyond the depth becomes the full 2^bits, e.g. 16 entries (64 bytes)
    // at 4 bits.
    if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
    if (bits > 8) colours = 0;
    const std::size_t tablePos = headerSize;
    const std::size_t pixelsPos = tablePos + std::size_t(colours) * 4;
    // Width 20 at 4 bits is 80 bits, rounded up to 3 words: 12 bytes a colour row; its mask row is
    // 20 bits, one word, 4 bytes.
    const std::size_t colourStride = std::size_t(bitmapStride(std::uint64_t(width), bits));
    const std::size_t maskStride = std::size_t(bitmapStride(std::uint64_t(width), 1));
    const std::size_t colourBytes = colourStride * std::size_t(height);
    if (pixelsPos > n || colourBytes > n - pixelsPos) return false;
    const std::size_t maskPos = pixelsPos + colourBytes;
    // Some icons leave the mask out; then every pixel shows.
    const bool hasMask = maskPos <= n && maskStride * std::size_t(height) <= n - maskPos;

    out.width = width;
    out.height = height;
    out.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = d + pixelsPos + colourStride * std::size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = out.pixel(x, y);
            std::uint8_t a = 255;
            const std::uint8_t* q = nullptr;
            if (bits <= 8) {
                // Packed pixels start at the high bits: at 4 bits, x = 3 is in byte 1 with shift 8
                // - 4 * 2 = 0, its low nibble.
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                const std::uint32_t index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
                // An index past the table leaves the pixel all zero and reads no table bytes.
                if (index >= colours) continue;  // black
                q = d + tablePos + std::size_t(index) * 4;
            } else {
                q = row + std::size_t(x) * std::size_t(bits / 8);
                if (bits == 32) {
                    a = q[3];
                    anyAlpha = anyAlpha || a != 0;
                }
            }
            // Table entries and direct pixels are stored blue, green, red; swapped to RGB here.
            p[0] = q[2];
            p[1] = q[1];
            p[2] = q[0];
            p[3] = a;
        }
    }
    // A 32-bit image whose alpha is all zero is an old icon: its mask tells.
    const bool useMask = hasMask && (bits != 32 || !anyAlpha);
    // Mask bits run from the high bit; a 1 makes the pixel fully transparent and a 0 fully opaque,
    // overriding the alpha set above.
    for (int y = 0; useMask && y < height; ++y) {
        const std::uint8_t* row = d + maskPos + maskStride * std::size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
            out.pixel(x, y)[3] = transparent ? 0 : 255;
        }
    }
    return true;
}

}  // namespace

bool isIconFile(const std::uint8_t* data, std::size_t size) {
    if (size < kDirectorySize) return false;
    const int type = get16(data + 2);
    return get16(data) == 0 && (type == 1 || type == 2) && get16(data + 4) > 0;
}

bool decodeIcon(const std::uint8_t* data, std::size_t size, RgbaPicture& out, IconImage& image) {
    if (!isIconFile(data, size)) return false;
    Entry entry;
    if (!chooseEntry(data, size, entry)) return false;
    const std::uint8_t* bytes = data + entry.offset;
    static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A PNG image is not decoded: out is left as it was and the caller reads image.png, which
    // points into data.
    if (entry.size >= sizeof kPng && std::memcmp(bytes, kPng, sizeof kPng) == 0) {
        image.png = bytes;
        image.pngSize = entry.size;
        return true;
    }
    return readBitmapImage(bytes, entry.size, out);
}
