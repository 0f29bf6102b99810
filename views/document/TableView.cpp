/*
 * Shows a document's pages one at a time (two in paired print preview) from a cached page list
 * that is rebuilt only when marked dirty or extended as pages arrive. Mouse, wheel and key input
 * become whole-element and cell-range selections, page turns, frozen headings and find, and each
 * command is registered with its enable or check rule on the command target. As a document
 * observer, documentChanged drops every pointer into the element storage before that storage is
 * replaced, and defers layout to the next paint. A 50 ms timer keeps scrolling in
 * autoScrollDirection and replays the last mouse position. View settings are copied from the
 * process-wide start-up settings, and several toggles are also written to the profile.
 */
#include "views/document/TableView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "baselib/History.h"
#include "baselib/TextSearch.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentCommands.h"
#include "engine/DocumentPageList.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/paint/HitTest.h"
#include "platform/Profile.h"
#include "views/document/Cursors.h"
#include "views/document/KeyCodes.h"
#include "views/qt/OffscreenImage.h"
#include "views/qt/QPainterDC.h"
#include "views/qt/QtIconSource.h"
#include "windoc/MainFrameUi.h"
#include "windoc/Prompter.h"
#include "windoc/WaitCursor.h"

using paint::ScrollCode;

namespace {

void beep() {
    // Silent when there is no prompter.
    if (Prompter* p = prompter()) p->beep();
}

// Process-wide: the last match-case choice of find.
bool g_matchCase = false;

}  // namespace

// The setting is kept for the run by the start-up settings and written back
// with them at close.
int TableView::autoFreeze() {
    return startupSettings().autoFreeze;
}

void TableView::setAutoFreeze(int value) {
    startupSettings().autoFreeze = value;
}

// Shared by every view in the process, so F3 in any window uses the choice made last in any find.
bool TableView::lastMatchCase() {
    return g_matchCase;
}
void TableView::setLastMatchCase(bool on) {
    g_matchCase = on;
}

// Mouse tracking delivers moves without a button held, which the hover cursor needs.
TableView::TableView(CTabvane32Doc& doc, QWidget* parent) : BaseView(parent), m_doc(doc) {
    setMouseTracking(true);
    geometry.offsetX = geometry.offsetY = 288;
    syncSettings();
    // The base scale is 100000 divided by the zoom percent: 1000 is 100%. A missing or
    // non-positive default falls back to 100%, and scales above 1000 (below 100%) are kept only in
    // print preview.
    int base = startupSettings().defaultScale;
    if (base <= 0) base = 1000;
    if (base > 1000 && !settings.printPreview) base = 1000;
    geometry.baseScale = base;
    // Both registrations are undone by the destructor.
    m_doc.observers.add(this);
    m_doc.mainView = this;
    addCommands();
    // The timer runs for the view's whole life; onTimer does nothing while the direction is
    // ScrollNone.
    m_timer.setInterval(50);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { onTimer(); });
    m_timer.start();
}

// After a one-line step the last pointer position is replayed as a left-button move, so a
// cell-range drag extends over the cells that scrolled under the pointer.
void TableView::onTimer() {
    switch (autoScrollDirection) {
        case paint::ScrollLeft:
            hScroll(ScrollCode::LineUp, 0);
            break;
        case paint::ScrollUp:
            vScroll(ScrollCode::LineUp, 0);
            break;
        case paint::ScrollRight:
            hScroll(ScrollCode::LineDown, 0);
            break;
        case paint::ScrollDown:
            vScroll(ScrollCode::LineDown, 0);
            break;
        case paint::ScrollNone:
            return;
    }
    mouseMoved(lastMousePosition, Qt::LeftButton, Qt::NoModifier);
}

TableView::~TableView() {
    m_doc.observers.remove(this);
    // Cleared only if this view is still the main view, so a view that has since become the main
    // view keeps the document pointing at it.
    if (m_doc.mainView == this) m_doc.mainView = nullptr;
}

// ---- ElementView and PaintView ------------------------------------------------

const DocumentProperties& TableView::properties() const {
    // The document object itself serves as the view's properties.
    return m_doc;
}
ZunaTable* TableView::symbolTable() {
    return m_doc.symbolTable.get();
}
std::string TableView::documentPath() const {
    return m_doc.GetPathName();
}
ZunaPage* TableView::firstPage() const {
    return m_doc.pageList;
}

// Qt repaints what was invalidated; there is no region to take back.
void TableView::validateRect(const platform::Rect&) {}

// The requested rectangle is clipped to the client area; the second argument is not used.
void TableView::invalidateRect(const platform::Rect& r, bool) {
    update(QRect(r.left, r.top, r.width(), r.height()).intersected(clientRect()));
}

void TableView::syncSettings() {
    // The integer flags of the start-up settings become the view's booleans; the cell colour is
    // copied as it is.
    const StartupSettings& s = startupSettings();
    settings.printPreview = s.printPreview != 0;
    settings.showBorder = s.showBorder != 0;
    settings.cellColour = s.cellColour;
    settings.noFlicker = s.noFlicker != 0;
    settings.useMetric = s.useMetric != 0;
}

// ---- the document --------------------------------------------------------------

const paint::PageList& TableView::pageList() const {
    // The list is collected again only when marked dirty, adding the size of each rebuild to
    // pagesListed; the sheet layout is taken again on every call, cached or not.
    if (m_pagesDirty) {
        collectPages(m_pages, m_doc);
        pagesListed += static_cast<int>(m_pages.pages.size());
        m_pagesDirty = false;
    }
    takeSheetLayout(m_pages, m_doc);
    return m_pages;
}

// Going through pageList, so a dirty list is rebuilt first.
int TableView::pageListSize() const {
    return static_cast<int>(pageList().pages.size());
}

