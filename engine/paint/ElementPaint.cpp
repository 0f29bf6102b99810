// Painting, hit testing and repaint areas of the elements, written against the
// device-context interface so that what is drawn where can be checked without
// a window. The base element draws nothing and is never hit; the page draws its
// items, the grid its cells row by row from the last column to the first (a
// text runs over the cells to its right, which are drawn already), and a cell
// goes through the CellPainter. The grid and its cells say which screen areas
// a selection covers.

#include <cstdint>

#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "engine/paint/CellPainter.h"
#include "engine/paint/DrawPass.h"
#include "engine/paint/DrawState.h"
#include "engine/paint/PaintView.h"

int ZunaList::draw(ElementView*, const ZunaRect&, platform::DeviceContext&,
                   platform::DeviceContext&, const ZunaRect&, int, int, int, const ZunaRect&,
                   const ZunaRect&, const PrintInfo*, std::uint32_t, int) {
    return 0;
}

int ZunaPage::draw(ElementView* view, const ZunaRect&, platform::DeviceContext& dc,
                   platform::DeviceContext& measureDc, const ZunaRect& clip, int mode, int, int,
                   const ZunaRect& pageRect, const ZunaRect& contentRect,
                   const PrintInfo* printInfo, std::uint32_t, int) {
    auto* pv = dynamic_cast<PaintView*>(view);
    if (!pv || rect.empty()) return 0;
    paint::PassScope scope(*pv);
    std::unique_ptr<paint::DrawState> printState = pv->setPrintScale(mode, printInfo);
    const paint::ViewGeometry& g = pv->geometry;
    const ZunaRect device{g.toDeviceX(pageRect.left), g.toDeviceY(pageRect.top),
                          g.toDeviceX(pageRect.right), g.toDeviceY(pageRect.bottom)};
    // A tenth of the content width, converted without scroll or pixel shifts.
    const int contentWidth = g.lengthToDeviceX(contentRect.right + g.offsetX) -
                             g.lengthToDeviceX(contentRect.left + g.offsetX);
    scope.pass().text.indentUnit = contentWidth / 10;
    const bool meets = device.left < clip.right && clip.left < device.right &&
                       device.top < clip.bottom && clip.top < device.bottom;
    if (meets) {
        dc.setBackMode(platform::BackMode::Transparent);
        for (ZunaList* e = items(); e; e = e->next()) {
            if (e->draw(view, rect, dc, measureDc, clip, mode, -1, -1, pageRect, contentRect,
                        printInfo, 0, 0))
                break;
        }
        dc.setBackMode(platform::BackMode::Opaque);
    }
    pv->skipPaper = false;
    if (printState) printState->restore();
    return 0;
}

int ZunaCellArray::draw(ElementView* view, const ZunaRect& parentRect, platform::DeviceContext& dc,
                        platform::DeviceContext& measureDc, const ZunaRect& clip, int mode, int,
                        int, const ZunaRect& pageRect, const ZunaRect& contentRect,
                        const PrintInfo* printInfo, std::uint32_t, int) {
    auto* pv = dynamic_cast<PaintView*>(view);
    if (!pv) return 0;
    paint::PassScope scope(*pv);
    paint::RowState& rs = scope.pass().row;
    rs.shading = {};
    if (m_rows <= 0 || m_columns <= 0) return 0;
    const DocumentProperties& doc = pv->properties();
    const ZunaRect own{rect.left + parentRect.left, rect.top + parentRect.top,
                       rect.right + parentRect.left, rect.bottom + parentRect.top};
    for (std::int32_t r = 0; r < m_rows; ++r) {
        ZunaCell* first = m_cells[r][0];
        const std::uint32_t k = toBits(first->rowClass());
        rs.shadingCarried =
            rs.shading.nextRow(first->rowClass(), first->flags(), doc.shadeFollowAbsolute != 0);
        for (std::int32_t c = m_columns - 1; c >= 0; --c) {
            rs.lastColumn = c == m_columns - 1;
            m_cells[r][c]->draw(view, own, dc, measureDc, clip, mode, r, c, pageRect, contentRect,
                                printInfo, k, m_rows);
        }
        rs.lastColumn = false;
        rs.shadingCarried = false;
    }
    return 0;
}

int ZunaCell::draw(ElementView* view, const ZunaRect& parentRect, platform::DeviceContext& dc,
                   platform::DeviceContext& measureDc, const ZunaRect& clip, int mode, int row,
                   int column, const ZunaRect&, const ZunaRect&, const PrintInfo*,
                   std::uint32_t rowKind, int rows) {
    auto* pv = dynamic_cast<PaintView*>(view);
    if (!pv) return 0;
    paint::PassScope scope(*pv);
    paint::CellCall call{parentRect, clip, mode, row, column, rowClassFrom(rowKind), rows};
    paint::CellPainter(*pv, scope.pass(), *this, dc, measureDc, call).run();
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
    // Unites the device rectangles of the selected cells into out; true when
    // every one of them has a background.
    platform::Point origin{rect.left, rect.top};
    int allBackground = 1;
    forSelected(view, [&](ZunaCell* c) {
        ZunaRect r;
        c->deviceRect(view, r, &origin);
        out.unite(r);
        if (c->format().backColour.rgb() == -1) allBackground = 0;
        // A stub text running over the next cells shows up to the first cell
        // it does not cover.
        if (c->column == 0 && c->hasFlag(ElementFlag::LongLeftStub)) {
            for (std::int32_t k = 1; k < m_columns; ++k) {
                ZunaCell* right = m_cells[c->row][k];
                if (right->hasFlag(ElementFlag::LongLeftSpan)) continue;
                right->deviceRect(view, r, &origin);
                out.unite(r);
                break;
            }
        }
    });
    return allBackground;
}
