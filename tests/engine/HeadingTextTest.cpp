#include "engine/model/HeadingText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HeadingText, JoinFollowsTheFirstRuleThatApplies) {
    struct Case {
        const char* first;
        const char* second;
        int literally;
        const char* joined;
    };
    const Case cases[] = {
        // number ranges keep their hyphen
        {"Age 18-", "24", 0, "Age 18-24"},
        {"Age 18", "-24", 0, "Age 18-24"},
        {"Total", "-20", 1, "Total-20"},
        // a blank beside the hyphen is kept as one blank
        {"18 -", "24", 0, "18 - 24"},
        {"18", "- 24", 0, "18 - 24"},
        // a digit before a leading hyphen keeps it
        {"Q5", "-a", 0, "Q5-a"},
        // a leading hyphen without a number is dropped
        {"Brand", "-aware", 0, "Brandaware"},
        // plain words: a blank unless literally
        {"Very", "good", 0, "Very good"},
        {"Very", "good", 1, "Verygood"},
        {"Base:", "all", 1, "Base: all"},
        {"Net", "(any)", 1, "Net (any)"},
        {"Yes", "/ No", 1, "Yes / No"},
        {"Yes", "/No", 1, "Yes/No"},
        {"Very", "", 1, "Very "},
        {"", "good", 0, " good"},
        {"", "good", 1, "good"},
        // a trailing hyphen before a digit stays; before a word it mends the word
        {"Total -", "20", 0, "Total -20"},
        {"Hyphen-", "ation", 0, "Hyphenation"},
        {"Hyphen-", "", 0, "Hyphen"},
        {"-", "x", 1, "x"},
        // leading blanks of the first fragment go
        {"   Very", "good", 0, "Very good"},
        {"  ", "", 0, ""},
        {"", "", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinHeadingText(c.first, c.second, c.literally), c.joined)
            << "'" << c.first << "' + '" << c.second << "' literally " << c.literally;
}

TEST(HeadingText, JoinHasNoLengthLimit) {
    const std::string longWord(1000, 'w');
    EXPECT_EQ(joinHeadingText(longWord + "-", "ation", 0), longWord + "ation");
    EXPECT_EQ(joinHeadingText(longWord, longWord, 0), longWord + " " + longWord);
}

TEST(HeadingText, OnlyBlanksAreBlank) {
    EXPECT_EQ(isBlankText(""), 1);
    EXPECT_EQ(isBlankText("   "), 1);
    EXPECT_EQ(isBlankText(" a"), 0);
    EXPECT_EQ(isBlankText("\t"), 0);
}

}  // namespace
