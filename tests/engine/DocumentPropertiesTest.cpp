/*
 * Checks that CappedText keeps at most one byte fewer than its size and stops at a zero byte, and
 * the values a fresh DocumentProperties holds before any loader sets them.
 */
#include "engine/model/DocumentProperties.h"

#include <gtest/gtest.h>

TEST(CappedText, KeepsOneByteLessThanItsBuffer) {
    // Six bytes of room leave five characters, so "0.333333" is cut to "0.333".
    CappedText<6> margin = "0.333333";
    EXPECT_EQ(margin, "0.333");
    CappedText<64> pattern = std::string(200, 'A');
    EXPECT_EQ(pattern.size(), 63u);
    // Five bytes are given, but the text ends at the embedded zero, leaving "AB".
    pattern = std::string("AB\0CD", 5);
    EXPECT_EQ(pattern, "AB");
}

// What a document holds before any loader has run: the console converter's
// documents keep the lettered values of this state.
TEST(DocumentProperties, BuiltInValuesBeforeAnyLoader) {
    DocumentProperties p;
    const char* words[] = {"TOTAL",
                           "BASE",
                           "ABSOLUTES",
                           "COL PERCENTS",
                           "ROW PERCENTS",
                           "FILTER:",
                           "LEVEL:",
                           "WEIGHT:",
                           "X",
                           "by",
                           "PAGE",
                           "TABLE",
                           "Numeric variable",
                           "Table of means for numeric variable"};
    // Streaming "K" and the index names the slot that differs when a pattern fails.
    for (int k = 0; k < PatternCount; ++k) EXPECT_EQ(p.patterns[k], words[k]) << "K" << k;
    EXPECT_EQ(p.unweightedBasePattern, "UNWEIGHTED BASE");
    EXPECT_EQ(p.weightedBasePattern, "WEIGHTED BASE");
    EXPECT_EQ(p.specialNumberChars, "<>*-");
    EXPECT_EQ(p.paperSize, 9);
    EXPECT_EQ(p.frameBorder, 1);
    EXPECT_EQ(p.renderBorder, 2);
    EXPECT_EQ(p.smartFooters, 0);
    EXPECT_EQ(p.fillColour, 0xC0C0C0u);
    EXPECT_EQ(p.rangeColours[0], 65535u);     // yellow
    EXPECT_EQ(p.rangeColours[2], 16711935u);  // magenta
    // Compared by address: the properties point at the one shared contents header instead of
    // holding their own.
    EXPECT_EQ(p.sharedContentsHeader, &contentsPrintTexts().header);
    EXPECT_EQ(p.margins, (std::array<int, 4>{720, 720, 720, 720}));
}
