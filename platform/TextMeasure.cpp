/*
 * Turns a FontKey into per-byte advance widths and vertical metrics scaled to key.em, and caches
 * each step. FreeTypeTextMeasurer maps the face name through substituteFace and fontconfig to a
 * font file. It opens that file with FreeType once per file and index, and reads each byte's
 * unscaled advance and the OS/2 metrics. When no font opens, it falls back to fixed proportions.
 * FixedWidthTextMeasurer builds the same metrics from widths set in its own units, and rewrites
 * every metrics object it has handed out whenever a setting changes. textMeasurer returns the
 * FreeType measurer unless setTextMeasurer installed another.
 */
#include "platform/TextMeasure.h"

#include "platform/Cp1252.h"
#include "platform/FaceSubstitutes.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>

namespace platform {

namespace {

// value x em / unitsPerEm rounded to the nearest integer, halves away from 0.
int scaleRounded(long long value, int em, int unitsPerEm) {
    // Zero or negative units give 0 and never reach the division.
    if (unitsPerEm <= 0) return 0;
    long long num = value * em;
    long long half = unitsPerEm / 2;
    // value 1000, em 240, upem 2048: 240000 plus 1024, divided by 2048, gives 117. -1000 gives
    // -117. Working in long long keeps value × em from overflowing for an em up to the cap of a
    // million.
    long long q = num >= 0 ? (num + half) / unitsPerEm : -((-num + half) / unitsPerEm);
    return static_cast<int>(q);
}

}  // namespace

// 120 tenths (12 pt) gives 240 twips. A negative size counts by its magnitude.
int emInTwips(int tenthsOfPoint) {
    // Sizes come from files; a damaged one must not overflow (an em of a
    // million twips is a font of 50,000 points).
    long long em = 2 * std::llabs(static_cast<long long>(tenthsOfPoint));
    return static_cast<int>(std::min(em, 1000000LL));
}

int FontMetrics::width(std::string_view bytes) const {
    int w = 0;
    for (unsigned char b : bytes) w += charWidth[b];
    return w;
}

// ---------------------------------------------------------------------------

struct FreeTypeTextMeasurer::Impl {
    // An empty file means fontconfig gave no match. index selects the face within a collection
    // file.
    struct Match {
        std::string file;
        int index = 0;
        std::string family;
    };

    FT_Library library = nullptr;
    FcConfig* config = nullptr;  // our own, so that it is released with us
    // Failed opens are stored as null, so each file and index is tried only once.
    std::map<std::pair<std::string, int>, FT_Face> faces;
    // em is not part of this key, so every size of a face shares one fontconfig lookup.
    std::map<std::tuple<std::string, bool, bool>, Match> matches;
    std::map<FontKey, std::unique_ptr<FontMetrics>> metrics;

    ~Impl() {
        // The faces are released before the library they were opened from.
        for (auto& [key, face] : faces)
            if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        if (config) FcConfigDestroy(config);
    }

    const Match& match(const FontKey& key) {
        // 700 counts as bold; 400 and 599 count as regular.
        bool bold = key.weight >= 600;
        auto mk = std::make_tuple(key.face, bold, key.italic);
        auto it = matches.find(mk);
        if (it != matches.end()) return it->second;

        Match m;
        std::string family = cp1252ToUtf8(substituteFace(key.face));
        // When loading the configuration fails, config stays null and the lookup leaves the Match
        // empty. The load is tried again on the next uncached key.
        if (!config) config = FcInitLoadConfigAndFonts();
        FcPattern* pat = config ? FcPatternCreate() : nullptr;
        if (pat) {
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
            FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pat, FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
            FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
            // The configuration's substitutions and then the defaults are applied to the pattern
            // before FcFontMatch, as fontconfig's matching expects.
            FcConfigSubstitute(config, pat, FcMatchPattern);
            FcDefaultSubstitute(pat);
            FcResult result = FcResultNoMatch;
            FcPattern* found = FcFontMatch(config, pat, &result);
            if (found) {
                FcChar8* file = nullptr;
                FcChar8* fam = nullptr;
                int index = 0;
                if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
                    m.file = reinterpret_cast<const char*>(file);
                if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch)
                    m.index = index;
                if (FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
                    m.family = reinterpret_cast<const char*>(fam);
                FcPatternDestroy(found);
            }
            FcPatternDestroy(pat);
        }
        // An empty Match is cached too, so a failed lookup is not repeated. The references that
        // callers hold stay valid after later emplaces into the map.
        return matches.emplace(mk, std::move(m)).first->second;
    }

