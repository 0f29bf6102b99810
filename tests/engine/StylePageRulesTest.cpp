// The checks and conversions of the style sheet's pages, as case tables with
// the messages the user sees.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "DocFileFixture.h"
#include "engine/StylePageRules.h"

using namespace docfiles_test;

namespace {

// The texts as the user typed them. When message is null, the values stored in twips are checked.
struct LayoutCase {
    const char* what;
    bool metric;
    std::array<const char*, 4> margins;
    const char* logo;
    bool logoOn;
    bool side;
    const char* sideWidth;
    const char* message;  // null: accepted
    std::array<int, 4> stored;
    int logoStored;
    int sideStored;
};

TEST(StylePageRulesTest, LayoutChecksAndStores) {
    // One case a row: the formatter would give every field a line of its own.
    // clang-format off
    const LayoutCase cases[] = {
        // what, metric, margins, logo border, on, side text, side width, message, stored, logo, side
        {"inch bounds", false, {"0.25", "1.0", "0.5", "0.5"}, "0.5", false, false, "", nullptr, {360, 1440, 720, 720}, 720, 0},
        {"below", false, {"0.24", "0.5", "0.5", "0.5"}, "0.5", false, false, "", kMarginsInches, {}, 0, 0},
        {"above", false, {"0.5", "0.5", "0.5", "1.01"}, "0.5", false, false, "", kMarginsInches, {}, 0, 0},
        {"logo border tested unused", false, {"0.5", "0.5", "0.5", "0.5"}, "3", false, false, "", kMarginsInches, {}, 0, 0},
        {"mm bounds and 10 mm", true, {"6.35", "25.4", "10", "12.7"}, "12.7", false, false, "", nullptr, {360, 1440, 576, 720}, 720, 0},
        {"mm refused", true, {"6", "25.4", "10", "12.7"}, "12.7", false, false, "", kMarginsMetric, {}, 0, 0},
        {"truncation", false, {"0.35", "0.5", "0.5", "0.5"}, "0.75", true, true, "0.5", nullptr, {503, 720, 720, 720}, 1080, 722},
        {"side too narrow", false, {"0.5", "0.5", "0.5", "0.5"}, "0.5", false, true, "0.4", kSideInches, {}, 0, 0},
        {"side too narrow mm", true, {"12.7", "12.7", "12.7", "12.7"}, "12.7", false, true, "12", kSideMetric, {}, 0, 0},
        {"text that is no number", false, {"abc", "0.5", "0.5", "0.5"}, "0.5", false, false, "", kMarginsInches, {}, 0, 0},
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutTexts t;
        for (int i = 0; i < 4; ++i)
            t.margins[static_cast<std::size_t>(i)] = c.margins[static_cast<std::size_t>(i)];
        t.logoBorder = c.logo;
        t.logoBorderOn = c.logoOn;
        t.sideText = c.side;
        t.sideWidth = c.sideWidth;
        LayoutValues v;
        // Traced stores: inches times 1440, so 0.25 gives 360 and 1.0 gives 1440. 6.35 mm gives
        // 360 and 10 mm gives 576. 0.35 gives 503, the logo border 0.75 gives 1080, and the side
        // width 0.5 gives 722. A logo border of 3 is refused with the margins message even while
        // the border is off.
        const std::optional<std::string> m = checkLayout(t, c.metric, v);
        // When the check refuses, no values are compared.
        if (c.message) {
            EXPECT_EQ(m, std::optional<std::string>(c.message));
            continue;
        }
        // *m is only evaluated when the assertion fails, that is, when m holds a message.
        ASSERT_FALSE(m) << *m;
        EXPECT_EQ(v.margins, c.stored);
        EXPECT_EQ(v.logoBorder, c.logoStored);
        // The side width is compared only when side text is on.
        if (c.side) {
            EXPECT_EQ(v.sideTextWidth, c.sideStored);
        }
    }
    EXPECT_STREQ(kMarginsInches, "Margins must be between 0.25\" and 1.0\"");
}

TEST(StylePageRulesTest, LayoutDisplay) {
    EXPECT_EQ(lengthText(shownMargin(720), false), "0.50");
    // A stored margin outside the allowed range shows as 0.50" or 12.7 mm, the same as 720 twips.
    EXPECT_EQ(lengthText(shownMargin(200), false), "0.50");  // outside 0.25..1.0
    EXPECT_EQ(lengthText(shownMargin(200), true), "12.7");
    EXPECT_EQ(lengthText(shownSideWidth(432), false), "0.50");
    // paperChoiceIndex turns a paper code into its place in the 20-entry list; code 77 is the
    // 10x14 entry.
    EXPECT_STREQ(layoutPapers()[static_cast<std::size_t>(paperChoiceIndex(77))].name,
                 "10x14 (10*14)");
    EXPECT_EQ(layoutPapers()[static_cast<std::size_t>(paperChoiceIndex(9))].code, 9);
    EXPECT_EQ(layoutPapers().size(), 20u);
}

// bounds holds low and high for ranges 1 to 3 in turn; use says which of them are checked.
struct RangeCase {
    std::array<double, 6> bounds;
    std::array<int, 3> use;
    bool enabled;
    const char* message;
};

TEST(StylePageRulesTest, ValueRanges) {
    // Only the first fault is reported, range 1 before range 2 before range 3. A low equal to its
    // high fails, as the all-zero range 1 does in the case that also uses range 2; touching ends
    // pass. 0–100 against 10–20 passes, since only range 1's ends are looked at.
    const RangeCase cases[] = {
        {{5, 1, 0, 0, 0, 0}, {1, 0, 0}, false, nullptr},  // not enabled: nothing tested
        {{5, 1, 0, 0, 0, 0}, {1, 0, 0}, true, "Range 1 low must be lower than Range 1 high"},
        {{10, 20, 20, 30, 0, 0}, {1, 1, 0}, true, nullptr},  // shared end points
        {{10, 20, 15, 30, 0, 0}, {1, 1, 0}, true, "Range 1 must not overlap Range 2"},
        {{0, 100, 10, 20, 0, 0}, {1, 1, 0}, true, nullptr},  // only ends of range 1 are looked at
        {{10, 20, 0, 0, 5, 15}, {1, 0, 1}, true, "Range 1 must not overlap Range 3"},
        {{0, 0, 5, 5, 0, 0}, {0, 1, 0}, true, "Range 2 low must be lower than Range 2 high"},
        {{0, 0, 10, 20, 5, 15}, {0, 1, 1}, true, "Range 2 must not overlap Range 3"},
        {{0, 0, 0, 0, 3, 2}, {0, 0, 1}, true, "Range 3 low must be lower than Range 3 high"},
        {{0, 0, 0, 0, 3, 2}, {1, 1, 0}, true, "Range 1 low must be lower than Range 1 high"},
        {{5, 1, 9, 2, 3, 2}, {0, 0, 0}, true, nullptr},  // unused ranges are not tested
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(checkValueRanges(c.bounds, c.use, c.enabled),
                  c.message ? std::optional<std::string>(c.message) : std::nullopt);
}

TEST(StylePageRulesTest, StyleSizesAndGeneral) {
    CellFormat f;
    // Size 10 at scale 1.25 stores -100, and -80 unscaled.
    setStyleSize(f, 10, 1.25);
    EXPECT_EQ(f.font.size, -100);
    EXPECT_EQ(f.font.unscaledSize, -80);
    // Zero points after shows as empty text, and 4.5 as "4.5".
    setStylePointsAfter(f, 0, 1.0);
    EXPECT_EQ(pointsAfterText(f), "");
    setStylePointsAfter(f, 4.5, 1.0);
    EXPECT_EQ(pointsAfterText(f), "4.5");
    // Text with no leading number gives 0, and so size 0.
    setStyleSize(f, leadingNumber("abc"), 1.0);
    EXPECT_EQ(f.font.size, 0);
    // The name test is case-sensitive, and there are 27 such styles.
    EXPECT_TRUE(hasFixedJustification("Normal"));
    EXPECT_FALSE(hasFixedJustification("normal"));
    EXPECT_EQ(fixedJustificationStyles.size(), 27u);
    // Margin 25 is choice 4 and choice 9 is margin 50; choice -1 gives 0.
    EXPECT_EQ(cellMarginIndex(25), 4);
    EXPECT_EQ(cellMarginOf(9), 50);
    EXPECT_EQ(cellMarginOf(-1), 0);
    // Silver grey (192,192,192) is choice 7, and a colour not in the list gives 16. -1,
    // transparent, with 17 also gives 16.
    EXPECT_EQ(standardColourChoice(platform::rgb(192, 192, 192), 16), 7);
    EXPECT_EQ(standardColourChoice(platform::rgb(1, 2, 3), 16), 16);
    EXPECT_EQ(standardColourChoice(static_cast<ColourRef>(-1), 17), 16);  // transparent
}

TEST(StylePageRulesTest, StringsPage) {
    StyleSheetSettings s;
    // Index 0 sets the base pattern and 1 the unweighted base. Row 16 keeps nine characters and
    // row 3 keeps 63; index 17 is past the rows and is ignored.
    setPatternValue(s, 0, "ABC");
    EXPECT_EQ(s.patterns[PatternBase], "ABC");
    setPatternValue(s, 1, "UNW");
    EXPECT_EQ(s.unweightedBasePattern, "UNW");
    setPatternValue(s, 16, "<>*-+=#@!%");  // ten: the field keeps nine
    EXPECT_EQ(patternValue(s, 16), "<>*-+=#@!");
    setPatternValue(s, 3, std::string(80, 'T'));
    EXPECT_EQ(patternValue(s, 3).size(), 63u);
    setPatternValue(s, 17, "ignored");
    EXPECT_EQ(patternRows[16].label, std::string("Special Number Characters"));

    // The substitution choices begin at '!', offer 166 once, and offer neither 'a' nor space.
    const std::vector<unsigned char> offered = substitutionChoices();
    EXPECT_EQ(offered.front(), '!');
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 166), 1);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 'a'), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), ' '), 0);
    EXPECT_EQ(charCodeText(166), "\xa6 [0xa6]");
    // The result is the index of a stored pair that uses either character, or -1. A pair equal to
    // the new one is no conflict.
    EXPECT_EQ(conflictingPair({"ac", "xy"}, 'a', 'b'), 0);
    EXPECT_EQ(conflictingPair({"ab"}, 'a', 'b'), -1);

    ScratchFolder dir;
    // "<default>" comes first, then the .trn files whatever their case, ordered without regard to
    // case, so cyr comes before Latin; other files are left out.
    for (const char* n : {"Latin.TRN", "cyr.trn", "notes.txt"}) std::ofstream(dir.path(n)) << "x";
    EXPECT_EQ(mappingChoices(dir.root),
              (std::vector<std::string>{"<default>", "cyr.trn", "Latin.TRN"}));
}

}  // namespace
