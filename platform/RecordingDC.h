#pragma once
// A device context that draws nothing and writes each call down as one line of
// text, so that tests can check what a painter drew where. It keeps the state a
// painter can read back (pen, brush, font, colours, clip, current position) and
// measures text through a TextMeasurer, with the same font sizing rules as the
// real contexts.

#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/TextMeasure.h"

namespace platform {

class RecordingDC : public DeviceContext {
public:
    // measurer: used for text extents and metrics; null uses the process-wide
    // one. surface: what clipBox gives without a clip.
    explicit RecordingDC(TextMeasurer* measurer = nullptr, Rect surface = {0, 0, 10000, 10000});

    int save() override;
    void restore(int depth = -1) override;

    Pen selectPen(const Pen& pen) override;
    Brush selectBrush(const Brush& brush) override;
    LogFont selectFont(const LogFont& font) override;
    Colour setTextColour(Colour c) override;
    Colour setBackColour(Colour c) override;
    BackMode setBackMode(BackMode mode) override;

    void intersectClip(const Rect& r) override;
    void setClip(const Rect& r) override;
    void removeClip() override;
    Rect clipBox() override;

    void moveTo(Point p) override;
    void lineTo(Point p) override;
    void rectangle(const Rect& r) override;
    void fillRect(const Rect& r, const Brush& brush) override;
    void invertRect(const Rect& r) override;
    void drawFocusRect(const Rect& r) override;
    void polygon(const std::vector<Point>& points) override;
    void polyline(const std::vector<Point>& points) override;

    void textOut(Point p, std::string_view text) override;
    void extTextOut(Point p, unsigned options, const Rect* r, std::string_view text) override;
    int drawText(std::string_view text, Rect& r, unsigned flags) override;
    Size textExtent(std::string_view text) override;
    TextMetrics textMetrics() override;

    void drawImage(const Image& image, const Rect& dest, const Rect& src, bool inverted) override;

    // What was drawn, one call a line ("lineTo 10,20", "textOut 0,0 \"Total\"" ...).
    const std::vector<std::string>& calls() const { return m_calls; }
    // Only the drawing calls (no selections, colours, clips, saves).
    std::vector<std::string> drawing() const;
    void clear() { m_calls.clear(); }

    const Pen& pen() const { return m_state.pen; }
    const Brush& brush() const { return m_state.brush; }
    const LogFont& font() const { return m_state.font; }
    Colour textColour() const { return m_state.textColour; }
    Colour backColour() const { return m_state.backColour; }
    BackMode backMode() const { return m_state.backMode; }
    const std::optional<Rect>& clip() const { return m_state.clip; }
    Point position() const { return m_state.position; }
    int depth() const { return static_cast<int>(m_saved.size()); }

    // The em (device units) at which the selected font is measured.
    int fontEm();

private:
    struct State {
        Pen pen;
        Brush brush;
        LogFont font;
        Colour textColour = 0;
        Colour backColour = 0xFFFFFF;
        BackMode backMode = BackMode::Opaque;
        std::optional<Rect> clip;
        Point position;
    };

    const FontMetrics& fontMetrics();
    void record(std::string line) { m_calls.push_back(std::move(line)); }

    TextMeasurer* m_measurer;
    Rect m_surface;
    State m_state;
    std::vector<State> m_saved;
    std::vector<std::string> m_calls;
};

}  // namespace platform
