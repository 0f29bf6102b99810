#include "platform/Cp1252.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {

// 0x80..0x9F, the only stretch where Windows-1252 differs from Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when the
// byte there does not begin a well-formed sequence (overlong forms,
// surrogates and values past U+10FFFF are malformed).
size_t decodeUtf8(std::string_view text, size_t i, char32_t& c) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

constexpr unsigned char B(char c) {
    return static_cast<unsigned char>(c);
}

std::array<unsigned char, 256> makeOemTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 0x80; ++i) t[i] = static_cast<unsigned char>(i);
    // The pilcrow and section sign of 437 sit among the control codes; they
    // are the only ones there that Windows converts.
    t[0x14] = 0xB6;
    t[0x15] = 0xA7;

    // 0x80..0xFF of code page 437, as the Windows conversion gives them:
    // letters and signs to their 1252 equals, Greek and mathematical signs to
    // the nearest Latin letter or sign, line and block graphics to plain
    // characters.
    constexpr unsigned char high[128] = {
        // 80: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
        0xC7,
        0xFC,
        0xE9,
        0xE2,
        0xE4,
        0xE0,
        0xE5,
        0xE7,
        0xEA,
        0xEB,
        0xE8,
        0xEF,
        0xEE,
        0xEC,
        0xC4,
        0xC5,
        // 90: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ Pt ƒ
        0xC9,
        0xE6,
        0xC6,
        0xF4,
        0xF6,
        0xF2,
        0xFB,
        0xF9,
        0xFF,
        0xD6,
        0xDC,
        0xA2,
        0xA3,
        0xA5,
        B('P'),
        0x83,
        // A0: á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
        0xE1,
        0xED,
        0xF3,
        0xFA,
        0xF1,
        0xD1,
        0xAA,
        0xBA,
        0xBF,
        0xAC,
        0xAC,
        0xBD,
        0xBC,
        0xA1,
        0xAB,
        0xBB,
        // B0: light, medium, dark shade, then box drawing │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
        B('.'),
        B(':'),
        B('#'),
        B('|'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('|'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        // C0: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('-'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('-'),
        B('+'),
        B('+'),
        // D0: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('+'),
        B('#'),
        B('_'),
        B('|'),
        B('|'),
        B('-'),
        // E0: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
        B('a'),
        0xDF,
        B('G'),
        B('p'),
        B('S'),
        B('s'),
        0xB5,
        B('t'),
        B('F'),
        B('T'),
        B('O'),
        B('d'),
        B('8'),
        B('f'),
        B('e'),
        B('n'),
        // F0: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ nbsp
        B('='),
        0xB1,
        B('='),
        B('='),
        B('('),
        B(')'),
        0xF7,
        B('~'),
        0xB0,
        0xB7,
        0xB7,
        B('v'),
        B('n'),
        0xB2,
        B('#'),
        0xA0,
    };
    for (int i = 0; i < 128; ++i) t[0x80 + i] = high[i];
    return t;
}

}  // namespace

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

int unicodeToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::string utf8ToCp1252(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        const size_t len = decodeUtf8(utf8, i, c);
        if (len == 0) {
            out += replacement;
            ++i;
            continue;
        }
        const int b = unicodeToCp1252(c);
        out += b < 0 ? replacement : static_cast<char>(b);
        i += len;
    }
    return out;
}

namespace {

// A byte of a file name that is not UTF-8 is kept as U+DC80 plus the byte: a
// lone surrogate, which no well-formed name holds.
constexpr char32_t kRawByteBase = 0xDC00;

bool isRawByte(char32_t c) {
    return c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF;
}

// The reference "&#N;" at text[i] that a file name keeps: a character 1252
// lacks, a raw byte, or the '&' itself. Its length, with its value in c; 0
// when there is none at i.
size_t keptReference(std::string_view text, size_t i, char32_t& c) {
    if (text.substr(i, 2) != "&#") return 0;
    size_t k = i + 2;
    char32_t v = 0;
    // Eight digits at most: no value past U+10FFFF needs more, and none overflows.
    while (k < text.size() && k - i - 2 < 8 && text[k] >= '0' && text[k] <= '9')
        v = v * 10 + static_cast<char32_t>(text[k++] - '0');
    if (k == i + 2 || k >= text.size() || text[k] != ';') return 0;
    const bool character = v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF) && unicodeToCp1252(v) < 0;
    if (!(v == '&' || isRawByte(v) || character)) return 0;
    c = v;
    return k + 1 - i;
}

