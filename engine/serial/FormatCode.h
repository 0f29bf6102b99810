#pragma once
// The compact byte-code of documents, first layer: numbers, byte strings,
// style references and the format codes of a CellFormat; the line input the
// code readers parse in place; the installed-face check; the break mark of
// titles.
//
// Numbers travel as two bytes with the top bit set (bits 7-13, bits 0-6);
// bits 14 and 15 ride in the low bits of the code byte in front ("hi"), so no
// code byte is ever 0 or a line feed. Writers append to a std::string or
// write into room made ahead in a CodeBuffer, which the element writers hand
// to the output file in one piece.
//
// Readers trust nothing from the file: running past the end of a line, a
// lead byte of the wrong kind or a length the line cannot hold marks the
// input failed (sticky), and the element readers give up with that reason.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/model/CellFormat.h"

class ArgcArgv;
class BaseSymbol;
class CellFormat;
class FileBuff;
class ZunaSymbol;
class ZunaTable;

// Lines of a document, each without its line feed (CR bytes are kept: the
// input strips them itself so that a text may take them back).
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line; false at the end of the input.
    virtual bool nextLine(std::string& line) = 0;
    // Raw bytes right after the last line (embedded files): the count read,
    // fewer only at the end of the input, or -1.
    virtual int readBytes(void* dst, int n) = 0;
};

// Lines of a file; any line feed ends a line and lines may be of any length.
// The file's position stays right after the line feed, so the bytes of an
// embedded file can be read from it directly.
class FileLineSource : public LineSource {
public:
    explicit FileLineSource(FileBuff& in) : m_in(in) {}
    bool nextLine(std::string& line) override;
    int readBytes(void* dst, int n) override;
    FileBuff& file() { return m_in; }

private:
    FileBuff& m_in;
    std::string m_piece;  // of a line longer than a piece
};

