// Painting, hit testing and repaint areas of the elements, written against the
// device-context interface so that what is drawn where can be checked without
// a window. The base element draws nothing and is never hit; the grid and its
// cells say which screen areas a selection covers.

#include <algorithm>
#include <cstdint>

#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaList.h"

int ZunaList::draw(ElementView*, const ZunaRect&, platform::DeviceContext&,
                   platform::DeviceContext&, const ZunaRect&, int, int, int, const ZunaRect&,
                   const ZunaRect&, const PrintInfo*, std::uint32_t, int) {
    return 0;
}

int ZunaList::hitTest(ElementView*, const platform::Point*, const platform::Point*, ZunaList**) {
    return 0;
}

void ZunaList::invalidate(ElementView*, const platform::Point*) {}

std::int32_t ZunaList::validate(ElementView*, const platform::Point*) {
    return 0;
}

int ZunaList::selectedRect(ElementView*, ZunaRect&) {
    return 0;
}

std::int32_t ZunaCell::validate(ElementView* view, const platform::Point* origin) {
    std::int32_t back = format().backColour.rgb();
    if (!view) return back;
    ZunaRect r;
    deviceRect(view, r, origin);
    std::int64_t m =
        ((static_cast<std::int64_t>(view->zoom()) * 80 + 500) / 100) * view->unitsFactor() / 10000;
    auto margin = static_cast<int>(m);
    r.left -= margin;
    r.top -= margin;
    r.right += margin;
    r.bottom += margin;
    view->validateRect(r);
    view->setCellHasBackground(back != -1);
    return back;
}

int ZunaCellArray::selectedRect(ElementView* view, ZunaRect& out) {
    // Unites the device rectangles of the selected cells into out (an empty
    // rectangle adds nothing); true when every one of them has a background.
    auto unite = [&out](const ZunaRect& r) {
        if (r.empty()) return;
        if (out.empty()) {
            out = r;
            return;
        }
        out.left = std::min(out.left, r.left);
        out.top = std::min(out.top, r.top);
        out.right = std::max(out.right, r.right);
        out.bottom = std::max(out.bottom, r.bottom);
    };
    platform::Point origin{rect.left, rect.top};
    int allBackground = 1;
    forSelected(view, [&](ZunaCell* c) {
        ZunaRect r;
        c->deviceRect(view, r, &origin);
        unite(r);
        if (c->format().backColour.rgb() == -1) allBackground = 0;
        // A stub text running over the next cells shows up to the first cell
        // it does not cover.
        if (c->column == 0 && c->hasFlag(ElementFlag::LongLeftStub)) {
            for (std::int32_t k = 1; k < m_columns; ++k) {
                ZunaCell* right = m_cells[c->row][k];
                if (right->hasFlag(ElementFlag::LongLeftSpan)) continue;
                right->deviceRect(view, r, &origin);
                unite(r);
                break;
            }
        }
    });
    return allBackground;
}
