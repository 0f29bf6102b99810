#pragma once
// The character and cell format every page element embeds and every style
// points to: font, packed colours, borders, justification and the additional
// line height.

#include <cstddef>
#include <cstdint>

#include "platform/DeviceContext.h"

class ZunaSymbol;

// A colour in 15 bits: red in bits 0-4, green 5-9, blue 10-14; bit 15 set means
// no colour. The word is 32 bits wide and the high half is left alone by the
// setter, so callers can keep their own bits there.
class PackedColour {
public:
    static constexpr std::uint32_t None = 0xFFFF;

    PackedColour() = default;
    explicit constexpr PackedColour(std::uint32_t w) : word(w) {}

    // The Windows colour (0x00BBGGRR), or -1 when there is no colour.
    std::int32_t rgb() const;
    // Stores a Windows colour; 0xFFFFFFFF (-1) stores "no colour".
    // Inline: every new cell sets two colours.
    void setRgb(std::uint32_t colour) {
        if (colour == 0xFFFFFFFFu) {
            word = (word & 0xFFFF0000u) | None;
            return;
        }
        std::uint32_t r = roundComponent(colour & 0xFF);
        std::uint32_t g = roundComponent((colour >> 8) & 0xFF);
        std::uint32_t b = roundComponent((colour >> 16) & 0xFF);
        word = (word & 0xFFFF0000u) | r | (g << 5) | (b << 10);
    }
    // The 5-bit level nearest an 8-bit component, saturating at 31.
    static std::uint32_t roundComponent(std::uint32_t c) {
        std::uint32_t top6 = ((c >> 2) & 63) + 1;
        return (top6 < 63 ? top6 : 63) >> 1;
    }

    bool operator==(const PackedColour&) const = default;

    std::uint32_t word = 0;
};

// Component levels 0..31 widened back to 8 bits: i x 8, and 255 for 31.
extern const std::uint8_t componentTable[32];

// The four 4-bit side codes of a border word.
struct BorderSpec {
    enum Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    // Codes of one side: 0 none; 1-4 single lines of weight 1, 1.5, 2, 4;
    // 5-8 double lines of the same weights.
    static std::uint32_t side(std::uint16_t border, int i);
    static std::uint16_t withSide(std::uint16_t border, int i, std::uint32_t code);
};

// Horizontal codes in bits 0-3 and vertical codes in bits 4-7 of justification.
enum Justification : std::int32_t {
    JUSTIFY_LEFT = 0,
    JUSTIFY_CENTER = 1,
    JUSTIFY_RIGHT1 = 2,
    JUSTIFY_RIGHT = 3,
    JUSTIFY_TOP = 0x00,
    JUSTIFY_MIDDLE = 0x10,
    JUSTIFY_BOTTOM = 0x20,
};

// The font part of a format, 20 bytes in the Windows design; the drawing code
// caches fonts under a whole CellFont.
class CellFont {
public:
    static constexpr std::uint32_t WeightMask = 0x0F;
    static constexpr std::uint32_t Italic = 0x10;
    static constexpr std::uint32_t Underline = 0x20;
    static constexpr std::uint32_t StrikeOut = 0x40;

    // No face, 8 points, normal weight.
    CellFont();

    // size = unscaledSize = -points10, escapement 0, weight and italic from the
    // arguments (underline and strike-out cleared); flag bits 7-31 kept.
    void setFont(std::uint32_t points10, std::int32_t weight, std::int32_t italic);

    // The font as the drawing code creates it, in pixels of a 96-per-inch
    // screen. Filled into one shared record: use it before the next call.
    platform::LogFont* logFont() const;

    ZunaSymbol* fontName() const { return face; }
    // The face's name; "Arial" when the font has no face.
    const char* faceName() const;

    std::uint32_t weightNibble() const { return flags & WeightMask; }
    void setWeightNibble(std::uint32_t w) { flags = (flags & ~WeightMask) | (w & WeightMask); }
    bool isItalic() const { return (flags & Italic) != 0; }
    bool isUnderline() const { return (flags & Underline) != 0; }
    bool isStrikeOut() const { return (flags & StrikeOut) != 0; }
    void setFlag(std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

    bool operator==(const CellFont&) const = default;

    ZunaSymbol* face = nullptr;
    std::int32_t size = -80;          // tenths of a point, negated
    std::int32_t unscaledSize = -80;  // the same before the document zoom
    std::uint8_t escapement = 0;      // E; the Windows escapement is E x 20
    std::uint32_t flags = 4;          // weight / 100, italic, underline, strike-out
};

class CellFormat {
public:
    // The shared default font, black text on no background, no border,
    // justification 0, no added line height.
    CellFormat();

    // Takes a style's format: everything but the border, and the sizes only
    // when keepSizes is 0. The colour words keep their high halves.
    void copyFrom(const CellFormat& source, std::int32_t keepSizes);

    CellFont font;
    PackedColour textColour;
    PackedColour backColour;
    std::uint16_t border = 0;  // left, top, right, bottom nibbles
    std::int32_t justification = 0;
    std::int16_t pointsAfter = 0;  // tenths of a point; the layout adds 2 twips each
    std::int16_t unscaledPointsAfter = 0;

    // Every field alike, the colours' high halves too.
    bool operator==(const CellFormat&) const = default;
};

struct CellFormatHash {
    std::size_t operator()(const CellFormat& f) const;
};

// The format of a new element, shared by every element that has not changed
// it: CellFormat() as it is, never written.
const CellFormat& defaultCellFormat();

// The private format copies of elements (ZunaList::editFormat) come from one
// store for the process, so that an element copies its format without reaching
// its document; the store may be used from any thread.
CellFormat* newOwnFormat(const CellFormat& from);
void freeOwnFormat(CellFormat* format);

// The process-wide face symbol "Arial": not in any table, type font face.
ZunaSymbol* defaultFaceSymbol();
// The process-wide default font (face "Arial", 8 points, normal), made on the
// first call and never changed. New formats copy it.
const CellFont& defaultCellFont();
