/*
 * Player holds the graphics state that a metafile's records change (mapping, world transform, pen,
 * brush, font, colours, position, text alignment) together with an object table, and turns drawing
 * records into device-context calls. Every logical point passes through toDevice, which applies
 * the window (WMF), or the world transform, mapping mode and EMF frame, and lands on dest. The
 * constructor saves the device context and clips to dest, and finish restores it, so each Player
 * needs finish called once it is done. Each drawing call first runs selectTools so the device
 * context holds the current tools scaled to device units. bmpFileFromPackedDib adds a BMP file
 * header to a packed DIB so CDib can read it.
 */
#include "windoc/MetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "windoc/CDib.h"

namespace metafile {

using platform::Point;
using platform::Rect;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Device coordinates are kept well inside int, whatever the file's numbers.
constexpr double kDeviceLimit = 1 << 28;

// Rounds half up and clamps to ±2^28. For example, 2.5 gives 3 and -2.5 gives -2; NaN or infinity
// gives 0.
int toInt(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::floor(v + 0.5);
    return static_cast<int>(std::clamp(v, -kDeviceLimit, kDeviceLimit));
}

bool finite(const Xform& x) {
    return std::isfinite(x.m11) && std::isfinite(x.m12) && std::isfinite(x.m21) &&
           std::isfinite(x.m22) && std::isfinite(x.dx) && std::isfinite(x.dy);
}

// Row-vector convention: a point is multiplied by a and then by b, so swapping the arguments
// changes the result whenever the transforms do not commute.
Xform multiply(const Xform& a, const Xform& b) {  // a then b
    return Xform{a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
                 a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
                 a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

// Millimetres per logical unit of the metric mapping modes.
double metricUnit(int mode) {
    // Modes outside the metric ones give 0, which makes toDevice use the isotropic, anisotropic or
    // one-to-one branch. For example, MM_LOMETRIC at 3.78 px/mm gives about 0.378 px per unit.
    switch (mode) {
        case MM_LOMETRIC:
            return 0.1;
        case MM_HIMETRIC:
            return 0.01;
        case MM_LOENGLISH:
            return 0.254;
        case MM_HIENGLISH:
            return 0.0254;
        case MM_TWIPS:
            return 25.4 / 1440;
        default:
            return 0;
    }
}

// A zero extent would divide by zero; like the system, it is refused.
void setExtent(double& extX, double& extY, double x, double y) {
    if (x == 0 || y == 0) return;
    extX = x;
    extY = y;
}

}  // namespace

// Reinterprets the 32 bits as a float through memcpy, which the language allows without an
// aliasing violation.
float Record::f32(std::size_t at) {
    const std::uint32_t bits = u32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

Player::Player(platform::DeviceContext& dc, const Rect& dest, Space space, BitmapCache& bitmaps)
    : m_dc(dc), m_dest(dest), m_space(space), m_bitmaps(bitmaps) {
    // The depth is kept so that finish can restore the device context to exactly this save.
    m_dcDepth = m_dc.save();
    m_dc.intersectClip(dest);
    if (space == Space::Windows) {
        // Until the file sets its window, a plain WMF's window is the frame
        // of 1000 x 1000 units; a placeable one's is set by the caller.
        m_state.winExtX = m_state.winExtY = 1000;
        m_state.mapMode = MM_ANISOTROPIC;
    }
}

// The EMF frame in reference-device pixels; toDevice maps this box onto dest.
void Player::setEnhancedFrame(double left, double top, double right, double bottom, double pxPerMmX,
                              double pxPerMmY) {
    m_frameLeft = left;
    m_frameTop = top;
    m_frameRight = right;
    m_frameBottom = bottom;
    m_pxPerMmX = pxPerMmX;
    m_pxPerMmY = pxPerMmY;
}

void Player::setMapMode(int mode) {
    // A mode outside MM_TEXT..MM_ANISOTROPIC is ignored and the current mode stays.
    if (mode >= MM_TEXT && mode <= MM_ANISOTROPIC) m_state.mapMode = mode;
}

void Player::setWindowOrg(double x, double y) {
    m_state.winOrgX = x;
    m_state.winOrgY = y;
}
void Player::setWindowExt(double x, double y) {
    setExtent(m_state.winExtX, m_state.winExtY, x, y);
}
void Player::setViewportOrg(double x, double y) {
    m_state.vpOrgX = x;
    m_state.vpOrgY = y;
}
void Player::setViewportExt(double x, double y) {
    setExtent(m_state.vpExtX, m_state.vpExtY, x, y);
}

void Player::setWorld(const Xform& x) {
    // A transform with a NaN or infinite entry is ignored, so such values never reach toDevice.
    if (finite(x)) m_state.world = x;
}

void Player::modifyWorld(const Xform& x, std::uint32_t mode) {
    Xform result;
    // Mode 1 resets to identity. Mode 2 applies x before the current transform, mode 3 applies it
    // after, and mode 4 replaces the transform. Any other mode, or a non-finite result, leaves the
    // transform unchanged.
    switch (mode) {
        case 1:
            result = Xform{};
            break;  // identity
        case 2:
            result = multiply(x, m_state.world);
            break;  // left multiply
        case 3:
            result = multiply(m_state.world, x);
            break;  // right multiply
        case 4:
            result = x;
            break;  // set
        default:
            return;
    }
    if (finite(result)) m_state.world = result;
}

void Player::mapToPage(double& x, double& y) const {
    const Xform& w = m_state.world;
    const double px = x * w.m11 + y * w.m21 + w.dx;
    const double py = x * w.m12 + y * w.m22 + w.dy;
    x = px;
    y = py;
}

// In WMF space only the window counts: its origin lands on dest's top-left and its extent spans
// dest. For example, with window 0..1000 and dest width 200, x = 500 maps to 100; a negative
// extent flips the axis. For EMF, the point passes through the world transform and the mapping
// mode into reference pixels, then the frame box is stretched onto dest.
Point Player::toDevice(double x, double y) const {
    const GraphicsState& s = m_state;
    const double destW = m_dest.width(), destH = m_dest.height();
    if (m_space == Space::Windows) {
        // The window fills the destination.
        return Point{toInt(m_dest.left + (x - s.winOrgX) * destW / s.winExtX),
                     toInt(m_dest.top + (y - s.winOrgY) * destH / s.winExtY)};
    }
    mapToPage(x, y);
    double sx = 1, sy = 1;
    const double unit = metricUnit(s.mapMode);
    if (unit > 0) {
        sx = unit * m_pxPerMmX;
        // Metric modes count y upwards, so the y scale is negated.
        sy = -unit * m_pxPerMmY;
    } else if (s.mapMode == MM_ANISOTROPIC || s.mapMode == MM_ISOTROPIC) {
        sx = s.vpExtX / s.winExtX;
        sy = s.vpExtY / s.winExtY;
        if (s.mapMode == MM_ISOTROPIC) {
            // Isotropic keeps the smaller of the two scales on both axes while keeping each axis's
            // sign.
            const double m = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    }
    const double rx = s.vpOrgX + (x - s.winOrgX) * sx;
    const double ry = s.vpOrgY + (y - s.winOrgY) * sy;
    const double fw = m_frameRight - m_frameLeft, fh = m_frameBottom - m_frameTop;
    return Point{toInt(m_dest.left + (rx - m_frameLeft) * destW / fw),
                 toInt(m_dest.top + (ry - m_frameTop) * destH / fh)};
}

// Measures 1000 logical units on the device so that toInt's rounding barely affects the result.
// For example, 1000 units spanning 200 px gives 0.2.
double Player::scaleX() const {
    const Point a = toDevice(0, 0), b = toDevice(1000, 0);
    return std::hypot(b.x - a.x, b.y - a.y) / 1000;
}

double Player::scaleY() const {
    const Point a = toDevice(0, 0), b = toDevice(0, 1000);
    return std::hypot(b.x - a.x, b.y - a.y) / 1000;
}

// Whether logical rectangles stay rectangles on the device.
bool Player::axisAligned() const {
    // WMF space has no world transform; in EMF space, only zero shear or rotation terms keep edges
    // parallel to the axes.
    return m_space == Space::Windows || (m_state.world.m12 == 0 && m_state.world.m21 == 0);
}

// The object goes into the lowest free slot, and the indices that later select and delete records
// use depend on that order.
void Player::addObject(Object o) {
    for (auto& slot : m_objects) {
        if (!slot) {
            slot = std::move(o);
            return;
        }
    }
    // No free slot: the system fails the creation; the object is lost.
}

void Player::setObject(std::size_t i, Object o) {
    if (i < m_objects.size()) m_objects[i] = std::move(o);
}

void Player::selectObject(std::size_t i) {
    // An index past the table, or an empty slot, is ignored. Objects that are not a pen, brush or
    // font are never selected.
    if (i >= m_objects.size() || !m_objects[i]) return;
    const Object& o = *m_objects[i];
    if (const auto* pen = std::get_if<LogicalPen>(&o))
        m_state.pen = *pen;
    else if (const auto* brush = std::get_if<platform::Brush>(&o))
        m_state.brush = *brush;
    else if (const auto* font = std::get_if<platform::LogFont>(&o))
        m_state.font = *font;
}

void Player::selectStockObject(std::uint32_t index) {
    using platform::Brush;
    using platform::BrushStyle;
    // Indices 0 to 4 are solid brushes from white to black, 5 is the null brush, 6 and 7 are white
    // and black pens, 8 is the null pen, and 10 to 17 go back to the device context's font. Any
    // other index, such as 9, changes nothing.
    static const int kGreys[] = {255, 192, 128, 64, 0};
    if (index <= 4) {
        const int g = kGreys[index];
        m_state.brush = Brush{BrushStyle::Solid, platform::rgb(g, g, g)};
    } else if (index == 5) {
        m_state.brush = Brush{BrushStyle::Null, 0};
    } else if (index == 6 || index == 7) {
        m_state.pen =
            LogicalPen{platform::PenStyle::Solid, 0, index == 6 ? platform::rgb(255, 255, 255) : 0};
    } else if (index == 8) {
        m_state.pen = LogicalPen{platform::PenStyle::Null, 0, 0};
    } else if (index >= 10 && index <= 17) {
        m_state.font.reset();  // the device context's own font
    }
}

void Player::deleteObject(std::size_t i) {
    if (i < m_objects.size()) m_objects[i].reset();
}

void Player::saveState() {
    // A file that saves without end gains nothing past this depth.
    if (m_saved.size() >= 1024) return;
    m_saved.push_back(m_state);
}

void Player::restoreState(int n) {
    const long depth = static_cast<long>(m_saved.size());
    // A negative n counts back from the top and a positive n is absolute. For example, with 3
    // saved, -1 restores entry 2 and leaves 2 on the stack, while 1 restores entry 0 and empties
    // it. A target out of range is ignored.
    const long target = n < 0 ? depth + n : static_cast<long>(n) - 1;
    if (target < 0 || target >= depth) return;
    m_state = m_saved[static_cast<std::size_t>(target)];
    m_saved.resize(static_cast<std::size_t>(target));
}

void Player::selectTools() {
    const LogicalPen& p = m_state.pen;
    int width = 0;
    // A width of 0 stays 0. A positive width is scaled, kept at least 1 and capped; for example,
    // 15 units at 0.2 px per unit gives 3 px.
    if (p.width > 0) width = std::max(1, toInt(std::min(p.width * scaleX(), 10000.0)));
    m_dc.selectPen(platform::Pen{p.style, width, p.colour});
    m_dc.selectBrush(m_state.brush);
    m_dc.setTextColour(m_state.textColour);
    m_dc.setBackColour(m_state.backColour);
    m_dc.setBackMode(m_state.backMode);
    if (m_state.font) {
        platform::LogFont f = *m_state.font;
        if (f.lfHeight != 0) {
            // The height is scaled by the y scale and keeps its sign, so the negative
            // (character-height) form survives; it is at least 1 and capped.
            const int h = std::max(1, toInt(std::min(std::fabs(f.lfHeight * scaleY()), 100000.0)));
            f.lfHeight = f.lfHeight < 0 ? -h : h;
        }
        f.lfWidth = toInt(std::min(std::fabs(f.lfWidth * scaleX()), 100000.0));
        const platform::LogFont old = m_dc.selectFont(f);
        // The device context's font from before the first scaled font is kept, so that a state
        // with no font can bring it back.
        if (!m_baseFont) m_baseFont = old;
    } else if (m_baseFont) {
        m_dc.selectFont(*m_baseFont);
    }
}

std::vector<Point> Player::devicePoints(const std::vector<std::pair<double, double>>& pts) const {
    std::vector<Point> out;
    out.reserve(pts.size());
    for (const auto& [x, y] : pts) out.push_back(toDevice(x, y));
    return out;
}

void Player::moveTo(double x, double y) {
    m_state.posX = x;
    m_state.posY = y;
}

void Player::lineTo(double x, double y) {
    selectTools();
    m_dc.moveTo(toDevice(m_state.posX, m_state.posY));
    m_dc.lineTo(toDevice(x, y));
    // The current position moves to the end point in logical units.
    moveTo(x, y);
}

void Player::polyline(const std::vector<std::pair<double, double>>& pts) {
    // Fewer than two points draws nothing.
    if (pts.size() < 2) return;
    selectTools();
    m_dc.polyline(devicePoints(pts));
}

void Player::polygon(const std::vector<std::pair<double, double>>& pts) {
    if (pts.size() < 2) return;
    fillShape(pts);
}

void Player::fillShape(const std::vector<std::pair<double, double>>& pts) {
    selectTools();
    m_dc.polygon(devicePoints(pts));
}

void Player::rectangle(double l, double t, double r, double b) {
    // Under rotation or shear, the rectangle is drawn as a four-corner polygon. Otherwise its
    // mapped corners are ordered, so flipped extents still give a proper rectangle.
    if (!axisAligned()) {
        fillShape({{l, t}, {r, t}, {r, b}, {l, b}});
        return;
    }
    selectTools();
    const Point a = toDevice(l, t), c = toDevice(r, b);
    m_dc.rectangle(
        Rect{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)});
}

// Points on the ellipse in the box from angle `from` to `to` (radians,
// counter-clockwise as the page shows it), about every 7.5 degrees.
std::vector<std::pair<double, double>> Player::ellipsePoints(double l, double t, double r, double b,
                                                             double from, double to) {
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2,
                 ry = std::fabs(b - t) / 2;
    // The step count is ceil(span / (π/24)), with at least 2. A full turn gives 48 steps and 49
    // points, the last equal to the first; y subtracts the sine because the page's y runs
    // downwards.
    const int steps = std::max(2, static_cast<int>(std::ceil((to - from) / (kPi / 24))));
    std::vector<std::pair<double, double>> pts;
    pts.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        pts.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
    }
    return pts;
}

void Player::ellipse(double l, double t, double r, double b) {
    auto pts = ellipsePoints(l, t, r, b, 0, 2 * kPi);
    // Drops the point that repeats the first, leaving 48 points.
    pts.pop_back();
    fillShape(pts);
}

void Player::roundRect(double l, double t, double r, double b, double w, double h) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // Each corner ellipse is w x h, clamped to the box. A zero size draws a plain rectangle.
    w = std::min(std::fabs(w), r - l);
    h = std::min(std::fabs(h), b - t);
    if (w <= 0 || h <= 0) {
        rectangle(l, t, r, b);
        return;
    }
    std::vector<std::pair<double, double>> pts;
    auto corner = [&](double cl, double ct, double from) {
        auto c = ellipsePoints(cl, ct, cl + w, ct + h, from, from + kPi / 2);
        pts.insert(pts.end(), c.begin(), c.end());
    };
    // The quarter ellipses run counter-clockwise from the top-right corner through top-left,
    // bottom-left and bottom-right, so their points join into one outline.
    corner(r - w, t, 0);
    corner(l, t, kPi / 2);
    corner(l, b - h, kPi);
    corner(r - w, b - h, 3 * kPi / 2);
    fillShape(pts);
}

void Player::arc(ArcKind kind, double l, double t, double r, double b, double xs, double ys,
                 double xe, double ye) {
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    const double rx = std::max(std::fabs(r - l) / 2, 1e-9),
                 ry = std::max(std::fabs(b - t) / 2, 1e-9);
    // Each radial point is divided by the radii, so the angle is its position on the ellipse. The
    // 1e-9 floor keeps a flat box from dividing by zero.
    const double from = std::atan2(-(ys - cy) / ry, (xs - cx) / rx);
    double to = std::atan2(-(ye - cy) / ry, (xe - cx) / rx);
    if (!std::isfinite(from) || !std::isfinite(to)) return;
    while (to <= from) to += 2 * kPi;
    auto pts = ellipsePoints(l, t, r, b, from, to);
    if (kind == ArcKind::Arc) {
        polyline(pts);
        return;
    }
    // A pie adds the centre; a chord closes straight from end to start when filled.
    if (kind == ArcKind::Pie) pts.emplace_back(cx, cy);
    fillShape(pts);
}

void Player::text(double x, double y, const std::string& bytes, unsigned options,
                  const std::optional<std::vector<double>>& rect) {
    // Runs first so that the text is measured with the font it will be drawn in.
    selectTools();
    const unsigned align = m_state.textAlign;
    if (align & TA_UPDATECP) {
        x = m_state.posX;
        y = m_state.posY;
    }
    Point p = toDevice(x, y);
    const platform::Size extent = m_dc.textExtent(bytes);
    // TA_CENTER shares a bit with TA_RIGHT and TA_BASELINE shares one with TA_BOTTOM, so each
    // combined value is tested first.
    if ((align & TA_CENTER) == TA_CENTER)
        p.x -= extent.cx / 2;
    else if (align & TA_RIGHT)
        p.x -= extent.cx;
    if ((align & TA_BASELINE) == TA_BASELINE)
        p.y -= m_dc.textMetrics().ascent;
    else if (align & TA_BOTTOM)
        p.y -= m_dc.textMetrics().height;
    if (align & TA_UPDATECP) {
        // The next text continues where this one ends.
        const Point origin = toDevice(0, 0), one = toDevice(1, 0);
        // The device width of one logical unit converts the extent back into logical units. When
        // one unit rounds to 0 px, the position stays put.
        const double per = one.x - origin.x;
        if (per != 0 && !(align & TA_RIGHT)) m_state.posX += extent.cx / per;
    }
    if (rect && rect->size() == 4) {
        const Point a = toDevice((*rect)[0], (*rect)[1]), c = toDevice((*rect)[2], (*rect)[3]);
        const Rect r{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x),
                     std::max(a.y, c.y)};
        // Only the opaque and clipped options are passed on, and the rectangle is in device units
        // like the point.
        m_dc.extTextOut(p, options & (platform::ETO_OPAQUE | platform::ETO_CLIPPED), &r, bytes);
    } else {
        m_dc.textOut(p, bytes);
    }
}