ZunaPage* TableView::shownPage() const {
    const auto& pages = pageList().pages;
    if (pages.empty()) return nullptr;
    // A reload may leave fewer pages: the last one shows. A page shown stays
    // whole: the view holds its elements.
    ZunaPage* page =
        pages[static_cast<size_t>(std::clamp(currentPage, 0, static_cast<int>(pages.size()) - 1))];
    // Example of the clamp above: currentPage 7 with 5 pages shows index 4.
    page->pin();
    return page;
}

// Checks the shown page and, in paired mode, the page after it. With an empty list the clamp gives
// 0 and the size bound ends the loop at once, so the answer is false.
bool TableView::showsPage(const ZunaPage* page) const {
    const auto& pages = pageList().pages;
    const int shown = std::clamp(currentPage, 0, std::max(0, static_cast<int>(pages.size()) - 1));
    const int last = navigation().pairs ? shown + 1 : shown;
    for (int i = shown; i <= last && i < static_cast<int>(pages.size()); ++i)
        if (pages[static_cast<size_t>(i)] == page) return true;
    return false;
}

bool TableView::documentBusy() const {
    return m_doc.opening != 0;
}

// Clears everything that points into the element storage, the pending find that would select the
// hot element, and the paper-skip flag, and lets go of the mouse if this view holds the grab.
void TableView::dropElementPointers() {
    selected = nullptr;
    hit.hotElement = nullptr;
    hit.selectionKind = 0;
    hit.dragging = false;
    hit.dragMode = 0;
    m_findPending = false;
    skipPaper = false;
    if (hasMouseTracking() && QWidget::mouseGrabber() == this) releaseMouse();
}

void TableView::takeArrivedPages() {
    // Pages arrive at the end of the list, so the list grows by what follows
    // its last page; walking the whole list for each would make a load's
    // cost grow with the square of its pages.
    if (m_pagesDirty || m_pages.pages.empty()) {
        // A rebuild is already due, or there is nothing to extend, so a full collection on the
        // next pageList call covers the new pages.
        m_pagesDirty = true;
        return;
    }
    pagesListed += collectArrivedPages(m_pages);
}

void TableView::updateStatusSoon() {
    // Pages arrive faster than anyone reads a count: it is shown once at the
    // next turn of the event loop, for all that arrived meanwhile.
    if (m_statusPending) return;
    // While a status update is pending, further calls return at once; the flag is cleared inside
    // the callback before the update, so calls made during it schedule a fresh one.
    m_statusPending = true;
    QTimer::singleShot(0, this, [this] {
        m_statusPending = false;
        updateStatus();
    });
}

void TableView::documentChanged(DocumentChange change, int) {
    // Marked before the switch so that pageListSize calls inside it see the changed list.
    if (change == DocumentChange::PageAdded)
        takeArrivedPages();
    else
        m_pagesDirty = true;
    switch (change) {
        case DocumentChange::Everything:
            // Sent before the storage goes: nothing may point into it any more.
            // The pages that come instead are laid out before they are drawn.
            dropElementPointers();
            // The boxes no longer show a selection.
            m_syncingUi = true;
            syncSelectionBoxes();
            m_syncingUi = false;
            // The next paintEvent runs relayout before drawing.
            m_layoutPending = true;
            ++repaints;
            update();
            break;
        case DocumentChange::FirstPageReady:
            ++repaints;
            // The first page is laid out and drawn at once instead of waiting for a paint.
            layoutView();
            updateStatus();
            break;
        case DocumentChange::PageAdded:
            // The count grows; a page kept from before a reload waits for its turn.
            if (currentPage < pageListSize()) updateStatusSoon();
            break;
        case DocumentChange::AttachmentsPageAdded:
            // The table page shown moved up by one: keep it in view, and
            // marked in this window's contents pane, whose rows moved too.
            if (pageListSize() > 1) currentPage = std::min(currentPage + 1, pageListSize() - 1);
            ++repaints;
            layoutView();
            updateStatus();
            if (frame) frame->pageShown(currentPage);
            break;
        default:
            // Any other change repaints without a new layout.
            ++repaints;
            update();
            break;
    }
}

void TableView::elementLeaving(const ZunaList* element) {
    // The pending find is dropped with the hot element, since it would select that element on the
    // next page change.
    if (hit.hotElement == element) {
        hit.hotElement = nullptr;
        m_findPending = false;
    }
    if (selected != element) return;
    // A drag of it ends with it.
    hit.dragging = false;
    hit.dragMode = 0;
    // The paper-skip flag is reset, and the boxes and status show the empty selection.
    clearSelection(true);
    updateStatus();
}

void TableView::elementsMoved(const ZunaPage* page) {
    // A null page means any page, so every view repaints; a named page repaints only the views
    // showing it.
    if (page && !showsPage(page)) return;
    ++repaints;
    update();
}

// ---- layout and scrolling ------------------------------------------------------

paint::PageNavigation TableView::navigation() const {
    // Built fresh on each call from the current list size and document flags; pairs need both a
    // two-page document and print preview.
    paint::PageNavigation nav;
    nav.listSize = pageListSize();
    nav.hasAttachmentsPage = m_doc.hasAttachments != 0;
    nav.pairs = m_doc.twoPage != 0 && startupSettings().printPreview != 0;
    return nav;
}

void TableView::layoutView() {
    relayout();
    update();
}

void TableView::relayout() {
    m_layoutPending = false;
    // Example: currentPage 9 with 6 pages becomes 5; with no pages it becomes 0.
    currentPage = std::clamp(currentPage, 0, std::max(0, pageListSize() - 1));
    syncSettings();
    const QRect c = clientRect();
    hit.client = platform::Rect{0, 0, c.width(), c.height()};
    // The base view's lines and columns per page cap the wheel.
    BaseView::recalcPage(c.width(), c.height());
    ZunaPage* page = shownPage();
    paint::SizingInput in;
    in.page = page ? &page->rect : nullptr;
    in.content = m_doc.printArea;
    in.twoTablesPerPage = m_doc.twoPage != 0;
    in.cx = c.width();
    in.cy = c.height();
    // sizeView fills m_usable, the usable area that the scroll bars and scrolling measure against.
    paint::sizeView(*this, m_usable, in);
    updateScrollBars();
}

