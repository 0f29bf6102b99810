#pragma once
// The document's symbol table: its styles, the font faces its formats name and
// the reserved keywords of the style language; and the 64 default styles the
// layout assigns, measured into the character-width tables that size cells.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "baselib/SymbolObj.h"
#include "engine/model/CellFormat.h"
#include "engine/model/ZunaSymbol.h"

namespace platform {
class TextMeasurer;
}

class ZunaTable : public SymbolTable<ZunaSymbol> {
public:
    // Seeds the keywords (numbered from 0x10001) and leaves nextNumber at 0, so
    // styles and faces are numbered 1, 2, 3 ... in the order first interned.
    explicit ZunaTable(std::uint32_t maxKey = 64);

    // Gives a symbol that has no number the next one (counter incremented first).
    ZunaSymbol* numbered(ZunaSymbol* s);

    // The face symbol of a name, interned and numbered when new. A name already
    // taken by a style or keyword cannot name a face: the document's "Arial"
    // face stands in for it (the process-wide one when even "Arial" is taken),
    // so a format's face is always a face.
    ZunaSymbol* fontFaceSymbol(const char* name);
    // What fontFaceSymbol gives, when it gives it without changing the
    // table; else null. Only reads, so other threads may read meanwhile.
    ZunaSymbol* knownFontFaceSymbol(const char* name) const;

    // The style of that name, or null when the name is no style.
    ZunaSymbol* findStyle(const char* name) const;

    // A new format in the table's own blocks; it lives as long as the table.
    CellFormat* newFormat();

    // The table's one read-only record equal to `format`, made on first use;
    // it lives as long as the table. Elements of the table's pages share
    // these in place of copies of their own (ZunaList::shareFormat).
    const CellFormat* sharedFormat(const CellFormat& format);

    // A table of its own with the same symbols in the same chain order
    // (so writers list them alike), numbers and formats, the formats' faces
    // those of the copy. A reload that keeps the styles starts from it.
    std::unique_ptr<ZunaTable> copy() const;

    std::int32_t nextNumber = 0;

private:
    std::unordered_set<CellFormat, CellFormatHash> m_sharedFormats;  // nodes never move
};

// Keyword codes of the style language, stored as the keyword symbols' type.
struct ZunaKeyword {
    const char* name;
    std::int32_t code;
};
// The 107 keyword entries in seeding order: long names, then the aliases.
extern const std::array<ZunaKeyword, 107> keywordTable;

// The default styles; the index is the style id the layout uses.
extern const std::array<const char*, 64> defaultStyleNames;
// Id of a default style name (exact comparison), or -1.
int defaultStyleId(std::string_view name);

// Measurements of one default style's font, in twips.
struct StyleMetrics {
    std::int32_t lineHeight = 0;  // text height plus pointsAfter x 2
    std::int32_t aveCharWidth = 0;
    std::int32_t charWidth[256] = {};  // code 9 (tab) is 0
};

// Makes sure the 64 default styles exist in the table (styles a template
// defined keep their formats and numbers) and measures their fonts into a new
// width table, which replaces (and frees) the one of an earlier load.
void createDefaultStyles(platform::TextMeasurer& dc, ZunaTable& table);
// The width table of the current load (64 entries by style id), or null.
const StyleMetrics* styleMetrics();
// Frees the width table at the end of a load.
void freeStyleMetrics();

// Measures text in a default style, in twips scaled by `scale`: the height of a
// line, and the width of the text plus one blank of spacing. An empty text
// measures as one blank. A tab or line feed counts as the digit 0 and makes
// every later character count 4/5 of its width. Optional outputs: the widths
// of the blank, the digit 0 and the percent sign. Returns 1 when the text is
// not empty. For a name that is not a default style (or before any
// measurement) the outputs are left alone.
int measureText(std::string_view text, int* outHeight, int* outWidth, const char* styleName,
                double scale, int* outSpace = nullptr, int* outDigit = nullptr,
                int* outPercent = nullptr);
// The same for the style of a default style id (as defaultStyleId gives it):
// the layout looks its ids up once, not per text. An id outside 0..63
// measures as nothing.
// The unscaled sum measureText makes of a text's widths (an empty text as
// one blank), before it adds the blank of spacing and scales: callers that
// measure many texts at one scale scale the style's own widths once.
long long textWidthUnits(std::string_view text, const StyleMetrics& m);
// What one walk over a text finds besides its width.
struct TextMarks {
    bool empty = true;
    bool hasPercent = false;  // holds a '%'
    bool hasCr = false;       // holds a '\r' (two lines)
};
// textWidthUnits of a NUL-ended text and its marks, in a single walk: the
// layout asks all three of every body cell on every pass.
long long textWidthUnitsMarked(const char* text, const StyleMetrics& m, TextMarks& marks);
int measureTextById(std::string_view text, int* outHeight, int* outWidth, int styleId, double scale,
                    int* outSpace = nullptr, int* outDigit = nullptr, int* outPercent = nullptr);
