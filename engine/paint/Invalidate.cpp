// Which parts of the window a change of an element repaints (invalidate) or
// leaves as they are (validate). A cell repaints its own rectangle; a grid
// the cells of the view's selected range, with the stub texts that run over
// their neighbours; a page the whole client area. Whether the next paint may
// leave the paper out travels through the view: it stays only while every
// repainted cell has a background of its own to cover the paper.

#include "engine/paint/Invalidate.h"

#include <algorithm>

#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "platform/Cp1252.h"

namespace paint {

int repaintMargin(ElementView& view) {
    const std::int64_t m =
        ((static_cast<std::int64_t>(view.zoom()) * 80 + 500) / 100) * view.unitsFactor() / 10000;
    return static_cast<int>(m);
}

int syncTemplatePicture(ZunaPage* firstPage, const ZunaList& picture) {
    int moved = 0;
    const char* path = picture.textOrEmpty();
    const std::int32_t placement = picture.format().justification;
    for (ZunaList* p = firstPage; p; p = p->next()) {
        auto* page = dynamic_cast<ZunaPage*>(p);
        if (!page) continue;
        for (ZunaList* other = page->pictures(); other; other = other->link()) {
            if (other == &picture || other->type != ZI_PICTURE) continue;
            if (other->format().justification != placement) continue;
            if (!platform::equalsNoCase(other->textOrEmpty(), path)) continue;
            other->rect = picture.rect;
            ++moved;
        }
    }
    return moved;
}

}  // namespace paint

namespace {

platform::Rect normalised(platform::Rect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

platform::Rect widened(platform::Rect r, int by) {
    return platform::Rect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

}  // namespace

void ZunaCell::invalidate(ElementView* view, const platform::Point* origin) {
    if (!view) return;
    ZunaRect r;
    deviceRect(view, r, origin);
    view->invalidateRect(widened(normalised(r), paint::repaintMargin(*view)), true);
    view->setPaperSkipped(false);
    if (type == ZI_PICTURE && hasFlag(ElementFlag::PictureOnAllPages))
        paint::syncTemplatePicture(view->firstPage(), *this);
}

void ZunaCellArray::invalidate(ElementView* view, const platform::Point*) {
    if (!view) return;
    ZunaRect r;
    const bool covered = selectedRect(view, r) != 0;
    view->setPaperSkipped(view->paperSkipped() && covered);
    const GridSelection s = view->cellSelection();
    const platform::Point origin{rect.left, rect.top};
    if (columns() >= 2) {
        const int last = std::min(s.lastRow, rows() - 1);
        for (int row = std::max(0, s.firstRow); row <= last; ++row) {
            if (!cell(row, 0)->hasFlag(ElementFlag::LongLeftStub)) continue;
            for (int c = 1; c < columns(); ++c) {
                ZunaCell* right = cell(row, c);
                if (right->hasFlag(ElementFlag::LongLeftSpan)) continue;
                ZunaRect cr;
                right->deviceRect(view, cr, &origin);
                r.unite(cr);
                break;
            }
        }
    }
    view->invalidateRect(widened(r, paint::repaintMargin(*view)), true);
}

std::int32_t ZunaCellArray::validate(ElementView* view, const platform::Point*) {
    if (!view) return -1;
    ZunaRect r;
    const bool covered = selectedRect(view, r) != 0;
    view->setPaperSkipped(view->paperSkipped() && covered);
    view->validateRect(r);
    return -1;
}

// The page repaints the whole client area: in effect what its paper size,
// taken as pixels, always covers.
void ZunaPage::invalidate(ElementView* view, const platform::Point*) {
    if (view) view->invalidateRect(view->hit.client, true);
}

std::int32_t ZunaPage::validate(ElementView* view, const platform::Point*) {
    if (view) view->validateRect(view->hit.client);
    return -1;
}
