/*
 * Upper-cases Windows-1252 bytes through a 256-entry table that is built once on first use, and
 * compares page text with the document's pattern strings without regard to case. pattern()
 * resolves an index to one of the document's strings, and isRowByColumn checks a stub line against
 * patterns 8 and 9. removeMarkers and rtrimBlanks edit a string in place.
 */
#include "engine/tabread/TabText.h"

#include <array>

#include "platform/Cp1252.h"

namespace tabtext {

namespace {

// Every stub label of every page is upper-cased to look for the base
// patterns: a table look-up rather than a call for each byte.
const std::array<char, 256>& upperTable() {
    // A function-local static is initialised once, on first call, and the language makes that
    // initialisation thread-safe.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<size_t>(b)] =
                static_cast<char>(platform::toUpper1252(static_cast<unsigned char>(b)));
        return t;
    }();
    return table;
}

}  // namespace

char upper(char ch) {
    // The cast to unsigned char makes bytes above 0x7F index 128..255 rather than negative
    // positions.
    return upperTable()[static_cast<unsigned char>(ch)];
}

std::string upperCopy(std::string_view s) {
    std::string r(s);
    const std::array<char, 256>& table = upperTable();
    for (char& c : r) c = table[static_cast<unsigned char>(c)];
    return r;
}

bool startsWithPattern(std::string_view text, std::string_view pattern) {
    return platform::startsWithNoCase(text, pattern);
}

size_t findPattern(std::string_view text, std::string_view pattern) {
    // The loop bound i + pattern.size() <= text.size() already keeps every substr within the text;
    // this only returns early.
    if (pattern.size() > text.size()) return std::string_view::npos;
    for (size_t i = 0; i + pattern.size() <= text.size(); ++i)
        if (startsWithPattern(text.substr(i), pattern)) return i;
    return std::string_view::npos;
}

void removeMarkers(std::string& s) {
    // o never passes the read position, so overwriting s while walking it only moves kept bytes
    // down.
    size_t o = 0;
    for (char c : s)
        if (!isMarker(c)) s[o++] = c;
    s.resize(o);
}

void rtrimBlanks(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

const std::string& pattern(const DocumentProperties& doc, int k) {
    // 28 and 29 are tested before the range check, so they reach the base pattern fields; any
    // other index outside the range gets a static empty string whose reference stays valid.
    if (k == 28) return doc.unweightedBasePattern.str();
    if (k == 29) return doc.weightedBasePattern.str();
    static const std::string none;
    if (k < 0 || k >= PatternCount) return none;
    return doc.patterns[k].str();
}

const std::string& specialNumberChars(const DocumentProperties& doc) {
    return doc.specialNumberChars.str();
}

bool isRowByColumn(std::string_view t, const DocumentProperties& doc) {
    size_t w = 0;
    while (w < t.size() && t[w] != ' ') ++w;
    // With t = "ab  by xy" and a pattern "by": w = 2, b = 4, rest = "by xy", then a = ' ', c1 =
    // 'x', c2 = 'y', giving true.
    if (w < 2) return false;
    size_t b = w;
    while (b < t.size() && t[b] == ' ') ++b;
    // b == w means the word runs to the end of t; b at the end means only blanks follow it.
    if (b == w || b >= t.size()) return false;
    std::string_view rest = t.substr(b);
    for (int k : {8, 9}) {
        const std::string& p = pattern(doc, k);
        if (!startsWithPattern(rest, p)) continue;
        char a = at(rest, p.size()), c1 = at(rest, p.size() + 1), c2 = at(rest, p.size() + 2);
        // at() returns 0 past the end, so the c1 and c2 tests also reject a line that ends too
        // soon.
        if (a == ' ' && c1 && c1 != ' ' && c2 && c2 != ' ') return true;
    }
    return false;
}

}  // namespace tabtext
