/*
 * Seeds a document's symbol table with the style language's keywords, hands out face, style and
 * shared-format records, and measures the 64 default styles into one process-wide width table.
 * createDefaultStyles must run before measureText or measureTextById can measure anything; until
 * then, and after freeStyleMetrics, they only report whether the text is empty. Face lookups keep
 * every format's face a real face by falling back to Arial and then to the process-wide default.
 * The width rule lives in textWidthUnits, which the marked variant repeats in a single pass.
 */
#include "engine/model/ZunaTable.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/TextMeasure.h"

// 53 long names followed by 54 aliases; ST and SY share a code, and the 16 colour names appear
// twice, so interning them again finds the symbols already made.
const std::array<ZunaKeyword, 107> keywordTable = {{
    // Long names.
    {"BorderNone", 0x3b},
    {"Border1", 0x3c},
    {"Border1_5", 0x3d},
    {"Border2", 0x3e},
    {"Border4", 0x3f},
    {"BorderD1", 0x40},
    {"BorderD1_5", 0x41},
    {"BorderD2", 0x42},
    {"BorderD4", 0x43},
    {"BorderLeft", 0x32},
    {"BorderTop", 0x33},
    {"BorderRight", 0x34},
    {"BorderBottom", 0x35},
    {"JustifyLeft", 0x44},
    {"JustifyCenter", 0x45},
    {"JustifyRight", 0x46},
    {"JustifyRight1", 0x47},
    {"JustifyMiddle", 0x5b},
    {"JustifyTop", 0x5c},
    {"JustifyBottom", 0x5d},
    {"Black", 0x48},
    {"DRed", 0x49},
    {"DGreen", 0x4a},
    {"DYellow", 0x4b},
    {"DBlue", 0x4c},
    {"DMagenta", 0x4d},
    {"DCyan", 0x4e},
    {"Gray", 0x4f},
    {"DGray", 0x50},
    {"Red", 0x51},
    {"Green", 0x52},
    {"Yellow", 0x53},
    {"Blue", 0x54},
    {"Magenta", 0x55},
    {"Cyan", 0x56},
    {"White", 0x57},
    {"Style", 0x29},
    {"Justify", 0x2a},
    {"Font", 0x2b},
    {"PointSize", 0x2c},
    {"Weight", 0x2d},
    {"Italic", 0x2e},
    {"Underline", 0x2f},
    {"ForeGround", 0x30},
    {"BackGround", 0x31},
    {"Cell", 0x36},
    {"Type", 0x37},
    {"StyleName", 0x38},
    {"CellArray", 0x39},
    {"Page", 0x3a},
    {"SimpleCell", 0x59},
    {"BitmapCell", 0x5a},
    {"Transparent", 0x58},
    // Aliases, in the same order; the colours again find their symbols.
    {"BN", 0x3b},
    {"B1", 0x3c},
    {"B15", 0x3d},
    {"B2", 0x3e},
    {"B4", 0x3f},
    {"BD1", 0x40},
    {"BD15", 0x41},
    {"BD2", 0x42},
    {"BD4", 0x43},
    {"BL", 0x32},
    {"BT", 0x33},
    {"BR", 0x34},
    {"BB", 0x35},
    {"JL", 0x44},
    {"JC", 0x45},
    {"JR", 0x46},
    {"JR1", 0x47},
    {"JM", 0x5b},
    {"JT", 0x5c},
    {"JB", 0x5d},
    {"Black", 0x48},
    {"DRed", 0x49},
    {"DGreen", 0x4a},
    {"DYellow", 0x4b},
    {"DBlue", 0x4c},
    {"DMagenta", 0x4d},
    {"DCyan", 0x4e},
    {"Gray", 0x4f},
    {"DGray", 0x50},
    {"Red", 0x51},
    {"Green", 0x52},
    {"Yellow", 0x53},
    {"Blue", 0x54},
    {"Magenta", 0x55},
    {"Cyan", 0x56},
    {"White", 0x57},
    {"ST", 0x29},
    {"SY", 0x29},
    {"JU", 0x2a},
    {"F", 0x2b},
    {"PS", 0x2c},
    {"WT", 0x2d},
    {"IT", 0x2e},
    {"UL", 0x2f},
    {"FG", 0x30},
    {"BG", 0x31},
    {"C", 0x36},
    {"TY", 0x37},
    {"SN", 0x38},
    {"CA", 0x39},
    {"PG", 0x3a},
    {"SC", 0x59},
    {"BM", 0x5a},
    {"TR", 0x58},
}};