void TableView::updateScrollBars() {
    // Both extents are converted to device units and set against the usable size; a bar is
    // disabled when scrollBarState reports nothing to scroll.
    const paint::ScrollBarState h =
        paint::scrollBarState(geometry.lengthToDeviceX(geometry.extentX), m_usable.width);
    const paint::ScrollBarState v =
        paint::scrollBarState(geometry.lengthToDeviceY(geometry.extentY), m_usable.height);
    setBar(horizontalBar(), h.maximum, h.page, geometry.scrollX, h.enabled);
    setBar(verticalBar(), v.maximum, v.page, geometry.scrollY, v.enabled);
}

void TableView::hScroll(int code, int pos) {
    scrollAxis(false, code, pos);
}
void TableView::vScroll(int code, int pos) {
    scrollAxis(true, code, pos);
}

// scrollTarget turns the scroll code into a new position. When headings are frozen outside print
// preview, the horizontal axis is always held and the vertical one only when freezeY is non-zero.
// The target then never goes below the scroll position kept at freezing, and band is the frozen
// strip's width in device units, never negative.
void TableView::scrollAxis(bool vertical, int code, int pos) {
    paint::ViewGeometry& g = geometry;
    const int extent = vertical ? g.lengthToDeviceY(g.extentY) : g.lengthToDeviceX(g.extentX);
    const int usableSize = vertical ? m_usable.height : m_usable.width;
    int& position = vertical ? g.scrollY : g.scrollX;
    const int old = position;
    int target = paint::scrollTarget(code, old, pos, extent, usableSize);
    int band = 0;
    const bool frozenAxis = frozen && !settings.printPreview && (vertical ? freezeY != 0 : true);
    if (frozenAxis) {
        const int kept = vertical ? frozenScrollY : frozenScrollX;
        target = std::max(target, kept);
        position = kept;
        band =
            vertical ? g.toDeviceY(freezeY) - g.rulerHeight : g.toDeviceX(freezeX) - g.rulerWidth;
        band = std::max(0, band);
    }
    position = target;
    // d is old minus new: scrolling down from 100 to 130 gives -30, moving the picture 30 pixels
    // up.
    const int d = old - target;
    if (d == 0) return;
    // A jump of a whole usable size or more, or a hidden window, repaints everything instead of
    // moving pixels.
    if (std::abs(d) >= usableSize || !isVisible()) {
        update(clientRect());
    } else {
        // The moved area starts one pixel past the frozen band, so the band and its edge stay in
        // place.
        const int skip = band ? band + 1 : 0;
        QRect area;
        if (vertical)
            area = QRect(0, g.rulerHeight + skip, g.rulerWidth + m_usable.width,
                         m_usable.height - skip);
        else
            area = QRect(g.rulerWidth + skip, 0, m_usable.width - skip,
                         g.rulerHeight + m_usable.height);
        if (vertical)
            scroll(0, d, area);
        else
            scroll(d, 0, area);
        // The frozen band and the ruler of the other axis show the new place.
        if (band)
            update(vertical ? QRect(0, 0, width(), g.rulerHeight + skip)
                            : QRect(0, 0, g.rulerWidth + skip, height()));
    }
    updateScrollBars();
    updateStatus();
}

void TableView::setZoom(int percent) {
    // m_busy stops the boxes' echo from re-entering; a zero or negative percent is ignored.
    if (m_busy || percent <= 0) return;
    m_busy = true;
    // Example: 150% gives 666 and 50% gives 2000, which outside print preview is cut to 1000, so
    // the box then shows 100.
    int base = 100000 / percent;
    // Below 100% only in the print preview.
    if (!startupSettings().printPreview && base > 1000) base = 1000;
    startupSettings().defaultScale = base;
    // The box shows the zoom taken, which the view's focus-in may have
    // changed since the user chose.
    if (MainFrameUi* ui = mainFrameUi()) ui->setZoomText(std::to_string(100000 / base));
    platform::profile().writeInt("Settings", "DefaultScale", base);
    // The view is laid out again only when the scale really changed.
    if (base != geometry.baseScale) {
        geometry.baseScale = base;
        layoutView();
    }
    updateStatus();
    takeFocusFromBox();
    m_busy = false;
}

void TableView::setCenterMargin(int margin) {
    // The margin goes to the document, marks it modified and flags its properties as changed,
    // under the same re-entry guard as setZoom.
    if (m_busy) return;
    m_busy = true;
    m_doc.cellMargin = margin;
    // The box shows the margin taken, whatever the view's last focus-in
    // filled it with.
    showZoomInBoxes();
    update();
    m_doc.SetModifiedFlag(true);
    m_doc.propertiesChanged = 1;
    takeFocusFromBox();
    m_busy = false;
}

void TableView::takeFocusFromBox() {
    // Focus stays in a toolbar box while the keyboard is working in it.
    if (MainFrameUi* ui = mainFrameUi(); ui && ui->keyboardInBox()) return;
    setFocus();
}

void TableView::togglePreview() {
    if (m_syncingUi || m_busy) return;
    StartupSettings& s = startupSettings();
    s.printPreview = s.printPreview ? 0 : 1;
    platform::profile().writeInt("Settings", "PrintPreview", s.printPreview);
    // Leaving print preview also leaves zoom levels below 100%, resetting the scale and the zoom
    // box.
    if (!s.printPreview && geometry.baseScale > 1000) {
        geometry.baseScale = 1000;
        if (MainFrameUi* ui = mainFrameUi()) ui->setZoomText("100");
    }
    syncSettings();
    // The shown page is realigned to the start of a pair when pairs come into play.
    currentPage = navigation().align(currentPage);
    layoutView();
    m_doc.SetModifiedFlag(m_doc.IsModified());
    updateStatus();
}

