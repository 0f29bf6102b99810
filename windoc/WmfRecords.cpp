// The records of a Windows metafile (WMF), each a size in 16-bit words (the
// 6-byte record head included), a function number and its parameters, most
// of them 16-bit numbers in reverse order of the call's arguments.

#include <string>
#include <vector>

#include "windoc/MetafileFields.h"
#include "windoc/MetafilePlayer.h"
#include "windoc/MetafileWalk.h"

namespace metafile {

namespace {

enum Function : std::uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_CREATEPALETTE = 0x00F7,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};

constexpr std::size_t kParams = 6;  // parameters begin after the size and function

// n points of two 16-bit numbers (x, y) from offset `at`.
std::vector<std::pair<double, double>> points(Record& r, std::size_t at, std::size_t n) {
    std::vector<std::pair<double, double>> pts;
    if (!r.need(at, n * 4)) return pts;
    pts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) pts.emplace_back(r.i16(at + 4 * i), r.i16(at + 4 * i + 2));
    return pts;
}

void createFont(Player& p, Record& r) {
    platform::LogFont f;
    f.lfHeight = r.i16(kParams);
    f.lfWidth = r.i16(kParams + 2);
    f.lfEscapement = r.i16(kParams + 4);
    f.lfOrientation = r.i16(kParams + 6);
    f.lfWeight = r.i16(kParams + 8);
    f.lfItalic = r.u8(kParams + 10);
    f.lfUnderline = r.u8(kParams + 11);
    f.lfStrikeOut = r.u8(kParams + 12);
    f.lfCharSet = r.u8(kParams + 13);
    // The face name runs to its NUL or the record's end, at most 32 bytes.
    std::string face;
    for (std::size_t at = kParams + 18; at < kParams + 18 + 32 && r.has(at, 1); ++at) {
        const char c = static_cast<char>(r.data()[at]);
        if (c == '\0') break;
        face += c;
    }
    f.setFaceName(face);
    p.addObject(f);
}

void polyPolygon(Player& p, Record& r) {
    const std::size_t polys = r.u16(kParams);
    if (!r.need(kParams + 2, polys * 2)) return;
    std::size_t at = kParams + 2 + polys * 2;
    for (std::size_t i = 0; i < polys && !r.bad(); ++i) {
        const std::size_t n = r.u16(kParams + 2 + 2 * i);
        auto pts = points(r, at, n);
        if (r.bad()) return;
        p.polygon(pts);
        at += n * 4;
    }
}

void textOut(Player& p, Record& r) {
    const int count = r.i16(kParams);
    if (count < 0) return r.fail();
    const std::size_t n = static_cast<std::size_t>(count);
    if (!r.need(kParams + 2, n)) return;
    const std::string text(reinterpret_cast<const char*>(r.data() + kParams + 2), n);
    const std::size_t after = kParams + 2 + ((n + 1) & ~std::size_t(1));
    const double y = r.i16(after), x = r.i16(after + 2);
    if (r.bad()) return;
    p.text(x, y, text, 0, std::nullopt);
}

void extTextOut(Player& p, Record& r) {
    const double y = r.i16(kParams), x = r.i16(kParams + 2);
    const int count = r.i16(kParams + 4);
    const unsigned options = r.u16(kParams + 6);
    if (r.bad() || count < 0) return r.fail();
    std::size_t at = kParams + 8;
    std::optional<std::vector<double>> rect;
    if (options & (platform::ETO_OPAQUE | platform::ETO_CLIPPED)) {
        rect = std::vector<double>{double(r.i16(at)), double(r.i16(at + 2)), double(r.i16(at + 4)),
                                   double(r.i16(at + 6))};
        at += 8;
    }
    const std::size_t n = static_cast<std::size_t>(count);
    if (!r.need(at, n)) return;
    p.text(x, y, std::string(reinterpret_cast<const char*>(r.data() + at), n), options, rect);
}

