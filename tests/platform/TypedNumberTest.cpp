#include "platform/TypedNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// The number a text begins with, as the program's atof reads it: the user's
// mark or a point, an exponent, and nothing C99 added (hexadecimal, "inf",
// "nan"); what follows the number is left aside.
TEST(TypedNumber, TheNumberATextBeginsWith) {
    struct Case {
        std::string text;
        const char* mark;  // the user's decimal mark
        std::optional<double> expected;
        std::size_t length = 0;  // bytes read, when a number
    };
    const Case cases[] = {
        {"0.75 point", ".", 0.75, 4},
        {"1,1 point", ",", 1.1, 3},  // the user's mark
        {"0,8 point", ",", 0.8, 3},
        {"1.1 point", ",", 1.1, 3},  // the point still works
        {"8,5", ".", 8.0, 1},        // a comma the locale does not write ends it
        {"1.000,5", ",", 1.0, 5},    // one mark only
        {"12.34.5", ".", 12.34, 5},
        {"  +.5", ".", 0.5, 5},
        {"8.", ".", 8.0, 2},
        {"-2.5E-1mm", ".", -0.25, 7},
        {"1e3x", ".", 1000.0, 3},
        {"1e", ".", 1.0, 1},  // an exponent without digits is not read
        {"1e+", ".", 1.0, 1},
        {"1,5e2", ",", 150.0, 5},
        {"1e-400", ".", 0.0, 6},         // below the smallest: 0, as atof gives
        {"8\u066B5", "\u066B", 8.5, 4},  // a mark of more than one byte
        {"0x10", ".", 0.0, 1},           // not hexadecimal: the 0 before the x
        {"0x1", ",", 0.0, 1},
        {"nan", ".", std::nullopt},
        {"NAN(1)", ".", std::nullopt},
        {"inf", ".", std::nullopt},
        {"-Infinity", ".", std::nullopt},
        {"1e400", ".", std::nullopt},  // beyond a double: no infinity
        {"1" + std::string(400, '0'), ".", std::nullopt},
        {"", ".", std::nullopt},
        {"abc", ".", std::nullopt},
        {".", ".", std::nullopt},
        {",", ",", std::nullopt},
        {"- 5", ".", std::nullopt},
        {"e5", ".", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto number = platform::numberAtStart(c.text, c.mark);
        SCOPED_TRACE('"' + c.text + "\" with '" + c.mark + "'");
        ASSERT_EQ(number.has_value(), c.expected.has_value());
        if (!number) continue;
        EXPECT_DOUBLE_EQ(number->value, *c.expected);
        EXPECT_EQ(number->length, c.length);
    }
    // Stored numbers read with a point only, 0 when there is none.
    EXPECT_EQ(platform::atofC("3.5abc"), 3.5);
    EXPECT_EQ(platform::atofC("8,5"), 8.0);
    EXPECT_EQ(platform::atofC("0x1F"), 0.0);
    EXPECT_EQ(platform::atofC("nan"), 0.0);
    EXPECT_EQ(platform::atofC(""), 0.0);
}

// A box whose whole text is one number: taken as typed or refused.
TEST(TypedNumber, IsTakenAsTypedOrRefused) {
    struct Case {
        const char* text;
        const char* mark;  // the user's decimal mark
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"8,5", ",", 8.5},  // the user's mark
        {"8.5", ",", 8.5},  // the point still works
        {" 12 ", ",", 12.0},
        {"8,", ",", 8.0},  // as far as typed
        {",5", ",", 0.5},
        {"-3", ".", -3.0},
        {"1e1", ".", 10.0},
        {"8,5", ".", std::nullopt},  // never 8
        {"8,5,1", ",", std::nullopt},
        {"8.5,1", ",", std::nullopt},
        {"1.000,5", ",", std::nullopt},
        {"12pt", ".", std::nullopt},
        {"0x10", ".", std::nullopt},
        {"nan", ".", std::nullopt},
        {"inf", ".", std::nullopt},
        {"1e999", ".", std::nullopt},
        {"abc", ".", std::nullopt},
        {"", ".", std::nullopt},
        {",", ",", std::nullopt},
        {"8\u066B5", "\u066B", 8.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::typedNumber(c.text, c.mark), c.expected)
            << '"' << c.text << "\" with '" << c.mark << "'";
}
