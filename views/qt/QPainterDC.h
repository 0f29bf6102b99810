#pragma once
// The device context on a QPainter: a window, an off-screen image, a printer
// or a PDF. It keeps the Windows rules of platform/DeviceContext.h, so what
// the painters were tested to draw on RecordingDC is what appears:
//  - text is a glyph run from the font file the measurement used, at the
//    measured advances (unhinted, no kerning or shaping), placed by its
//    top-left corner, so a drawn string is exactly as wide as textExtent;
//  - a thin line leaves out its end pixel, a rectangle its right and bottom
//    edges; lines and fills are aliased.
// The painter is borrowed and must outlive the context; the context leaves
// the painter's own state as it found it when it is destroyed.

#include <QPainter>
#include <QRawFont>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/TextMeasure.h"

class QPainterDC : public platform::DeviceContext {
public:
    // measurer gives the font files and advances; null takes the process's
    // measurer when it is a FreeType one, else a FreeType measurer of its own.
    explicit QPainterDC(QPainter& painter, platform::FreeTypeTextMeasurer* measurer = nullptr);
    // Fonts read from their files, by file, face and em.
    using RawFontCache = std::map<std::tuple<std::string, int, int>, QRawFont>;
    // A widget keeps its screen fonts across paints in its own cache, so a
    // paint does not read and parse every font file again. Paper always
    // loads its own.
    void shareScreenFonts(RawFontCache* cache) { m_sharedFonts = cache; }
    ~QPainterDC() override;
    QPainterDC(const QPainterDC&) = delete;
    QPainterDC& operator=(const QPainterDC&) = delete;

    int save() override;
    void restore(int depth = -1) override;

    platform::Pen selectPen(const platform::Pen& pen) override;
    platform::Brush selectBrush(const platform::Brush& brush) override;
    platform::LogFont selectFont(const platform::LogFont& font) override;
    platform::Colour setTextColour(platform::Colour c) override;
    platform::Colour setBackColour(platform::Colour c) override;
    platform::BackMode setBackMode(platform::BackMode mode) override;

    void intersectClip(const platform::Rect& r) override;
    void setClip(const platform::Rect& r) override;
    void removeClip() override;
    platform::Rect clipBox() override;

    void moveTo(platform::Point p) override;
    void lineTo(platform::Point p) override;
    void rectangle(const platform::Rect& r) override;
    void fillRect(const platform::Rect& r, const platform::Brush& brush) override;
    void invertRect(const platform::Rect& r) override;
    void drawFocusRect(const platform::Rect& r) override;
    void polygon(const std::vector<platform::Point>& points) override;
    void polyline(const std::vector<platform::Point>& points) override;

    void textOut(platform::Point p, std::string_view text) override;
    void extTextOut(platform::Point p, unsigned options, const platform::Rect* r,
                    std::string_view text) override;
    int drawText(std::string_view text, platform::Rect& r, unsigned flags) override;
    int drawUserText(const platform::UserText& text, platform::Rect& r, unsigned flags) override;
    platform::Size textExtent(std::string_view text) override;
    platform::TextMetrics textMetrics() override;

    void drawImage(const platform::Image& image, const platform::Rect& dest,
                   const platform::Rect& src, bool inverted) override;

private:
    struct State {
        platform::Pen pen;
        platform::Brush brush;
        platform::LogFont font;
        platform::Colour textColour = 0;
        platform::Colour backColour = 0xFFFFFF;
        platform::BackMode backMode = platform::BackMode::Opaque;
        platform::Point position;
    };

    platform::FontKey fontKey();
    const platform::FontMetrics& fontMetrics();
    // Device pixels per logical pixel of the surface drawn on: 1 on paper,
    // 2 on a window (or its off-screen picture) at scale 2. Text is measured
    // and drawn at that size, the size its glyphs are rendered at, so the
    // advances are those of the glyphs on the screen, not the small size's
    // rounded ones multiplied.
    qreal deviceRatio() const;
    platform::FontKey deviceFontKey();
    const platform::FontMetrics& deviceMetrics();
    // A run's drawn width in logical pixels.
    int runWidth(std::string_view text);
    const QRawFont& rawFont();
    // Printing or writing a PDF: text must stay text there.
    bool onPaper() const;
    static QRawFont embeddable(const QRawFont& fromFile, int em);
    // One line of text, top-left at p, with the current font and colours.
    void drawRun(platform::Point p, std::string_view text);
    void drawDecoration(const platform::LogFont& f, const QRawFont& font,
                        const platform::FontMetrics& m, int width);
    void strokeLine(platform::Point a, platform::Point b);
    QPen qtPen() const;

    QPainter& m_painter;
    platform::FreeTypeTextMeasurer* m_measurer;
    State m_state;
    std::vector<State> m_saved;
    RawFontCache m_rawFonts;
    RawFontCache* m_sharedFonts = nullptr;
};