// The bitmap records: the raster operation, the source and destination
// boxes, then the packed DIB to the record's end. A record without room for
// a bitmap is a pattern operation.
void dibBlt(Player& p, Record& r, std::size_t offsetInFile, Function f) {
    const std::uint32_t rop = r.u32(kParams);
    if (f == META_STRETCHDIB) {
        const int srcH = r.i16(kParams + 6), srcW = r.i16(kParams + 8), ySrc = r.i16(kParams + 10),
                  xSrc = r.i16(kParams + 12);
        const double destH = r.i16(kParams + 14), destW = r.i16(kParams + 16),
                     yDest = r.i16(kParams + 18), xDest = r.i16(kParams + 20);
        const std::size_t dib = kParams + 22;
        if (!r.need(dib, 40)) return;
        p.bitmap(offsetInFile + dib, r.data() + dib, r.size() - dib, xSrc, ySrc, srcW, srcH, true,
                 xDest, yDest, destW, destH, rop);
        return;
    }
    const bool stretch = f == META_DIBSTRETCHBLT;
    const std::size_t fixed = stretch ? 16 : 12;  // the numbers after the raster operation
    const std::size_t dib = kParams + 4 + fixed;
    if (!r.has(dib, 40)) {
        // Without a bitmap: one reserved word follows the source position.
        const std::size_t d = kParams + 4 + (stretch ? 10 : 6);
        const double h = r.i16(d), w = r.i16(d + 2), y = r.i16(d + 4), x = r.i16(d + 6);
        if (!r.bad()) p.patternBlt(x, y, w, h, rop);
        return;
    }
    int srcH = 0, srcW = 0;
    std::size_t at = kParams + 4;
    if (stretch) {
        srcH = r.i16(at);
        srcW = r.i16(at + 2);
        at += 4;
    }
    const int ySrc = r.i16(at), xSrc = r.i16(at + 2);
    const double h = r.i16(at + 4), w = r.i16(at + 6), y = r.i16(at + 8), x = r.i16(at + 10);
    if (!stretch) {
        srcW = static_cast<int>(w);
        srcH = static_cast<int>(h);
    }
    if (r.bad()) return;
    p.bitmap(offsetInFile + dib, r.data() + dib, r.size() - dib, xSrc, ySrc, srcW, srcH, false, x,
             y, w, h, rop);
}

// The four numbers of a box from offset `at`, in the reverse order of the
// call's arguments (bottom, right, top, left), handed on only when they are
// all there.
template <class Draw>
void withBox(Record& r, std::size_t at, Draw draw) {
    const double b = r.i16(at), rt = r.i16(at + 2), t = r.i16(at + 4), l = r.i16(at + 6);
    if (!r.bad()) draw(l, t, rt, b);
}

// A box as the only parameters.
using BoxStep = void (Player::*)(double l, double t, double r, double b);
void box(Player& p, Record& r, BoxStep step) {
    withBox(r, kParams, [&](double l, double t, double rt, double b) { (p.*step)(l, t, rt, b); });
}

// Two numbers (a point or a size), y first, as the only parameters. They
// are handed on even from a short record: the walk refuses the file after it.
using PairStep = void (Player::*)(double x, double y);
void pair(Player& p, Record& r, PairStep step) {
    (p.*step)(r.i16(kParams + 2), r.i16(kParams));
}

// The height and width of the corners' ellipse, then the box.
void roundRect(Player& p, Record& r) {
    const double h = r.i16(kParams), w = r.i16(kParams + 2);
    withBox(r, kParams + 4,
            [&](double l, double t, double rt, double b) { p.roundRect(l, t, rt, b, w, h); });
}

// The points where the curve ends and starts, then the box.
void arc(Player& p, Record& r, Function function) {
    const double ye = r.i16(kParams), xe = r.i16(kParams + 2), ys = r.i16(kParams + 4),
                 xs = r.i16(kParams + 6);
    const auto kind = function == META_ARC   ? Player::ArcKind::Arc
                      : function == META_PIE ? Player::ArcKind::Pie
                                             : Player::ArcKind::Chord;
    withBox(r, kParams + 8, [&](double l, double t, double rt, double b) {
        p.arc(kind, l, t, rt, b, xs, ys, xe, ye);
    });
}

// A polygon or a polyline: the count, then the points.
void poly(Player& p, Record& r, Function function) {
    const int n = r.i16(kParams);
    if (n < 0) return r.fail();
    auto pts = points(r, kParams + 2, static_cast<std::size_t>(n));
    if (r.bad()) return;
    if (function == META_POLYGON)
        p.polygon(pts);
    else
        p.polyline(pts);
}

// Each step below plays the records of its kind and tells whether the
// record was one of them.

// The window, the viewport and the mapping mode.
bool playMapping(Player& p, Record& r, Function function) {
    const GraphicsState& s = p.state();
    switch (function) {
        case META_SETMAPMODE:
            p.setMapMode(r.u16(kParams));
            break;
        case META_SETWINDOWORG:
            pair(p, r, &Player::setWindowOrg);
            break;
        case META_SETWINDOWEXT:
            pair(p, r, &Player::setWindowExt);
            break;
        case META_OFFSETWINDOWORG:
            p.setWindowOrg(s.winOrgX + r.i16(kParams + 2), s.winOrgY + r.i16(kParams));
            break;
        case META_SETVIEWPORTORG:
            pair(p, r, &Player::setViewportOrg);
            break;
        case META_SETVIEWPORTEXT:
            pair(p, r, &Player::setViewportExt);
            break;
        default:
            return false;
    }
    return true;
}

