#include "platform/TypedNumber.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <string>

#include "platform/ListSeparator.h"

namespace platform {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<double> typedNumber(std::string_view text, std::string_view decimalMark) {
    text = trimmed(text);
    // The number rewritten with '.', which from_chars reads in any locale.
    std::string plain;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-') plain += '-';
        text.remove_prefix(1);
    }
    bool digits = false, mark = false;
    while (!text.empty()) {
        const char c = text.front();
        if (c >= '0' && c <= '9') {
            plain += c;
            digits = true;
            text.remove_prefix(1);
            continue;
        }
        std::size_t markLength = 0;
        if (c == '.')
            markLength = 1;
        else if (!decimalMark.empty() && text.starts_with(decimalMark))
            markLength = decimalMark.size();
        if (markLength == 0 || mark) return std::nullopt;
        mark = true;
        plain += '.';
        text.remove_prefix(markLength);
    }
    if (!digits) return std::nullopt;
    // "8." and ".5" are whole numbers; from_chars wants a digit each side.
    if (plain.back() == '.') plain += '0';
    double value = 0;
    const char* first = plain.data();
    const char* last = plain.data() + plain.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (end != last) return std::nullopt;
    // Too large for a double: refused as any value out of range is.
    if (error == std::errc::result_out_of_range) return std::nullopt;
    return value;
}

std::optional<double> typedNumber(std::string_view text) {
    return typedNumber(text, userDecimalPoint());
}

double leadingTypedNumber(std::string_view text) {
    if (const std::optional<double> typed = typedNumber(text)) return *typed;
    // strtod in a C locale of its own, whatever LC_NUMERIC the process has.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

}  // namespace platform
