#pragma once
// Fast substring search (Boyer-Moore-Horspool) over byte text, with or
// without regard to ASCII case.

#include <cstdint>
#include <string>

class TextSearch {
public:
    TextSearch(const char* pattern, bool caseSensitive);

    // 1 and the index of the first match at or after start (in *matchIndex
    // when given), or 0.
    int find(const char* text, int n, int start, int* matchIndex) const;

private:
    unsigned char fold(unsigned char c) const;

    std::string pattern;
    int length = 0;
    bool caseSensitive = true;
    int skip[256] = {};
};
