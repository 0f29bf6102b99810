/*
 * Reads and writes the byte-code's first layer: line sources feed CodeInput, which keeps a cursor
 * on one line with its trailing CR and LF stripped, and readers take bytes through peek, get and
 * take. Any malformed code calls fail, after which nextLine returns false and callers give up. The
 * pointer writers write into room made ahead and return the end; the string forms reserve the most
 * bytes a code may take through appendCode and trim back. readFormatCode applies format codes in
 * any order until a byte that is none. defineStyle joins styleForRecord and readFormatCode for one
 * style line.
 */
#include "engine/serial/FormatCode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "baselib/ArgcArgv.h"
#include "baselib/FileBuff.h"
#include "baselib/PrinterFontList.h"
#include "engine/model/CellFormat.h"
#include "engine/model/StandardColours.h"
#include "engine/model/ZunaTable.h"

// ---------------------------------------------------------------------------
// Line sources and the line input.

bool FileLineSource::nextLine(std::string& line) {
    // Pieces of 8 KB until the line feed: rows of wide grids are longer than
    // any fixed buffer, and cutting one would split a code in two. A piece
    // shorter than that without a line feed is the end of the file.
    constexpr int kPiece = 8192;
    if (!m_in.readLine(line, kPiece, true, false)) return false;
    std::size_t piece = line.size();
    // The loop goes on only while the last piece filled all kPiece - 1 bytes without a line feed;
    // e.g. a line of 20000 bytes and its line feed comes as 8191, 8191 and 3619 bytes, the last
    // ending in the line feed.
    while (line.back() != '\n' && piece == kPiece - 1) {
        if (!m_in.readLine(m_piece, kPiece, true, false)) break;
        line += m_piece;
        piece = m_piece.size();
    }
    // Only the line feed goes here; CR bytes stay for CodeInput, which strips them itself and lets
    // a text take them back.
    if (line.back() == '\n') line.pop_back();
    return true;
}

int FileLineSource::readBytes(void* dst, int n) {
    return m_in.read(dst, n);
}

int StringLineSource::readBytes(void* dst, int n) {
    // A negative n counts as 0 and n is cut to what is left, so at the end this returns fewer
    // bytes, never -1.
    std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n < 0 ? 0 : n), rest().size());
    std::memcpy(dst, m_text.data() + m_pos, k);
    m_pos += k;
    return static_cast<int>(k);
}

bool StringLineSource::nextLine(std::string& line) {
    // Lines end at each line feed; a last line without one is still handed out. "a\nb" gives "a"
    // and "b", while "a\n" gives only "a": after it m_pos equals the size.
    if (m_pos >= m_text.size()) return false;
    std::size_t lf = m_text.find('\n', m_pos);
    std::size_t stop = lf == std::string_view::npos ? m_text.size() : lf;
    line.assign(m_text.substr(m_pos, stop - m_pos));
    m_pos = lf == std::string_view::npos ? m_text.size() : lf + 1;
    return true;
}

namespace {
// The line itself is left whole, so take can still reach the stripped CR bytes beyond this end.
std::size_t strippedEnd(const std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
    return end;
}
}  // namespace

CodeInput::CodeInput(std::string_view line, LineSource* more)
    : m_line(line), m_end(strippedEnd(m_line)), m_source(more) {}

bool CodeInput::nextLine() {
    // A failed input loads nothing more even when the source has lines; clearing the line makes
    // atEnd true, so further get calls fail instead of reading stale bytes.
    if (m_failed || !m_source || !m_source->nextLine(m_line)) {
        m_pos = m_end = 0;
        m_line.clear();
        return false;
    }
    m_pos = 0;
    m_end = strippedEnd(m_line);
    return true;
}

int CodeInput::get() {
    if (atEnd()) {
        fail("a code runs past the end of its line");
        return -1;
    }
    // Bytes come back as 0-255 so that -1 stays free for the end of a line.
    return static_cast<unsigned char>(m_line[m_pos++]);
}