void TableView::toggleTwoTablesPerPage() {
    // Ignored while the document opens or the boxes are echoing; only propertiesChanged is set,
    // not the modified flag.
    if (documentBusy() || m_syncingUi || m_busy) return;
    m_doc.twoPage = m_doc.twoPage ? 0 : 1;
    m_doc.propertiesChanged = 1;
    currentPage = navigation().align(currentPage);
    layoutView();
    updateStatus();
}

// ---- pages ----------------------------------------------------------------------

void TableView::afterPageChange(bool invalidateSelection) {
    update();
    // A find that moved here selects its match now, with its cell range already stored by
    // findInPage, and the boxes follow.
    if (m_findPending) {
        selected = hit.hotElement;
        m_findPending = false;
        skipPaper = false;
        refreshSelectionUi();
    }
    // Only nextPage passes true, repainting the selected element on the new page.
    if (invalidateSelection && selected) {
        const platform::Point origin{0, 0};
        const_cast<ZunaList*>(selected)->invalidate(this, &origin);
    }
    // Automatic freezing recomputes the heading bars for the page now shown.
    if (autoFreeze()) computeFreezePoint();
    layoutView();
    if (frame) frame->pageShown(currentPage);
    updateStatus();
}

void TableView::nextPage() {
    // Page keys and buttons do nothing while the document is opening.
    if (documentBusy()) return;
    currentPage = navigation().next(currentPage);
    afterPageChange(true);
}

void TableView::previousPage() {
    if (documentBusy()) return;
    currentPage = navigation().previous(currentPage);
    afterPageChange(false);
}

void TableView::firstTablePage() {
    if (documentBusy()) return;
    currentPage = navigation().first();
    afterPageChange(false);
}

void TableView::lastTablePage() {
    if (documentBusy()) return;
    currentPage = navigation().last();
    afterPageChange(false);
}

void TableView::gotoPage(int index) {
    // gotoPage is not blocked while opening, and it ends any cell drag because the grid dragged
    // over is no longer shown.
    currentPage = navigation().align(index);
    hit.dragging = false;
    hit.dragMode = 0;
    afterPageChange(false);
}

// ---- keys -------------------------------------------------------------------------

bool TableView::onKey(int code) {
    // Codes are those keys::keyDownCodes builds. Each case returns true, consuming the key even
    // when nothing happened (a first or last page, no selection); other codes go to the base view.
    switch (code) {
        case keys::Virtual | keys::Prior:
            if (navigation().canPrevious(currentPage)) previousPage();
            return true;
        case keys::Virtual | keys::Next:
            if (navigation().canNext(currentPage)) nextPage();
            return true;
        case keys::Virtual | keys::Delete:
            if (selected && hooks.elements) {
                // The document lets every window go of an element before it
                // frees it; what stays (an attachment's emptied row) is let go
                // here.
                if (hooks.elements->deleteElement(selectedItem())) {
                    hit.hotElement = nullptr;
                    clearSelection(true);
                    update();
                }
            }
            return true;
        case keys::Virtual | keys::Ctrl | keys::Home:
            firstTablePage();
            return true;
        case keys::Virtual | keys::Ctrl | keys::End:
            lastTablePage();
            return true;
        case keys::Virtual | keys::F3:
            findNext(false);
            return true;
        // This matches the Ctrl+letter code keyDownCodes makes for F, with Shift always left out.
        case keys::Virtual | keys::Ctrl | 'F':
            if (openFindDialog) openFindDialog();
            return true;
        case keys::Virtual | keys::Ctrl | keys::F3:
            findNext(true);
            return true;
        default:
            return BaseView::onKey(code);
    }
}

// ---- selection and hit tests -------------------------------------------------------

int TableView::hitTestPage(int x, int y) {
    ZunaPage* page = shownPage();
    if (!page) return 0;
    const QRect c = clientRect();
    hit.client = platform::Rect{0, 0, c.width(), c.height()};
    const platform::Point origin{0, 0};
    const platform::Point p{x, y};
    return page->hitTest(this, &origin, &p, &hit.hotElement);
}

void TableView::clearSelection(bool resetPaper) {
    m_syncingUi = true;
    // Without a paper reset, skipPaper follows whether the application is active.
    skipPaper = resetPaper ? false : m_appActive;
    if (selected) {
        ZunaList* old = selectedItem();
        // The selection pointer is cleared before the old element is invalidated, so it repaints
        // unselected.
        selected = nullptr;
        const platform::Point origin{0, 0};
        old->invalidate(this, &origin);
    }
    // The boxes show what the (now empty) selection holds: nothing.
    syncSelectionBoxes();
    m_syncingUi = false;
}

void TableView::refreshSelectionUi() {
    m_syncingUi = true;
    // With no selection this goes through clearSelection, which raises and lowers the same flag
    // itself.
    if (selected)
        syncSelectionBoxes();
    else
        clearSelection(true);
    m_syncingUi = false;
    updateStatus();
}

// The old and new elements are both invalidated so both repaint; the range is kept only for a
// cell-range selection.
void TableView::selectElement(ZunaList* element, int kind, const GridSelection& range) {
    const platform::Point origin{0, 0};
    if (selected) selectedItem()->invalidate(this, &origin);
    selected = element;
    hit.selectionKind = kind;
    if (kind == HitState::CellRange) selection = range;
    if (element) element->invalidate(this, &origin);
    refreshSelectionUi();
}

void TableView::setHitCursor(int code) {
    // The same code again leaves the cursor alone.
    if (code == m_cursorCode) return;
    m_cursorCode = code;
    setCursor(hitCursor(paint::cursorForHit(code)));
}

// ---- mouse --------------------------------------------------------------------------

