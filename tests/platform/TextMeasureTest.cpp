/*
 * Checks the FreeType measurer and the fixed-width table measurer against expectations built
 * outside them. FontFile opens the very face file the measurer reports and reads its design
 * advances and OS/2 metrics directly. Expected widths therefore come from the font itself. The
 * tests cover Windows face substitution, Windows-1252 byte mapping, the missing glyph, weight and
 * slant selection, caching, scaling and replacing the process-wide measurer.
 */
#include "platform/FaceSubstitutes.h"
#include "platform/TextMeasure.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// Reads a font file's own numbers, independently of the measurer, so the
// expected widths come from the font and not from the code under test.
class FontFile {
public:
    explicit FontFile(const std::string& path, int index) {
        FT_Init_FreeType(&m_lib);
        // A failed open leaves m_face null so that ok() reports it; the other readers assume ok()
        // was checked first.
        if (FT_New_Face(m_lib, path.c_str(), index, &m_face) != 0) m_face = nullptr;
        if (m_face) FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
    }
    ~FontFile() {
        if (m_face) FT_Done_Face(m_face);
        FT_Done_FreeType(m_lib);
    }
    bool ok() const { return m_face != nullptr; }
    long designAdvance(unsigned long codePoint) const {
        FT_Fixed adv = 0;
        // FT_LOAD_NO_SCALE yields the advance in font design units, so rounding happens only once,
        // in scaled().
        FT_Get_Advance(m_face, FT_Get_Char_Index(m_face, codePoint), FT_LOAD_NO_SCALE, &adv);
        return adv;
    }
    long missingGlyphAdvance() const {
        FT_Fixed adv = 0;
        // Glyph index 0 is FreeType's missing glyph, the advance drawn for code points the font
        // lacks.
        FT_Get_Advance(m_face, 0, FT_LOAD_NO_SCALE, &adv);
        return adv;
    }
    bool hasGlyph(unsigned long codePoint) const {
        return FT_Get_Char_Index(m_face, codePoint) != 0;
    }
    int scaled(long units, int em) const {
        // Scales design units to the given em and rounds to the nearest integer; e.g. 569 units in
        // a 2048-unit em at em 160 gives 44.45, which rounds to 44.
        return static_cast<int>(std::lround(double(units) * em / m_face->units_per_EM));
    }
    int width(unsigned long codePoint, int em) const {
        return scaled(designAdvance(codePoint), em);
    }
    int lineHeight(int em) const {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        // Ascent and descent are rounded separately and then added, matching the measurer's
        // lineHeight == ascent + descent.
        return scaled(os2->usWinAscent, em) + scaled(os2->usWinDescent, em);
    }

private:
    FT_Library m_lib = nullptr;
    FT_Face m_face = nullptr;
};

}  // namespace

TEST(TextMeasure, WindowsFacesAreReplacedByTheirMetricTwins) {
    struct Case {
        const char* windows;
        const char* linux;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Calibri", "Carlito"},
        {"Cambria", "Caladea"},
        {"ARIAL", "Liberation Sans"},
        {"Verdana", "Verdana"},
        {"Arial Black", "Arial Black"},
    };
    FreeTypeTextMeasurer m;
    for (const Case& c : cases) {
        EXPECT_EQ(substituteFace(c.windows), c.linux) << c.windows;
        // Names with no twin only check the mapping, because the family that metrics() reports for
        // them depends on which faces are present.
        if (std::string(c.linux) != c.windows) {
            EXPECT_EQ(m.metrics({c.windows, 160}).family, c.linux) << c.windows;
        }
    }
}

TEST(TextMeasure, ArialEightPointMeasuresTheDesignAdvancesInTwips) {
    FreeTypeTextMeasurer m;
    // Eight points are 160 twips at 20 twips per point; the assert pins emInTwips to that value
    // before anything else relies on it.
    FontKey key{"Arial", emInTwips(-80)};
    ASSERT_EQ(key.em, 160);
    int index = 0;
    // fontFile also writes the face index within the file, so FontFile opens exactly the face the
    // measurer uses.
    FontFile font(m.fontFile(key, &index), index);
    ASSERT_TRUE(font.ok());

    const FontMetrics& fm = m.metrics(key);
    EXPECT_EQ(fm.charWidth[' '], font.width(' ', 160));
    EXPECT_EQ(fm.charWidth['0'], font.width('0', 160));
    EXPECT_EQ(fm.charWidth['%'], font.width('%', 160));
    // The rough figures guard against the measurer and FontFile being wrong in the same way.
    EXPECT_NEAR(fm.charWidth[' '], 44, 1);
    EXPECT_NEAR(fm.charWidth['0'], 89, 1);
    EXPECT_NEAR(fm.charWidth['%'], 142, 1);
    EXPECT_EQ(fm.lineHeight, font.lineHeight(160));
    EXPECT_EQ(fm.lineHeight, fm.ascent + fm.descent);

    // Rounded once per character, summed without kerning ("AV" kerns in Arial).
    EXPECT_EQ(fm.width("AV%"), fm.charWidth['A'] + fm.charWidth['V'] + fm.charWidth['%']);
    // Empty text measures 0, not a failure.
    EXPECT_EQ(m.textWidth(key, ""), 0);
}

