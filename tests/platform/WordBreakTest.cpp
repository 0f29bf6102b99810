/*
 * Checks how breakLines splits text under DrawText-style flags, with every byte measured as 10
 * units wide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/WordBreak.h"

using platform::breakLines;

TEST(WordBreak, LinesOfDrawText) {
    // Every byte 10 units wide.
    auto measure = [](std::string_view run) { return static_cast<int>(run.size()) * 10; };
    using L = std::vector<std::string>;
    struct Case {
        const char* text;
        int width;
        unsigned flags;
        L lines;
    };
    // "one two" is 70 units and fits in 80, so "three" moves to the next line. A word wider than
    // the width stays whole on a line of its own. Without DT_WORDBREAK only line ends split the
    // text, and DT_SINGLELINE keeps even those. Empty text still gives one empty line.
    const Case cases[] = {
        {"one two three", 80, platform::DT_WORDBREAK, L{"one two", "three"}},
        {"one two three", 200, platform::DT_WORDBREAK, L{"one two three"}},
        {"a\r\nb", 80, 0, L{"a", "b"}},
        {"a\nb", 80, platform::DT_SINGLELINE, L{"a\nb"}},
        {"unbreakable word", 50, platform::DT_WORDBREAK, L{"unbreakable", "word"}},
        {"long line", 30, 0, L{"long line"}},  // no word breaks asked for
        {"", 30, platform::DT_WORDBREAK, L{""}},
        {"a\n\nb", 30, platform::DT_WORDBREAK, L{"a", "", "b"}},
    };
    for (const Case& c : cases) {
        L got;
        for (std::string_view v : breakLines(c.text, c.width, c.flags, measure))
            got.emplace_back(v);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}