void TableView::leftButtonDown(const QPoint& p, Qt::KeyboardModifiers) {
    // Focus moves even while the document opens or print preview is on, though nothing is selected
    // then.
    setFocus();
    if (documentBusy() || settings.printPreview) return;
    const int code = hitTestPage(p.x(), p.y());
    if (code == paint::HitSelect && hit.hotElement) {
        selectElement(hit.hotElement, HitState::WholeElement);
    } else if (code == paint::HitCell && hit.hotElement) {
        hit.anchorColumn = hit.hitColumn;
        hit.anchorRow = hit.hitRow;
        // The press cell is both anchor and first range, and starts a cell drag that mouseMoved
        // extends.
        selectElement(hit.hotElement, HitState::CellRange,
                      GridSelection{hit.hitColumn, hit.hitRow, hit.hitColumn, hit.hitRow});
        hit.dragging = true;
        hit.dragMode = paint::HitCell;
    } else if (code == 0) {
        clearSelection(true);
    }
}

void TableView::mouseMoved(const QPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers) {
    if (documentBusy()) return;
    ZunaList* remembered = hit.hotElement;
    // The hit test overwrites the hot element and the hit cell; during a cell drag the element is
    // restored below, so the drag stays on its grid.
    const int code = hitTestPage(p.x(), p.y());
    if (settings.printPreview) return;
    if (hit.dragging && hit.dragMode == paint::HitCell) {
        hit.hotElement = remembered;
        if (code == paint::HitCell && selected && hit.hotElement == selected) {
            const platform::Point origin{0, 0};
            selectedItem()->invalidate(this, &origin);
            // The range is normalised from anchor and hit cell: anchor (5, 2) and hit (3, 4) give
            // columns 3..5 and rows 2..4. The grid is invalidated before and after, repainting
            // both the old and the new range.
            selection = GridSelection{
                std::min(hit.anchorColumn, hit.hitColumn), std::min(hit.anchorRow, hit.hitRow),
                std::max(hit.anchorColumn, hit.hitColumn), std::max(hit.anchorRow, hit.hitRow)};
            selectedItem()->invalidate(this, &origin);
        }
        return;
    }
    // Outside a cell drag the cursor follows the hit code.
    setHitCursor(code);
}

void TableView::leftButtonUp(const QPoint&, Qt::KeyboardModifiers) {
    hit.dragging = false;
    hit.dragMode = 0;
}

// Scans the first grid's cells row by row, skipping row 0 and column 0, for the first cell whose
// right and bottom both lie past the click; its top-left corner becomes the point Freeze Headings
// Here uses. Fewer than two rows, or a click past every cell, leaves the point invalid.
void TableView::rightButtonDown(const QPoint& p, Qt::KeyboardModifiers) {
    setFocus();
    if (documentBusy()) return;
    freezePointValid = false;
    ZunaCellArray* grid = firstGrid();
    if (!grid || grid->rows() < 2) return;
    const platform::Point origin{grid->rect.left, grid->rect.top};
    for (int r = 1; r < grid->rows(); ++r)
        for (int c = 1; c < grid->columns(); ++c) {
            platform::Rect cr;
            grid->cell(r, c)->deviceRect(this, cr, &origin);
            if (p.x() < cr.right && p.y() < cr.bottom) {
                freezePoint = platform::Point{cr.left, cr.top};
                freezePointValid = true;
                return;
            }
        }
}

void TableView::leftDoubleClick(const QPoint&, Qt::KeyboardModifiers) {
    // The first click selected what was double-clicked.
    if (selected && hooks.elements && !documentBusy()) hooks.elements->openElement(selectedItem());
}

void TableView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        leftButtonDown(p, event->modifiers());
    else if (event->button() == Qt::RightButton)
        rightButtonDown(p, event->modifiers());
    // Presses of other buttons are accepted too, so they are not passed to the parent.
    event->accept();
}

void TableView::mouseMoveEvent(QMouseEvent* event) {
    // Kept for onTimer, which replays it during auto-scroll.
    lastMousePosition = event->position().toPoint();
    mouseMoved(event->position().toPoint(), event->buttons(), event->modifiers());
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        leftButtonUp(event->position().toPoint(), event->modifiers());
}

void TableView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        leftDoubleClick(event->position().toPoint(), event->modifiers());
}

void TableView::contextMenuEvent(QContextMenuEvent* event) {
    setFocus();
    // Opening the menu is left to whoever set contextMenu.
    if (contextMenu) contextMenu(event->globalPos());
}

void TableView::wheelEvent(QWheelEvent* event) {
    // With Shift or Ctrl held the wheel belongs to someone else.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const int lines = wheelScrollLines();
    const int delta = event->angleDelta().y();
    // Horizontal scrolling is used only when the vertical bar is disabled.
    const bool vertical = verticalBar()->isEnabled();
    const bool horizontal = horizontalBar()->isEnabled();
    if (!vertical && !horizontal) {
        event->ignore();
        return;
    }
    // m_wheelRest keeps what did not make a whole line. With 3 lines per notch, one 120 notch
    // gives n = -3 and the rest returns to 0; a 40 step gives -1; a 20 step gives 0 and waits in
    // the rest for more.
    m_wheelRest += delta;
    int n = static_cast<int>(-static_cast<long long>(m_wheelRest) * lines / 120);
    if (n == 0) return;
    m_wheelRest += static_cast<int>(static_cast<long long>(n) * 120 / lines);
    // One event moves at most a page's worth of lines or columns.
    const int cap = vertical ? std::max(1, m_linesPerPage) : std::max(1, m_columnsPerPage);
    n = std::clamp(n, -cap, cap);
    event->accept();
    if (vertical && wheelPastPageEnd(n)) return;
    // All the notch's lines in one move: one scroll of the window, one paint.
    const int position = vertical ? geometry.scrollY : geometry.scrollX;
    // n is negative for a forward turn, moving toward the top; the position never goes below 0.
    const int target = std::max(0, position + n * paint::kLineStep);
    scrollAxis(vertical, ScrollCode::ThumbTrack, target);
}

