#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

// The document formats assume 8-bit bytes and two's complement integers;
// everything else is sized explicitly with the <cstdint> types.
TEST(BuildSanity, PlatformAssumptions) {
    EXPECT_EQ(CHAR_BIT, 8);
    EXPECT_EQ(sizeof(std::int32_t), 4u);
    EXPECT_EQ(static_cast<std::int8_t>(0x80), -128);
}