bool CodeInput::take(std::size_t n, std::string& out) {
    out.clear();
    // The stripped bytes beyond m_end are CR bytes (a line feed ends the
    // line): a text that ended in CR lost them to the stripping.
    if (n > m_line.size() - m_pos) return fail("a text runs past the end of its line");
    if (m_pos + n > m_end) {
        for (std::size_t i = m_end; i < m_pos + n; ++i)
            if (m_line[i] != '\r') return fail("a text runs past the end of its line");
    }
    out.assign(m_line, m_pos, n);
    m_pos += n;
    // Raising m_end to the cursor keeps m_pos <= m_end, so left() cannot wrap around and atEnd
    // holds after a text that took the CR bytes.
    if (m_pos > m_end) m_end = m_pos;
    return true;
}

// Always false, so callers can return its result; later reasons are dropped.
bool CodeInput::fail(const char* what) {
    if (!m_failed) {
        m_failed = true;
        m_error = what;
    }
    return false;
}

// Every name goes into m_map, a redefinition replacing the symbol; m_codes gets only names that
// codeName would give back. "G5" enters 5; "G05" parses to 5 but codeName(5) is "G5", so it is
// left out; "G5x" fails the end check.
void StyleNumbers::define(std::string_view name, ZunaSymbol* style) {
    m_map[std::string(name)] = style;
    // Only the names codeName gives: "G05" is no code name of 5.
    if (name.size() < 2 || name.size() > 10 || name[0] != 'G') return;
    int n = 0;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec == std::errc() && end == name.data() + name.size() && codeName(n) == name)
        m_codes[n] = style;
}

ZunaSymbol* StyleNumbers::find(std::string_view name) const {
    auto it = m_map.find(std::string(name));
    return it == m_map.end() ? nullptr : it->second;
}