void Player::intersectClip(double l, double t, double r, double b) {
    const Point a = toDevice(l, t), c = toDevice(r, b);
    m_dc.intersectClip(
        Rect{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)});
}

void Player::bitmap(std::size_t key, const std::uint8_t* dib, std::size_t dibSize, int xSrc,
                    int ySrc, int cxSrc, int cySrc, bool bottomUp, double xDest, double yDest,
                    double cxDest, double cyDest, std::uint32_t rop) {
    // Each key is decoded only once. A DIB that fails to load leaves an empty CDib in the cache,
    // so later plays skip it without decoding again.
    std::shared_ptr<CDib>& cached = m_bitmaps[key];
    if (!cached) {
        cached = std::make_shared<CDib>();
        const std::vector<std::uint8_t> file = bmpFileFromPackedDib(dib, dibSize);
        if (!file.empty()) cached->loadFromMemory(file.data(), file.size());
    }
    if (cached->isEmpty()) return;  // an unreadable bitmap is left out, as the system does
    const CDib::Size size = cached->size();
    // The source inside the bitmap, top-left origin.
    long left = xSrc, top = bottomUp ? static_cast<long>(size.cy) - ySrc - cySrc : ySrc;
    long right = left + cxSrc, bottom = top + cySrc;
    left = std::clamp<long>(left, 0, size.cx);
    right = std::clamp<long>(right, 0, size.cx);
    top = std::clamp<long>(top, 0, size.cy);
    bottom = std::clamp<long>(bottom, 0, size.cy);
    if (right <= left || bottom <= top) return;
    const Point a = toDevice(xDest, yDest), c = toDevice(xDest + cxDest, yDest + cyDest);
    const Rect dst{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    if (dst.empty()) return;
    const Rect src{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                   static_cast<int>(bottom)};
    constexpr std::uint32_t kNotSrcCopy = 0x00330008;
    // Every raster operation other than NOTSRCCOPY is drawn as a plain copy.
    cached->draw(m_dc, &dst, &src, rop == kNotSrcCopy ? CDib::NOTSRCCOPY : CDib::SRCCOPY);
}

void Player::patternBlt(double x, double y, double cx, double cy, std::uint32_t rop) {
    // PATCOPY fills with the current brush, and BLACKNESS and WHITENESS fill solid black or white.
    // Any other operation is skipped, as is a null brush.
    constexpr std::uint32_t kPatCopy = 0x00F00021, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;
    platform::Brush brush = m_state.brush;
    if (rop == kBlackness)
        brush = platform::Brush{platform::BrushStyle::Solid, 0};
    else if (rop == kWhiteness)
        brush = platform::Brush{platform::BrushStyle::Solid, platform::rgb(255, 255, 255)};
    else if (rop != kPatCopy)
        return;
    if (brush.style == platform::BrushStyle::Null) return;
    const Point a = toDevice(x, y), c = toDevice(x + cx, y + cy);
    m_dc.fillRect(
        Rect{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)},
        brush);
}

