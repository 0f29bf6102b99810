// The records of an enhanced metafile (EMF), each a 32-bit type and a 32-bit
// size in bytes (a multiple of 4, the 8-byte head included) followed by its
// fields, 32-bit numbers unless the record says otherwise.

#include <optional>
#include <string>
#include <vector>

#include "platform/Cp1252.h"
#include "windoc/MetafileFields.h"
#include "windoc/MetafilePlayer.h"
#include "windoc/MetafileWalk.h"

namespace metafile {

namespace {

enum Type : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_CREATEPALETTE = 49,
    EMR_LINETO = 54,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
};

constexpr std::uint32_t kStockObject = 0x80000000u;

using Points = std::vector<std::pair<double, double>>;

// n points from offset `at`: two 32-bit numbers each, or two 16-bit ones.
Points points(Record& r, std::size_t at, std::size_t n, bool small) {
    Points pts;
    const std::size_t each = small ? 4 : 8;
    if (n > r.size() / each || !r.need(at, n * each)) {
        r.fail();
        return pts;
    }
    pts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t p = at + i * each;
        if (small)
            pts.emplace_back(r.i16(p), r.i16(p + 2));
        else
            pts.emplace_back(r.i32(p), r.i32(p + 4));
    }
    return pts;
}

// Cubic Bézier segments (a start point, then three points a segment)
// flattened into a polyline.
Points flattenBezier(const Points& in) {
    if (in.size() < 4) return in;
    Points out{in.front()};
    for (std::size_t i = 1; i + 2 < in.size(); i += 3) {
        const auto [x0, y0] = out.back();
        const auto [x1, y1] = in[i];
        const auto [x2, y2] = in[i + 1];
        const auto [x3, y3] = in[i + 2];
        for (int k = 1; k <= 16; ++k) {
            const double t = k / 16.0, u = 1 - t;
            out.emplace_back(
                u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
        }
    }
    return out;
}

// The single-polygon records: bounds (16 bytes), count, points.
void poly(Player& p, Record& r, std::uint32_t type) {
    const bool small = type >= EMR_POLYBEZIER16;
    const std::uint32_t base = small ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type;
    const std::size_t n = r.u32(24);
    Points pts = points(r, 28, n, small);
    if (r.bad()) return;
    const bool fromCurrent = base == EMR_POLYBEZIERTO || base == EMR_POLYLINETO;
    if (fromCurrent) pts.insert(pts.begin(), {p.state().posX, p.state().posY});
    if (base == EMR_POLYBEZIER || base == EMR_POLYBEZIERTO) pts = flattenBezier(pts);
    if (base == EMR_POLYGON)
        p.polygon(pts);
    else
        p.polyline(pts);
    if (fromCurrent && !pts.empty()) p.moveTo(pts.back().first, pts.back().second);
}

// bounds, number of polygons, number of points, the counts, the points.
void polyPoly(Player& p, Record& r, std::uint32_t type) {
    const bool small = type >= EMR_POLYBEZIER16;
    const bool filled = type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16;
    const std::size_t polys = r.u32(24), total = r.u32(28);
    if (r.bad() || polys > r.size() / 4 || !r.need(32, polys * 4)) return r.fail();
    Points all = points(r, 32 + polys * 4, total, small);
    if (r.bad()) return;
    std::size_t at = 0;
    for (std::size_t i = 0; i < polys; ++i) {
        const std::size_t n = r.u32(32 + 4 * i);
        if (n > all.size() - at) return r.fail();
        Points one(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + n));
        if (filled)
            p.polygon(one);
        else
            p.polyline(one);
        at += n;
    }
}

void createFont(Player& p, Record& r) {
    const std::uint32_t index = r.u32(8);
    platform::LogFont f;
    f.lfHeight = r.i32(12);
    f.lfWidth = r.i32(16);
    f.lfEscapement = r.i32(20);
    f.lfOrientation = r.i32(24);
    f.lfWeight = r.i32(28);
    f.lfItalic = r.u8(32);
    f.lfUnderline = r.u8(33);
    f.lfStrikeOut = r.u8(34);
    f.lfCharSet = r.u8(35);
    std::string face;
    for (std::size_t i = 0; i < 32; ++i) {
        const std::uint16_t c = r.u16(40 + 2 * i);
        if (c == 0) break;
        const int b = platform::unicodeToCp1252(c);
        face += static_cast<char>(b < 0 ? '?' : b);
    }
    if (r.bad()) return;
    f.setFaceName(face);
    p.setObject(index, f);
}