bool TableView::wheelPastPageEnd(int lines) {
    // A notch that finds the page already scrolled to its end moves on to the
    // next page, shown from its top; one at the top of a page goes back to
    // the page before, shown from its bottom, as a reader turns pages.
    const int extent = geometry.lengthToDeviceY(geometry.extentY);
    // last is the scroll position at which the page's bottom is in view, 0 when the page fits.
    const int last = std::max(0, extent - m_usable.height);
    if (lines > 0 && geometry.scrollY >= last && navigation().canNext(currentPage)) {
        nextPage();
        scrollAxis(true, ScrollCode::Top, 0);
        return true;
    }
    if (lines < 0 && geometry.scrollY <= 0 && navigation().canPrevious(currentPage)) {
        previousPage();
        scrollAxis(true, ScrollCode::Bottom, 0);
        return true;
    }
    return false;
}

void TableView::showZoomInBoxes() {
    if (MainFrameUi* ui = mainFrameUi()) {
        // The max guards the division if the scale was never set.
        ui->setZoomText(std::to_string(100000 / std::max(1, geometry.baseScale)));
        ui->setCenterMarginText(std::to_string(m_doc.cellMargin));
    }
}

void TableView::focusInEvent(QFocusEvent* event) {
    BaseView::focusInEvent(event);
    // With several windows, the boxes show the zoom and margin of the window just focused.
    showZoomInBoxes();
    updateScrollBars();
    // The status follows with the selection's boxes.
    refreshSelectionUi();
}

void TableView::focusOutEvent(QFocusEvent* event) {
    refreshSelectionUi();
    // Pane 0 is cleared so no selection text stays from this window.
    if (MainFrameUi* ui = mainFrameUi()) ui->setStatusText(0, "");
    BaseView::focusOutEvent(event);
}

// ---- painting -------------------------------------------------------------------------

void TableView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect c = clientRect();
    // The corner between the scroll bars.
    painter.fillRect(QRect(c.right() + 1, c.bottom() + 1, width(), height()), palette().window());
    if (printing) return;
    const QRect dirty = event->rect().intersected(c);
    if (dirty.isEmpty()) return;
    // A layout deferred by documentChanged happens here, before the pages are drawn.
    if (m_layoutPending) {
        relayout();
        updateStatus();
    }
    syncSettings();
    painter.setClipRect(dirty);
    painter.fillRect(dirty, Qt::white);
    QPainterDC dc(painter);
    dc.shareScreenFonts(&m_screenFonts);
    // NoFlicker paints into an image at this window's pixel ratio; icons are
    // asked of the desktop theme at the same ratio.
    OffscreenImage offscreen(painter, devicePixelRatioF());
    offscreen.shareScreenFonts(&m_screenFonts);
    QtIconSource iconSource(devicePixelRatioF());
    // The icon source lives on this stack frame, so the pointer is valid only during this paint
    // and is cleared after.
    icons = &iconSource;
    paint::PagePainter(*this, pageList())
        .paint(dc, platform::Rect{0, 0, c.width(), c.height()},
               platform::Rect{dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1},
               &offscreen);
    icons = nullptr;
    // A skip of the paper lasts one paint.
    skipPaper = false;
    ++paints;
}

// ---- frozen headings ------------------------------------------------------------------

ZunaCellArray* TableView::firstGrid() const {
    ZunaPage* page = shownPage();
    if (!page) return nullptr;
    for (ZunaList* e = page->items(); e; e = e->next())
        if (e->type == ZI_CELL_ARRAY) return dynamic_cast<ZunaCellArray*>(e);
    return nullptr;
}

// Bit 2 of the mode freezes after column 2 with no horizontal bar (freezeY 0, which scrollAxis
// treats as the vertical axis not frozen); otherwise column 1 with both bars. The first row whose
// cell in that column is marked FirstBodyRow places the bars. Without one, or with too few rows or
// columns, the freeze state is left as it was.
void TableView::computeFreezePoint() {
    ZunaCellArray* grid = firstGrid();
    if (!grid || grid->rows() < 2) return;
    const int mode = autoFreeze();
    const int column = (mode & 2) ? 2 : 1;
    if (column >= grid->columns()) return;
    for (int r = 1; r < grid->rows(); ++r) {
        ZunaCell* cell = grid->cell(r, column);
        if (!cell->hasFlag(ElementFlag::FirstBodyRow)) continue;
        platform::Rect cr;
        const platform::Point origin{grid->rect.left, grid->rect.top};
        cell->deviceRect(this, cr, &origin);
        // The bars go on the row's own edges, where its rules are.
        freezeX = geometry.edgeToTwipsX(cr.left);
        freezeY = (mode & 2) ? 0 : geometry.edgeToTwipsY(cr.top);
        frozen = true;
        return;
    }
}

void TableView::autoFreezeHeadings() {
    // The menu toggle switches only between 0 and 1; mode 3 counts as on and toggles to 0.
    setAutoFreeze(autoFreeze() ? 0 : 1);
    if (autoFreeze()) {
        computeFreezePoint();
        layoutView();
    } else {
        frozen = false;
    }
    update();
    updateStatus();
}

void TableView::freezeAfterFirstColumn() {
    // Mode 3 has bit 2 set, so computeFreezePoint takes column 2 and freezes columns only.
    setAutoFreeze(3);
    computeFreezePoint();
    layoutView();
    update();
    updateStatus();
}

bool TableView::canFreezeHere() const {
    // While frozen the command unfreezes, so it is always available.
    if (frozen) return true;
    // Otherwise the right-click point must lie at least 20 device pixels past both rulers.
    return freezePointValid && freezePoint.x >= geometry.rulerWidth + 20 &&
           freezePoint.y >= geometry.rulerHeight + 20;
}

void TableView::freezeHere() {
    // A manual freeze or unfreeze turns automatic freezing off.
    setAutoFreeze(0);
    if (frozen) {
        frozen = false;
    } else {
        frozen = true;
        freezeX = geometry.edgeToTwipsX(freezePoint.x);
        // The scroll positions at freezing are the least that scrollAxis will scroll back to.
        frozenScrollX = geometry.scrollX;
        freezeY = geometry.edgeToTwipsY(freezePoint.y);
        frozenScrollY = geometry.scrollY;
    }
    update();
    updateStatus();
}

// ---- find ----------------------------------------------------------------------------

