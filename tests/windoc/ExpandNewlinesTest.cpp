/*
 * Checks that expandNewlines turns each backslash-n pair into a newline and leaves any other
 * backslash as it is, a trailing one included.
 */
#include <gtest/gtest.h>

#include "windoc/ExpandNewlines.h"

TEST(ExpandNewlines, BackslashNBecomesANewlineAndOtherBackslashesStay) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\nb\\\\n", "a\nb\\\n"},  // a, \, n, b, \, \, n
        {"", ""},
        {"\\", "\\"},
        {"end\\", "end\\"},
        {"\\n\\n", "\n\n"},
        {"no breaks", "no breaks"},
    };
    for (const Case& c : cases) EXPECT_EQ(expandNewlines(c.in), c.out) << c.in;
}