void Player::finish() {
    m_dc.restore(m_dcDepth);
}

// A 12-byte core header has 3-byte colour entries with the bit count at offset 10. An info header
// of at least 40 bytes has 4-byte entries, where a used-colour count of 1 to 256 comes before
// 2^bits.
std::vector<std::uint8_t> bmpFileFromPackedDib(const std::uint8_t* dib, std::size_t size) {
    Record r(dib, size);
    const std::uint32_t headerSize = r.u32(0);
    if (r.bad() || headerSize < 12 || headerSize > size) return {};
    std::size_t colours = 0, entry = 4;
    std::uint16_t bits = 0;
    if (headerSize == 12) {
        bits = r.u16(10);
        entry = 3;
        if (bits <= 8) colours = std::size_t(1) << bits;
    } else {
        if (headerSize < 40) return {};
        bits = r.u16(14);
        const std::uint32_t compression = r.u32(16);
        const std::uint32_t used = r.u32(32);
        if (used > 0 && used <= 256)
            colours = used;
        else if (bits <= 8)
            colours = std::size_t(1) << bits;
        if (compression == 3 && headerSize == 40) colours += 3;  // the bit-field masks
    }
    if (r.bad()) return {};
    // The pixel offset follows the file header, DIB header and colour table. For example, 40 bytes
    // and 8 bits with no used count give 14 + 40 + 1024 = 1078.
    const std::size_t offset = 14 + headerSize + colours * entry;
    if (offset - 14 > size) return {};
    const std::size_t total = 14 + size;
    // The file size has to fit the 32-bit size field.
    if (total > 0xFFFFFFFFu) return {};
    // Zero-filled, so the four bytes between the size and the offset stay 0.
    std::vector<std::uint8_t> file(total);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(total));
    put32(10, static_cast<std::uint32_t>(offset));
    std::memcpy(file.data() + 14, dib, size);
    return file;
}

}  // namespace metafile