// EMRTEXT after bounds, graphics mode and scales: reference point, count,
// string offset (from the record's start), options, rectangle.
void extTextOut(Player& p, Record& r, bool wide) {
    const double x = r.i32(36), y = r.i32(40);
    const std::size_t n = r.u32(44), offset = r.u32(48);
    const unsigned options = r.u32(52);
    std::vector<double> rect{double(r.i32(56)), double(r.i32(60)), double(r.i32(64)),
                             double(r.i32(68))};
    if (r.bad()) return;
    const std::size_t each = wide ? 2 : 1;
    if (n > r.size() || !r.need(offset, n * each)) return r.fail();
    std::string text;
    text.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (wide) {
            const int b = platform::unicodeToCp1252(r.u16(offset + 2 * i));
            text += static_cast<char>(b < 0 ? '?' : b);
        } else {
            text += static_cast<char>(r.u8(offset + i));
        }
    }
    std::optional<std::vector<double>> box;
    if (options & (platform::ETO_OPAQUE | platform::ETO_CLIPPED)) box = rect;
    p.text(x, y, text, options, box);
}

// A bitmap held in the record as BITMAPINFO (offset, size) and bits
// (offset, size), both from the record's start.
bool packedDib(Record& r, std::size_t offBmi, std::size_t cbBmi, std::size_t offBits,
               std::size_t cbBits, std::vector<std::uint8_t>& dib) {
    if (!r.need(offBmi, cbBmi) || !r.need(offBits, cbBits)) return false;
    dib.assign(r.data() + offBmi, r.data() + offBmi + cbBmi);
    dib.insert(dib.end(), r.data() + offBits, r.data() + offBits + cbBits);
    return true;
}

// Where a bitmap record keeps its fields, as offsets from its start.
struct BlitLayout {
    std::size_t x, y, cx, cy;  // the destination, logical
    std::size_t xSrc, ySrc;    // the source, pixels
    // The source's width and height; none: the destination's.
    std::optional<std::size_t> srcSize;
    std::size_t rop;
    // BITMAPINFO (offset, size) and bits (offset, size), four numbers.
    std::size_t dib;
    bool bottomUp;  // ySrc counts from the bitmap's bottom
};

constexpr BlitLayout kBitBlt{24, 28, 32, 36, 44, 48, std::nullopt, 40, 84, false};
constexpr BlitLayout kStretchBlt{24, 28, 32, 36, 44, 48, 100, 40, 84, false};
constexpr BlitLayout kStretchDibits{24, 28, 72, 76, 32, 36, 40, 68, 48, true};

// A record without a bitmap is a raster operation on the destination alone.
void blit(Player& p, Record& r, const BlitLayout& at, std::size_t offsetInFile) {
    const double x = r.i32(at.x), y = r.i32(at.y), cx = r.i32(at.cx), cy = r.i32(at.cy);
    const std::uint32_t rop = r.u32(at.rop);
    const int xSrc = r.i32(at.xSrc), ySrc = r.i32(at.ySrc);
    int cxSrc = static_cast<int>(cx), cySrc = static_cast<int>(cy);
    if (at.srcSize) {
        cxSrc = r.i32(*at.srcSize);
        cySrc = r.i32(*at.srcSize + 4);
    }
    const std::size_t offBmi = r.u32(at.dib), cbBmi = r.u32(at.dib + 4),
                      offBits = r.u32(at.dib + 8), cbBits = r.u32(at.dib + 12);
    if (r.bad()) return;
    if (cbBmi == 0) return p.patternBlt(x, y, cx, cy, rop);
    std::vector<std::uint8_t> dib;
    if (!packedDib(r, offBmi, cbBmi, offBits, cbBits, dib)) return;
    p.bitmap(offsetInFile, dib.data(), dib.size(), xSrc, ySrc, cxSrc, cySrc, at.bottomUp, x, y, cx,
             cy, rop);
}