// The position is the style id: Normal is id 3, TotalNormalU id 63.
const std::array<const char*, 64> defaultStyleNames = {
    "TotalPercent",
    "TotalNormal",
    "Percent",
    "Normal",
    "PercentU",
    "NormalU",
    "SubtotNormal",
    "SubtotPercent",
    "TopCaption",
    "Caption",
    "TotalCaption",
    "BottomCaption",
    "EmptyLine",
    "BaseDataHeading",
    "BaseTextHeading",
    "LeftHeading",
    "LeftBoldHeading",
    "LeftSubHeading",
    "UserDefinedHeading",
    "PageNumber",
    "Date",
    "MainTitle",
    "SubTitle",
    "LeftTitle",
    "LeftUnderlineTitle",
    "LeftSubTitle",
    "LeftUnderlineSubTitle",
    "UserDefinedTitle",
    "VariableNamesTitle",
    "FilterTitle",
    "LevelTitle",
    "WeightTitle",
    "UnitsTitle",
    "MeansTitle",
    "TypeTitle",
    "LeftBaseTitle",
    "TableTitle",
    "BoldFooter",
    "BoldRightFooter",
    "BoldCenterFooter",
    "Footer",
    "RightFooter",
    "CenterFooter",
    "Annotation",
    "RightTitle",
    "BaseNormal",
    "BaseNormalU",
    "BasePercent",
    "BasePercentU",
    "LeftMainTitle",
    "RightMainTitle",
    "WtBaseDataHeading",
    "UnwBaseDataHeading",
    "SigNormal",
    "SigNormalU",
    "SigPercent",
    "SigPercentU",
    "UserDef1",
    "UserDef2",
    "UserDef3",
    "UserDef4",
    "UserDef5",
    "TotalPercentU",
    "TotalNormalU",
};

int defaultStyleId(std::string_view name) {
    // Built once on the first call; its keys view the string literals above, which last for the
    // whole program. Lookup is case-sensitive: Normal gives 3, normal gives -1.
    static const std::unordered_map<std::string_view, int> ids = [] {
        std::unordered_map<std::string_view, int> m;
        for (int i = 0; i < 64; ++i) m.emplace(defaultStyleNames[i], i);
        return m;
    }();
    auto it = ids.find(name);
    return it == ids.end() ? -1 : it->second;
}

// ---------------------------------------------------------------------------

ZunaTable::ZunaTable(std::uint32_t maxKey) : SymbolTable<ZunaSymbol>(211, 512, 8192, maxKey) {
    // Since numbered skips symbols that already have a number, the repeated colour names keep
    // their first one: the 91 distinct keywords take 0x10001 through 0x1005B.
    nextNumber = 0x10000;
    for (const ZunaKeyword& k : keywordTable) {
        ZunaSymbol* s = numbered(intern(k.name));
        // For a repeated name the same code is written again, so the symbol does not change.
        s->type = k.code;
    }
    nextNumber = 0;
}

ZunaSymbol* ZunaTable::numbered(ZunaSymbol* s) {
    // Pre-increment: with nextNumber at 0 the first symbol gets 1. A null symbol passes through,
    // and a symbol numbered before keeps its number.
    if (s && s->number == 0) s->number = ++nextNumber;
    return s;
}

ZunaSymbol* ZunaTable::fontFaceSymbol(const char* name) {
    if (!name) name = "";
    ZunaSymbol* s = numbered(intern(name));
    // A name met here first becomes a face. The recursion goes at most one level, because the
    // second call asks for Arial itself: after createDefaultStyles, fontFaceSymbol("Normal") finds
    // a style and returns the Arial face, interning Arial if it is new.
    if (s->type == SY_UNTYPED) s->type = SY_FONT_FACE_NAME;
    if (s->type == SY_FONT_FACE_NAME) return s;
    // The name belongs to a style or keyword; a font that names it is shown
    // in Arial, as a face missing from the system is.
    if (std::strcmp(name, "Arial") != 0) return fontFaceSymbol("Arial");
    return defaultFaceSymbol();
}

ZunaSymbol* ZunaTable::knownFontFaceSymbol(const char* name) const {
    if (!name) name = "";
    ZunaSymbol* s = find(name);
    // Null wherever fontFaceSymbol would have to intern, number or type a symbol; the Arial
    // fallback follows the same rule, so an Arial never interned also gives null.
    if (!s || s->number == 0 || s->type == SY_UNTYPED) return nullptr;
    if (s->type == SY_FONT_FACE_NAME) return s;
    if (std::strcmp(name, "Arial") != 0) return knownFontFaceSymbol("Arial");
    return defaultFaceSymbol();
}

ZunaSymbol* ZunaTable::findStyle(const char* name) const {
    ZunaSymbol* s = find(name);
    // A face or keyword of that name gives null too.
    return s && s->type == SY_STYLE_ID ? s : nullptr;
}

CellFormat* ZunaTable::newFormat() {
    return create<CellFormat>();
}

const CellFormat* ZunaTable::sharedFormat(const CellFormat& format) {
    // An equal record already in the set is returned instead of inserting a copy, so two calls
    // with equal formats give the same pointer.
    return &*m_sharedFormats.insert(format).first;
}

// ---------------------------------------------------------------------------

namespace {
// One table for the process, not one per ZunaTable: measuring another document's styles replaces
// it.
std::unique_ptr<StyleMetrics[]> g_styleMetrics;
}

const StyleMetrics* styleMetrics() {
    return g_styleMetrics.get();
}

void freeStyleMetrics() {
    g_styleMetrics.reset();
}

