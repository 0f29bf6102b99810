/*
 * Prints the table view's pages through the view's own paint code. begin() swaps a drawing pass
 * owned by the job into the view and saves the device context. printTableSheet() sets the print
 * scale in the view's geometry and draws one or two pages on a sheet. end() puts back the previous
 * pass, the font and the saved context. Calls run begin, then the sheets, then end, all on the
 * same device context, and each sheet restores the geometry through the state that setPrintScale
 * returns.
 */
#include "engine/paint/TablePrinter.h"

#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaPage.h"
#include "engine/paint/DrawState.h"
#include "engine/paint/PaintView.h"
#include "engine/paint/PrintScale.h"

namespace paint {

using platform::Rect;

TablePrinter::TablePrinter(PaintView& view, const PageList& pages) : m_view(view), m_pages(pages) {}

// Only the view's pass can be put back here, with no device context at hand; the font and the
// saved context come back through end() alone.
TablePrinter::~TablePrinter() {
    if (m_printing) m_view.pass = m_previousPass;
}

void TablePrinter::begin(platform::DeviceContext& dc) {
    // A second begin() during a job does nothing, so the pass and context saved first are kept.
    if (m_printing) return;
    m_printing = true;
    m_printedPage = false;
    m_pass = std::make_unique<DrawPass>(m_view.settings.cellColour);
    m_previousPass = m_view.pass;
    m_view.pass = m_pass.get();
    m_savedDc = dc.save();
    m_previousFont = dc.selectFont(m_pass->baseFont);
    dc.setTextColour(platform::rgb(0, 0, 0));
}

void TablePrinter::end(platform::DeviceContext& dc) {
    if (!m_printing) return;
    dc.selectFont(m_previousFont);
    dc.restore(m_savedDc);
    m_view.pass = m_previousPass;
    m_pass.reset();
    m_printing = false;
}

void TablePrinter::drawPage(int index, platform::DeviceContext& dc, const Rect& device,
                            const Rect& pageRect, const Rect& contentRect, const PrintInfo& info) {
    // An index outside the page list, or an empty slot in it, draws nothing.
    if (index < 0 || index >= static_cast<int>(m_pages.pages.size())) return;
    ZunaPage* page = m_pages.pages[static_cast<std::size_t>(index)];
    if (!page) return;
    // Printing every page leaves the parked ones parked.
    PageVisit visit(page);
    // Mode -1: the print loop has scaled already, the page must not again.
    page->draw(&m_view, device, dc, dc, device, -1, -1, -1, pageRect, contentRect, &info, 0, 0);
}

void TablePrinter::printTableSheet(const Sheet& sheet, platform::DeviceContext& dc,
                                   const PrintInfo& info) {
    if (sheet.kind != Sheet::Kind::Table || sheet.first < 0) return;
    const Rect device{0, 0, info.deviceWidth, info.deviceHeight};
    const Rect& paper = m_pages.paper;
    const Rect& content = m_pages.content;
    ViewGeometry& g = m_view.geometry;
    // One table per sheet: the page is scaled to the paper as it stands.
    if (!m_pages.twoTablesPerPage) {
        std::unique_ptr<DrawState> state = setPrintScale(g, 1, &info, paper, content);
        drawPage(sheet.first, dc, device, paper, content, info);
        state->restore();
        m_printedPage = true;
        return;
    }
    // The sheet's paper is the page's turned by a right angle: the scale fits
    // the turned content first, and the two-up layout then makes room for two.
    const Rect turnedPaper{0, 0, paper.bottom, paper.right};
    // Each rectangle has its horizontal and vertical coordinates swapped, so a content of 0,0 to
    // 9000,12000 twips becomes 0,0 to 12000,9000.
    const Rect turnedContent{content.top, content.left, content.bottom, content.right};
    std::unique_ptr<DrawState> state = setPrintScale(g, 1, &info, turnedPaper, turnedContent);
    const TwoUpLayout layout = twoUpLayout(g.scale, g.offsetX, g.offsetY, paper, content);
    g.scale = layout.scale;
    g.offsetX = layout.offsetX;
    g.offsetY = layout.offsetY;
    drawPage(sheet.first, dc, device, layout.page, layout.content, info);
    // A negative second index leaves the sheet's second half empty; otherwise the same page and
    // content rectangles are drawn again after shifting the offsets.
    if (sheet.second >= 0) {
        g.offsetX += layout.secondDx;
        g.offsetY += layout.secondDy;
        drawPage(sheet.second, dc, device, layout.page, layout.content, info);
    }
    // The state is restored only after both halves, since the second half draws with the first
    // half's scale and shifted offsets.
    state->restore();
    m_printedPage = true;
}

}  // namespace paint
