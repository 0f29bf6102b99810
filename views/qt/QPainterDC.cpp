#include "views/qt/QPainterDC.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "platform/Cp1252.h"
#include "platform/FaceSubstitutes.h"
#include "platform/WordBreak.h"

using platform::Colour;
using platform::Point;
using platform::Rect;

namespace {

QColor toQColor(Colour c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QRect toQRect(const Rect& r) {
    return QRect(r.left, r.top, std::max(0, r.width()), std::max(0, r.height()));
}

// The dash patterns of the classic cosmetic pens, in pixels.
QList<qreal> dashes(platform::PenStyle style) {
    switch (style) {
        case platform::PenStyle::Dash:
            return {18, 6};
        case platform::PenStyle::Dot:
            return {3, 3};
        case platform::PenStyle::DashDot:
            return {9, 6, 3, 6};
        default:
            return {};
    }
}

// The one process-wide FreeType measurer used when the installed measurer is
// another kind (a test's fixed widths): drawing always needs a font file.
platform::FreeTypeTextMeasurer& ownMeasurer() {
    static platform::FreeTypeTextMeasurer measurer;
    return measurer;
}

}  // namespace

QPainterDC::QPainterDC(QPainter& painter, platform::FreeTypeTextMeasurer* measurer)
    : m_painter(painter), m_measurer(measurer) {
    if (!m_measurer)
        m_measurer = dynamic_cast<platform::FreeTypeTextMeasurer*>(&platform::textMeasurer());
    if (!m_measurer) m_measurer = &ownMeasurer();
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

QPainterDC::~QPainterDC() {
    while (!m_saved.empty()) {
        m_saved.pop_back();
        m_painter.restore();
    }
    m_painter.restore();
}

// ---- state ----

int QPainterDC::save() {
    m_saved.push_back(m_state);
    m_painter.save();
    return static_cast<int>(m_saved.size());
}

void QPainterDC::restore(int level) {
    const int depth = static_cast<int>(m_saved.size());
    const int target = level < 0 ? depth + level : level - 1;
    if (target < 0 || target >= depth) return;
    m_state = m_saved[static_cast<size_t>(target)];
    while (static_cast<int>(m_saved.size()) > target) {
        m_saved.pop_back();
        m_painter.restore();
    }
}

platform::Pen QPainterDC::selectPen(const platform::Pen& pen) {
    return std::exchange(m_state.pen, pen);
}

platform::Brush QPainterDC::selectBrush(const platform::Brush& brush) {
    return std::exchange(m_state.brush, brush);
}

platform::LogFont QPainterDC::selectFont(const platform::LogFont& font) {
    return std::exchange(m_state.font, font);
}

Colour QPainterDC::setTextColour(Colour c) {
    return std::exchange(m_state.textColour, c);
}

Colour QPainterDC::setBackColour(Colour c) {
    return std::exchange(m_state.backColour, c);
}

platform::BackMode QPainterDC::setBackMode(platform::BackMode mode) {
    return std::exchange(m_state.backMode, mode);
}

// ---- clipping ----

void QPainterDC::intersectClip(const Rect& r) {
    m_painter.setClipRect(toQRect(r),
                          m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QPainterDC::setClip(const Rect& r) {
    m_painter.setClipRect(toQRect(r), Qt::ReplaceClip);
}

void QPainterDC::removeClip() {
    m_painter.setClipping(false);
}

Rect QPainterDC::clipBox() {
    QRectF box;
    if (m_painter.hasClipping()) {
        box = m_painter.clipBoundingRect();
    } else if (QPaintDevice* device = m_painter.device()) {
        const qreal ratio = device->devicePixelRatioF();
        const QRectF surface(0, 0, device->width() / ratio, device->height() / ratio);
        box = m_painter.worldTransform().inverted().mapRect(surface);
    }
    return Rect{static_cast<int>(std::floor(box.left())), static_cast<int>(std::floor(box.top())),
                static_cast<int>(std::ceil(box.right())),
                static_cast<int>(std::ceil(box.bottom()))};
}

// ---- lines and shapes ----

QPen QPainterDC::qtPen() const {
    const platform::Pen& p = m_state.pen;
    if (p.style == platform::PenStyle::Null) return QPen(Qt::NoPen);
    QPen pen(toQColor(p.colour));
    if (p.width > 1) {
        // A wide pen is a geometric one: round ends and joins, centred on
        // the line.
        pen.setWidth(p.width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    const QList<qreal> pattern = dashes(p.style);
    if (!pattern.isEmpty()) pen.setDashPattern(pattern);
    return pen;
}

void QPainterDC::moveTo(Point p) {
    m_state.position = p;
}

void QPainterDC::lineTo(Point p) {
    strokeLine(m_state.position, p);
    m_state.position = p;
}

void QPainterDC::strokeLine(Point a, Point b) {
    if (m_state.pen.style == platform::PenStyle::Null || a == b) return;
    const QPen pen = qtPen();
    if (m_state.pen.width <= 1 && m_state.pen.style == platform::PenStyle::Solid &&
        (a.x == b.x || a.y == b.y)) {
        // The common case of a grid: a straight solid line is a fill.
        const Rect run{std::min(a.x, b.x + (b.x < a.x ? 1 : 0)),
                       std::min(a.y, b.y + (b.y < a.y ? 1 : 0)),
                       std::max(a.x + 1, b.x + (b.x < a.x ? 1 : 0)),
                       std::max(a.y + 1, b.y + (b.y < a.y ? 1 : 0))};
        m_painter.fillRect(toQRect(run), toQColor(m_state.pen.colour));
        return;
    }
    if (m_state.pen.width <= 1 && onPaper()) {
        // On paper and in a PDF a thin line is the device's thinnest line
        // from a to b, its dashes in device units.
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawLine(QPointF(a.x + 0.5, a.y + 0.5), QPointF(b.x + 0.5, b.y + 0.5));
        return;
    }
    if (m_state.pen.width <= 1) {
        // A thin line is the pixels from a up to, not including, b; they are
        // stepped out here, each a whole logical pixel, so the line looks the
        // same at every device-pixel ratio.
        const int dx = b.x - a.x, dy = b.y - a.y;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        const QList<qreal> pattern = dashes(m_state.pen.style);
        qreal period = 0;
        for (qreal v : pattern) period += v;
        const QColor colour = toQColor(m_state.pen.colour);
        for (int i = 0; i < steps; ++i) {
            if (period > 0) {
                qreal phase = std::fmod(static_cast<qreal>(i), period);
                bool on = true;
                for (int k = 0; k < pattern.size(); ++k) {
                    if (phase < pattern[k]) {
                        on = k % 2 == 0;
                        break;
                    }
                    phase -= pattern[k];
                }
                if (!on) continue;
            }
            // Rounded like the integer line algorithm: halves away from a.
            const int x = a.x + static_cast<int>(std::lround(static_cast<double>(dx) * i / steps));
            const int y = a.y + static_cast<int>(std::lround(static_cast<double>(dy) * i / steps));
            m_painter.fillRect(QRect(x, y, 1, 1), colour);
        }
        return;
    }
    // A wide pen covers width rows (or columns) centred on the line; the
    // half-pixel shift puts an odd width's middle row on the line itself.
    const qreal shift = m_state.pen.width % 2 ? 0.5 : 0.0;
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawLine(QPointF(a.x + shift, a.y + shift), QPointF(b.x + shift, b.y + shift));
}

void QPainterDC::rectangle(const Rect& r) {
    if (r.empty()) return;
    fillRect(r, m_state.brush);
    if (m_state.pen.style == platform::PenStyle::Null) return;
    // The outline runs round the pixels left..right-1 and top..bottom-1.
    const Point corners[] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    if (m_state.pen.width <= 1) {
        for (int i = 0; i < 4; ++i) strokeLine(corners[i], corners[(i + 1) % 4]);
        if (r.width() == 1 || r.height() == 1)
            fillRect(r, {platform::BrushStyle::Solid, m_state.pen.colour});
        return;
    }
    QPolygon outline;
    for (const Point& c : corners) outline << QPoint(c.x, c.y);
    const qreal shift = m_state.pen.width % 2 ? 0.5 : 0.0;
    m_painter.setPen(qtPen());
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPolygon(QPolygonF(outline).translated(shift, shift));
}

void QPainterDC::fillRect(const Rect& r, const platform::Brush& brush) {
    if (r.empty() || brush.style == platform::BrushStyle::Null) return;
    m_painter.fillRect(toQRect(r), toQColor(brush.colour));
}

void QPainterDC::invertRect(const Rect& r) {
    // Inverting is a screen feedback; paper and PDF cannot show it.
    if (r.empty() || onPaper()) return;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    m_painter.fillRect(toQRect(r), Qt::black);
    m_painter.restore();
}

void QPainterDC::drawFocusRect(const Rect& r) {
    if (r.empty() || onPaper()) return;
    // Every other pixel of the frame, exclusive-ored, so a second call
    // takes it away again; each a whole logical pixel.
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    auto add = [this](int x, int y) {
        if ((x + y) % 2 == 0) m_painter.fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    for (int x = r.left; x < r.right; ++x) {
        add(x, r.top);
        if (r.bottom - 1 > r.top) add(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        add(r.left, y);
        if (r.right - 1 > r.left) add(r.right - 1, y);
    }
    m_painter.restore();
}

void QPainterDC::polygon(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    QPolygon shape;
    for (const Point& p : points) shape << QPoint(p.x, p.y);
    if (m_state.brush.style != platform::BrushStyle::Null) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(toQColor(m_state.brush.colour));
        m_painter.drawPolygon(shape, Qt::OddEvenFill);
    }
    for (size_t i = 0; i < points.size(); ++i)
        strokeLine(points[i], points[(i + 1) % points.size()]);
}

void QPainterDC::polyline(const std::vector<Point>& points) {
    for (size_t i = 1; i < points.size(); ++i) strokeLine(points[i - 1], points[i]);
    if (!points.empty()) m_state.position = points.back();
}

// ---- text ----

platform::FontKey QPainterDC::fontKey() {
    const platform::LogFont& f = m_state.font;
    platform::FontKey key{f.faceName().empty() ? "Arial" : f.faceName(), 16, f.lfWeight,
                          f.lfItalic != 0};
    if (f.lfHeight < 0) {
        key.em = -f.lfHeight;
    } else if (f.lfHeight > 0) {
        // A positive height is the cell height: the em whose ascent plus
        // descent comes to it.
        key.em = f.lfHeight;
        const int cell = m_measurer->metrics(key).lineHeight;
        if (cell > 0)
            key.em = static_cast<int>((static_cast<long long>(f.lfHeight) * f.lfHeight + cell / 2) /
                                      cell);
    }
    return key;
}

const platform::FontMetrics& QPainterDC::fontMetrics() {
    return m_measurer->metrics(fontKey());
}

qreal QPainterDC::deviceRatio() const {
    const QPaintDevice* device = m_painter.device();
    const qreal ratio = device && !onPaper() ? device->devicePixelRatioF() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

platform::FontKey QPainterDC::deviceFontKey() {
    platform::FontKey key = fontKey();
    const qreal ratio = deviceRatio();
    if (ratio != 1.0) key.em = std::max(1, static_cast<int>(std::lround(key.em * ratio)));
    return key;
}

const platform::FontMetrics& QPainterDC::deviceMetrics() {
    return m_measurer->metrics(deviceFontKey());
}

int QPainterDC::runWidth(std::string_view text) {
    const qreal ratio = deviceRatio();
    if (ratio == 1.0) return fontMetrics().width(text);
    return static_cast<int>(std::lround(deviceMetrics().width(text) / ratio));
}

const QRawFont& QPainterDC::rawFont() {
    const platform::FontKey key = deviceFontKey();
    int faceIndex = 0;
    const std::string file = m_measurer->fontFile(key, &faceIndex);
    // QRawFont opens the first face of a file; the faces fontconfig gives
    // for the document's fonts are single-face files.
    const bool paper = onPaper();
    RawFontCache& cache = m_sharedFonts && !paper ? *m_sharedFonts : m_rawFonts;
    auto [it, added] = cache.try_emplace(std::make_tuple(file, faceIndex, key.em));
    if (added && !file.empty()) {
        it->second.loadFromFile(QString::fromStdString(file), key.em, QFont::PreferNoHinting);
        if (paper) it->second = embeddable(it->second, key.em);
    }
    return it->second;
}

bool QPainterDC::onPaper() const {
    const QPaintDevice* device = m_painter.device();
    const QPaintEngine* engine = m_painter.paintEngine();
    return (device && device->devType() == QInternal::Printer) ||
           (engine && engine->type() == QPaintEngine::Pdf);
}

QRawFont QPainterDC::embeddable(const QRawFont& fromFile, int em) {
    // A font read from its file's bytes has no file name, and a PDF then gets
    // its text as outlines that no reader can search or copy. The same face
    // through the font database keeps its file, so the PDF embeds it with its
    // character map; the glyphs and their positions are the same.
    if (!fromFile.isValid()) return fromFile;
    QFont font(fromFile.familyName());
    font.setStyleName(fromFile.styleName());
    font.setPixelSize(em);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::NoFontMerging);
    QRawFont fromDatabase = QRawFont::fromFont(font);
    if (fromDatabase.isValid() && fromDatabase.familyName() == fromFile.familyName() &&
        fromDatabase.styleName() == fromFile.styleName() &&
        fromDatabase.weight() == fromFile.weight())
        return fromDatabase;
    return fromFile;
}

void QPainterDC::drawRun(Point p, std::string_view text) {
    if (text.empty()) return;
    if (m_state.backMode == platform::BackMode::Opaque)
        fillRect(Rect{p.x, p.y, p.x + runWidth(text), p.y + fontMetrics().lineHeight},
                 {platform::BrushStyle::Solid, m_state.backColour});
    // The run is laid out in device pixels, with the advances measured at
    // the size the glyphs are drawn.
    const qreal ratio = deviceRatio();
    const platform::FontMetrics& m = deviceMetrics();
    const QRawFont& font = rawFont();
    if (!font.isValid()) return;
    QString chars;
    chars.reserve(static_cast<qsizetype>(text.size()));
    for (unsigned char byte : text)
        chars += QChar(static_cast<char16_t>(platform::cp1252ToUnicode(byte)));
    QList<quint32> glyphs = font.glyphIndexesForString(chars);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    // The advances are the measured ones, so the run is exactly as wide as
    // the layout made room for.
    qreal x = 0;
    for (unsigned char byte : text) {
        positions << QPointF(x, m.ascent);
        x += m.charWidth[byte];
    }
    if (glyphs.size() != positions.size()) return;
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    const platform::LogFont& f = m_state.font;
    m_painter.save();
    m_painter.translate(p.x, p.y);
    if (f.lfEscapement != 0) m_painter.rotate(-f.lfEscapement / 10.0);
    if (ratio != 1.0) m_painter.scale(1 / ratio, 1 / ratio);
    m_painter.setPen(toQColor(m_state.textColour));
    m_painter.drawGlyphRun(QPointF(0, 0), run);
    // The glyph run's own decoration lands away from the text once the
    // painter is moved or scaled, so the lines are drawn here, in the run's
    // own coordinates: across its measured width, in the text colour.
    if (f.lfUnderline || f.lfStrikeOut) drawDecoration(f, font, m, static_cast<int>(x));
    m_painter.restore();
}

void QPainterDC::drawDecoration(const platform::LogFont& f, const QRawFont& font,
                                const platform::FontMetrics& m, int width) {
    const int thickness = std::max(1, static_cast<int>(std::lround(font.lineThickness())));
    const QColor colour = toQColor(m_state.textColour);
    auto line = [&](int top) { m_painter.fillRect(QRect(0, top, width, thickness), colour); };
    // The font's underline position is the distance of the line's middle
    // below the baseline; the strikeout runs a third of the ascent above it.
    if (f.lfUnderline)
        line(m.ascent + static_cast<int>(std::lround(font.underlinePosition())) - thickness / 2);
    if (f.lfStrikeOut) line(m.ascent - std::max(1, m.ascent / 3) - thickness / 2);
}

void QPainterDC::textOut(Point p, std::string_view text) {
    drawRun(p, text);
}

void QPainterDC::extTextOut(Point p, unsigned options, const Rect* r, std::string_view text) {
    if (r && (options & platform::ETO_OPAQUE))
        fillRect(*r, {platform::BrushStyle::Solid, m_state.backColour});
    const bool clipped = r && (options & platform::ETO_CLIPPED);
    if (clipped) {
        m_painter.save();
        intersectClip(*r);
    }
    drawRun(p, text);
    if (clipped) m_painter.restore();
}

int QPainterDC::drawText(std::string_view text, Rect& r, unsigned flags) {
    const platform::FontMetrics& m = fontMetrics();
    const platform::TextLayout layout = platform::layoutText(
        text, r, flags, m.lineHeight, [this](std::string_view run) { return runWidth(run); });
    if (flags & platform::DT_CALCRECT) {
        r = layout.extent;
        return layout.height;
    }
    const bool clipped = !(flags & platform::DT_NOCLIP);
    if (clipped) {
        m_painter.save();
        intersectClip(r);
    }
    for (const platform::PlacedLine& line : layout.lines) drawRun(line.at, line.text);
    if (clipped) m_painter.restore();
    return layout.height;
}

int QPainterDC::drawUserText(const platform::UserText& text, Rect& r, unsigned flags) {
    // As the table print draws its header and footer: the painter's own text
    // drawing, in the selected face at its size, shows every letter of a
    // file's name, which a Windows-1252 run cannot.
    const platform::LogFont& f = m_state.font;
    QFont font(QString::fromStdString(platform::substituteFace(fontKey().face)));
    font.setPixelSize(std::max(1, fontKey().em));
    font.setWeight(f.lfWeight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(f.lfItalic != 0);
    font.setUnderline(f.lfUnderline != 0);
    font.setStrikeOut(f.lfStrikeOut != 0);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetrics metrics(font, m_painter.device());
    const QString chars = QString::fromUtf8(text.utf8());
    if (flags & platform::DT_CALCRECT) {
        r = Rect{r.left, r.top, r.left + metrics.horizontalAdvance(chars),
                 r.top + metrics.height()};
        return metrics.height();
    }
    int align = Qt::TextSingleLine;
    align |= (flags & platform::DT_CENTER)  ? Qt::AlignHCenter
             : (flags & platform::DT_RIGHT) ? Qt::AlignRight
                                            : Qt::AlignLeft;
    align |= (flags & platform::DT_VCENTER)  ? Qt::AlignVCenter
             : (flags & platform::DT_BOTTOM) ? Qt::AlignBottom
                                             : Qt::AlignTop;
    if (flags & platform::DT_NOCLIP) align |= Qt::TextDontClip;
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(toQColor(m_state.textColour));
    if (m_state.backMode == platform::BackMode::Opaque)
        m_painter.fillRect(metrics.boundingRect(toQRect(r), align, chars),
                           toQColor(m_state.backColour));
    m_painter.drawText(toQRect(r), align, chars);
    m_painter.restore();
    return metrics.height();
}

platform::Size QPainterDC::textExtent(std::string_view text) {
    return platform::Size{runWidth(text), fontMetrics().lineHeight};
}

platform::TextMetrics QPainterDC::textMetrics() {
    const platform::FontMetrics& m = fontMetrics();
    return platform::TextMetrics{m.lineHeight, m.ascent, m.descent, m.aveCharWidth};
}

// ---- pictures ----

void QPainterDC::drawImage(const platform::Image& image, const Rect& dest, const Rect& src,
                           bool inverted) {
    if (image.width <= 0 || image.height <= 0 || dest.empty() ||
        image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return;
    const QImage whole(reinterpret_cast<const uchar*>(image.pixels.data()), image.width,
                       image.height, image.width * 4, QImage::Format_ARGB32);
    const QRect part = toQRect(src).intersected(whole.rect());
    if (part.isEmpty()) return;
    QImage picture = whole.copy(part);
    if (inverted) picture.invertPixels(QImage::InvertRgb);
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(toQRect(dest), picture);
    m_painter.restore();
}