ZunaSymbol* StyleNumbers::findCode(int n) const {
    auto it = m_codes.find(n);
    return it == m_codes.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Writers. Each writes at p, into room made ahead, and returns the end; the
// std::string forms make the room and take what was written.

namespace {

// A string grown by the most bytes a code may take, then cut back to what
// the pointer writer wrote.
template <class Write>
void appendCode(std::string& out, std::size_t most, Write&& write) {
    // The data pointer is taken only after the growth, since resize may move the buffer; e.g. a
    // string of 10 bytes grown by 7 and written up to start + 17 ends with 17 bytes.
    const std::size_t at = out.size();
    out.resize(at + most);
    char* const start = out.data();
    out.resize(static_cast<std::size_t>(write(start + at) - start));
}

}  // namespace

// Line feeds are dropped before the length is chosen, so a 33-byte text with two line feeds takes
// the short form with lead 0xDF. Lengths under 32 give leads 0xC0-0xDF, apart from the style leads
// 0xE0 and up; 16383 fits in fourteen bits, so the 0x8E form needs no hi bits, and readCodeString
// reads it with hi 0. A 40-byte text becomes 0x8E, 0x80, 0xA8 and the 40 bytes: 43 bytes,
// codeStringMost(40).
char* writeLongCodeString(char* p, std::string_view text) {
    std::string clean;
    if (text.find('\n') != std::string_view::npos) {
        clean.reserve(text.size());
        for (char c : text)
            if (c != '\n') clean.push_back(c);
        text = clean;
    }
    if (text.size() > 16383) text = text.substr(0, 16383);
    if (text.empty()) return p;
    if (text.size() < 32) {
        p = putCodeByte(p, 0xC0 | static_cast<int>(text.size()));
    } else {
        p = putCodeByte(p, 0x8E);
        p = writeCodeNumber(p, static_cast<std::uint16_t>(text.size()));
    }
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

void writeCodeTriple(std::string& out, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    // The room passed is each pointer writer's worst case: a triple is a lead and three two-byte
    // numbers (7), a pair a lead and two (5), a rectangle a lead, one number and a triple (10).
    appendCode(out, 7, [&](char* p) { return writeCodeTriple(p, a, b, c); });
}

void writeCodePair(std::string& out, std::uint16_t a, std::uint16_t b) {
    appendCode(out, 5, [&](char* p) { return writeCodePair(p, a, b); });
}

void writeCodeRect(std::string& out, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom) {
    appendCode(out, 10, [&](char* p) { return writeCodeRect(p, left, top, right, bottom); });
}

void writeCodeString(std::string& out, std::string_view text) {
    appendCode(out, codeStringMost(text.size()), [&](char* p) { return writeCodeString(p, text); });
}

void writeStyleCode(std::string& out, int n) {
    appendCode(out, 2, [&](char* p) { return writeStyleCode(p, n); });
}

void writeFormatCode(std::string& out, const CellFormat& format, const CellFormat* reference) {
    appendCode(out, kFormatCodeMost,
               [&](char* p) { return writeFormatCode(p, format, reference); });
}

namespace {

// A name of 127 bytes or more is cut to 127 and marked by the length byte 0xFF; the reader takes b
// & 0x7F bytes, 127 for it. At most 129 bytes, as kFormatCodeMost counts.
char* writeFaceCode(char* p, std::string_view name) {
    std::size_t n = std::min<std::size_t>(name.size(), 127);
    p = putCodeByte(p, 0x8F);
    p = putCodeByte(p, name.size() >= 127 ? 0xFF : 0x80 | static_cast<int>(name.size()));
    std::memcpy(p, name.data(), n);
    return p + n;
}

char* writeSizeCode(char* p, std::int32_t size) {
    // Sizes are stored negated; the code carries 0 .. 16383 tenths of a point.
    std::int32_t s = std::clamp(-size, 0, 16383);
    if (s <= 127) {
        p = putCodeByte(p, 0x7C);
        return putCodeByte(p, 0x80 | s);
    }
    p = putCodeByte(p, 0x7D);
    return writeCodeNumber(p, static_cast<std::uint16_t>(s));
}

char* writeWeightCode(char* p, std::uint32_t nibble) {
    // Capped at 9 so the code stays within 0x80-0x89, the range readFormatCode takes as a weight.
    return putCodeByte(p, 0x80 + static_cast<int>(std::min<std::uint32_t>(nibble, 9)));
}

char* writeEscapementCode(char* p, std::uint8_t escapement) {
    // Only the low 8 bits of E x 20 travel: escapements up to 12.
    int v = escapement * 20;
    // Bit 7 of v rides in the code byte (0x76 or 0x77), the low seven bits in the next: escapement
    // 10 gives v = 200, written as 0x77, 0xC8, and read back as 200 / 20 = 10.
    p = putCodeByte(p, 0x76 | ((v >> 7) & 1));
    return putCodeByte(p, 0x80 | (v & 0x7F));
}

char* writeTextColourCode(char* p, const PackedColour& c) {
    auto word = static_cast<std::uint16_t>(c.word & 0xFFFF);
    std::int32_t i = standardColourIndex(word);
    // No colour (entry 16) shares the code of black.
    if (i >= 0) return putCodeByte(p, 0xA0 + (i & 15));
    // Other colours carry their low sixteen bits as a number, bits 14-15 in the lead; the reader
    // replaces only the low half of the word.
    p = putCodeByte(p, 0x98 | codeHiBits(word));
    return writeCodeNumber(p, word);
}

char* writeBackColourCode(char* p, const PackedColour& c) {
    auto word = static_cast<std::uint16_t>(c.word & 0xFFFF);
    // The reader answers 0x8A by setting the colour to 0xFFFFFFFF.
    if (word & 0x8000) return putCodeByte(p, 0x8A);
    std::int32_t i = standardColourIndex(word);
    if (i >= 0) return putCodeByte(p, 0xB0 + (i & 15));
    p = putCodeByte(p, 0x9C | codeHiBits(word));
    return writeCodeNumber(p, word);
}

char* writePointsAfterCode(char* p, std::int16_t pointsAfter) {
    // No hi bits travel here and the reader reads with hi 0, so values 0-16383 come back
    // unchanged; 6 is written as 0x08, 0x80, 0x86.
    p = putCodeByte(p, 0x08);
    return writeCodeNumber(p, static_cast<std::uint16_t>(pointsAfter));
}

}  // namespace

char* writeFormatCodeFields(char* p, const CellFormat& f, const CellFormat* ref) {
    const CellFont& font = f.font;
    // With no reference all eleven fields are written, border excepted; the order does not matter
    // to readFormatCode, which takes codes in any order.
    if (!ref) {
        p = writeFaceCode(p, font.faceName());
        p = writeJustificationCode(p, f.justification);
        p = writeSizeCode(p, font.size);
        p = writeWeightCode(p, font.weightNibble());
        p = putCodeByte(p, 0x70 | (font.isItalic() ? 1 : 0));
        p = putCodeByte(p, 0x72 | (font.isUnderline() ? 1 : 0));
        p = putCodeByte(p, 0x74 | (font.isStrikeOut() ? 1 : 0));
        p = writeEscapementCode(p, font.escapement);
        p = writeTextColourCode(p, f.textColour);
        p = writeBackColourCode(p, f.backColour);
        return writePointsAfterCode(p, f.pointsAfter);
    }
    // Something besides the justification differs (writeFormatCode).
    const CellFont& rf = ref->font;
    // The face symbol is compared first; two symbols whose names match write no face.
    if (font.face != rf.face && std::strcmp(font.faceName(), rf.faceName()) != 0)
        p = writeFaceCode(p, font.faceName());
    if (f.justification != ref->justification) p = writeJustificationCode(p, f.justification);
    if (font.size != rf.size) p = writeSizeCode(p, font.size);
    if (font.weightNibble() != rf.weightNibble()) p = writeWeightCode(p, font.weightNibble());
    if (f.pointsAfter != ref->pointsAfter) p = writePointsAfterCode(p, f.pointsAfter);
    if (font.isItalic() != rf.isItalic()) p = putCodeByte(p, 0x70 | (font.isItalic() ? 1 : 0));
    if (font.isUnderline() != rf.isUnderline())
        p = putCodeByte(p, 0x72 | (font.isUnderline() ? 1 : 0));
    if (font.isStrikeOut() != rf.isStrikeOut())
        p = putCodeByte(p, 0x74 | (font.isStrikeOut() ? 1 : 0));
    if (font.escapement != rf.escapement) p = writeEscapementCode(p, font.escapement);
    // Low halves that differ but give the same rgb write nothing either.
    if (!sameColour(f.textColour, ref->textColour) && f.textColour.rgb() != ref->textColour.rgb())
        p = writeTextColourCode(p, f.textColour);
    if (!sameColour(f.backColour, ref->backColour) && f.backColour.rgb() != ref->backColour.rgb())
        p = writeBackColourCode(p, f.backColour);
    return p;
}

// ---------------------------------------------------------------------------
// Readers.

std::uint16_t readCodeNumber(CodeInput& in, int hi) {
    int b1 = in.get();
    int b2 = in.get();
    if (in.failed()) return 0;
    // Both bytes need their top bit; only the low two bits of hi count, so callers may pass the
    // whole code byte. Lead 0x9A with 0x81, 0x82 gives 2 << 14 | 1 << 7 | 2 = 32898.
    if (!(b1 & 0x80) || !(b2 & 0x80)) {
        in.fail("a number byte without its top bit");
        return 0;
    }
    return static_cast<std::uint16_t>((hi & 3) << 14 | (b1 & 0x7F) << 7 | (b2 & 0x7F));
}

void readCodeTriple(CodeInput& in, std::uint16_t& a, std::uint16_t& b, std::uint16_t& c) {
    a = b = c = 0;
    int f = in.get();
    // A failed get leaves all three at 0.
    if (in.failed()) return;
    if ((f & 0xC0) != 0xC0) {
        in.fail("a number triple without its lead byte");
        return;
    }
    // Bits 4-5, 2-3 and 0-1 of the lead are the top bits of a, b and c.
    a = readCodeNumber(in, f >> 4);
    b = readCodeNumber(in, f >> 2);
    c = readCodeNumber(in, f);
}

// The lead was taken by the caller; bits 2-3 belong to a, bits 0-1 to b.
void readCodePair(CodeInput& in, std::uint16_t& a, std::uint16_t& b, int lead) {
    a = readCodeNumber(in, lead >> 2);
    b = readCodeNumber(in, lead);
}

bool readCodeRect(CodeInput& in, std::int32_t& left, std::int32_t& top, std::int32_t& right,
                  std::int32_t& bottom) {
    left = top = right = bottom = 0;
    int f = in.get();
    if (in.failed()) return false;
    if ((f & 0xFC) != 0x78) return in.fail("a rectangle without its lead byte 0x78-0x7B");
    // The lead's low bits are left's top bits; the other three follow as a triple, so every value
    // comes back as 0-65535.
    left = readCodeNumber(in, f);
    std::uint16_t t, r, b;
    readCodeTriple(in, t, r, b);
    top = t;
    right = r;
    bottom = b;
    return !in.failed();
}

std::string readCodeString(CodeInput& in, bool noBreakMark) {
    int lead = in.peek();
    std::size_t length;
    // With no string lead the cursor does not move and the text is empty; a short lead gives its
    // length as lead & 63.
    if (lead == 0x8E) {
        in.get();
        length = readCodeNumber(in, 0);
    } else if (lead >= 0xC0) {
        in.get();
        length = static_cast<std::size_t>(lead & 63);
    } else {
        return {};
    }
    std::string text;
    // A length the line cannot hold fails the input and gives the empty text.
    if (in.failed() || !in.take(length, text)) return {};
    // A NUL ends a text in the model.
    if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return noBreakMark ? text : applyBreakMark(std::move(text));
}

int readStyleCode(CodeInput& in) {
    // Matches writeStyleCode: 0xE5 gives 5, and 0x8D, 0xA8 gives 40. Anything else is left under
    // the cursor.
    int b = in.peek();
    if (b == 0x8D) {
        in.get();
        int n = in.get();
        return in.failed() ? 0 : (n & 0x7F);
    }
    if (b >= 0xE0) {
        in.get();
        return b & 31;
    }
    return 0;
}

ZunaSymbol* installedFaceSymbol(std::string_view name, ZunaTable& table,
                                const ArgcArgv* installedFaces, bool knownOnly) {
    // Only the bytes before a NUL name the face; with no installed list every non-empty face is
    // kept.
    std::string face(name.substr(0, name.find('\0')));
    if (face.empty() || (installedFaces && !installedFaces->find(face.c_str()))) face = "Arial";
    return knownOnly ? table.knownFontFaceSymbol(face.c_str()) : table.fontFaceSymbol(face.c_str());
}

int readFormatCode(CellFormat& f, CodeInput& in, ZunaTable& table, const ArgcArgv* installedFaces,
                   bool knownFacesOnly) {
    for (;;) {
        // Checked each round so that a failure inside readCodeNumber, which returns 0, ends the
        // loop at the next code.
        if (in.failed()) return -1;
        int code = in.peek();
        if (code < 0) return -1;
        if (code == 0x08) {
            in.get();
            auto v = static_cast<std::int16_t>(readCodeNumber(in, 0));
            f.pointsAfter = f.unscaledPointsAfter = v;
        } else if (code >= 0x10 && code <= 0x1F) {
            in.get();
            f.border = static_cast<std::uint16_t>(code & 15);
        } else if (code >= 0x6C && code <= 0x6F) {
            in.get();
            f.justification = code & 3;
        } else if (code >= 0x70 && code <= 0x75) {
            in.get();
            static const std::uint32_t bits[] = {CellFont::Italic, CellFont::Underline,
                                                 CellFont::StrikeOut};
            // 0x70/0x71 clear or set italic, 0x72/0x73 underline, 0x74/0x75 strike-out: (code -
            // 0x70) >> 1 picks the flag, the low bit its value.
            f.font.setFlag(bits[(code - 0x70) >> 1], code & 1);
        } else if (code == 0x76 || code == 0x77) {
            in.get();
            int b = in.get();
            if (in.failed()) return -1;
            f.font.escapement = static_cast<std::uint8_t>(((b & 0x7F) | (code & 1) << 7) / 20);
        } else if (code == 0x7C) {
            in.get();
            int b = in.get();
            if (in.failed()) return -1;
            // Size and unscaled size are both set, negated, as writeSizeCode stores them.
            f.font.size = f.font.unscaledSize = -(b & 0x7F);
        } else if (code == 0x7D) {
            in.get();
            f.font.size = f.font.unscaledSize = -static_cast<std::int32_t>(readCodeNumber(in, 0));
        } else if (code == 0x7E) {
            in.get();
            int b = in.get();
            if (in.failed()) return -1;
            f.justification = b & 0x7F;
        } else if (code == 0x7F) {
            in.get();
            int b = in.get();
            if (in.failed()) return -1;
            f.border = static_cast<std::uint16_t>(b & 0x7F);
        } else if (code >= 0x80 && code <= 0x89) {
            in.get();
            f.font.setWeightNibble(static_cast<std::uint32_t>(code & 15));
        } else if (code == 0x8A) {
            in.get();
            f.backColour.setRgb(0xFFFFFFFFu);
        } else if (code == 0x8B) {
            in.get();
            f.justification = 4;
        } else if (code == 0x8F) {
            in.get();
            int b = in.get();
            std::string name;
            // 0xFF gives 127 bytes, the longest name writeFaceCode writes.
            if (in.failed() || !in.take(static_cast<std::size_t>(b & 0x7F), name)) return -1;
            f.font.face = installedFaceSymbol(name, table, installedFaces, knownFacesOnly);
            // Null comes back when knownFacesOnly is set and the table would have to change.
            if (!f.font.face) {
                in.fail("a face the document does not know yet");
                return -1;
            }
        } else if (code >= 0x90 && code <= 0x93) {
            in.get();
            f.border = readCodeNumber(in, code);
        } else if (code >= 0x94 && code <= 0x97) {
            in.get();
            f.justification = readCodeNumber(in, code);
        } else if (code >= 0x98 && code <= 0x9B) {
            in.get();
            std::uint16_t w = readCodeNumber(in, code);
            // Only the low half of the word is replaced; the high half keeps the caller's bits.
            f.textColour.word = (f.textColour.word & 0xFFFF0000u) | w;
        } else if (code >= 0x9C && code <= 0x9F) {
            in.get();
            std::uint16_t w = readCodeNumber(in, code);
            f.backColour.word = (f.backColour.word & 0xFFFF0000u) | w;
        } else if (code >= 0xA0 && code <= 0xAF) {
            in.get();
            f.textColour.setRgb(static_cast<std::uint32_t>(standardColours[code & 15]));
        } else if (code >= 0xB0 && code <= 0xBF) {
            in.get();
            f.backColour.setRgb(static_cast<std::uint32_t>(standardColours[code & 15]));
        } else {
            // The stopping byte stays under the cursor for the caller.
            return code;
        }
    }
}

// Only the first '(' is tried, and one already marked is left as it is, so marking twice changes
// nothing. "Total (  45%)": open 6, blanks 9, q stops at 12, the last byte is ')', so the two
// blanks go and 0x01 goes in at 6. "Total (x)" stops q at 'x' and stays unchanged.
std::string applyBreakMark(std::string text) {
    std::size_t open = text.find('(');
    if (open == std::string::npos) return text;
    if (open > 0 && text[open - 1] == '\x01') return text;
    std::size_t blanks = open + 1;
    while (blanks < text.size() && text[blanks] == ' ') ++blanks;
    std::size_t q = blanks;
    while (q < text.size() && std::strchr("0123456789.+-%,:", text[q]) && text[q] != '\0') ++q;
    if (q + 1 != text.size() || text[q] != ')') return text;
    text.erase(open + 1, blanks - open - 1);
    text.insert(open, 1, '\x01');
    return text;
}

// ---------------------------------------------------------------------------
// Style records.

ZunaSymbol* styleForRecord(ZunaTable& table, std::string_view name, bool reset) {
    // A style line of a damaged file may have no name. Written back as text,
    // "S5=,G0" would read as a style named after its first format field, so
    // every save would add one.
    if (name.empty()) return nullptr;
    std::string key(name);
    // The name is interned and numbered; a symbol typed as anything but untyped or a style gives
    // null.
    ZunaSymbol* s = table.numbered(table.intern(key.c_str()));
    if (!s) return nullptr;
    if (s->type != SY_UNTYPED && s->type != SY_STYLE_ID) return nullptr;
    if (!s->format) {
        s->format = table.newFormat();
        s->type = SY_STYLE_ID;
    } else if (reset) {
        *s->format = CellFormat();
    }
    return s;
}

CellFormat* defineStyle(char** cursor, BaseSymbol** style, ZunaTable* table) {
    if (style) *style = nullptr;
    if (!cursor || !*cursor || !table) return nullptr;
    char* name = *cursor;
    char* end = name;
    // Bytes of 0x80 and up end the name whatever the locale says, since format codes start there;
    // the byte after the name is overwritten by NUL.
    while (*end && static_cast<unsigned char>(*end) < 0x80 &&
           std::isalnum(static_cast<unsigned char>(*end)))
        ++end;
    char* rest = end;
    if (*end) {
        *end = '\0';
        rest = end + 1;
    }
    *cursor = rest;
    ZunaSymbol* s = styleForRecord(*table, std::string_view(name, end - name), false);
    if (!s) return nullptr;
    if (style) *style = s;
    // No code byte is 0, so strlen covers all the codes up to the line's end.
    CodeInput in(std::string_view(rest, std::strlen(rest)));
    readFormatCode(*s->format, in, *table, printerFontListForReading());
    *cursor = rest + in.position();
    return s->format;
}
