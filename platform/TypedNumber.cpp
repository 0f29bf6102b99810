#include "platform/TypedNumber.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <string>

#include "platform/ListSeparator.h"

namespace platform {

namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits at the start of `text`, copied to `plain`; their count.
std::size_t takeDigits(std::string_view text, std::size_t at, std::string& plain) {
    std::size_t n = 0;
    while (at + n < text.size() && isDigit(text[at + n])) plain += text[at + n++];
    return n;
}

// The length of the decimal mark at `at`, 0 when there is none.
std::size_t markAt(std::string_view text, std::size_t at, std::string_view decimalMark) {
    if (at >= text.size()) return 0;
    if (text[at] == '.') return 1;
    if (!decimalMark.empty() && text.substr(at).starts_with(decimalMark)) return decimalMark.size();
    return 0;
}

double readPlain(const std::string& plain) {
    // The number rewritten with '.', read in a C locale of its own whatever
    // LC_NUMERIC the process has; it holds nothing strtod could take for
    // hexadecimal, an infinity or NaN.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(plain.c_str(), nullptr, cLocale);
}

}  // namespace

std::optional<NumberAtStart> numberAtStart(std::string_view text, std::string_view decimalMark) {
    std::size_t at = 0;
    while (at < text.size() && isWhite(text[at])) ++at;
    std::string plain;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) plain += text[at++];
    std::size_t digits = takeDigits(text, at, plain);
    at += digits;
    if (const std::size_t mark = markAt(text, at, decimalMark)) {
        std::string fraction = ".";
        const std::size_t more = takeDigits(text, at + mark, fraction);
        // A lone mark after no digit ends the number before it.
        if (digits + more > 0) {
            plain += fraction;
            at += mark + more;
            digits += more;
        }
    }
    if (digits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t e = at + 1;
        std::string exponent = "e";
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) exponent += text[e++];
        if (const std::size_t n = takeDigits(text, e, exponent)) {
            plain += exponent;
            at = e + n;
        }
    }
    const double value = readPlain(plain);
    if (!std::isfinite(value)) return std::nullopt;
    return NumberAtStart{value, at};
}

std::optional<double> typedNumber(std::string_view text, std::string_view decimalMark) {
    const std::optional<NumberAtStart> number = numberAtStart(text, decimalMark);
    if (!number) return std::nullopt;
    for (std::size_t i = number->length; i < text.size(); ++i)
        if (!isWhite(text[i])) return std::nullopt;
    return number->value;
}

std::optional<double> typedNumber(std::string_view text) {
    return typedNumber(text, userDecimalPoint());
}

std::optional<double> leadingTypedNumber(std::string_view text) {
    if (const std::optional<NumberAtStart> number = numberAtStart(text, userDecimalPoint()))
        return number->value;
    return std::nullopt;
}

double atofC(std::string_view text) {
    if (const std::optional<NumberAtStart> number = numberAtStart(text, ".")) return number->value;
    return 0;
}

}  // namespace platform
