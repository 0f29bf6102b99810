/*
 * Mends a heading split over two lines. It looks at the last one to three bytes of the first
 * fragment and the first one to three bytes of the second, then picks one join rule, testing them
 * in a fixed order.
 */
#include "engine/model/HeadingText.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The byte at i, or NUL past the end (the fragments were C strings once, and
// the rules look one or two bytes ahead).
char at(std::string_view s, std::size_t i) {
    return i < s.size() ? s[i] : '\0';
}

}  // namespace

std::string joinHeadingText(std::string_view first, std::string_view second, int literally) {
    const std::size_t lead = first.find_first_not_of(' ');
    // A first fragment of only blanks counts as empty.
    first = lead == std::string_view::npos ? std::string_view() : first.substr(lead);
    if (first.empty() && second.empty()) return {};

    const std::size_t n = first.size();
    const bool endsHyphen = n > 0 && first[n - 1] == '-';
    const bool digitHyphen = endsHyphen && n >= 2 && isDigit(first[n - 2]);
    const bool digitBlankHyphen =
        endsHyphen && n >= 3 && first[n - 2] == ' ' && isDigit(first[n - 3]);
    const bool endsDigit = n > 0 && isDigit(first[n - 1]);
    const bool startsHyphen = at(second, 0) == '-';
    const bool hyphenDigit = startsHyphen && isDigit(at(second, 1));
    const bool hyphenBlankDigit = startsHyphen && at(second, 1) == ' ' && isDigit(at(second, 2));
    const bool startsDigit = isDigit(at(second, 0));

    std::string out(first);
    // Examples, in the order tested: "18-" + "24" gives "18-24"; "18 -" + "24" gives "18 - 24";
    // "12" + "-x" gives "12-x"; "ab" + "-x" gives "abx"; "pre-" + "2000" keeps the hyphen;
    // "Hyphen-" + "ation" gives "Hyphenation".
    if (digitHyphen || hyphenDigit) {
        out += second;
    } else if (digitBlankHyphen || hyphenBlankDigit) {
        out += ' ';
        out += second;
    } else if (endsDigit && startsHyphen) {
        out += second;
    } else if (!endsHyphen && startsHyphen) {
        out += second.substr(1);
    } else if (!endsHyphen) {
        const char s0 = at(second, 0);
        // With literally 0 a blank always goes between. Otherwise a blank goes only before an
        // empty second, an opening bracket or "/ ", or after a first that ends in . , ; or :.
        const bool blank =
            literally == 0 || second.empty() || s0 == '(' || s0 == '[' || s0 == '{' ||
            (s0 == '/' && at(second, 1) == ' ') ||
            (n > 0 && std::string_view(".,;:").find(first[n - 1]) != std::string_view::npos);
        if (blank) out += ' ';
        out += second;
    } else if (startsDigit) {
        out += second;
    } else {
        out.pop_back();  // the hyphen of a word split over two lines
        out += second;
    }
    return out;
}

int isBlankText(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos ? 1 : 0;
}