// Lines of a text held in memory (tests, fuzzing); the text must outlive it.
class StringLineSource : public LineSource {
public:
    explicit StringLineSource(std::string_view text) : m_text(text) {}
    bool nextLine(std::string& line) override;
    int readBytes(void* dst, int n) override;
    // The bytes after the lines handed out so far.
    std::string_view rest() const { return m_text.substr(m_pos); }
    void skip(std::size_t n) { m_pos += n < rest().size() ? n : rest().size(); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The current line of a reader, with its cursor. Every CR and LF at the end
// of a line is removed before reading, but a text that runs exactly into
// those CR bytes takes them back (a stored text that ended in CR).
class CodeInput {
public:
    CodeInput() = default;
    // Parses one line; nextLine() then fails unless a source is given.
    explicit CodeInput(std::string_view line, LineSource* more = nullptr);

    // Loads the next line of the source; false at the end of the input.
    bool nextLine();
    bool atEnd() const { return m_pos >= m_end; }
    // The byte under the cursor (0-255), or -1 at the end of the line.
    int peek() const { return atEnd() ? -1 : static_cast<unsigned char>(m_line[m_pos]); }
    // Takes the byte under the cursor; at the end of the line the input fails.
    int get();
    // n bytes of text; may reach into the stripped CR bytes, not further.
    bool take(std::size_t n, std::string& out);
    // Bytes left on the line (stripped CR bytes not counted).
    std::size_t left() const { return m_end - m_pos; }
    // Bytes of the line consumed so far.
    std::size_t position() const { return m_pos; }
    void skipLine() { m_pos = m_end; }
    // Where further lines and raw bytes come from; null for a single line.
    LineSource* source() const { return m_source; }

    // Marks the input failed with a reason (the first reason is kept).
    bool fail(const char* what);
    bool failed() const { return m_failed; }
    const std::string& error() const { return m_error; }

private:
    std::string m_line;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    LineSource* m_source = nullptr;
    bool m_failed = false;
    std::string m_error;
};

// The file's own style numbers: the document and template readers enter the
// name "G<n>" (documents) or "S<n>" (templates) of every style record.
class StyleNumbers {
public:
    void define(std::string_view name, ZunaSymbol* style);
    // The style of that name, or null.
    ZunaSymbol* find(std::string_view name) const;
    // The style named codeName(n), or null: found by its number, since a page
    // code names a style for every cell.
    ZunaSymbol* findCode(int n) const;
    static std::string codeName(int n) { return "G" + std::to_string(n); }

private:
    std::unordered_map<std::string, ZunaSymbol*> m_map;
    std::unordered_map<int, ZunaSymbol*> m_codes;  // the names codeName gives, by number
};

// ---------------------------------------------------------------------------
// Writers. Each comes in two forms: one appends to a string, the other
// writes at p, into room made ahead for the most bytes it may take (see
// CodeBuffer), and returns the end of what it wrote.

// One code byte at p; returns the byte after it.
inline char* putCodeByte(char* p, int byte) {
    *p = static_cast<char>(byte & 0xFF);
    return p + 1;
}

// Colours whose words agree in their low halves, where the colour is kept,
// are the same colour (two words may still name the same one otherwise):
// callers keep bits of their own in the high half.
inline bool sameColour(PackedColour a, PackedColour b) {
    return ((a.word ^ b.word) & 0xFFFFu) == 0;
}

// Bits 14 and 15 of a number, for the lead byte in front of it.
inline int codeHiBits(std::uint32_t v) {
    return static_cast<int>((v >> 14) & 3);
}

// The low fourteen bits of v as two bytes of seven (callers put the top two
// in a lead byte). Inline: page code is mostly these.
inline char* writeCodeNumber(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(0x80 | ((v >> 7) & 0x7F));
    p[1] = static_cast<char>(0x80 | (v & 0x7F));
    return p + 2;
}
inline void writeCodeNumber(std::string& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(0x80 | ((v >> 7) & 0x7F)),
                           static_cast<char>(0x80 | (v & 0x7F))};
    out.append(bytes, 2);
}
// Three numbers: 7 bytes.
inline char* writeCodeTriple(char* p, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    *p++ = static_cast<char>(0xC0 | codeHiBits(a) << 4 | codeHiBits(b) << 2 | codeHiBits(c));
    p = writeCodeNumber(p, a);
    p = writeCodeNumber(p, b);
    return writeCodeNumber(p, c);
}
void writeCodeTriple(std::string& out, std::uint16_t a, std::uint16_t b, std::uint16_t c);
// Two numbers: 5 bytes.
inline char* writeCodePair(char* p, std::uint16_t a, std::uint16_t b) {
    *p++ = static_cast<char>(0xF0 | codeHiBits(a) << 2 | codeHiBits(b));
    p = writeCodeNumber(p, a);
    return writeCodeNumber(p, b);
}
void writeCodePair(std::string& out, std::uint16_t a, std::uint16_t b);
// A rectangle: 10 bytes.
inline char* writeCodeRect(char* p, std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom) {
    auto low = [](std::int32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); };
    *p++ = static_cast<char>(0x78 | codeHiBits(low(left)));
    p = writeCodeNumber(p, low(left));
    return writeCodeTriple(p, low(top), low(right), low(bottom));
}
void writeCodeRect(std::string& out, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom);
// A byte string. Line feeds are left out (no code byte may end a line) and a
// text is cut at 16383 bytes, the longest length a number holds. Empty:
// nothing at all. A text of n bytes takes at most codeStringMost(n).
constexpr std::size_t codeStringMost(std::size_t n) {
    return (n < 16383 ? n : 16383) + 3;
}
char* writeLongCodeString(char* p, std::string_view text);
inline char* writeCodeString(char* p, std::string_view text) {
    // Most texts are short and hold no line feed: copied as they are
    // checked. A text with a line feed, which cannot travel inside a line,
    // is written again without them.
    if (text.empty()) return p;
    if (text.size() >= 32) return writeLongCodeString(p, text);
    char* out = p;
    *out++ = static_cast<char>(0xC0 | static_cast<int>(text.size()));
    bool lineFeed = false;
    for (const char c : text) {
        lineFeed |= c == '\n';
        *out++ = c;
    }
    return lineFeed ? writeLongCodeString(p, text) : out;
}
void writeCodeString(std::string& out, std::string_view text);
// The style reference of a file style number 1..127: 2 bytes.
inline char* writeStyleCode(char* p, int n) {
    if (n < 32) {
        *p = static_cast<char>(0xE0 | n);
        return p + 1;
    }
    p[0] = static_cast<char>(0x8D);
    p[1] = static_cast<char>(0x80 | (n & 0x7F));
    return p + 2;
}
void writeStyleCode(std::string& out, int n);