void TableView::findNext(bool backward) {
    // Searches for the newest history entry; no history, an empty history or an empty newest entry
    // only beeps.
    if (!findHistory || findHistory->argc() == 0 || !*findHistory->argv(0)) {
        beep();
        return;
    }
    findText(findHistory->argv(0), lastMatchCase(), backward);
}

void TableView::findFromDialog(const std::string& text, bool matchCase, bool down) {
    // The history is written only when one is set; the search runs anyway.
    if (findHistory) findHistory->add(text.c_str());
    setLastMatchCase(matchCase);
    findText(text, matchCase, !down);
}

// Pages are searched from the current page forward to the last, or backward down to the first,
// stopping at the first page with a match; the wait cursor stays up for the whole search. No match
// anywhere beeps.
void TableView::findText(const std::string& text, bool matchCase, bool backward) {
    WaitCursor wait;
    const int last = pageListSize() - 1;
    if (!backward) {
        for (int i = currentPage; i <= last; ++i)
            if (findInPage(i, text, matchCase, false)) return;
    } else {
        for (int i = std::min(currentPage, last); i >= 0; --i)
            if (findInPage(i, text, matchCase, true)) return;
    }
    beep();
}

bool TableView::findInPage(int index, const std::string& text, bool matchCase, bool backward) {
    const auto& pages = pageList().pages;
    // An out-of-range index or empty text finds nothing.
    if (index < 0 || index >= static_cast<int>(pages.size()) || text.empty()) return false;
    const TextSearch search(text.c_str(), matchCase);
    // A search goes through pages that are parked again after it, unless
    // the match is there.
    PageVisit visit(pages[static_cast<size_t>(index)]);
    auto matches = [&](ZunaList* e) {
        const char* t = e->text(this);
        if (!t || !*t) return false;
        // Elements with no text, or empty text, never match.
        return search.find(t, static_cast<int>(std::strlen(t)), 0, nullptr) != 0;
    };
    struct Match {
        ZunaList* element = nullptr;
        int row = -1, column = -1;
    } found;
    bool stop = false;
    // The rule of one match: at the selection a backward search stops and a
    // forward one starts afresh; elsewhere backward keeps the latest match
    // and forward the first.
    auto consider = [&](ZunaList* element, int row, int column, bool atSelection) {
        if (atSelection) {
            if (backward)
                stop = true;
            else
                found = Match{};
            return;
        }
        // Example in walk order A, selection, B: forward keeps A, resets at the selection and then
        // takes B; backward keeps A and stops at the selection. Repeated F3 therefore moves past
        // the current match in either direction.
        if (backward || !found.element) found = Match{element, row, column};
    };
    for (ZunaList* e = pages[static_cast<size_t>(index)]->items(); e && !stop; e = e->next()) {
        if (e->type == ZI_CELL_ARRAY) {
            auto* grid = static_cast<ZunaCellArray*>(e);
            for (int r = 0; r < grid->rows() && !stop; ++r)
                for (int c = 0; c < grid->columns() && !stop; ++c)
                    if (matches(grid->cell(r, c)))
                        consider(grid, r, c, selected == grid && selection.contains(r, c));
        } else if (matches(e)) {
            consider(e, -1, -1, selected == e);
        }
    }
    if (!found.element) return false;
    // The page holding the match is pinned, so it is not parked again when the visit ends.
    pages[static_cast<size_t>(index)]->pin();
    hit.hotElement = found.element;
    if (found.row >= 0) {
        selection = GridSelection{found.column, found.row, found.column, found.row};
        hit.hitColumn = hit.anchorColumn = found.column;
        hit.hitRow = hit.anchorRow = found.row;
        hit.selectionKind = HitState::CellRange;
    } else {
        hit.selectionKind = HitState::WholeElement;
    }
    // afterPageChange, run by gotoPage, turns the hot element into the selection.
    m_findPending = true;
    gotoPage(index);
    return true;
}

// ---- status ---------------------------------------------------------------------------

std::string TableView::statusText() const {
    // Empty while the window closes.
    if (frame && frame->isClosing()) return {};
    auto* self = const_cast<TableView*>(this);
    return paint::PagePainter(*self, pageList()).pageStatus();
}

// The page in pane 1; in pane 0 the page again with the selected element's
// place, size and text, or nothing while the window closes.
void TableView::updateStatus() {
    MainFrameUi* ui = mainFrameUi();
    // A window behind the current one (its pages still arriving, its layout
    // redone) leaves the status bar to the window in front.
    if (!ui || (frame && !frame->isCurrent())) return;
    const bool closing = frame && frame->isClosing();
    auto* self = const_cast<TableView*>(this);
    const paint::StatusTexts texts = paint::PagePainter(*self, pageList()).status(closing);
    // Pane 1 is emptied while closing; pane 0 takes whatever message the painter returns.
    ui->setStatusText(1, closing ? std::string() : texts.page);
    ui->setStatusText(0, texts.message);
}

// ---- commands --------------------------------------------------------------------------

void TableView::borders() {
    // Nothing happens until a dialog hook is set.
    if (!hooks.borders) return;
    ZunaPage* page = shownPage();
    BordersChoice choice;
    // The dialog starts from the shown page's border, or from the document's when no page is
    // shown, with all pages chosen.
    choice.borderWord = page ? page->format().border : m_doc.renderBorder;
    choice.allPages = true;
    choice.breakBoxing = m_doc.breakBoxing;
    choice.thinLine = m_doc.thinLine;
    choice.thickLine = m_doc.thickLine;
    if (!hooks.borders->askBorders(choice)) return;
    m_doc.thinLine = choice.thinLine;
    m_doc.thickLine = choice.thickLine;
    m_doc.renderBorder = choice.borderWord;
    // New documents take it from the defaults, which are saved at close.
    documentDefaults().properties.renderBorder = choice.borderWord;
    // The chosen border also becomes the global RenderBorder value.
    RenderBorder = static_cast<std::uint32_t>(choice.borderWord);
    m_doc.breakBoxing = choice.breakBoxing;
    // Sets the border word, cut to 16 bits, on the page and on each of its grids.
    auto apply = [&](ZunaPage* p) {
        p->editFormat().border = static_cast<std::uint16_t>(choice.borderWord);
        for (ZunaList* e = p->items(); e; e = e->next())
            if (e->type == ZI_CELL_ARRAY)
                e->editFormat().border = static_cast<std::uint16_t>(choice.borderWord);
    };
    if (choice.allPages) {
        for (ZunaPage* p : pageList().pages) {
            // Every page is visited for editing, including pages currently parked.
            PageVisit visit(p, PageVisit::Kind::Edits);
            apply(p);
        }
    } else if (page) {
        apply(page);
    }
    m_doc.SetModifiedFlag(true);
    m_doc.propertiesChanged = 1;
    update();
}

