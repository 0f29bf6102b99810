#include "engine/paint/PagePainter.h"

#include <algorithm>
#include <string>

#include "engine/paint/DrawPass.h"
#include "engine/paint/PaintView.h"
#include "platform/SystemColours.h"

namespace paint {

using platform::Rect;

namespace {

Rect intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Rect grown(const Rect& r) {
    return Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

}  // namespace

PagePainter::PagePainter(PaintView& view, const PageList& document)
    : m_view(view), m_doc(document) {}

ZunaPage* PagePainter::pageAt(int pageOffset) const {
    if (m_doc.pages.empty()) return nullptr;
    long index = static_cast<long>(m_view.currentPage) + pageOffset;
    if (index < 0) index = 0;
    if (index >= static_cast<long>(m_doc.pages.size())) index = static_cast<long>(m_doc.pages.size()) - 1;
    return m_doc.pages[static_cast<size_t>(index)];
}

void PagePainter::noTable(platform::DeviceContext& dc, const Rect& client) {
    dc.extTextOut(platform::Point{(client.left + client.right) / 2, (client.top + client.bottom) / 2},
                  platform::ETO_CLIPPED | platform::ETO_OPAQUE, &client, kNoTable);
}

void PagePainter::paint(platform::DeviceContext& dc, const Rect& client) {
    int saved = dc.save();
    if (m_doc.pages.empty()) {
        noTable(dc, client);
        dc.restore(saved);
        return;
    }
    PassScope scope(m_view);
    dc.selectFont(scope.pass().baseFont);
    dc.setTextColour(platform::rgb(0, 0, 0));
    Rect inner{client.left + m_view.geometry.rulerWidth, client.top + m_view.geometry.rulerHeight,
               client.right, client.bottom};
    drawPaper(pageAt(0), dc, client, grown(inner), m_doc.paper, m_doc.content);
    drawPage(dc, client, client, m_doc.paper, m_doc.content, 0, nullptr);
    dc.restore(saved);
}

void PagePainter::drawPage(platform::DeviceContext& dc, const Rect& client, const Rect& clip,
                           const Rect& pageRect, const Rect& contentRect, int pageOffset,
                           const PrintInfo* info) {
    ZunaPage* page = pageAt(pageOffset);
    if (!page) {
        noTable(dc, client);
        return;
    }
    const ViewGeometry& g = m_view.geometry;
    Rect area = intersect(Rect{client.left + g.rulerWidth, client.top + g.rulerHeight, client.right,
                               client.bottom},
                          clip);
    int saved = dc.save();
    dc.setClip(area);
    page->draw(&m_view, pageRect, dc, dc, grown(clip), 0, -1, -1, pageRect, contentRect, info, 0, 0);
    dc.restore(saved);
}

void PagePainter::drawPaper(ZunaPage* page, platform::DeviceContext& dc, const Rect& client,
                            const Rect& clip, const Rect& pageRect, const Rect& contentRect) {
    if (!page || page->rect.empty()) return;
    const ViewGeometry& g = m_view.geometry;
    PassScope scope(m_view);
    const DrawTools& tools = scope.pass().tools;
    const bool preview = m_view.settings.printPreview;
    const Rect paper{g.toDeviceX(pageRect.left), g.toDeviceY(pageRect.top),
                     g.toDeviceX(pageRect.right), g.toDeviceY(pageRect.bottom)};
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
    if (!meets(paper, clip) || m_view.skipPaper) return;
    int saved = dc.save();
    dc.selectBrush(tools.windowBrush);
    dc.selectPen(tools.blackPen);
    dc.rectangle(paper);
    dc.setBackColour(platform::systemColour(platform::SystemColour::Window));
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
        if (!m_doc.hasAttachments) return "Page " + number(p + 1) + pages(n);
        if (p > 0) return "Page " + number(p) + pages(n);
        return "Page -" + pages(n);
    }
    if (!m_doc.hasAttachments)
        return "Page " + number(p / 2 + 1) + " (" + number(p % 2 + 1) + "/2)" + pages((n + 1) / 2);
    const int total = (n + 1) / 2 + 1;
    if ((p + 1) / 2 == 0) return "Page -" + pages(total);
    return "Page " + number((p + 1) / 2) + " (" + number((p - 1) % 2 + 1) + "/2)" + pages(total);
}

}  // namespace paint