// Colours and modes of the drawing state, the current position, the clip
// and the saved states.
bool playState(Player& p, Record& r, Function function) {
    GraphicsState& s = p.state();
    switch (function) {
        case META_SAVEDC:
            p.saveState();
            break;
        case META_RESTOREDC:
            p.restoreState(r.i16(kParams));
            break;
        case META_SETBKMODE:
            s.backMode = backMode(r.u16(kParams));
            break;
        case META_SETBKCOLOR:
            s.backColour = colourRef(r.u32(kParams));
            break;
        case META_SETTEXTCOLOR:
            s.textColour = colourRef(r.u32(kParams));
            break;
        case META_SETTEXTALIGN:
            s.textAlign = r.u16(kParams);
            break;
        case META_MOVETO:
            pair(p, r, &Player::moveTo);
            break;
        case META_INTERSECTCLIPRECT:
            box(p, r, &Player::intersectClip);
            break;
        default:
            return false;
    }
    return true;
}

// Pens, brushes and fonts put in the lowest free slot, chosen and deleted;
// palettes, regions and pattern brushes hold their slots.
bool playObject(Player& p, Record& r, Function function) {
    switch (function) {
        case META_SELECTOBJECT:
            p.selectObject(r.u16(kParams));
            break;
        case META_DELETEOBJECT:
            p.deleteObject(r.u16(kParams));
            break;
        case META_CREATEPENINDIRECT: {
            const unsigned style = r.u16(kParams);
            const double width = r.i16(kParams + 2);
            const std::uint32_t colour = r.u32(kParams + 6);
            if (!r.bad()) p.addObject(logicalPen(style, width, colour));
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            const unsigned style = r.u16(kParams);
            const std::uint32_t colour = r.u32(kParams + 2);
            if (!r.bad()) p.addObject(logicalBrush(style, colour));
            break;
        }
        case META_CREATEFONTINDIRECT:
            createFont(p, r);
            break;
        case META_CREATEPALETTE:
        case META_CREATEREGION:
            p.addObject(Other{});
            break;
        case META_CREATEPATTERNBRUSH:
        case META_DIBCREATEPATTERNBRUSH:
            p.addObject(patternBrush());
            break;
        default:
            return false;
    }
    return true;
}

// Lines, shapes, text and bitmaps.
bool playDrawing(Player& p, Record& r, Function function, std::size_t offsetInFile) {
    switch (function) {
        case META_LINETO: {
            const double y = r.i16(kParams), x = r.i16(kParams + 2);
            if (!r.bad()) p.lineTo(x, y);
            break;
        }
        case META_POLYGON:
        case META_POLYLINE:
            poly(p, r, function);
            break;
        case META_POLYPOLYGON:
            polyPolygon(p, r);
            break;
        case META_RECTANGLE:
            box(p, r, &Player::rectangle);
            break;
        case META_ELLIPSE:
            box(p, r, &Player::ellipse);
            break;
        case META_ROUNDRECT:
            roundRect(p, r);
            break;
        case META_ARC:
        case META_PIE:
        case META_CHORD:
            arc(p, r, function);
            break;
        case META_TEXTOUT:
            textOut(p, r);
            break;
        case META_EXTTEXTOUT:
            extTextOut(p, r);
            break;
        case META_DIBBITBLT:
        case META_DIBSTRETCHBLT:
        case META_STRETCHDIB:
            dibBlt(p, r, offsetInFile, function);
            break;
        default:
            return false;
    }
    return true;
}

// One record; false ends the file (META_EOF). The records the picture can
// do without belong to no step.
bool playRecord(Player& p, Record& r, std::uint32_t type, std::size_t offsetInFile) {
    const auto function = static_cast<Function>(type);
    if (function == META_EOF) return false;
    if (playMapping(p, r, function) || playState(p, r, function) || playObject(p, r, function))
        return true;
    playDrawing(p, r, function, offsetInFile);
    return true;
}

// The length in 16-bit words (the 6-byte head included), then the function.
std::optional<RecordHead> readHead(Record& rest) {
    const std::uint64_t words = rest.u32(0);
    const std::uint16_t function = rest.u16(4);
    if (rest.bad() || words < 3) return std::nullopt;
    return RecordHead{function, words * 2};
}

}  // namespace

bool playWindowsRecords(Player& player, const std::uint8_t* records, std::size_t size,
                        std::size_t objectCount) {
    // Records that end without META_EOF: what is there is drawn.
    return walkRecords(player, records, size, objectCount, readHead, playRecord);
}

}  // namespace metafile
