#pragma once
// Numbers packed for the program's own scratch records (parked pages, page
// spills, put-aside contents rows, pass 1's page places): 7 bits a byte, low
// bits first, the top bit set on every byte but the last, so that the small
// numbers these records are mostly made of take a byte. A signed number goes
// through zigzag first, so that a small negative one stays small too.

#include <cstdint>
#include <string>

// At most this many bytes a number.
constexpr std::size_t kPackedNumberBytes = 10;

// Writes v at out (at most kPackedNumberBytes); returns the end.
inline char* putPackedNumber(char* out, std::uint64_t v) {
    while (v >= 0x80) {
        *out++ = static_cast<char>(0x80 | (v & 0x7F));
        v >>= 7;
    }
    *out++ = static_cast<char>(v);
    return out;
}

inline void appendPackedNumber(std::string& out, std::uint64_t v) {
    char bytes[kPackedNumberBytes];
    out.append(bytes, putPackedNumber(bytes, v));
}

// Reads one from [p, end) into v: the byte after it, or null when the number
// is cut short or too long.
inline const char* getPackedNumber(const char* p, const char* end, std::uint64_t& v) {
    // Most numbers are a byte.
    if (p < end && !(*p & 0x80)) {
        v = static_cast<unsigned char>(*p);
        return p + 1;
    }
    v = 0;
    for (int shift = 0; shift < 64 && p < end; shift += 7) {
        const auto c = static_cast<unsigned char>(*p++);
        v |= static_cast<std::uint64_t>(c & 0x7F) << shift;
        if (!(c & 0x80)) return p;
    }
    return nullptr;
}

inline std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

inline std::int64_t unzigzag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}
