// A new picture's rectangle: bitmaps at 1440/96 twips a pixel, shrunk to fit
// the content rectangle and never enlarged; metafiles at their frame size.

#include <gtest/gtest.h>

#include "engine/PicturePlacement.h"

namespace {

struct BitmapCase {
    int width, height;          // pixels
    int wantWidth, wantHeight;  // twips
};

TEST(PicturePlacementTest, BitmapsAreShrunkToFitNeverEnlarged) {
    const platform::Rect content{720, 1080, 720 + 10800, 1080 + 14400};
    const BitmapCase cases[] = {
        {960, 480, 10800, 5400},  // 14400 wide at scale 0.75
        {96, 96, 1440, 1440},     // fits: natural size
        {100, 2000, 720, 14400},  // too tall: height decides
        {1, 1, 15, 15},           // 1440/96 per pixel
        {0, 50, 0, 0},            // no pixels: nothing to show
    };
    for (const BitmapCase& c : cases) {
        const platform::Rect r = bitmapPictureRect(content, c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(r.left, content.left);
        EXPECT_EQ(r.top, content.top);
        EXPECT_EQ(r.right - r.left, c.wantWidth);
        EXPECT_EQ(r.bottom - r.top, c.wantHeight);
    }
}

TEST(PicturePlacementTest, HugeBitmapsDoNotOverflow) {
    const platform::Rect content{0, 0, 10800, 14400};
    const platform::Rect r = bitmapPictureRect(content, 2000000000, 2000000000);
    EXPECT_EQ(r.right, 10800);
    EXPECT_EQ(r.bottom, 10800);
}

TEST(PicturePlacementTest, MetafilesTakeTheirFrameSize) {
    const platform::Rect content{500, 600, 11300, 15000};
    const platform::Rect r = metafilePictureRect(content, 5080, 2540);
    EXPECT_EQ(r.left, 500);
    EXPECT_EQ(r.top, 600);
    EXPECT_EQ(r.right - r.left, 2880);
    EXPECT_EQ(r.bottom - r.top, 1440);
}

}  // namespace
