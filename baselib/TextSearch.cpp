/*
 * Implements Boyer-Moore-Horspool. The constructor fills a shift table from the pattern; find
 * compares each window right to left, then jumps by the table entry of the window's last byte.
 */
#include "baselib/TextSearch.h"

TextSearch::TextSearch(const char* p, bool cs)
    : pattern(p ? p : ""), length(static_cast<int>(pattern.size())), caseSensitive(cs) {
    // skip[c] is one more than the last place of c before the final byte.
    for (int i = 0; i + 1 < length; ++i) skip[fold(static_cast<unsigned char>(pattern[i]))] = i + 1;
}

unsigned char TextSearch::fold(unsigned char c) const {
    if (!caseSensitive && c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    return c;
}

int TextSearch::find(const char* text, int n, int start, int* matchIndex) const {
    if (!text || start < 0 || n < length || start > n - length) return 0;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const auto* pat = reinterpret_cast<const unsigned char*>(pattern.data());
    int pos = start;
    for (;;) {
        int i = length - 1;
        while (i >= 0 && fold(t[pos + i]) == fold(pat[i])) --i;
        if (i < 0) {
            if (matchIndex) *matchIndex = pos;
            return 1;
        }
        int s = skip[fold(t[pos + length - 1])];
        // For the case-sensitive pattern abc, skip[a] = 1 and skip[b] = 2. A window ending in b
        // moves 3 - 2 = 1, and a byte not in the table moves the full length 3.
        pos += s ? length - s : length;
        if (pos > n - length) return 0;
    }
}