    FT_Face face(const Match& m) {
        if (m.file.empty()) return nullptr;
        auto key = std::make_pair(m.file, m.index);
        auto it = faces.find(key);
        if (it != faces.end()) return it->second;
        FT_Face f = nullptr;
        // FreeType is initialised on the first face opened. On failure the library stays null and
        // each open yields null.
        if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
        if (library && FT_New_Face(library, m.file.c_str(), m.index, &f) != 0) f = nullptr;
        // The Unicode charmap is preferred, then the symbol one. If neither is selected, measure
        // finds no charmap and uses glyph 0.
        if (f && FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0)
            FT_Select_Charmap(f, FT_ENCODING_MS_SYMBOL);
        faces.emplace(key, f);
        return f;
    }

    static void measure(FT_Face f, int em, FontMetrics& out) {
        int upem = f->units_per_EM;
        bool symbol = f->charmap && f->charmap->encoding == FT_ENCODING_MS_SYMBOL;
        for (int b = 0; b < 256; ++b) {
            // Symbol fonts are addressed by byte in the private area, as
            // Windows does for them.
            FT_ULong cp = symbol ? 0xF000 + b : cp1252ToUnicode(static_cast<unsigned char>(b));
            FT_UInt glyph = f->charmap ? FT_Get_Char_Index(f, cp) : 0;
            FT_Fixed advance = 0;
            // FT_LOAD_NO_SCALE gives advances in font units, which scaleRounded brings to em. A
            // failed lookup counts as zero width.
            if (FT_Get_Advance(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0)
                advance = 0;
            out.charWidth[b] = scaleRounded(advance, em, upem);
        }
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        long ascent = f->ascender;
        // FreeType's descender is negative, so it is negated to a positive depth.
        long descent = -static_cast<long>(f->descender);
        long average = 0;
        // An OS/2 table with version 0xFFFF is not used. The face's ascender and descender then
        // stand, and panose keeps its prior values.
        if (os2 && os2->version != 0xFFFF) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
            average = os2->xAvgCharWidth;
            for (std::size_t i = 0; i < out.panose.size(); ++i) out.panose[i] = os2->panose[i];
        }
        out.ascent = scaleRounded(ascent, em, upem);
        out.descent = scaleRounded(descent, em, upem);
        // The line height has no line gap added.
        out.lineHeight = out.ascent + out.descent;
        // Without a positive xAvgCharWidth, the width of 'x' stands in as the average.
        out.aveCharWidth =
            average > 0 ? scaleRounded(average, em, upem) : out.charWidth[static_cast<int>('x')];
    }

