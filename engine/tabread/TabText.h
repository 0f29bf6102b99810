#pragma once
// Small text rules shared by the TAB parser's parts: the marker set, blanks,
// and comparing page text with the document's pattern strings.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/model/DocumentProperties.h"

namespace tabtext {

// Bytes that select a user style or mark a line in TAB text.
inline bool isMarker(unsigned char c) {
    return (c >= 0x01 && c <= 0x08) || (c >= 0x0E && c <= 0x19) || c == 0x1B || c == 0x1D ||
           c == 0xB6;
}
inline bool isMarker(char c) {
    return isMarker(static_cast<unsigned char>(c));
}

inline bool isBlank(char c) {
    return c == ' ';
}
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// Letters of Windows-1252.
inline bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Windows-1252 upper case of one byte.
char upper(char c);
std::string upperCopy(std::string_view s);

// True when text begins with pattern, compared without regard to case over
// the pattern's own length.
bool startsWithPattern(std::string_view text, std::string_view pattern);
// Position of pattern in text ignoring case, or npos.
size_t findPattern(std::string_view text, std::string_view pattern);

// Character at i, or 0 past the end: the rules read like C string walks.
inline char at(std::string_view s, size_t i) {
    return i < s.size() ? s[i] : '\0';
}

// The first place in [from, to) of s that is not a blank, or to. TAB pages
// are mostly blanks between their columns: eight bytes are looked at a time.
inline size_t skipBlanks(const char* s, size_t from, size_t to) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
        while (from + 8 <= to) {
            std::uint64_t word;
            std::memcpy(&word, s + from, sizeof word);
            if (const std::uint64_t other = word ^ kBlanks; other != 0)
                return from + static_cast<size_t>(std::countr_zero(other) / 8);
            from += 8;
        }
    }
    while (from < to && s[from] == ' ') ++from;
    return from;
}

// Number of leading blanks.
inline int indentOf(std::string_view s) {
    return static_cast<int>(skipBlanks(s.data(), 0, s.size()));
}

void removeMarkers(std::string& s);
void rtrimBlanks(std::string& s);

// The document's pattern strings K0..K13, K28, K29.
const std::string& pattern(const DocumentProperties& doc, int k);
// Characters that may stand inside numbers ("<>*-" by default).
const std::string& specialNumberChars(const DocumentProperties& doc);

}  // namespace tabtext

namespace tabtext {
// "word  by xy" / "word X ab": a first word of two or more characters, blanks,
// then the cross sign or the word by (K8, K9), a blank and two non-blanks.
bool isRowByColumn(std::string_view t, const DocumentProperties& doc);
}  // namespace tabtext
