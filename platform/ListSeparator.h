#pragma once
// The field separator of the CSV exports, standing in for the Windows
// locale's list separator.

#include <string>
#include <string_view>

namespace platform {

// [Settings] ListSeparator of the current profile when set; otherwise ";" when
// the user's locale writes the decimal point as ',' (a ',' separator would
// then split numbers), else ",". The CSV writers use its first character.
std::string listSeparator();

// The rule itself, given the profile value and the locale's decimal point.
std::string chooseListSeparator(std::string_view profileValue, std::string_view decimalPoint);

// The decimal point of the user's locale as the environment names it
// (LC_ALL, LC_NUMERIC, LANG), whatever the process locale is set to.
std::string userDecimalPoint();

}  // namespace platform
