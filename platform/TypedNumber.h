#pragma once
// A number the user typed into a box: taken as typed or refused, never
// turned into another value. The user's decimal mark counts as well as '.'
// (a user whose locale writes 8,5 means eight and a half), whatever the
// process's own LC_NUMERIC is; text that is not one whole number is refused,
// so nothing after a mark the program does not read is dropped unseen.

#include <optional>
#include <string_view>

namespace platform {

// Blanks around, an optional sign, digits with at most one decimal mark ('.'
// or `decimalMark`) and at least one digit; anything else gives none.
std::optional<double> typedNumber(std::string_view text, std::string_view decimalMark);

// The same with the user's decimal mark (userDecimalPoint()).
std::optional<double> typedNumber(std::string_view text);

// For a box whose text may carry a unit after its number ("0.75 point"): the
// whole text as typedNumber reads it, else the number the text begins with
// as C's atof reads it ('.' only); 0 when none.
double leadingTypedNumber(std::string_view text);

}  // namespace platform
