/*
 * Paints the table view by choosing one picture per paint and sending it down the matching path;
 * every path that shows a page goes through drawRulers (rulers, then paper) and drawPage (the
 * page's elements through ZunaPage::draw). While paint() runs, m_paint and m_painting hold the
 * repaint rectangle, so paintClip narrows every element clip to it. frozenBands and twoPagePreview
 * change the view geometry's scroll, offset or scale to draw shifted or scaled copies, then put
 * them back, the preview through DrawState. The status methods turn the shown page index and the
 * selected element into status bar texts.
 */
#include "engine/paint/PagePainter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "engine/paint/DrawPass.h"
#include "engine/paint/DrawState.h"
#include "engine/paint/OffscreenSurface.h"
#include "engine/paint/PaintView.h"
#include "engine/paint/SheetPairing.h"
#include "platform/Cp1252.h"
#include "platform/SystemColours.h"

namespace paint {

using platform::Point;
using platform::Rect;

namespace {

// Rectangles that do not overlap give left > right or top > bottom; bars, bands and the preview
// fill call meets before using the result.
Rect intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Strict comparisons: rectangles that only share an edge do not meet.
bool meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Rect grown(const Rect& r) {
    return Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

// Ruler spacing: a tick every eighth of an inch (180 twips) or every 2 mm
// (114 twips); the label and long-tick periods in ticks, and the divisor
// that turns a tick count into the label.
struct RulerUnits {
    int step;
    int labelEvery;
    int longEvery;
    int labelDivisor;
};

RulerUnits rulerUnits(bool metric) {
    // Imperial: a tick every 180 twips, a label every 8 ticks (whole inches), a long tick every 4.
    // Metric: a tick every 114 twips, a label every 10 ticks shown as the tick count divided by 5,
    // a long tick every 5; tick 10 is labelled 2.
    return metric ? RulerUnits{114, 10, 5, 5} : RulerUnits{180, 8, 4, 8};
}

// The ruler marks from first to last (twips, inclusive) at the ruler's step
// whose device positions come near lo..hi: the first is found by halving, so
// a page far larger than the window costs only the marks that can show.
template <typename ToDevice, typename Mark>
void forEachMark(long long first, long long last, int step, ToDevice toDevice, int lo, int hi,
                 Mark mark) {
    constexpr int kReach = 64;  // a label reaches at most this far from its mark
    // A zero step or an empty range draws nothing, which also guards the division below.
    if (step <= 0 || last < first) return;
    // b is the index of the last mark; the halving finds the first mark whose device position is
    // not left of lo - kReach, which relies on toDevice growing with its argument.
    long long a = 0, b = (last - first) / step;
    while (a < b) {
        const long long m = a + (b - a) / 2;
        if (toDevice(static_cast<int>(first + m * step)) < lo - kReach)
            a = m + 1;
        else
            b = m;
    }
    // Walks forward from that mark and stops at the first one past hi + kReach, so a very long
    // page visits only the marks near the window.
    for (long long t = first + a * step; t <= last; t += step) {
        const int d = toDevice(static_cast<int>(t));
        if (d > hi + kReach) break;
        mark(static_cast<int>(t), d);
    }
}

// Fixed notation with the given decimals, e.g. 1.5 with 3 gives "1.500"; a failed conversion gives
// an empty string.
std::string fixed(double v, int decimals) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

PagePainter::PagePainter(PaintView& view, const PageList& document)
    : m_view(view), m_doc(document) {}

ZunaPage* PagePainter::pageAt(int pageOffset) const {
    if (m_doc.pages.empty()) return nullptr;
    // Computed in long and clamped into the list: with 3 pages, current page 2 and offset 1 the
    // index is cut back to 2, the last page.
    long index = static_cast<long>(m_view.currentPage) + pageOffset;
    if (index < 0) index = 0;
    if (index >= static_cast<long>(m_doc.pages.size()))
        index = static_cast<long>(m_doc.pages.size()) - 1;
    return m_doc.pages[static_cast<size_t>(index)];
}

// The order decides: an empty document wins, then freezing (which print preview overrides), then
// the two-page preview, and only then the off-screen picture, which also needs NoFlicker.
PagePainter::Picture PagePainter::picture(bool offscreen) const {
    if (m_doc.pages.empty()) return Picture::NoTable;
    const bool preview = m_view.settings.printPreview;
    if (m_view.frozen && !preview) return Picture::FrozenBands;
    if (m_doc.twoTablesPerPage && preview) return Picture::TwoPagePreview;
    if (m_view.settings.noFlicker && offscreen) return Picture::OffScreen;
    return Picture::Direct;
}

Rect PagePainter::paintClip(const Rect& clip) const {
    // Outside a paint the given clip is used as it is; during one it is first narrowed to the
    // repaint rectangle.
    return grown(m_painting ? intersect(clip, m_paint) : clip);
}

void PagePainter::noTable(platform::DeviceContext& dc, const Rect& client) {
    // The opaque flag fills the whole client rectangle with the background colour, so whatever was
    // drawn there before is cleared.
    dc.extTextOut(Point{(client.left + client.right) / 2, (client.top + client.bottom) / 2},
                  platform::ETO_CLIPPED | platform::ETO_OPAQUE, &client, kNoTable);
}

void PagePainter::paint(platform::DeviceContext& dc, const Rect& client) {
    paint(dc, client, client, nullptr);
}

void PagePainter::paint(platform::DeviceContext& dc, const Rect& client, const Rect& paintRect,
                        OffscreenSurface* offscreen) {
    // Set for the whole paint so that paintClip, on every path below, narrows element clips to
    // paintRect; cleared again at the end.
    m_paint = paintRect;
    m_painting = true;
    // The saved context state undoes the font and text colour chosen below once the paint ends.
    const int saved = dc.save();
    const Picture which = picture(offscreen != nullptr);
    if (which == Picture::NoTable) {
        noTable(dc, client);
    } else {
        // The pass stays open for the whole switch; its base font is selected here and its tools
        // are used by the rulers and element painters.
        PassScope scope(m_view);
        dc.selectFont(scope.pass().baseFont);
        dc.setTextColour(platform::rgb(0, 0, 0));
        switch (which) {
            case Picture::FrozenBands:
                frozenBands(dc, client);
                break;
            case Picture::TwoPagePreview:
                twoPagePreview(dc, client);
                break;
            case Picture::OffScreen: {
                // offscreen is not null here, because picture() only chooses OffScreen when a
                // surface was given; the memory context is separate and needs its own font and
                // colour.
                platform::DeviceContext& memory = offscreen->begin(client);
                const int memorySaved = memory.save();
                memory.selectFont(scope.pass().baseFont);
                memory.setTextColour(platform::rgb(0, 0, 0));
                plainPage(memory, client);
                // The memory context is restored before finish copies the picture to the window
                // and lets it go.
                memory.restore(memorySaved);
                offscreen->finish(client);
                break;
            }
            default:
                plainPage(dc, client);
                break;
        }
    }
    dc.restore(saved);
    m_painting = false;
}

void PagePainter::plainPage(platform::DeviceContext& dc, const Rect& client) {
    // Rulers and paper first, then the elements over them, both clipped only to the client.
    drawRulers(dc, client, client, m_doc.paper, m_doc.content);
    drawPage(dc, client, client, m_doc.paper, m_doc.content, 0, nullptr);
}

void PagePainter::frozenBands(platform::DeviceContext& dc, const Rect& client) {
    ViewGeometry& g = m_view.geometry;
    // The view's own scroll is kept to be restored at the end; X and Y below are where the freeze
    // lines fall with the frozen scroll positions in force.
    const int keptX = g.scrollX, keptY = g.scrollY;
    const int frozenX = m_view.frozenScrollX, frozenY = m_view.frozenScrollY;
    g.scrollX = frozenX;
    g.scrollY = frozenY;
    const int X = g.toDeviceX(m_view.freezeX);
    const int Y = g.toDeviceY(m_view.freezeY);
    // Each bar and band is drawn only where it meets the repaint rectangle grown by one pixel.
    const Rect box = grown(m_paint);
    const platform::Brush black{platform::BrushStyle::Solid, platform::rgb(0, 0, 0)};
    auto bar = [&](const Rect& b) {
        if (meets(b, box)) dc.fillRect(intersect(b, box), black);
    };
    // A band is drawn with its own pair of scroll positions, clipped to
    // itself, so the headings in it stand still while the rest scrolls.
    auto band = [&](const Rect& b, int scrollX, int scrollY) {
        if (!meets(b, box)) return;
        const Rect r = intersect(b, box);
        g.scrollX = scrollX;
        g.scrollY = scrollY;
        const int saved = dc.save();
        dc.setClip(b);
        drawRulers(dc, client, r, m_doc.paper, m_doc.content);
        drawPage(dc, client, r, m_doc.paper, m_doc.content, 0, nullptr);
        dc.restore(saved);
    };
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    // With freezeY zero only columns are frozen: the left band keeps the frozen horizontal scroll,
    // the right band scrolls both ways. Otherwise four quadrants: top-left stands still, top-right
    // scrolls only horizontally, bottom-left only vertically, bottom-right both ways.
    if (m_view.freezeY == 0) {
        // Each bar is two pixels wide, from X - 1 to X + 1, and the bands stop on either side of
        // it.
        bar({X - 1, T, X + 1, B});
        band({L, T, X - 1, B}, frozenX, keptY);
        band({X + 1, T, R, B}, keptX, keptY);
    } else {
        bar({X - 1, T, X + 1, B});
        bar({L, Y - 1, R, Y + 1});
        band({L, T, X - 1, Y - 1}, frozenX, frozenY);
        band({X + 1, T, R, Y - 1}, keptX, frozenY);
        band({L, Y + 1, X - 1, B}, frozenX, keptY);
        band({X + 1, Y + 1, R, B}, keptX, keptY);
    }
    // The bands changed the view's scroll, so it is put back here.
    g.scrollX = keptX;
    g.scrollY = keptY;
}

void PagePainter::twoPagePreview(platform::DeviceContext& dc, const Rect& client) {
    using Wide = std::int64_t;
    const Rect& P = m_doc.paper;
    const Rect& C = m_doc.content;
    const Wide cw = C.right - C.left, ch = C.bottom - C.top;
    // The sheet is the page turned a quarter, its content likewise.
    Rect S{P.left, P.top, P.left + (P.bottom - P.top), P.top + (P.right - P.left)};
    const Rect D{C.top, C.left, static_cast<int>(C.top + ch), static_cast<int>(C.left + cw)};
    // The pages on this sheet are the pair the print job puts on it.
    const SheetPairing pairing{static_cast<int>(m_doc.pages.size()), m_doc.hasAttachments};
    // The shown index is clamped into the list before its sheet is looked up; half is the offset
    // from the current page to the sheet's first page, 0 or negative, and is passed to drawPage as
    // its page offset.
    const int shown = std::clamp(m_view.currentPage, 0, static_cast<int>(m_doc.pages.size()) - 1);
    const int sheet = pairing.sheetOfPage(shown);
    const int first = pairing.firstPageOfSheet(sheet);
    const int second = pairing.secondPageOfSheet(sheet);
    const int half = first - m_view.currentPage;

    drawRulers(dc, client, client, S, D);

    ViewGeometry& g = m_view.geometry;
    DrawState state(g, 0);
    // ox and oy are the offsets DrawState saved before any change; mx and my are the distances
    // from the sheet's edges to the turned content.
    const Wide ox = state.saved().offsetX, oy = state.saved().offsetY;
    const Wide mx = D.left - S.left, my = D.top - S.top;
    const Wide A = ox + mx, B = oy + my;
    // A content of no size, or margins that leave no room, shows the sheet
    // alone: every factor below divides by these.
    const Wide across = cw > ch ? my + 2 * ch : mx + 2 * cw;
    // Returns after the rulers alone when the content has no size or the factors below would
    // divide by zero.
    if (cw <= 0 || ch <= 0 || across <= 0) {
        state.restore();
        return;
    }
    Wide f1, f2, f, offX, offY;
    if (cw > ch) {
        // Factors are in thousandths, rounded by adding 500. Example: cw 10000, ch 6000, my 1000
        // gives across 13000, f1 769 and f2 600, so f is 600 (60%) and no centring shift is added.
        f1 = (cw * 1000 + 500) / across;
        f2 = (ch * 1000 + 500) / cw;
        f = std::min(f1, f2);
        // A factor that rounds to zero would divide by zero in the offsets, so the sheet is left
        // with its rulers only.
        if (f <= 0) return state.restore();
        offX = (A * 1000 + 500) / f - A - my + mx + ox;
        // When f1 is the smaller factor, half the leftover between the scaled other extent and cw
        // is added, centring the pair.
        if (f1 < f2) offX += ((ch * 1000 + 500) / f - cw) / 2;
        offY = (B * 1000 + 500) / f - B - mx + my + oy;
    } else {
        f1 = (ch * 1000 + 500) / across;
        f2 = (cw * 1000 + 500) / ch;
        f = std::min(f1, f2);
        if (f <= 0) return state.restore();
        offY = (B * 1000 + 500) / f - B - mx + my + oy;
        if (f1 < f2) offY += ((cw * 1000 + 500) / f - ch) / 2;
        offX = (A * 1000 + 500) / f - A - my + mx + ox;
    }
    auto narrow = [](Wide v) {
        // Values are clamped to half the int range before narrowing, so an extreme factor gives a
        // large but representable int.
        return static_cast<int>(std::clamp<Wide>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    g.offsetX = narrow(offX);
    g.offsetY = narrow(offY);
    // scale is multiplied by f/1000, e.g. 100 at f 600 gives 60; S is divided by the same factor,
    // so 15840 becomes 26400 and the paper keeps its unscaled device size while the contents
    // shrink.
    g.scale = narrow((Wide(g.scale) * f + 500) / 1000);
    S = Rect{narrow(Wide(S.left) * 1000 / f), narrow(Wide(S.top) * 1000 / f),
             narrow(Wide(S.right) * 1000 / f), narrow(Wide(S.bottom) * 1000 / f)};

    // The first page of the sheet; if the current page is the second of its pair, half is -1.
    drawPage(dc, client, client, S, D, half, nullptr);
    if (cw > ch)
        g.offsetY = narrow(Wide(g.offsetY) + (f1 < f2 ? my + ch : (cw * 1000 + 500) / f - ch));
    else
        g.offsetX = narrow(Wide(g.offsetX) + (f1 < f2 ? mx + cw : (ch * 1000 + 500) / f - cw));
    // A negative second means the sheet holds no second page, so only one page is drawn.
    if (second >= 0) drawPage(dc, client, client, S, D, second - m_view.currentPage, nullptr);
    state.restore();
}

void PagePainter::drawRulers(platform::DeviceContext& dc, const Rect& client, const Rect& clip,
                             const Rect& pageRect, const Rect& contentRect) {
    const int saved = dc.save();
    ZunaPage* page = pageAt(0);
    // Without a page even the rulers are skipped and "No Table Loaded" fills the client.
    if (!page) {
        noTable(dc, client);
        dc.restore(saved);
        return;
    }
    PassScope scope(m_view);  // the rulers draw with the pass's pens
    const platform::Pen previous = dc.selectPen({platform::PenStyle::Solid, 1, kRulerColour});
    topRuler(dc, client, pageRect);
    leftRuler(dc, client, pageRect);
    // The previous pen is put back after both rulers and before the paper is drawn.
    dc.selectPen(previous);
    const ViewGeometry& g = m_view.geometry;
    // The paper is clipped to the area right of and below the rulers, and to clip, so it never
    // paints over them.
    const Rect inside = intersect(
        Rect{client.left + g.rulerWidth, client.top + g.rulerHeight, client.right, client.bottom},
        clip);
    dc.setClip(inside);
    drawPaper(page, dc, client, paintClip(inside), pageRect, contentRect);
    dc.restore(saved);
}

void PagePainter::topRuler(platform::DeviceContext& dc, const Rect& client, const Rect& pageRect) {
    const DrawTools& tools = m_view.pass->tools;
    const ViewGeometry& g = m_view.geometry;
    const int L = client.left, T = client.top, Rt = client.right;
    const int rw = g.rulerWidth, rh = g.rulerHeight;
    const platform::Pen rulerPen{platform::PenStyle::Solid, 1, kRulerColour};
    const platform::Brush face{platform::BrushStyle::Solid,
                               platform::systemColour(platform::SystemColour::ButtonFace)};
    // The band's raised edges and its bottom line.
    dc.selectPen(tools.highlightPen);
    dc.line({L, T}, {Rt, T});
    dc.line({L, T}, {L, T + rh});
    dc.selectPen(tools.shadowPen);
    dc.line({L + rw - 1, T + rh - 2}, {Rt, T + rh - 2});
    dc.selectPen(rulerPen);
    dc.line({L + rw, T + rh - 1}, {Rt, T + rh - 1});
    dc.fillRect({L + 1, T + 1, Rt, T + rh - 2}, face);
    // The square in the corner where the rulers meet.
    dc.selectPen(tools.shadowPen);
    dc.line({L + 3, T + 3}, {L + 3, T + rh - 3});
    dc.line({L + 3, T + 3}, {L + rw - 3, T + 3});
    dc.selectPen(tools.highlightPen);
    dc.line({L + 3, T + rh - 3}, {L + rw - 2, T + rh - 3});
    dc.line({L + rw - 3, T + 3}, {L + rw - 3, T + rh - 2});

    dc.selectPen(rulerPen);
    dc.setTextColour(kRulerColour);
    dc.setBackColour(platform::systemColour(platform::SystemColour::ButtonFace));
    const RulerUnits u = rulerUnits(m_view.settings.useMetric);
    // Tm is the vertical middle of the band, where labels are centred and ticks hang.
    const int Tm = T + 1 + rh / 2;
    auto toDevice = [&g](int t) { return g.toDeviceX(t); };
    forEachMark(pageRect.left, pageRect.right, u.step, toDevice, L, Rt, [&](int t, int x) {
        // i counts ticks from twip 0, so labels count from the paper's origin: imperial t 2880
        // gives i 16 and label 2.
        const int i = t / u.step;
        if (i % u.labelEvery == 0) {
            const std::string label = std::to_string(i / u.labelDivisor);
            const platform::Size s = dc.textExtent(label);
            Rect box{x - s.cx / 2, Tm - s.cy / 2 - 1, x + s.cx / 2 + 2, Tm + s.cy / 2 + 1};
            // A label entirely left of the corner square is skipped; one partly there is cut at
            // the ruler's start, while its text keeps its place.
            if (box.right < L + rw) return;
            box.left = std::max(box.left, L + rw);
            dc.extTextOut({x - s.cx / 2, box.top}, platform::ETO_CLIPPED | platform::ETO_OPAQUE,
                          &box, label);
        } else if (x >= L + rw && x <= Rt) {
            if (i % u.longEvery == 0)
                dc.line({x, Tm - 4}, {x, Tm + 2});
            else
                dc.line({x, Tm - 2}, {x, Tm});
        }
    });
}

void PagePainter::leftRuler(platform::DeviceContext& dc, const Rect& client, const Rect& pageRect) {
    const DrawTools& tools = m_view.pass->tools;
    const ViewGeometry& g = m_view.geometry;
    const int L = client.left, T = client.top, B = client.bottom;
    const int rw = g.rulerWidth, rh = g.rulerHeight;
    const platform::Pen rulerPen{platform::PenStyle::Solid, 1, kRulerColour};
    const platform::Brush face{platform::BrushStyle::Solid,
                               platform::systemColour(platform::SystemColour::ButtonFace)};
    // The same raised band down the left edge, starting below the top ruler.
    dc.selectPen(tools.highlightPen);
    dc.line({L, T + rh}, {L, B});
    dc.selectPen(tools.shadowPen);
    dc.line({L + rw - 2, T + rh - 2}, {L + rw - 2, B});
    dc.selectPen(rulerPen);
    dc.line({L + rw - 1, T + rh - 1}, {L + rw - 1, B});
    dc.fillRect({L + 1, T + rh - 2, L + rw - 2, B}, face);

    const RulerUnits u = rulerUnits(m_view.settings.useMetric);
    const int Lm = L + 1 + rw / 2;
    auto toDevice = [&g](int t) { return g.toDeviceY(t); };
    forEachMark(pageRect.top, pageRect.bottom, u.step, toDevice, T, B, [&](int t, int y) {
        const int i = t / u.step;
        if (i % u.labelEvery == 0) {
            const std::string label = std::to_string(i / u.labelDivisor);
            const platform::Size s = dc.textExtent(label);
            // The box is cut to start below the top ruler, and a label left with no height is
            // skipped; the text still starts at its uncut top, so it is clipped rather than moved.
            Rect box{Lm - s.cx / 2, y - s.cy / 2 + 1, Lm + s.cx / 2 + 1, y + s.cy / 2 + 2};
            const int top = box.top;
            box.top = std::max(box.top, T + rh);
            if (box.bottom - box.top <= 0) return;
            dc.extTextOut({box.left, top}, platform::ETO_CLIPPED | platform::ETO_OPAQUE, &box,
                          label);
        } else if (y > T + rh - 2 && y < B) {
            if (i % u.longEvery == 0)
                dc.line({Lm - 3, y}, {Lm + 3, y});
            else
                dc.line({Lm - 1, y}, {Lm + 1, y});
        }
    });
}

void PagePainter::drawPage(platform::DeviceContext& dc, const Rect& client, const Rect& clip,
                           const Rect& pageRect, const Rect& contentRect, int pageOffset,
                           const PrintInfo* info) {
    ZunaPage* page = pageAt(pageOffset);
    // With no page, "No Table Loaded" is drawn without saving or clipping the context.
    if (!page) {
        noTable(dc, client);
        return;
    }
    const ViewGeometry& g = m_view.geometry;
    // The elements are clipped to the area inside the rulers, cut to clip; the element clip itself
    // is narrowed further by paintClip.
    Rect area = intersect(
        Rect{client.left + g.rulerWidth, client.top + g.rulerHeight, client.right, client.bottom},
        clip);
    int saved = dc.save();
    dc.setClip(area);
    page->draw(&m_view, area, dc, dc, paintClip(clip), 0, -1, -1, pageRect, contentRect, info, 0,
               0);
    dc.restore(saved);
}

void PagePainter::drawPaper(ZunaPage* page, platform::DeviceContext& dc, const Rect& client,
                            const Rect& clip, const Rect& pageRect, const Rect& contentRect) {
    // Nothing is drawn for no page, or for a page whose rect is empty.
    if (!page || page->rect.empty()) return;
    const ViewGeometry& g = m_view.geometry;
    PassScope scope(m_view);
    const DrawTools& tools = scope.pass().tools;
    const bool preview = m_view.settings.printPreview;
    const Rect paper{g.toDeviceX(pageRect.left), g.toDeviceY(pageRect.top),
                     g.toDeviceX(pageRect.right), g.toDeviceY(pageRect.bottom)};
    // In print preview the workspace colour fills four bands around the paper (above, left, right,
    // below) out to the client's edges, each only where it meets clip.
    if (preview) {
        const platform::Brush work{platform::BrushStyle::Solid,
                                   platform::systemColour(platform::SystemColour::AppWorkspace)};
        const int xr = std::max(client.right, g.toDeviceX(g.offsetX + pageRect.right));
        const int yb = std::max(client.bottom, g.toDeviceY(g.offsetY + pageRect.bottom));
        const int xl = std::max(g.rulerWidth, g.toDeviceX(pageRect.left - g.offsetX));
        const int yt = std::max(g.rulerHeight, g.toDeviceY(pageRect.top - g.offsetY));
        const Rect bands[] = {{xl, yt, xr, paper.top},
                              {xl, paper.top, paper.left, paper.bottom},
                              {paper.right, paper.top, xr, paper.bottom},
                              {xl, paper.bottom, xr, yb}};
        for (const Rect& b : bands)
            if (meets(b, clip)) dc.fillRect(intersect(b, clip), work);
    }
    // The paper is skipped when outside the clip or when skipPaper is set; the preview bands above
    // are drawn either way.
    if (!meets(paper, clip) || m_view.skipPaper) return;
    int saved = dc.save();
    dc.selectBrush(tools.windowBrush);
    dc.selectPen(tools.blackPen);
    dc.rectangle(paper);
    dc.setBackColour(platform::systemColour(platform::SystemColour::Window));
    // Dotted lines along the content's four edges, each running across the whole paper.
    if (preview) {
        dc.selectPen(tools.dotPen);
        const int top = g.toDeviceY(pageRect.top), bottom = g.toDeviceY(pageRect.bottom - 1);
        const int left = g.toDeviceX(pageRect.left), right = g.toDeviceX(pageRect.right - 1);
        for (int x : {g.toDeviceX(contentRect.left), g.toDeviceX(contentRect.right)})
            dc.line({x, top}, {x, bottom});
        for (int y : {g.toDeviceY(contentRect.top), g.toDeviceY(contentRect.bottom)})
            dc.line({left, y}, {right, y});
    }
    const DocumentProperties& doc = m_view.properties();
    if (doc.logoBorderOn) {
        dc.selectPen(tools.dotPen);
        // The logo border line lies logoBorder twips above the content's bottom edge.
        const int y = g.toDeviceY(contentRect.bottom - doc.logoBorder);
        dc.line({g.toDeviceX(contentRect.left), y}, {g.toDeviceX(contentRect.right - 1), y});
    }
    dc.restore(saved);
}

std::string PagePainter::pageStatus() const {
    const int p = m_view.currentPage;
    const int n = m_doc.tablePages;
    auto pages = [](int total) {
        return " of " + std::to_string(total) + (total == 1 ? " page" : " pages");
    };
    auto number = [](int v) { return std::to_string(v); };
    if (!m_doc.twoTablesPerPage) {
        // Without the Attachments page index 0 is Page 1; with it index 0 reads "Page -" and index
        // 3 reads "Page 3".
        if (!m_doc.hasAttachments) return "Page " + number(p + 1) + pages(n);
        if (p > 0) return "Page " + number(p) + pages(n);
        return "Page -" + pages(n);
    }
    if (!m_doc.hasAttachments)
        return "Page " + number(p / 2 + 1) + " (" + number(p % 2 + 1) + "/2)" + pages((n + 1) / 2);
    const int total = (n + 1) / 2 + 1;
    if ((p + 1) / 2 == 0) return "Page -" + pages(total);
    // With the Attachments page on a sheet of its own, n 5 gives 4 sheets in all; index 0 reads
    // "Page -", index 1 "Page 1 (1/2)" and index 2 "Page 1 (2/2)".
    return "Page " + number((p + 1) / 2) + " (" + number((p - 1) % 2 + 1) + "/2)" + pages(total);
}

StatusTexts PagePainter::status(bool closing) const {
    StatusTexts out;
    out.page = pageStatus();
    // When closing, only the page text is filled and the message stays empty.
    if (closing) return out;
    out.message = out.page;
    auto* element = const_cast<ZunaList*>(m_view.selected);
    // With no selection, or a selected element of zero width, the message is the page text alone.
    if (!element || element->rect.width() == 0) return out;
    // Inches to three places, or millimetres to one.
    const bool metric = m_view.settings.useMetric;
    // Twips per unit: 1440 to the inch, 57 to the millimetre; a left edge of 2160 shows as 1.500,
    // or 37.9 in metric.
    const double unit = metric ? 57.0 : 1440.0;
    const int places = metric ? 1 : 3;
    const ZunaRect& r = element->rect;
    auto v = [&](int twips) { return fixed(twips / unit, places); };
    out.message +=
        "  -  (" + v(r.left) + "," + v(r.top) + ") " + v(r.width()) + "*" + v(r.height());
    const char* text = element->text(&m_view);
    if (text && *text) {
        // A long text is cut to what the status bar can usefully show; a
        // file's name is shown as file names are.
        constexpr size_t kShown = 180;
        const bool namesFile = element->type == ZI_PICTURE || element->type == ZI_ATTACHMENT_FILE;
        const std::string t = namesFile ? platform::fileNameShown(text) : std::string(text);
        out.message += "  -  ";
        // The text is cut to its first 180 bytes.
        out.message += std::string_view(t).substr(0, kShown);
    }
    return out;
}

}  // namespace paint
