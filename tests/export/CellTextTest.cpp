#include "export/CellText.h"

#include <gtest/gtest.h>

#include <string>

// The first TAB goes, and the first line feed (or, without one, the first
// 0x01) becomes a blank, wherever the marks stand relative to one another.
TEST(CellText, CleanFirstTakesTheFirstOfEachMark) {
    struct Case {
        std::string in;
        std::string out;
        bool changed;
    } cases[] = {
        {"1465", "1465", false},
        {"45\t%", "45%", true},
        {"a\tb\tc", "ab\tc", true},
        {"a\tb\nc\nd", "ab c\nd", true},
        {"a\nb\tc", "a bc", true},
        {"a\x01"
         "b\nc",
         "a\x01"
         "b c",
         true},
        {"a\x01"
         "b\x01"
         "c",
         "a b\x01"
         "c",
         true},
        {"\t\x01", " ", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(cleanFirst(s), c.changed) << c.in;
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(CellText, CleanAllTakesEveryMark) {
    std::string s =
        "a\tb\nc\x01"
        "d\te";
    cleanAll(s);
    EXPECT_EQ(s, "ab c de");
}