    // Without any usable font the layout still needs sane numbers: half an em
    // a character and the usual line height of a sans face.
    static void fallback(int em, FontMetrics& out) {
        // For em 240: width 120, ascent 217 (217200 rounded to thousandths), descent 51, line
        // height 268.
        out.charWidth.fill(em / 2);
        out.ascent = scaleRounded(905, em, 1000);
        out.descent = scaleRounded(212, em, 1000);
        out.lineHeight = out.ascent + out.descent;
        out.aveCharWidth = em / 2;
    }
};

FreeTypeTextMeasurer::FreeTypeTextMeasurer() : d(std::make_unique<Impl>()) {}
FreeTypeTextMeasurer::~FreeTypeTextMeasurer() = default;

const FontMetrics& FreeTypeTextMeasurer::metrics(const FontKey& key) {
    auto it = d->metrics.find(key);
    if (it != d->metrics.end()) return *it->second;

    auto result = std::make_unique<FontMetrics>();
    const Impl::Match& m = d->match(key);
    result->family = m.family;
    // A negative em is clamped to 0, which makes every scaled value 0. The unique_ptr keeps each
    // FontMetrics at a fixed address, so returned references outlive later insertions.
    int em = std::max(key.em, 0);
    if (FT_Face f = d->face(m); f && f->units_per_EM > 0)
        Impl::measure(f, em, *result);
    else
        Impl::fallback(em, *result);
    return *d->metrics.emplace(key, std::move(result)).first->second;
}

std::string FreeTypeTextMeasurer::fontFile(const FontKey& key, int* faceIndex) {
    const Impl::Match& m = d->match(key);
    // faceIndex may be null. The result is "" when no font matched.
    if (faceIndex) *faceIndex = m.index;
    return m.file;
}

// ---------------------------------------------------------------------------

FixedWidthTextMeasurer::FixedWidthTextMeasurer(int unitsPerEm, int defaultWidth)
    : m_unitsPerEm(unitsPerEm > 0 ? unitsPerEm : 1000),
      m_ascent(m_unitsPerEm * 4 / 5),
      m_descent(m_unitsPerEm / 5),
      m_ave(defaultWidth) {
    // Until set otherwise, ascent and descent are 4/5 and 1/5 of the units per em.
    m_widths.fill(defaultWidth);
}

void FixedWidthTextMeasurer::setWidth(unsigned char byte, int width) {
    m_widths[byte] = width;
    // refresh rewrites the metrics already handed out, so earlier references see the new width.
    refresh();
}

void FixedWidthTextMeasurer::setAllWidths(int width) {
    m_widths.fill(width);
    refresh();
}

void FixedWidthTextMeasurer::setAscentDescent(int ascent, int descent) {
    m_ascent = ascent;
    m_descent = descent;
    refresh();
}

void FixedWidthTextMeasurer::setAveCharWidth(int width) {
    m_ave = width;
    refresh();
}

void FixedWidthTextMeasurer::fill(int em, FontMetrics& out) const {
    // With 1000 units, a width of 600 at em 240 gives 144.
    for (int b = 0; b < 256; ++b) out.charWidth[b] = scaleRounded(m_widths[b], em, m_unitsPerEm);
    out.ascent = scaleRounded(m_ascent, em, m_unitsPerEm);
    out.descent = scaleRounded(m_descent, em, m_unitsPerEm);
    out.lineHeight = out.ascent + out.descent;
    out.aveCharWidth = scaleRounded(m_ave, em, m_unitsPerEm);
    out.family = "Fixed";
}

void FixedWidthTextMeasurer::refresh() {
    for (auto& [em, m] : m_byEm) fill(em, *m);
}

const FontMetrics& FixedWidthTextMeasurer::metrics(const FontKey& key) {
    // The cache is keyed by em alone: face, weight and italic give the same metrics.
    auto& slot = m_byEm[key.em];
    if (!slot) {
        slot = std::make_unique<FontMetrics>();
        fill(key.em, *slot);
    }
    return *slot;
}

// ---------------------------------------------------------------------------

namespace {
// Not owned. A null pointer selects the built-in FreeType measurer.
TextMeasurer* g_measurer = nullptr;
}

TextMeasurer& textMeasurer() {
    if (g_measurer) return *g_measurer;
    // Built on the first call that finds no measurer installed.
    static FreeTypeTextMeasurer freeType;
    return freeType;
}

void setTextMeasurer(TextMeasurer* m) {
    g_measurer = m;
}

}  // namespace platform
