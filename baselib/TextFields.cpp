/*
 * Splits delimited text into fields and tokens and writes fields back with quotes. Every field
 * reader goes through readFieldInto, which advances the cursor and feeds bytes to a FieldSink that
 * caps the stored length and turns LF into CR LF; the wrappers then trim trailing blanks.
 */
#include "baselib/TextFields.h"

#include <cctype>
#include <cstring>

namespace {

// Appends one field byte, storing an LF as CR LF. Returns false once the
// field no longer fits (the rest is skipped).
struct FieldSink {
    std::string& out;
    std::size_t limit;  // bytes that may be stored
    bool full = false;

    void put(char c) {
        // Once full, later bytes are dropped even where a one-byte one would still fit. An LF
        // needing two bytes with only one left ends the field there.
        if (full) return;
        std::size_t need = c == '\n' ? 2 : 1;
        if (out.size() + need > limit) {
            full = true;
            return;
        }
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
};

void readFieldInto(FieldSink& sink, const char*& cursor, char quote, char separator, bool trim) {
    const char* p = cursor;
    if (trim)
        while (isFieldBlank(*p)) ++p;
    // A NUL quote character means no quoting, so every field then runs to the separator.
    if (quote != '\0' && *p == quote) {
        ++p;
        // An unterminated quoted field runs to the end of the text.
        while (*p) {
            if (*p == quote) {
                // With quote ", the text "a""b" stores a"b and leaves the cursor after the last
                // quote.
                if (p[1] == quote) {
                    sink.put(quote);
                    p += 2;
                    continue;
                }
                ++p;  // the closing quote
                break;
            }
            sink.put(*p++);
        }
    } else {
        while (*p && *p != separator) sink.put(*p++);
    }
    cursor = p;
}

}  // namespace

void readField(char* out, int size, const char*& cursor, char quote, char separator, bool trim) {
    if (size <= 0) return;
    std::string field;
    // size - 1 leaves room for the NUL; size 4 stores at most 3 bytes.
    FieldSink sink{field, static_cast<std::size_t>(size - 1)};
    readFieldInto(sink, cursor, quote, separator, trim);
    if (trim)
        while (!field.empty() && isFieldBlank(field.back())) field.pop_back();
    std::memcpy(out, field.data(), field.size());
    out[field.size()] = '\0';
}

std::string readField(const char*& cursor, char quote, char separator, bool trim) {
    std::string field;
    FieldSink sink{field, field.max_size()};
    readFieldInto(sink, cursor, quote, separator, trim);
    if (trim)
        while (!field.empty() && isFieldBlank(field.back())) field.pop_back();
    return field;
}

std::string nextTextField(const char*& cursor, const char* characters, bool trim) {
    // Null or empty characters fall back to comma and double quote. A one-character string reads
    // its NUL as the quote, which means no quoting.
    char separator = characters && characters[0] ? characters[0] : ',';
    char quote = characters && characters[0] ? characters[1] : '"';
    std::string field;
    FieldSink sink{field, field.max_size()};
    readFieldInto(sink, cursor, quote, separator, trim);
    // Unlike readField, this trailing trim also drops CR and LF.
    if (trim)
        while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back())))
            field.pop_back();
    return field;
}

void appendQuotedField(std::string& out, std::string_view text, char quote, char separator,
                       bool force) {
    if (!force) {
        bool plain = true;
        for (const char c : text)
            if (c == separator || c == quote || c == '\r') {
                plain = false;
                break;
            }
        if (plain) {
            out += text;
            return;
        }
    }
    out.push_back(quote);
    // Runs without a quote or CR go over whole: most fields have neither.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != quote && c != '\r') continue;
        // With quote ", the text a"b becomes "a""b". A CR is dropped by copying the run before it
        // and starting the next run after it.
        out.append(text, run, i - run);
        if (c == quote) out.append(2, quote);
        run = i + 1;
    }
    out.append(text, run, text.size() - run);
    out.push_back(quote);
}

void appendQuotedField(std::string& out, const char* text, char quote, char separator, bool force) {
    if (text) appendQuotedField(out, std::string_view(text), quote, separator, force);
}

std::string quoteField(const char* text, char quote, char separator, bool force) {
    std::string out;
    appendQuotedField(out, text, quote, separator, force);
    return out;
}

int nextToken(const char*& cursor, std::string& out, const char* delimiters) {
    out.clear();
    const char* p = cursor;
    while (*p && !std::strchr(delimiters, *p)) out.push_back(*p++);
    // Stepping over the delimiter lets repeated calls walk a list. At the end the cursor stays on
    // the NUL, so the next call returns 0.
    if (*p) ++p;  // the delimiter
    bool moved = p != cursor;
    cursor = p;
    return moved ? 1 : 0;
}

int nextToken(const char*& cursor, char* out, int size, const char* delimiters) {
    std::string token;
    int moved = nextToken(cursor, token, delimiters);
    if (size > 0) {
        // The copy is cut to size - 1 bytes, but the cursor has already passed the whole token.
        std::size_t n = token.size() < static_cast<std::size_t>(size - 1) ? token.size() : size - 1;
        std::memcpy(out, token.data(), n);
        out[n] = '\0';
    }
    return moved;
}

void ListBuilder::append(const char* text, char separator) {
    if (!text || !*text) return;
    std::size_t len = std::strlen(text);
    // The check counts the separator and the NUL, so the text stays under kCapacity bytes. An item
    // that does not fit is dropped whole, not cut.
    if (len + m_text.size() + 2 >= kCapacity) return;
    if (!m_text.empty()) m_text.push_back(separator);
    m_text += text;
}
