/*
 * Tests the text field readers and writers and TextSearch through tables of inputs and expected
 * results. Each case checks both the value produced and where the cursor ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "baselib/TextFields.h"
#include "baselib/TextSearch.h"

// size counts the NUL, so at 4, abcdef keeps abc and the cursor skips on to the comma. A newline
// is written as CR LF; in ab\ncd the pair needs 2 bytes where 1 remains, so it is left out.
TEST(ReadField, QuotingTrimmingAndCursor) {
    struct Case {
        const char* text;
        bool trim;
        int size;
        const char* field;
        const char* rest;  // where the cursor stands afterwards
    } cases[] = {
        {"abc,def", false, 64, "abc", ",def"},
        {"\"a,b\",c", false, 64, "a,b", ",c"},
        {"\"a\"\"b\"x,c", false, 64, "a\"b", "x,c"},
        {"  x y \t,z", true, 64, "x y", ",z"},
        {"  \"q \" ,z", true, 64, "q", " ,z"},
        {"a\nb", false, 64, "a\r\nb", ""},
        {"abcdef,g", false, 4, "abc", ",g"},  // cut, rest of the field skipped
        {"ab\ncd", false, 4, "ab", ""},       // CR LF only when both fit
        {"\"unclosed", false, 64, "unclosed", ""},
        {"", false, 64, "", ""},
    };
    for (const auto& c : cases) {
        char out[64];
        const char* cursor = c.text;
        readField(out, c.size, cursor, '"', ',', c.trim);
        EXPECT_STREQ(out, c.field) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    // This overload returns a std::string, so a 20000-byte field comes back whole.
    std::string big(20000, 'w');
    const char* cursor = big.c_str();
    EXPECT_EQ(readField(cursor, '"', ',', false).size(), big.size());  // no size limit
}

// In ";'" the semicolon is the separator and the apostrophe the quote, so the semicolon inside
// quotes stays in the field.
TEST(ReadField, NextTextFieldTakesSeparatorThenQuote) {
    const char* cursor = " 'a;b' ; c \r\n";
    EXPECT_EQ(nextTextField(cursor, ";'", true), "a;b");
    EXPECT_STREQ(cursor, " ; c \r\n");  // on the byte after the closing quote
    EXPECT_EQ(nextTextField(cursor, ";'", true), "");
    ++cursor;
    EXPECT_EQ(nextTextField(cursor, ";'", true), "c");  // trailing CR LF is white space
}

// A separator, a quote or a CR in the text, or force, brings quotes. Quotes inside are doubled and
// the CR is dropped, and a null text gives an empty result even when forced.
TEST(QuoteField, QuotesOnlyWhenNeeded) {
    struct Case {
        const char* text;
        bool force;
        const char* expected;
    } cases[] = {
        {"plain", false, "plain"},
        {"", false, ""},
        {"", true, "\"\""},
        {nullptr, true, ""},
        {"a,b", false, "\"a,b\""},
        {"say \"x\"", false, "\"say \"\"x\"\"\""},
        {"line\rbreak", false, "\"linebreak\""},
        {"plain", true, "\"plain\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quoteField(c.text, '"', ',', c.force), c.expected) << (c.text ? c.text : "null");
        if (!c.text) continue;
        // Each non-null case runs again through appendQuotedField, which must keep x; in front and
        // add the same text quoteField made.
        std::string appended = "x;";  // appended after what is there
        appendQuotedField(appended, std::string_view(c.text), '"', ',', c.force);
        EXPECT_EQ(appended, std::string("x;") + c.expected) << c.text;
    }
}

// Each call returns 1 with a token, or 0 at the end with an empty one. A 4-byte buffer holds 3
// characters, and the unread ef of bcdef never comes back as a later token.
TEST(NextToken, StepsOverDelimitersAndStopsAtTheEnd) {
    const char* cursor = "a,bcdef";
    char tok[4];
    EXPECT_EQ(nextToken(cursor, tok, sizeof tok, ","), 1);
    EXPECT_STREQ(tok, "a");
    EXPECT_EQ(nextToken(cursor, tok, sizeof tok, ","), 1);
    EXPECT_STREQ(tok, "bcd");  // cut to the buffer
    EXPECT_EQ(nextToken(cursor, tok, sizeof tok, ","), 0);
    EXPECT_STREQ(tok, "");
}

// Empty and null items add nothing, not even a separator, which is why the result a,b has one
// comma.
TEST(ListBuilder, DropsWhatDoesNotFit) {
    ListBuilder l;
    l.append("a", ',');
    l.append("", ',');
    l.append(nullptr, ',');
    l.append("b", ',');
    EXPECT_EQ(l.text(), "a,b");
    ListBuilder full;
    full.append(std::string(1020, 'x').c_str(), ',');
    EXPECT_EQ(full.text().size(), 1020u);
    full.append("yz", ',');  // 1020 + 1 + 2 and a NUL would not fit in 1024
    EXPECT_EQ(full.text().size(), 1020u);
    full.append("y", ',');
    EXPECT_EQ(full.text().size(), 1022u);
}

// find returns 1 and sets at on a match, and 0 otherwise. aab in aaaab must be found after a
// partial match at 0, and abcab from 1 holds only a partial abc.
TEST(TextSearch, FindsFirstMatchAtOrAfterStart) {
    struct Case {
        const char* pattern;
        bool caseSensitive;
        const char* text;
        int start;
        int found;  // -1: none
    } cases[] = {
        {"abc", false, "xxABCx", 0, 2},
        {"abc", true, "xxABCx", 0, -1},
        {"abc", true, "abcabc", 1, 3},
        {"abc", true, "abcab", 1, -1},
        {"aab", true, "aaaab", 0, 2},
        {"x", true, "", 0, -1},
        {"needle", true, "ne", 0, -1},
        {"b\xFF", true,
         "a\xFF"
         "b\xFF",
         0, 2},
    };
    for (const auto& c : cases) {
        TextSearch s(c.pattern, c.caseSensitive);
        int at = -1;
        int n = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(s.find(c.text, n, c.start, &at), c.found >= 0 ? 1 : 0) << c.pattern << c.text;
        if (c.found >= 0) {
            EXPECT_EQ(at, c.found) << c.pattern << " in " << c.text;
        }
    }
}
