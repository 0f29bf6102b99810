#pragma once
// Text measurement. Every cell of every page is sized from these numbers, so
// they must come out the same on every machine that has the same fonts: the
// widths are the fonts' design advances, unhinted, scaled to the requested em
// and rounded once, without kerning.
//
// Document text is bytes in Windows-1252; a byte is measured as the glyph of
// its 1252 character. A byte the font cannot show measures as the font's
// missing glyph.

#include <array>
#include <compare>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A font as the document asks for it. `em` is the em height in the units the
// caller wants its widths in: a size of h tenths of a point at em 2h gives
// twips; a pixel size gives pixels.
struct FontKey {
    std::string face;  // the Windows face name the document uses ("Arial")
    int em = 0;
    int weight = 400;  // 400 normal, 700 bold (Windows weights)
    bool italic = false;

    auto operator<=>(const FontKey&) const = default;
};

// The em at which a font of `tenthsOfPoint` (sign ignored: the document stores
// sizes negated) measures in twips.
int emInTwips(int tenthsOfPoint);

struct FontMetrics {
    std::array<int, 256> charWidth{};  // advance of each byte measured alone
    int ascent = 0;                    // Windows ascent at the em
    int descent = 0;                   // Windows descent at the em
    int lineHeight = 0;                // ascent + descent
    int aveCharWidth = 0;              // the font's average character width
    std::string family;                // family actually used ("Liberation Sans")
    // The PANOSE classification of that family (the OS/2 table's ten bytes);
    // all 0 when the font has none.
    std::array<unsigned char, 10> panose{};

    // Width of a run of bytes: the sum of their advances (no kerning).
    int width(std::string_view bytes) const;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Metrics of one font. The reference stays valid as long as the measurer.
    virtual const FontMetrics& metrics(const FontKey& key) = 0;

    int textWidth(const FontKey& key, std::string_view bytes) { return metrics(key).width(bytes); }
};

// Measures with FreeType the font that fontconfig gives for the face name.
// Faces and metrics are cached for the life of the measurer.
class FreeTypeTextMeasurer : public TextMeasurer {
public:
    FreeTypeTextMeasurer();
    ~FreeTypeTextMeasurer() override;
    FreeTypeTextMeasurer(const FreeTypeTextMeasurer&) = delete;
    FreeTypeTextMeasurer& operator=(const FreeTypeTextMeasurer&) = delete;

    const FontMetrics& metrics(const FontKey& key) override;

    // The font file and face index fontconfig chose for a key; empty when none.
    std::string fontFile(const FontKey& key, int* faceIndex = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A synthetic font for layout tests whose results can be worked out by hand.
// Widths, ascent and descent are given in units of an em of `unitsPerEm`; a
// font of em E measures each value as round(value x E / unitsPerEm), so with
// unitsPerEm equal to the em the table comes out unchanged. Face, weight and
// italic are ignored.
class FixedWidthTextMeasurer : public TextMeasurer {
public:
    explicit FixedWidthTextMeasurer(int unitsPerEm = 1000, int defaultWidth = 500);

    // Changing the table updates the metrics already handed out.
    void setWidth(unsigned char byte, int width);
    void setAllWidths(int width);
    void setAscentDescent(int ascent, int descent);
    void setAveCharWidth(int width);

    const FontMetrics& metrics(const FontKey& key) override;

private:
    void fill(int em, FontMetrics& out) const;
    void refresh();

    int m_unitsPerEm;
    std::array<int, 256> m_widths{};
    int m_ascent;
    int m_descent;
    int m_ave;
    std::map<int, std::unique_ptr<FontMetrics>> m_byEm;
};

// The process-wide measurer: a FreeTypeTextMeasurer unless a test or program
// installs another one.
TextMeasurer& textMeasurer();
// Installs m (not owned; it must outlive its use) or, with null, the FreeType one.
void setTextMeasurer(TextMeasurer* m);

}  // namespace platform