TEST(TextMeasure, BytesAreWindows1252AndUnshowableBytesTakeTheMissingGlyph) {
    FreeTypeTextMeasurer m;
    FontKey key{"Arial", 200};
    int index = 0;
    FontFile font(m.fontFile(key, &index), index);
    ASSERT_TRUE(font.ok());
    const FontMetrics& fm = m.metrics(key);

    // 0x80 is the euro sign, 0x97 the em dash, 0xE9 e acute.
    EXPECT_EQ(fm.charWidth[0x80], font.width(0x20AC, 200));
    EXPECT_EQ(fm.charWidth[0x97], font.width(0x2014, 200));
    EXPECT_EQ(fm.charWidth[0xE9], font.width(0xE9, 200));
    // An em dash that measured like a hyphen would mean byte 0x97 was not mapped through
    // Windows-1252.
    EXPECT_NE(fm.charWidth[0x97], fm.charWidth['-']);

    // The parser's marker byte 0x01 and the undefined 1252 byte 0x81.
    ASSERT_FALSE(font.hasGlyph(0x01));
    // Bytes with no glyph, whether unmapped in Windows-1252 or a control byte, take the width of
    // glyph 0.
    int missing = font.scaled(font.missingGlyphAdvance(), 200);
    EXPECT_EQ(fm.charWidth[0x01], missing);
    EXPECT_EQ(fm.charWidth[0x81], missing);
}

TEST(TextMeasure, WeightAndSlantChooseTheirOwnFaceAndResultsAreCached) {
    FreeTypeTextMeasurer m;
    FontKey regular{"Arial", 160};
    FontKey bold{"Arial", 160, 700};
    FontKey italic{"Arial", 160, 400, true};
    EXPECT_NE(m.fontFile(regular), m.fontFile(bold));
    EXPECT_NE(m.fontFile(regular), m.fontFile(italic));
    // Bold Liberation Sans is wider for lower-case 'r'.
    EXPECT_GT(m.metrics(bold).charWidth['r'], m.metrics(regular).charWidth['r']);

    // The same address after another key was added proves that results are cached and that
    // references stay valid as the cache grows.
    const FontMetrics* first = &m.metrics(regular);
    m.metrics(bold);
    EXPECT_EQ(first, &m.metrics(regular));
    // Doubling the em is expected to double the rounded width exactly.
    EXPECT_EQ(first->charWidth['0'] * 2, m.metrics({"Arial", 320}).charWidth['0']);
}

TEST(TextMeasure, FixedWidthTableScalesAndRoundsOnce) {
    // At em 100 every character not set otherwise is 50 wide.
    FixedWidthTextMeasurer m(100, 50);
    m.setWidth('W', 95);
    m.setAscentDescent(80, 25);
    const FontMetrics& at100 = m.metrics({"any", 100});
    EXPECT_EQ(at100.charWidth['a'], 50);
    EXPECT_EQ(at100.charWidth['W'], 95);
    EXPECT_EQ(at100.lineHeight, 105);

    // At em 30 every value is scaled by 30/100 and rounded on its own: 'a' 50 gives 15, 'W' 95
    // gives 28.5 and so 29, ascent 80 gives 24, descent 25 gives 7.5 and so 8. width("aW") sums
    // the rounded widths, 15 + 29 = 44.
    const FontMetrics& at30 = m.metrics({"any", 30});
    EXPECT_EQ(at30.charWidth['a'], 15);
    EXPECT_EQ(at30.charWidth['W'], 29);  // 28.5 rounds up
    EXPECT_EQ(at30.ascent, 24);
    EXPECT_EQ(at30.descent, 8);  // 7.5 rounds up
    EXPECT_EQ(at30.width("aW"), 44);

    // Changing the table updates what was handed out.
    m.setWidth('a', 10);
    // The metrics reference handed out earlier reflects the new width: 10 * 30 / 100 = 3.
    EXPECT_EQ(at30.charWidth['a'], 3);
}

TEST(TextMeasure, ProcessWideMeasurerCanBeReplaced) {
    FixedWidthTextMeasurer fixed(160, 80);
    setTextMeasurer(&fixed);
    EXPECT_EQ(textMeasurer().metrics({"Arial", 160}).charWidth['0'], 80);
    // Passing nullptr drops the replacement, so the measurer reached afterwards is no longer the
    // fixed one.
    setTextMeasurer(nullptr);
    EXPECT_NE(textMeasurer().metrics({"Arial", 160}).family, "Fixed");
}
