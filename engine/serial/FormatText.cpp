/*
 * Turns a CellFormat into the comma-separated field text of the readable serial form, and reads
 * that text back. writeFormatText writes one letter-tagged field for each property that differs
 * from a reference format, or from a default-built CellFormat when there is no reference.
 * readFormatText applies such fields, in any order, until it meets a character that tags none.
 * Writer and reader are paired field by field: sizes are negated both ways, escapement is scaled
 * by 20 both ways, and a colour goes out under either a capital or a lowercase letter.
 * readStyleText reads a style name, then points readFormatText at that style's format.
 */
#include "engine/serial/FormatText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/model/CellFormat.h"
#include "engine/model/StandardColours.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/FormatCode.h"

std::int32_t readNumber(const char*& p) {
    if (*p == ',' || *p == '=') ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    std::uint32_t v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10 + static_cast<std::uint32_t>(*p++ - '0');
    // Negating in unsigned arithmetic avoids signed overflow, so "-12" becomes 0u-12, which casts
    // back to -12.
    return static_cast<std::int32_t>(negative ? 0u - v : v);
}

std::int32_t readShortNumber(const char*& p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(readNumber(p) & 0xFFFF));
}

std::string readQuoted(const char*& p) {
    if (*p == ',') ++p;
    if (*p != '"') return {};
    const char* start = ++p;
    while (*p && *p != '"') ++p;
    // The text runs to the closing quote or to the terminating NUL; with no closing quote the
    // cursor stays on the NUL.
    std::string text(start, static_cast<std::size_t>(p - start));
    if (*p == '"') ++p;
    return text;
}

namespace {

void append(std::string& out, const char* format, long v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, format, v);
    out += buf;
}

void writeColour(std::string& out, char plain, char indexed, std::int32_t rgb) {
    std::int32_t code = standardColourCode(rgb);
    // A negative code is written under the lowercase letter with its sign dropped: code -3 becomes
    // ",g3", which readFormatText looks up as standardColours[3]. Any other code follows the
    // capital letter unchanged.
    if (code < 0) {
        out += ',';
        out += indexed;
        append(out, "%ld", -static_cast<long>(code));
    } else {
        out += ',';
        out += plain;
        append(out, "%ld", static_cast<long>(code));
    }
}

void writeBit(std::string& out, bool on, bool refOn, bool hasRef, char upper) {
    // With a reference, a flag is written only when it differs from the reference; without one,
    // only when it is set. For example, italic off against an italic reference writes ",i", which
    // the reader uses to clear the flag.
    if (hasRef ? on == refOn : !on) return;
    out += ',';
    out += on ? upper : static_cast<char>(std::tolower(upper));
}

}  // namespace

void writeFormatText(std::string& out, const CellFormat& f, const CellFormat* ref) {
    static const CellFormat builtIn;  // face Arial, 8 points, black on none ...
    const CellFormat& base = ref ? *ref : builtIn;
    const CellFont& font = f.font;
    const CellFont& bf = base.font;
    const char* face = font.faceName();
    // Without a reference, the face is compared with the literal "Arial", not with the built-in
    // format's face.
    if (std::strcmp(face, ref ? bf.faceName() : "Arial") != 0) {
        std::string name(face);
        for (char& c : name)
            if (c == '"' || c == '\n') c = '\'';
        out += ",F\"" + name + "\"";
    }
    if (f.border != base.border) append(out, ",B%ld", static_cast<long>(f.border));
    if (f.justification != base.justification) append(out, ",J%ld", f.justification);
    // The size is written negated; the 'P' reader negates it back into both size and unscaledSize.
    if (font.size != bf.size) append(out, ",P%ld", -static_cast<long>(font.size));
    if (font.weightNibble() != bf.weightNibble())
        append(out, ",W%ld", static_cast<long>(font.weightNibble()));
    if (f.pointsAfter != base.pointsAfter) append(out, ",A%ld", f.pointsAfter);
    writeBit(out, font.isItalic(), bf.isItalic(), ref != nullptr, 'I');
    writeBit(out, font.isUnderline(), bf.isUnderline(), ref != nullptr, 'U');
    writeBit(out, font.isStrikeOut(), bf.isStrikeOut(), ref != nullptr, 'K');
    // The escapement is written multiplied by 20: 3 becomes ",E60", and the reader divides by 20
    // to get 3 back.
    if (font.escapement != bf.escapement) append(out, ",E%ld", font.escapement * 20L);
    if (!ref || f.textColour.rgb() != ref->textColour.rgb())
        writeColour(out, 'G', 'g', f.textColour.rgb());
    if (!ref || f.backColour.rgb() != ref->backColour.rgb())
        writeColour(out, 'N', 'n', f.backColour.rgb());
}

