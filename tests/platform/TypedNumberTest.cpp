#include "platform/TypedNumber.h"

#include <gtest/gtest.h>

#include <optional>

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
        {"8,5", ".", std::nullopt},  // never 8
        {"8,5,1", ",", std::nullopt},
        {"8.5,1", ",", std::nullopt},
        {"1.000,5", ",", std::nullopt},
        {"12pt", ".", std::nullopt},
        {"1e9", ".", std::nullopt},
        {"abc", ".", std::nullopt},
        {"", ".", std::nullopt},
        {",", ",", std::nullopt},
        {"8\u066B5", "\u066B", 8.5},  // a mark of more than one byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::typedNumber(c.text, c.mark), c.expected)
            << '"' << c.text << "\" with '" << c.mark << "'";
}