void TableView::addCommands() {
    // Each command gets a handler and, for most, an update rule that enables or checks its menu
    // item.
    target.onCommand(cmd::NextPage, [this] { nextPage(); });
    target.onUpdate(cmd::NextPage,
                    [this](CommandUpdate& u) { u.enable(navigation().canNext(currentPage)); });
    target.onCommand(cmd::PreviousPage, [this] { previousPage(); });
    target.onUpdate(cmd::PreviousPage,
                    [this](CommandUpdate& u) { u.enable(navigation().canPrevious(currentPage)); });
    target.onCommand(cmd::FilePrintPreview, [this] { togglePreview(); });
    target.onUpdate(cmd::FilePrintPreview,
                    [](CommandUpdate& u) { u.check(startupSettings().printPreview != 0); });
    target.onCommand(cmd::TwoTablesPerPage, [this] { toggleTwoTablesPerPage(); });
    target.onUpdate(cmd::TwoTablesPerPage,
                    [this](CommandUpdate& u) { u.check(m_doc.twoPage != 0); });
    // The menu and context-menu forms share one toggle, which is also written to the profile.
    for (int id : {int(cmd::CellOutlines), int(cmd::ContextCellOutlines)}) {
        target.onCommand(id, [this] {
            StartupSettings& s = startupSettings();
            s.showBorder = s.showBorder ? 0 : 1;
            platform::profile().writeInt("Settings", "ShowBorder", s.showBorder);
            update();
        });
        target.onUpdate(id, [](CommandUpdate& u) { u.check(startupSettings().showBorder != 0); });
    }
    target.onCommand(cmd::PaperFrame, [this] {
        // Only propertiesChanged is set, not the modified flag.
        m_doc.frameBorder = m_doc.frameBorder ? 0 : 1;
        m_doc.propertiesChanged = 1;
        update();
    });
    target.onUpdate(cmd::PaperFrame, [this](CommandUpdate& u) {
        u.enable();
        u.check(m_doc.frameBorder != 0);
    });
    addOrientationUpdates(target, m_doc);
    target.onCommand(cmd::AutoFreeze, [this] { autoFreezeHeadings(); });
    target.onUpdate(cmd::AutoFreeze, [](CommandUpdate& u) { u.check(autoFreeze() != 0); });
    target.onCommand(cmd::AutoFreezeHeadings, [this] { autoFreezeHeadings(); });
    target.onCommand(cmd::FreezeAfterFirstColumn, [this] { freezeAfterFirstColumn(); });
    // These two are greyed while automatic freezing is on.
    for (int id : {int(cmd::AutoFreezeHeadings), int(cmd::FreezeAfterFirstColumn)})
        target.onUpdate(id, [](CommandUpdate& u) { u.enable(autoFreeze() == 0); });
    target.onCommand(cmd::FreezeHeadingsHere, [this] { freezeHere(); });
    target.onUpdate(cmd::FreezeHeadingsHere, [this](CommandUpdate& u) {
        // One menu item freezes or unfreezes, its text following the state.
        u.setText(frozen ? "&Unfreeze Headings" : "&Freeze Headings Here");
        u.enable(canFreezeHere());
    });
    target.onCommand(cmd::GotoPage, [this] {
        if (!hooks.gotoPage) return;
        int number = 0;
        if (!hooks.gotoPage->askPageNumber(m_doc.pageCount, m_doc.hasAttachments != 0, number))
            return;
        // A number the navigation cannot map to a page gives a negative index and a beep.
        const int index = navigation().indexOfGotoNumber(number);
        if (index < 0) {
            beep();
            return;
        }
        gotoPage(index);
    });
    // Offered only when the document has at least two pages.
    target.onUpdate(cmd::GotoPage, [this](CommandUpdate& u) { u.enable(m_doc.pageCount >= 2); });
    target.onCommand(cmd::FindNext, [this] { findNext(false); });
    target.onCommand(cmd::FindPrevious, [this] { findNext(true); });
    for (int id : {int(cmd::Borders), int(cmd::FormatBorders)}) {
        target.onCommand(id, [this] { borders(); });
        target.onUpdate(id, [](CommandUpdate& u) { u.enable(); });
    }
    // Goes through the Delete key path, which also clears the selection after a deletion.
    target.onCommand(cmd::DeletePicture, [this] { onKey(keys::Virtual | keys::Delete); });
    target.onUpdate(cmd::DeletePicture, [this](CommandUpdate& u) {
        // Pictures, annotations and attachment files and comments can be deleted; table grids
        // cannot.
        const bool deletable =
            selected &&
            (selected->type == ZI_PICTURE || selected->type == ZI_ANNOTATION ||
             selected->type == ZI_ATTACHMENT_FILE || selected->type == ZI_ATTACHMENT_COMMENT);
        u.enable(deletable && hooks.elements);
    });
    target.onCommand(cmd::InsertPicture, [this] {
        // A repaint follows only when the element handler reports an insertion.
        if (hooks.elements && hooks.elements->insertPicture(currentPage)) update();
    });
    target.onUpdate(cmd::InsertPicture, [](CommandUpdate& u) { u.enable(); });
}
