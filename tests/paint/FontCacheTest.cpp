/*
 * Tests of paint::FontCache. select returns 1 when the font is not yet cached and 0 when it is
 * found. The cache fills its kSlots slots in order and then replaces the slot that has waited
 * longest. The tests also check that the unscaled size is part of the key and that each select
 * sets the font into both contexts. They check that the cache holds its own copy of the font
 * record, and that a font which cannot be made gives the base font instead.
 */
#include <gtest/gtest.h>

#include "engine/paint/FontCache.h"
#include "platform/RecordingDC.h"

using paint::FontCache;

namespace {

CellFont sized(int size) {
    CellFont f;
    f.size = size;
    return f;
}

}  // namespace

TEST(FontCache, FillsSlotsInOrderThenReplacesTheOldestLowestSlot) {
    platform::RecordingDC dc;
    FontCache cache;
    for (int i = 0; i < FontCache::kSlots; ++i) {
        // Each size is new, so every call misses, returns 1 and fills slot i in turn.
        EXPECT_EQ(cache.select(sized(-80 - i), dc, dc), 1);
        EXPECT_EQ(cache.key(i).size, -80 - i);
    }
    // Slot 0 has waited longest: the 16th font takes it.
    EXPECT_EQ(cache.select(sized(-200), dc, dc), 1);
    EXPECT_EQ(cache.key(0).size, -200);
    // A hit leaves the slots after it unaged.
    int ageOf5 = cache.age(5);
    // Two hits on slot 0 return 0 and reset its age to 0, while slot 5 keeps its age.
    EXPECT_EQ(cache.select(sized(-200), dc, dc), 0);
    EXPECT_EQ(cache.select(sized(-200), dc, dc), 0);
    EXPECT_EQ(cache.age(0), 0);
    EXPECT_EQ(cache.age(5), ageOf5);
    // Now slot 1 is the oldest.
    EXPECT_EQ(cache.select(sized(-300), dc, dc), 1);
    EXPECT_EQ(cache.key(1).size, -300);
}

TEST(FontCache, KeysDifferingOnlyInTheUnscaledSizeAreTwoFonts) {
    platform::RecordingDC dc;
    FontCache cache;
    CellFont a = sized(-100);
    CellFont b = a;
    b.unscaledSize = -120;
    EXPECT_EQ(cache.select(a, dc, dc), 1);
    EXPECT_EQ(cache.select(b, dc, dc), 1);
    EXPECT_EQ(cache.select(a, dc, dc), 0);
}

TEST(FontCache, SelectsIntoBothContextsOnceEach) {
    platform::RecordingDC out, measure;
    FontCache cache;
    cache.select(sized(-80), out, out);
    EXPECT_EQ(out.calls().size(), 1u);
    cache.select(sized(-80), out, measure);
    EXPECT_EQ(out.calls().size(), 2u);
    EXPECT_EQ(measure.calls().size(), 1u);
    // The cache copied the shared record: its own font survives the next
    // logFont call.
    EXPECT_EQ(cache.current()->lfHeight, (-80 * 96 + 360) / 720);
    (void)sized(-500).logFont();
    // (-80 * 96 + 360) / 720 is -7320 / 720, which truncates to -10. The cache still holds -10
    // after logFont built the -500 font.
    EXPECT_EQ(cache.current()->lfHeight, (-80 * 96 + 360) / 720);
}

TEST(FontCache, AFontThatCannotBeMadeFallsBackToTheBaseFont) {
    platform::RecordingDC dc;
    platform::LogFont base;
    base.lfHeight = -11;
    base.setFaceName("Arial");
    FontCache cache(base);
    // A size of -2000000 cannot be made, so both current() and the context end up with the base
    // font's height of -11.
    cache.select(sized(-2000000), dc, dc);
    ASSERT_NE(cache.current(), nullptr);
    EXPECT_EQ(cache.current()->lfHeight, -11);
    EXPECT_EQ(dc.font().lfHeight, -11);
}
