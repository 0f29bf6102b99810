#include <gtest/gtest.h>

#include <string>

#include "platform/Cp1252.h"

using namespace platform;

namespace {
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}
}  // namespace

TEST(Cp1252, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(Cp1252, HighBytesMapToTheirUnicodeCharacters) {
    EXPECT_EQ(cp1252ToUtf8(bytes({0x80})), "\u20AC");  // euro
    EXPECT_EQ(cp1252ToUtf8(bytes({0x93, 0x94})), "\u201C\u201D");
    EXPECT_EQ(cp1252ToUtf8(bytes({0x9F})), "\u0178");
    EXPECT_EQ(cp1252ToUtf8(bytes({0xE9})), "\u00E9");
    EXPECT_EQ(cp1252ToUnicode(0x81), U'\u0081');  // unassigned: kept as the C1 code
    EXPECT_EQ(unicodeToCp1252(U'\u2014'), 0x97);
    EXPECT_EQ(unicodeToCp1252(U'\u0080'), -1);  // 0x80 is the euro, not U+0080
}

TEST(Cp1252, Utf8ThatCannotBeShownOrIsMalformedBecomesTheReplacement) {
    EXPECT_EQ(utf8ToCp1252("a\u4E2Db"), "a?b");           // no 1252 equal
    EXPECT_EQ(utf8ToCp1252("a\xC3"), "a?");               // cut short
    EXPECT_EQ(utf8ToCp1252("\xC0\xAF"), "??");            // overlong '/'
    EXPECT_EQ(utf8ToCp1252("\xED\xA0\x80", '_'), "___");  // surrogate
    EXPECT_EQ(utf8ToCp1252("\xF0\x9F\x98\x80"), "?");     // valid, outside 1252
}

TEST(Cp1252, FileNamesEnterAsTextAndComeBackByteForByte) {
    struct Case {
        std::string name;   // the file system's name
        std::string text;   // as the document keeps it
        std::string shown;  // as the program shows it
    };
    const Case cases[] = {
        {"/pics/logo.png", "/pics/logo.png", "/pics/logo.png"},
        {"/pics/caf\u00E9.png", "/pics/caf\xE9.png", "/pics/caf\xE9.png"},
        {"\u20AC \u201Cq\u201D", bytes({0x80, ' ', 0x93, 'q', 0x94}),
         bytes({0x80, ' ', 0x93, 'q', 0x94})},
        // Letters 1252 lacks, also past U+FFFF, and U+0080 (0x80 is the euro).
        {"/\u03BB/\u03BB\u03BC.png", "/&#955;/&#955;&#956;.png", "/?/??.png"},
        {"\U0001F600.png", "&#128512;.png", "?.png"},
        {"\u0080", "&#128;", "?"},
        // Bytes that are not UTF-8 (a Latin-1 name from an old disk).
        {"caf\xE9.png", "caf&#56553;.png", "caf?.png"},
        {"\xC3", "&#56515;", "?"},
        // An ampersand stays one unless it would read as a kept reference.
        {"R&D #1;.png", "R&D #1;.png", "R&D #1;.png"},
        {"&#233;.png", "&#233;.png", "&#233;.png"},  // 233 is in 1252: nothing to read
        {"a&#955;.png", "a&#38;#955;.png", "a&#955;.png"},
        {"&#38;", "&#38;#38;", "&#38;"},
        {"&#;&#x3bb;&#999999999;", "&#;&#x3bb;&#999999999;", "&#;&#x3bb;&#999999999;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileNameToText(c.name), c.text) << c.name;
        EXPECT_EQ(textToFileName(c.text), c.name) << c.name;
        EXPECT_EQ(fileNameShown(c.text), c.shown) << c.name;
    }
    // Every byte of document text is a name of its own: its UTF-8 form.
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(textToFileName(all), cp1252ToUtf8(all));
    EXPECT_EQ(fileNameToText(cp1252ToUtf8(all)), all);
    // Saving upper-cases a-z only; the references come back whole.
    EXPECT_EQ(textToFileName("&#955;.PNG"), "\u03BB.PNG");
}

TEST(Cp1252, CaseFoldingPairsWindowsLetters) {
    struct Pair {
        int upper, lower;
    } pairs[] = {{'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xDE, 0xFE},
                 {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
    for (const Pair& p : pairs) {
        EXPECT_EQ(toLower1252(static_cast<unsigned char>(p.upper)), p.lower) << p.upper;
        EXPECT_EQ(toUpper1252(static_cast<unsigned char>(p.lower)), p.upper) << p.lower;
    }
    // Signs and letters without a pair stay as they are.
    for (int b : {0xD7, 0xF7, 0xDF, 0xB5, 0x83, int('@'), int('['), int('`'), int('{')}) {
        EXPECT_EQ(toLower1252(static_cast<unsigned char>(b)), b) << b;
        EXPECT_EQ(toUpper1252(static_cast<unsigned char>(b)), b) << b;
    }
}

TEST(Cp1252, CompareNoCase) {
    EXPECT_EQ(compareNoCase("CONTENTS.DFN", "Contents.dfn"), 0);
    EXPECT_TRUE(equalsNoCase(bytes({'c', 0xC9}), bytes({'C', 0xE9})));  // cE-acute
    EXPECT_TRUE(equalsNoCase(bytes({0x8A}), bytes({0x9A})));
    EXPECT_FALSE(equalsNoCase("ab", "abc"));
    EXPECT_LT(compareNoCase("ab", "ABC"), 0);
    EXPECT_GT(compareNoCase("b", "A"), 0);
    // Bytes above 0x7F sort after ASCII (unsigned), not before.
    EXPECT_GT(compareNoCase(bytes({0xE9}), "z"), 0);
}

TEST(Cp1252, PrefixCompareRunsOverThePatternsLength) {
    EXPECT_TRUE(startsWithNoCase("Base: All respondents", "BASE:"));
    EXPECT_TRUE(startsWithNoCase("anything", ""));
    EXPECT_FALSE(startsWithNoCase("Bas", "Base"));  // text shorter than the pattern
    EXPECT_FALSE(startsWithNoCase("Based", "Basic"));
}

// The TAB markers select styles and mark lines; converting an OEM file must
// keep every one of them, and the two that 437 shows as pilcrow and section
// sign become their Windows-1252 characters.
TEST(OemTable, MarkerBytes) {
    const auto& t = oemToAnsiTable();
    for (int b = 0x01; b <= 0x08; ++b) EXPECT_EQ(t[b], b) << b;
    for (int b = 0x0E; b <= 0x19; ++b) {
        if (b == 0x14 || b == 0x15) continue;
        EXPECT_EQ(t[b], b) << b;
    }
    EXPECT_EQ(t[0x1B], 0x1B);
    EXPECT_EQ(t[0x1D], 0x1D);
    EXPECT_EQ(t[0x14], 0xB6);  // pilcrow: lands on the 0xB6 marker
    EXPECT_EQ(t[0x15], 0xA7);  // section sign
    EXPECT_EQ(t[0xB6], '+');   // 0xB6 in 437 is a box-drawing junction
    // The remaining control bytes (tab, line ends, form feed) stay too.
    for (int b : {0x00, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1A, 0x1C, 0x1E, 0x1F})
        EXPECT_EQ(t[b], b) << b;
}

TEST(OemTable, LettersSignsAndGraphics) {
    const auto& t = oemToAnsiTable();
    for (int b = 0x20; b < 0x80; ++b) EXPECT_EQ(t[b], b) << b;
    struct Case {
        int oem, ansi;
    } cases[] = {
        {0x80, 0xC7},
        {0x81, 0xFC},
        {0x82, 0xE9},
        {0x8E, 0xC4},
        {0x94, 0xF6},
        {0x99, 0xD6},
        {0x9A, 0xDC},
        {0x9C, 0xA3},
        {0x9F, 0x83},
        {0xA4, 0xF1},
        {0xA8, 0xBF},
        {0xAB, 0xBD},
        {0xE1, 0xDF},
        {0xE6, 0xB5},
        {0xF1, 0xB1},
        {0xF8, 0xB0},
        {0xFD, 0xB2},
        {0xFF, 0xA0},
        // single and double lines alike
        {0xB3, '|'},
        {0xBA, '|'},
        {0xC4, '-'},
        {0xCD, '-'},
        {0xC5, '+'},
        {0xCE, '+'},
        {0xDA, '+'},
        {0xC9, '+'},
        {0xD9, '+'},
        {0xBC, '+'},
    };
    for (const Case& c : cases) EXPECT_EQ(t[c.oem], c.ansi) << std::hex << c.oem;
    // Every line and block graphic becomes a plain ASCII character.
    for (int b = 0xB0; b <= 0xDF; ++b) EXPECT_LT(t[b], 0x80) << std::hex << b;
    EXPECT_EQ(oemToAnsi(bytes({0xDA, 0xC4, 0xBF, 0x14})), bytes({'+', '-', '+', 0xB6}));
}
