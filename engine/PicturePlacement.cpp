/*
 * Works out where a new picture lies and how large it is, in twips at the content rectangle's
 * top-left corner. A bitmap pixel counts as 1440/96 = 15 twips, then the picture is shrunk by the
 * smaller of the width and height ratios. A metafile frame in hundredths of a millimetre becomes
 * twips at 1440/2540.
 */
#include "engine/PicturePlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::int64_t kTwipsPerInch = 1440;
constexpr std::int64_t kPixelsPerInch = 96;

platform::Rect atCorner(const platform::Rect& content, std::int64_t width, std::int64_t height) {
    platform::Rect r;
    r.left = content.left;
    r.top = content.top;
    r.right = content.left + static_cast<int>(width);
    r.bottom = content.top + static_cast<int>(height);
    return r;
}

}  // namespace

platform::Rect bitmapPictureRect(const platform::Rect& content, int width, int height) {
    const std::int64_t naturalW = std::int64_t{std::max(width, 0)} * kTwipsPerInch / kPixelsPerInch;
    const std::int64_t naturalH =
        std::int64_t{std::max(height, 0)} * kTwipsPerInch / kPixelsPerInch;
    const std::int64_t roomW = std::max(content.width(), 0);
    const std::int64_t roomH = std::max(content.bottom - content.top, 0);
    // Negative pixel counts are clamped to 0, so they also give an empty rectangle.
    if (naturalW == 0 || naturalH == 0) return atCorner(content, 0, 0);
    // Scale as the fraction roomW/naturalW or roomH/naturalH, whichever is
    // smaller, but never above 1; integer arithmetic keeps it exact.
    std::int64_t num = 1, den = 1;
    // Fractions are compared by cross-multiplying. Content 9000 x 12000, bitmap 800 x 600 px
    // (12000 x 9000 twips): width gives 9000/12000; height 12000/9000 is not smaller, so the
    // result is 9000 x 6750.
    if (roomW * den < num * naturalW) num = roomW, den = naturalW;
    if (roomH * den < num * naturalH) num = roomH, den = naturalH;
    return atCorner(content, naturalW * num / den, naturalH * num / den);
}

// A frame of 2540 becomes 1440 twips, one inch.
platform::Rect metafilePictureRect(const platform::Rect& content, int width, int height) {
    // Hundredths of a millimetre: 2540 to the inch.
    return atCorner(content, std::int64_t{std::max(width, 0)} * kTwipsPerInch / 2540,
                    std::int64_t{std::max(height, 0)} * kTwipsPerInch / 2540);
}