// The format codes (CellFormat::writeCode): the border when it is not 0,
// then every field (no reference) or the fields that differ from the
// reference. At most kFormatCodeMost bytes: a border (3), a face (2 and
// 127), the justification, size, weight, points after, italic, underline,
// strike-out, escapement and the two colours (3 + 3 + 1 + 3 + 3 + 2 + 6).
constexpr std::size_t kFormatCodeMost = 3 + 129 + 3 + 3 + 1 + 3 + 3 + 2 + 6;
// The format codes after the border, for a format with no reference or one
// that differs from it in more than its justification: writeFormatCode's
// uncommon case.
char* writeFormatCodeFields(char* p, const CellFormat& format, const CellFormat* reference);
// The justification code: 1 to 3 bytes.
inline char* writeJustificationCode(char* p, std::int32_t justification) {
    // Sixteen bits travel; a picture keeps its id here.
    auto j = static_cast<std::uint16_t>(justification & 0xFFFF);
    if (j < 4) {
        *p = static_cast<char>(0x6C | j);
        return p + 1;
    }
    if (j == 4) {
        *p = static_cast<char>(0x8B);
        return p + 1;
    }
    if (j <= 127) {
        p[0] = static_cast<char>(0x7E);
        p[1] = static_cast<char>(0x80 | j);
        return p + 2;
    }
    *p++ = static_cast<char>(0x94 | codeHiBits(j));
    return writeCodeNumber(p, j);
}
// The border code: 1 to 3 bytes.
inline char* writeBorderCode(char* p, std::uint16_t b) {
    if (b < 16) {
        *p = static_cast<char>(0x10 | b);
        return p + 1;
    }
    if (b <= 127) {
        p[0] = static_cast<char>(0x7F);
        p[1] = static_cast<char>(0x80 | b);
        return p + 2;
    }
    *p++ = static_cast<char>(0x90 | codeHiBits(b));
    return writeCodeNumber(p, b);
}
inline char* writeFormatCode(char* p, const CellFormat& f, const CellFormat* ref) {
    // An element's border is its own, never its style's: written whenever set.
    if (f.border) p = writeBorderCode(p, f.border);
    // Most cells look just like their style but for their justification,
    // which the layout sets: that alone, or nothing, to write. (The weight
    // and the three styles are bits of the flags.)
    if (ref && f.font.face == ref->font.face && f.font.size == ref->font.size &&
        f.font.flags == ref->font.flags && f.pointsAfter == ref->pointsAfter &&
        f.font.escapement == ref->font.escapement && sameColour(f.textColour, ref->textColour) &&
        sameColour(f.backColour, ref->backColour))
        return f.justification == ref->justification ? p
                                                     : writeJustificationCode(p, f.justification);
    return writeFormatCodeFields(p, f, ref);
}
void writeFormatCode(std::string& out, const CellFormat& format, const CellFormat* reference);

// ---------------------------------------------------------------------------
// Readers.

std::uint16_t readCodeNumber(CodeInput& in, int hi);
void readCodeTriple(CodeInput& in, std::uint16_t& a, std::uint16_t& b, std::uint16_t& c);
void readCodePair(CodeInput& in, std::uint16_t& a, std::uint16_t& b, int lead);
// A rectangle: the lead byte must be 0x78-0x7B.
bool readCodeRect(CodeInput& in, std::int32_t& left, std::int32_t& top, std::int32_t& right,
                  std::int32_t& bottom);
// A byte string, or the empty text when no string code is under the cursor.
// With noBreakMark false the break-mark rule is applied.
std::string readCodeString(CodeInput& in, bool noBreakMark);
// A style reference under the cursor: its number, 0 when there is none.
int readStyleCode(CodeInput& in);

// Applies format codes (CellFormat::readCode) until a byte that is not one,
// left under the cursor, or the end of the line. Faces are checked against
// `installedFaces` (none: every face is taken) and interned in `table`; with
// knownFacesOnly a face the table would have to change for fails the input,
// and the table is only read.
// Returns the byte that stopped it, -1 at the end of the line.
int readFormatCode(CellFormat& format, CodeInput& in, ZunaTable& table,
                   const ArgcArgv* installedFaces, bool knownFacesOnly = false);

// The face symbol for a name read from a file: a face the installed list
// does not hold (and an empty name) becomes "Arial". With knownOnly the
// table is only read: null when it would have to change.
ZunaSymbol* installedFaceSymbol(std::string_view name, ZunaTable& table,
                                const ArgcArgv* installedFaces, bool knownOnly = false);

// The break mark of titles: a title that ends in a parenthesised figure
// ("Total (  45%)") gets the byte 0x01 before the '(' and loses the blanks
// after it, so the drawing and export code may break the line there.
std::string applyBreakMark(std::string text);

// The style a style record names (used by both readers): the name is interned
// and numbered in the table; a symbol without a format becomes a style with a
// default format; with reset an existing style's format is set back to the
// default. Null when the name belongs to a keyword or a font face, which can
// never be a style.
ZunaSymbol* styleForRecord(ZunaTable& table, std::string_view name, bool reset);

// A style record of a document file (the text after "G<n>="), in a
// NUL-terminated line. The name runs from the cursor over letters and digits;
// the one byte after it (when not the end) is cut off and the cursor moves
// past it. The name is found or added in the table and numbered when new; a
// symbol without a format becomes a style with a default format from the
// table's storage; then the format codes after the name are applied on top of
// that format (faces checked against printerFontList), and the cursor is left
// on the first byte that is no format code. Returns the format, and the symbol
// through `style`. A name that belongs to a keyword or a font face defines no
// style: null is returned (and stored through `style`).
CellFormat* defineStyle(char** cursor, BaseSymbol** style, ZunaTable* table);