Xform xform(Record& r, std::size_t at) {
    return Xform{r.f32(at),      r.f32(at + 4),  r.f32(at + 8),
                 r.f32(at + 12), r.f32(at + 16), r.f32(at + 20)};
}

// The four numbers of a box (left, top, right, bottom) after the record's
// head, handed on only when they are all there.
template <class Draw>
void withBox(Record& r, Draw draw) {
    const double l = r.i32(8), t = r.i32(12), rt = r.i32(16), b = r.i32(20);
    if (!r.bad()) draw(l, t, rt, b);
}

// A box as the only fields.
using BoxStep = void (Player::*)(double l, double t, double r, double b);
void box(Player& p, Record& r, BoxStep step) {
    withBox(r, [&](double l, double t, double rt, double b) { (p.*step)(l, t, rt, b); });
}

// Two numbers (a point or a size) as the only fields.
using PairStep = void (Player::*)(double a, double b);
void pair(Player& p, Record& r, PairStep step) {
    const double a = r.i32(8), b = r.i32(12);
    if (!r.bad()) (p.*step)(a, b);
}

// The box, then the width and height of the corners' ellipse.
void roundRect(Player& p, Record& r) {
    const double w = r.i32(24), h = r.i32(28);
    withBox(r, [&](double l, double t, double rt, double b) { p.roundRect(l, t, rt, b, w, h); });
}

// The box, then the points where the curve starts and ends.
void arc(Player& p, Record& r, std::uint32_t type) {
    const double xs = r.i32(24), ys = r.i32(28), xe = r.i32(32), ye = r.i32(36);
    const auto kind = type == EMR_ARC   ? Player::ArcKind::Arc
                      : type == EMR_PIE ? Player::ArcKind::Pie
                                        : Player::ArcKind::Chord;
    withBox(r, [&](double l, double t, double rt, double b) {
        p.arc(kind, l, t, rt, b, xs, ys, xe, ye);
    });
}

// Each step below plays the records of its kind and tells whether the
// record was one of them.

// The window, the viewport, the mapping mode and the world transform.
bool playMapping(Player& p, Record& r, std::uint32_t type) {
    switch (type) {
        case EMR_SETWINDOWEXTEX:
            pair(p, r, &Player::setWindowExt);
            break;
        case EMR_SETWINDOWORGEX:
            pair(p, r, &Player::setWindowOrg);
            break;
        case EMR_SETVIEWPORTEXTEX:
            pair(p, r, &Player::setViewportExt);
            break;
        case EMR_SETVIEWPORTORGEX:
            pair(p, r, &Player::setViewportOrg);
            break;
        case EMR_SETMAPMODE:
            p.setMapMode(static_cast<int>(r.u32(8) & 0xFF));
            break;
        case EMR_SETWORLDTRANSFORM: {
            const Xform x = xform(r, 8);
            if (!r.bad()) p.setWorld(x);
            break;
        }
        case EMR_MODIFYWORLDTRANSFORM: {
            const Xform x = xform(r, 8);
            const std::uint32_t mode = r.u32(32);
            if (!r.bad()) p.modifyWorld(x, mode);
            break;
        }
        default:
            return false;
    }
    return true;
}

// Colours and modes of the drawing state, the current position, the clip
// and the saved states.
bool playState(Player& p, Record& r, std::uint32_t type) {
    GraphicsState& s = p.state();
    switch (type) {
        case EMR_SETBKMODE:
            s.backMode = backMode(r.u32(8));
            break;
        case EMR_SETTEXTALIGN:
            s.textAlign = r.u32(8);
            break;
        case EMR_SETTEXTCOLOR:
            s.textColour = colourRef(r.u32(8));
            break;
        case EMR_SETBKCOLOR:
            s.backColour = colourRef(r.u32(8));
            break;
        case EMR_MOVETOEX:
            pair(p, r, &Player::moveTo);
            break;
        case EMR_INTERSECTCLIPRECT:
            box(p, r, &Player::intersectClip);
            break;
        case EMR_SAVEDC:
            p.saveState();
            break;
        case EMR_RESTOREDC:
            p.restoreState(r.i32(8));
            break;
        default:
            return false;
    }
    return true;
}