void appendReference(std::string& out, char32_t c) {
    out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ';';
}

// Reads name text as stored: each kept reference as its letter, each other
// byte as itself. Turning it back into the name and showing it differ only
// in what they make of the two.
template <class OnReference, class OnByte>
std::string readNameText(std::string_view text, OnReference onReference, OnByte onByte) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        if (const size_t len = keptReference(text, i, c)) {
            onReference(out, c);
            i += len;
        } else {
            onByte(out, static_cast<unsigned char>(text[i++]));
        }
    }
    return out;
}

}  // namespace

std::string fileNameToText(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    size_t i = 0;
    while (i < name.size()) {
        char32_t c = 0;
        if (keptReference(name, i, c)) {
            appendReference(out, '&');
            ++i;
            continue;
        }
        size_t len = decodeUtf8(name, i, c);
        if (len == 0) {
            appendReference(out, kRawByteBase + static_cast<unsigned char>(name[i]));
            len = 1;
        } else if (const int b = unicodeToCp1252(c); b >= 0) {
            out += static_cast<char>(b);
        } else {
            appendReference(out, c);
        }
        i += len;
    }
    return out;
}

std::string textToFileName(std::string_view text) {
    return readNameText(
        text,
        [](std::string& out, char32_t c) {
            if (isRawByte(c))
                out += static_cast<char>(c - kRawByteBase);
            else
                appendUtf8(out, c);
        },
        [](std::string& out, unsigned char b) { appendUtf8(out, cp1252ToUnicode(b)); });
}

std::string fileNameShown(std::string_view text) {
    return readNameText(
        text, [](std::string& out, char32_t c) { out += c == '&' ? '&' : '?'; },
        [](std::string& out, unsigned char b) { out += static_cast<char>(b); });
}

unsigned char toLower1252(unsigned char b) {
    if (b >= 'A' && b <= 'Z') return b + 32;
    if (b < 0x80) return b;
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return b + 0x20;
    switch (b) {
        case 0x8A:
        case 0x8C:
        case 0x8E:
            return b + 0x10;
        case 0x9F:
            return 0xFF;
        default:
            return b;
    }
}

unsigned char toUpper1252(unsigned char b) {
    if (b >= 'a' && b <= 'z') return b - 32;
    if (b < 0x80) return b;
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return b - 0x20;
    switch (b) {
        case 0x9A:
        case 0x9C:
        case 0x9E:
            return b - 0x10;
        case 0xFF:
            return 0x9F;
        default:
            return b;
    }
}

std::string toLower1252(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) c = static_cast<char>(toLower1252(static_cast<unsigned char>(c)));
    return out;
}

std::string toUpper1252(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) c = static_cast<char>(toUpper1252(static_cast<unsigned char>(c)));
    return out;
}

int compareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = toLower1252(static_cast<unsigned char>(a[i]));
        const int cb = toLower1252(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}

bool startsWithNoCase(std::string_view text, std::string_view pattern) {
    return text.size() >= pattern.size() && equalsNoCase(text.substr(0, pattern.size()), pattern);
}

const std::array<unsigned char, 256>& oemToAnsiTable() {
    static const std::array<unsigned char, 256> table = makeOemTable();
    return table;
}

void oemToAnsiInPlace(std::string& bytes) {
    const auto& t = oemToAnsiTable();
    for (char& c : bytes) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
}

std::string oemToAnsi(std::string_view bytes) {
    std::string out(bytes);
    oemToAnsiInPlace(out);
    return out;
}

}  // namespace platform
