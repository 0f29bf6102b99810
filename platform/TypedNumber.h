#pragma once
// Every number the program reads from text, typed or stored, is read by one
// rule: C's atof as the program's documents and settings were written for
// it, before C99 taught it hexadecimal, infinities and NaN. A typed number
// may carry the user's decimal mark as well as '.' (a user whose locale
// writes 8,5 means eight and a half), whatever the process's own LC_NUMERIC
// is. A value that is no number never slips through as one: "0x10" is not
// 16, "nan" passes no range check, and nothing beyond a double's range
// becomes an infinity.

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

struct NumberAtStart {
    double value = 0;
    std::size_t length = 0;  // bytes read, leading white space included
};

// The number `text` begins with: white space, an optional sign, digits with
// at most one decimal mark ('.' or `decimalMark`) and at least one digit,
// then an exponent when one is whole ('e' or 'E', an optional sign, digits).
// What follows is left aside. None when the text does not begin with a
// number, or the number is beyond a double's range.
std::optional<NumberAtStart> numberAtStart(std::string_view text, std::string_view decimalMark);

// A box whose whole text is one number, blanks around it allowed: anything
// after the number refuses it, so nothing after a mark the program does not
// read is dropped unseen.
std::optional<double> typedNumber(std::string_view text, std::string_view decimalMark);
// The same with the user's decimal mark (userDecimalPoint()).
std::optional<double> typedNumber(std::string_view text);

// A box whose text may carry a unit after its number ("0.75 point"): the
// number it begins with, with the user's decimal mark or '.'.
std::optional<double> leadingTypedNumber(std::string_view text);

// A number stored in a file or the settings: the number the text begins
// with, '.' its only mark; 0 when there is none.
double atofC(std::string_view text);

}  // namespace platform