// Pens, brushes and fonts put in the slots the records name, chosen and
// deleted; palettes and pattern brushes hold their slots.
bool playObject(Player& p, Record& r, std::uint32_t type) {
    switch (type) {
        case EMR_SELECTOBJECT: {
            const std::uint32_t i = r.u32(8);
            if (i & kStockObject)
                p.selectStockObject(i & ~kStockObject);
            else
                p.selectObject(i);
            break;
        }
        case EMR_DELETEOBJECT:
            p.deleteObject(r.u32(8));
            break;
        case EMR_CREATEPEN: {
            const std::uint32_t i = r.u32(8), style = r.u32(12);
            const double width = r.i32(16);
            const std::uint32_t colour = r.u32(24);
            if (!r.bad()) p.setObject(i, logicalPen(style, width, colour));
            break;
        }
        case EMR_EXTCREATEPEN: {
            const std::uint32_t i = r.u32(8), style = r.u32(28), width = r.u32(32),
                                colour = r.u32(40);
            if (!r.bad()) p.setObject(i, logicalPen(style, double(width), colour));
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            const std::uint32_t i = r.u32(8), style = r.u32(12), colour = r.u32(16);
            if (!r.bad()) p.setObject(i, logicalBrush(style, colour));
            break;
        }
        case EMR_CREATEPALETTE:
            p.setObject(r.u32(8), Other{});
            break;
        case EMR_CREATEMONOBRUSH:
        case EMR_CREATEDIBPATTERNBRUSHPT:
            p.setObject(r.u32(8), patternBrush());
            break;
        case EMR_EXTCREATEFONTINDIRECTW:
            createFont(p, r);
            break;
        default:
            return false;
    }
    return true;
}

// Lines, shapes, text and bitmaps.
bool playDrawing(Player& p, Record& r, std::uint32_t type, std::size_t offsetInFile) {
    switch (type) {
        case EMR_POLYBEZIER:
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYBEZIERTO:
        case EMR_POLYLINETO:
        case EMR_POLYBEZIER16:
        case EMR_POLYGON16:
        case EMR_POLYLINE16:
        case EMR_POLYBEZIERTO16:
        case EMR_POLYLINETO16:
            poly(p, r, type);
            break;
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16:
            polyPoly(p, r, type);
            break;
        case EMR_LINETO:
            pair(p, r, &Player::lineTo);
            break;
        case EMR_RECTANGLE:
            box(p, r, &Player::rectangle);
            break;
        case EMR_ELLIPSE:
            box(p, r, &Player::ellipse);
            break;
        case EMR_ROUNDRECT:
            roundRect(p, r);
            break;
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE:
            arc(p, r, type);
            break;
        case EMR_EXTTEXTOUTA:
            extTextOut(p, r, false);
            break;
        case EMR_EXTTEXTOUTW:
            extTextOut(p, r, true);
            break;
        case EMR_BITBLT:
            blit(p, r, kBitBlt, offsetInFile);
            break;
        case EMR_STRETCHBLT:
            blit(p, r, kStretchBlt, offsetInFile);
            break;
        case EMR_STRETCHDIBITS:
            blit(p, r, kStretchDibits, offsetInFile);
            break;
        default:
            return false;
    }
    return true;
}

// One record; false ends the file (EMR_EOF). The header, read before the
// records, and the records the picture can do without belong to no step.
bool playRecord(Player& p, Record& r, std::uint32_t type, std::size_t offsetInFile) {
    if (type == EMR_EOF) return false;
    if (playMapping(p, r, type) || playState(p, r, type) || playObject(p, r, type)) return true;
    playDrawing(p, r, type, offsetInFile);
    return true;
}

// The type, then the length in bytes: a whole number of 32-bit words, the
// 8-byte head included.
std::optional<RecordHead> readHead(Record& rest) {
    const std::uint32_t type = rest.u32(0);
    const std::uint32_t length = rest.u32(4);
    if (rest.bad() || length < 8 || length % 4 != 0) return std::nullopt;
    return RecordHead{type, length};
}

}  // namespace

bool playEnhancedRecords(Player& player, const std::uint8_t* records, std::size_t size,
                         std::size_t handleCount) {
    return walkRecords(player, records, size, handleCount, readHead, playRecord);
}

}  // namespace metafile