void createDefaultStyles(platform::TextMeasurer& dc, ZunaTable& table) {
    auto metrics = std::make_unique<StyleMetrics[]>(64);
    for (int id = 0; id < 64; ++id) {
        // Styles a template defined keep their numbers; missing ones are numbered now, in id
        // order.
        ZunaSymbol* s = table.numbered(table.intern(defaultStyleNames[id]));
        // Default-constructed each pass and used only when the name is taken by another kind of
        // symbol.
        CellFormat fallback;
        const CellFormat* format = s->format;
        if (!format) {
            // An untyped symbol was interned just now; it becomes a style with a fresh default
            // format from the table's blocks.
            if (s->type == SY_UNTYPED || s->type == SY_STYLE_ID) {
                s->format = table.newFormat();
                s->type = SY_STYLE_ID;
                format = s->format;
            } else {
                // A face of that name was met first: it stays a face, and the
                // style is measured with the default format.
                format = &fallback;
            }
        }

        // The font as the screen would create it, with the size in tenths of
        // a point doubled as its em: the widths come out in twips.
        const platform::LogFont* lf = format->font.logFont();
        platform::FontKey key{lf->faceName(), platform::emInTwips(format->font.size), lf->lfWeight,
                              lf->lfItalic != 0};
        const platform::FontMetrics& fm = dc.metrics(key);
        StyleMetrics& m = metrics[id];
        // All 256 codes are copied before the tab's width is zeroed; textWidthUnits counts a tab
        // as the digit 0 instead, so the zero matters only to code that reads charWidth directly.
        for (int c = 0; c < 256; ++c) m.charWidth[c] = fm.charWidth[c];
        m.charWidth[9] = 0;
        m.lineHeight = fm.lineHeight + format->pointsAfter * 2;
        m.aveCharWidth = fm.aveCharWidth;
    }
    // Published only after all 64 entries are filled; the move frees the previous table.
    g_styleMetrics = std::move(metrics);
}

int measureText(std::string_view text, int* outHeight, int* outWidth, const char* styleName,
                double scale, int* outSpace, int* outDigit, int* outPercent) {
    // A null name maps to -1, which measures nothing; the name lookup runs on every call, which
    // measureTextById spares its callers.
    return measureTextById(text, outHeight, outWidth, styleName ? defaultStyleId(styleName) : -1,
                           scale, outSpace, outDigit, outPercent);
}

long long textWidthUnits(std::string_view text, const StyleMetrics& m) {
    // Worked: widths a=100 and b=120 give 220 for "ab". For a, tab, b, with the digit 0 at 110, b
    // counts 120*4/5=96, so the sum is 100+110+96=306. Multiplying before dividing makes a width
    // of 101 count 80.
    if (text.empty()) text = " ";
    auto width = [&m](char c) { return m.charWidth[static_cast<unsigned char>(c)]; };
    long long w = 0;
    bool afterBreak = false;
    for (char c : text) {
        if (c == '\t' || c == '\n') {
            w += width('0');
            afterBreak = true;
        } else {
            // afterBreak never resets, so every character after the first tab or line feed is
            // shortened.
            w += afterBreak ? width(c) * 4 / 5 : width(c);
        }
    }
    return w;
}

long long textWidthUnitsMarked(const char* text, const StyleMetrics& m, TextMarks& marks) {
    // Marks are reset first, so an empty text reports empty with neither a percent nor a carriage
    // return.
    marks = {};
    if (!*text) return m.charWidth[' '];  // measured as one blank, as above
    marks.empty = false;
    long long w = 0;
    bool afterBreak = false;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        marks.hasPercent |= c == '%';
        // A carriage return still counts its own width; it only sets the mark.
        marks.hasCr |= c == '\r';
        if (c == '\t' || c == '\n') {
            w += m.charWidth['0'];
            afterBreak = true;
        } else {
            const auto width = m.charWidth[static_cast<unsigned char>(c)];
            w += afterBreak ? width * 4 / 5 : width;
        }
    }
    return w;
}

int measureTextById(std::string_view text, int* outHeight, int* outWidth, int id, double scale,
                    int* outSpace, int* outDigit, int* outPercent) {
    // Decided before the style checks, so a non-empty text returns 1 even when nothing is
    // measured.
    int result = text.empty() ? 0 : 1;
    // Ids of 64 and up are folded into -1, so only 0 to 63 index the table.
    if (id >= static_cast<int>(defaultStyleNames.size())) id = -1;
    if (id < 0 || !g_styleMetrics) return result;
    const StyleMetrics& m = g_styleMetrics[id];
    auto width = [&m](char c) { return m.charWidth[static_cast<unsigned char>(c)]; };
    const long long w = textWidthUnits(text, m);
    auto scaled = [scale](long long v) { return static_cast<int>(v * scale + 0.5); };
    // The height is truncated while widths round half up: a lineHeight of 250 at scale 0.05 gives
    // 12, and a width of 220 plus a 50 blank gives 270*0.05+0.5, so 14.
    if (outHeight) *outHeight = static_cast<int>(m.lineHeight * scale);
    if (outWidth) *outWidth = scaled(w + width(' '));
    if (outSpace) *outSpace = scaled(width(' '));
    if (outDigit) *outDigit = scaled(width('0'));
    if (outPercent) *outPercent = scaled(width('%'));
    return result;
}
