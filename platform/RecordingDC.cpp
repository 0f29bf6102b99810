/*
 * Each call updates a State record and appends one text line to m_calls, built by the local str
 * helpers. save pushes a copy of the state onto m_saved and restore returns to one of those
 * copies, so state and log are kept in step. drawing() filters the log by the first word of each
 * line. Text is measured through the TextMeasurer at the em that fontEm derives from the selected
 * LogFont, and drawText lays its lines out with layoutText before recording each placed line.
 */
#include "platform/RecordingDC.h"

#include <algorithm>
#include <cstdio>

#include "platform/WordBreak.h"

namespace platform {

namespace {

std::string str(Point p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

std::string str(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

std::string str(Colour c) {
    char buf[16];
    // Only the low 24 bits are shown, as six upper-case hex digits: 0x01FF0000 is written
    // "#FF0000".
    std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return buf;
}

std::string str(const Pen& p) {
    // The table is indexed by the pen style's integer value, so its order must follow the order of
    // the style enumerators.
    static const char* const kStyles[] = {"solid", "dash", "dot", "dashdot", "null"};
    return std::string(kStyles[static_cast<int>(p.style)]) + " " + std::to_string(p.width) + " " +
           str(p.colour);
}

std::string str(const Brush& b) {
    return b.style == BrushStyle::Null ? std::string("null") : "solid " + str(b.colour);
}

std::string str(const std::vector<Point>& points) {
    std::string s;
    for (const Point& p : points) {
        if (!s.empty()) s += ' ';
        s += str(p);
    }
    return s;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A line counts as drawing when it starts with one of these names followed at once by a space.
// Every drawing record has arguments after its name, and the space check keeps a name from
// matching a longer call name that merely begins with it.
bool isDrawing(const std::string& call) {
    static const char* const kDrawing[] = {"lineTo",        "rectangle", "fillRect", "invertRect",
                                           "drawFocusRect", "polygon",   "polyline", "textOut",
                                           "extTextOut",    "drawText",  "drawImage"};
    for (const char* name : kDrawing) {
        std::string_view n(name);
        if (call.compare(0, n.size(), n) == 0 && call.size() > n.size() && call[n.size()] == ' ')
            return true;
    }
    return false;
}

}  // namespace

RecordingDC::RecordingDC(TextMeasurer* measurer, Rect surface)
    : m_measurer(measurer ? measurer : &textMeasurer()), m_surface(surface) {}

// The depth returned is 1-based: the first save records "save 1" and returns 1.
int RecordingDC::save() {
    m_saved.push_back(m_state);
    record("save " + std::to_string(depth()));
    return depth();
}

// A negative level counts back from the top and a positive one is a 1-based depth. At depth 3,
// restore(-1) gives target 2 and restores the third saved state, leaving depth 2. restore(1) gives
// target 0 and leaves depth 0. An out-of-range level changes nothing and records nothing.
void RecordingDC::restore(int level) {
    int target = level < 0 ? depth() + level : level - 1;
    if (target < 0 || target >= depth()) return;
    m_state = m_saved[target];
    m_saved.resize(target);
    record("restore " + std::to_string(target + 1));
}

Pen RecordingDC::selectPen(const Pen& pen) {
    Pen old = m_state.pen;
    m_state.pen = pen;
    record("selectPen " + str(pen));
    return old;
}

Brush RecordingDC::selectBrush(const Brush& brush) {
    Brush old = m_state.brush;
    m_state.brush = brush;
    record("selectBrush " + str(brush));
    return old;
}

LogFont RecordingDC::selectFont(const LogFont& font) {
    LogFont old = m_state.font;
    m_state.font = font;
    record("selectFont " + quoted(font.faceName()) + " " + std::to_string(font.lfHeight) + " " +
           std::to_string(font.lfWeight) + (font.lfItalic ? " italic" : "") +
           (font.lfUnderline ? " underline" : ""));
    return old;
}

Colour RecordingDC::setTextColour(Colour c) {
    Colour old = m_state.textColour;
    m_state.textColour = c;
    record("setTextColour " + str(c));
    return old;
}

Colour RecordingDC::setBackColour(Colour c) {
    Colour old = m_state.backColour;
    m_state.backColour = c;
    record("setBackColour " + str(c));
    return old;
}

BackMode RecordingDC::setBackMode(BackMode mode) {
    BackMode old = m_state.backMode;
    m_state.backMode = mode;
    record(mode == BackMode::Transparent ? "setBackMode transparent" : "setBackMode opaque");
    return old;
}

// Without an existing clip, r is taken as it is and is not cut to the surface. An empty
// intersection collapses to a zero-size rectangle at its left-top corner, so clipBox stays empty.
// The log shows the requested r, not the resulting clip.
void RecordingDC::intersectClip(const Rect& r) {
    Rect c = r;
    if (m_state.clip) {
        c.left = std::max(c.left, m_state.clip->left);
        c.top = std::max(c.top, m_state.clip->top);
        c.right = std::min(c.right, m_state.clip->right);
        c.bottom = std::min(c.bottom, m_state.clip->bottom);
        if (c.empty()) c = Rect{c.left, c.top, c.left, c.top};
    }
    m_state.clip = c;
    record("intersectClip " + str(r));
}

void RecordingDC::setClip(const Rect& r) {
    m_state.clip = r;
    record("setClip " + str(r));
}

Rect RecordingDC::clipBox() {
    return m_state.clip ? *m_state.clip : m_surface;
}

void RecordingDC::removeClip() {
    m_state.clip.reset();
    record("removeClip");
}

void RecordingDC::moveTo(Point p) {
    m_state.position = p;
    record("moveTo " + str(p));
}

void RecordingDC::lineTo(Point p) {
    // The start point is taken before the position moves, so the record shows both ends of the
    // segment.
    record("lineTo " + str(m_state.position) + " " + str(p));
    m_state.position = p;
}

void RecordingDC::rectangle(const Rect& r) {
    record("rectangle " + str(r));
}

void RecordingDC::fillRect(const Rect& r, const Brush& brush) {
    record("fillRect " + str(r) + " " + str(brush));
}

void RecordingDC::invertRect(const Rect& r) {
    record("invertRect " + str(r));
}

void RecordingDC::drawFocusRect(const Rect& r) {
    record("drawFocusRect " + str(r));
}

void RecordingDC::polygon(const std::vector<Point>& points) {
    record("polygon " + str(points));
}

void RecordingDC::polyline(const std::vector<Point>& points) {
    record("polyline " + str(points));
    // As with lineTo, the current position ends at the last point. An empty list leaves it where
    // it was.
    if (!points.empty()) m_state.position = points.back();
}

void RecordingDC::textOut(Point p, std::string_view text) {
    record("textOut " + str(p) + " " + quoted(text));
}

void RecordingDC::extTextOut(Point p, unsigned options, const Rect* r, std::string_view text) {
    std::string line = "extTextOut " + str(p);
    if (options & ETO_OPAQUE) line += " opaque";
    if (options & ETO_CLIPPED) line += " clipped";
    if (r) line += " " + str(*r);
    record(line + " " + quoted(text));
}

// With DT_CALCRECT nothing is recorded: r is replaced by the layout's extent and only the height
// comes back. Otherwise each placed line is recorded at its own position and r is left as given.
int RecordingDC::drawText(std::string_view text, Rect& r, unsigned flags) {
    const FontMetrics& m = fontMetrics();
    TextLayout layout = layoutText(text, r, flags, m.lineHeight,
                                   [&m](std::string_view run) { return m.width(run); });
    if (flags & DT_CALCRECT) {
        r = layout.extent;
        return layout.height;
    }
    for (const PlacedLine& line : layout.lines)
        record("drawText " + str(line.at) + " " + quoted(line.text));
    return layout.height;
}

Size RecordingDC::textExtent(std::string_view text) {
    const FontMetrics& m = fontMetrics();
    return Size{m.width(text), m.lineHeight};
}

TextMetrics RecordingDC::textMetrics() {
    const FontMetrics& m = fontMetrics();
    return TextMetrics{m.lineHeight, m.ascent, m.descent, m.aveCharWidth};
}

void RecordingDC::drawImage(const Image& image, const Rect& dest, const Rect& src, bool inverted) {
    record("drawImage " + std::to_string(image.width) + "x" + std::to_string(image.height) + " " +
           str(src) + " -> " + str(dest) + (inverted ? " inverted" : ""));
}

// Returns a filtered copy, so it reflects the log at the time of the call.
std::vector<std::string> RecordingDC::drawing() const {
    std::vector<std::string> out;
    for (const std::string& c : m_calls)
        if (isDrawing(c)) out.push_back(c);
    return out;
}

// A negative height is the em itself: -16 gives 16. A positive height is a cell height, and the em
// is height squared over the cell measured at that height, rounded. For height 20 with a measured
// cell of 23, that is (400 + 11) / 23 = 17. The product is taken in long long so that large
// heights cannot overflow int.
int RecordingDC::fontEm() {
    const LogFont& f = m_state.font;
    if (f.lfHeight < 0) return -f.lfHeight;
    // Height 0 asks for the default size: 12 points on a 96-per-inch screen.
    if (f.lfHeight == 0) return 16;
    // A positive height is the cell height: find the em whose ascent plus
    // descent comes to it.
    FontKey key{f.faceName().empty() ? "Arial" : f.faceName(), f.lfHeight, f.lfWeight,
                f.lfItalic != 0};
    int cell = m_measurer->metrics(key).lineHeight;
    if (cell <= 0) return f.lfHeight;
    return static_cast<int>((static_cast<long long>(f.lfHeight) * f.lfHeight + cell / 2) / cell);
}

// Metrics come from the em that fontEm gives, not from lfHeight, with Arial standing in for an
// empty face name. The returned reference belongs to the measurer.
const FontMetrics& RecordingDC::fontMetrics() {
    const LogFont& f = m_state.font;
    FontKey key{f.faceName().empty() ? "Arial" : f.faceName(), fontEm(), f.lfWeight,
                f.lfItalic != 0};
    return m_measurer->metrics(key);
}

}  // namespace platform