void writeFormatTextLine(std::string& out, const CellFormat& format, const char* lineEnd) {
    writeFormatText(out, format, nullptr);
    out += lineEnd ? lineEnd : "\n";
}

void readFormatText(CellFormat& f, const char*& p, ZunaTable& table,
                    const ArgcArgv* installedFaces) {
    for (;;) {
        // At most one comma is skipped before each field, so ",,I" stops at the second comma.
        if (*p == ',') ++p;
        char c = *p;
        // An unknown letter or the NUL ends the fields and leaves the cursor on that character for
        // the caller.
        if (!c || !std::strchr("ABEFGIJKNPUWgiknu", c)) return;
        ++p;
        switch (c) {
            case 'F':
                f.font.face = installedFaceSymbol(readQuoted(p), table, installedFaces);
                break;
            case 'B':
                f.border = static_cast<std::uint16_t>(readNumber(p));
                break;
            case 'J':
                f.justification = readNumber(p);
                break;
            case 'P':
                f.font.size = f.font.unscaledSize = -readNumber(p);
                break;
            case 'W':
                f.font.setWeightNibble(static_cast<std::uint32_t>(readNumber(p)) & 15);
                break;
            case 'A':
                // Both points-after fields take the number cut to its low 16 bits, read as signed.
                f.pointsAfter = f.unscaledPointsAfter = static_cast<std::int16_t>(readNumber(p));
                break;
            case 'I':
            case 'i':
                f.font.setFlag(CellFont::Italic, c == 'I');
                break;
            case 'U':
            case 'u':
                f.font.setFlag(CellFont::Underline, c == 'U');
                break;
            case 'K':
            case 'k':
                f.font.setFlag(CellFont::StrikeOut, c == 'K');
                break;
            case 'E':
                // Only the low 16 bits are divided by 20, and the result keeps its low 8 bits.
                f.font.escapement = static_cast<std::uint8_t>(
                    ((static_cast<std::uint32_t>(readNumber(p)) & 0xFFFF) / 20) & 0xFF);
                break;
            case 'G':
            case 'N': {
                PackedColour& colour = c == 'G' ? f.textColour : f.backColour;
                colour.setRgb(static_cast<std::uint32_t>(readNumber(p)));
                break;
            }
            case 'g':
            case 'n': {
                // An index outside the table names no colour: the field is ignored.
                std::int32_t i = readNumber(p);
                if (i >= 0 && i < static_cast<std::int32_t>(standardColours.size()))
                    (c == 'g' ? f.textColour : f.backColour)
                        .setRgb(static_cast<std::uint32_t>(standardColours[i]));
                break;
            }
        }
    }
}

CellFormat* readStyleText(const char*& p, ZunaSymbol** style, ZunaTable& table, int reset,
                          const ArgcArgv* installedFaces) {
    if (style) *style = nullptr;
    if (*p == ',') ++p;
    const char* start = p;
    // The < 0x80 test keeps the bytes of accented letters away from isalnum, so the name is made
    // only of ASCII letters and digits.
    while (*p && static_cast<unsigned char>(*p) < 0x80 &&
           std::isalnum(static_cast<unsigned char>(*p)))
        ++p;
    std::string_view name(start, static_cast<std::size_t>(p - start));
    // The separator after the name is consumed whatever it is, unless the line ends there.
    if (*p) ++p;
    ZunaSymbol* s = styleForRecord(table, name, reset != 0);
    // When styleForRecord refuses the name, *style stays null and no fields are read.
    if (!s) return nullptr;
    if (style) *style = s;
    readFormatText(*s->format, p, table, installedFaces);
    return s->format;
}
