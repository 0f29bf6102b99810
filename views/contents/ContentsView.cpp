/*
 * Shows the document's contents entries as a scrolling grid with one row per entry, under a
 * heading strip whose buttons sort and resize columns. ContentsGrid holds the rows, their wrapped
 * line counts, the first line shown and the selection. The view measures and paints that state and
 * turns mouse, keys and find into grid calls. Its own command target comes first in the route,
 * then a forwarding target that hands a fixed set of commands to the table view, which also opens
 * rows and steps pages. Printing needs paginateContents before printContentsSheet, which reads the
 * sheets it stored, and endContentsPrinting drops them.
 */
#include "views/contents/ContentsView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <ctime>

#include "engine/CTabvane32Doc.h"
#include "engine/DocumentCommands.h"
#include "engine/model/StartupSettings.h"
#include "platform/Cp1252.h"
#include "platform/Host.h"
#include "platform/ListSeparator.h"
#include "platform/OpenLink.h"
#include "platform/TempFolder.h"
#include "platform/TextMeasure.h"
#include "platform/UserText.h"
#include "views/contents/ContentsPreview.h"
#include "views/contents/ContentsSheet.h"
#include "views/document/TableView.h"
#include "views/print/AppPrinter.h"
#include "views/print/PrintCommands.h"
#include "views/print/PrintJob.h"
#include "views/print/PrintableView.h"
#include "views/qt/QPainterDC.h"
#include "windoc/MainFrameUi.h"
#include "windoc/MenuResources.h"
#include "windoc/PrintSettings.h"
#include "windoc/Prompter.h"

namespace {

using platform::Colour;
using platform::rgb;

// kGridColour is the pen for cell borders on paper as on screen, and kTextColour is set for every
// body row in both. kSelectedColour is only ever a screen background.
const Colour kGridColour = rgb(230, 230, 230);
const Colour kTextColour = rgb(60, 60, 60);
const Colour kSelectedColour = rgb(178, 230, 244);
const Colour kHeadingColour = rgb(4, 171, 223);

// The dotted rule between rows: on screen the row's own background made
// darker by 47 in each part, so it shows on the highlighted row as on the
// others; on paper a dark grey.
Colour rowRuleColour(Colour back, bool printing) {
    // Parts are read from the low byte up and handed to rgb in that order, each clamped at 0.
    // White (255,255,255) gives (208,208,208), and the selected colour (178,230,244) gives
    // (131,183,197).
    if (printing) return rgb(63, 63, 63);
    auto part = [back](int shift) {
        return std::max(0, static_cast<int>((back >> shift) & 0xFF) - 47);
    };
    return rgb(part(0), part(8), part(16));
}

// Pixels of a font of h tenths of a point at dpi.
int emPixels(int tenths, int dpi) {
    // Sign is dropped and 0 means 9 point, so the result is never below 1. Adding 360, half of
    // 720, rounds to nearest: 90 tenths at 96 dpi is 9000/720 = 12, and at 960 dpi it is 86760/720
    // = 120.
    if (tenths < 0) tenths = -tenths;
    if (tenths == 0) tenths = 90;
    return std::max(1, (tenths * dpi + 360) / 720);
}

// The tag marks as the pane shows them: a checked box for an annotation, a
// dot for a significance mark.
QString tagGlyphs(bool annotated, bool significant) {
    // Always two characters, with a space holding the place of an absent mark, so the dot stays in
    // the same column whether or not a row is annotated.
    QString s;
    s += annotated ? QChar(0x2611) : QChar(' ');
    s += significant ? QChar(0x25CF) : QChar(' ');
    return s;
}

}  // namespace

// One row's geometry for paintRow. Widths, pens and insets are multiplied by scale/10. The print
// path sets scale to dpiX*10/96, so at 600 dpi scale is 62 and a 100-pixel column prints 620 wide.
struct ContentsView::RowPaint {
    int top = 0;     // y of the row's first line
    int row = -1;    // display row; -1 the heading row
    int scale = 10;  // tenths: 10 on screen
    int lineHeight = 15;
    int width = 0;  // right edge of the area
    int x = 0;      // where the tag margin starts
    int lines = 1;
    bool printing = false;
    bool heading = false;
    bool lastOnPage = false;
    bool selected = false;
};

// Header height and button headings are set before applySettings, which measures the line height
// and wraps the rows. refreshContents then fills and scrolls the grid, and the commands are
// registered last.
ContentsView::ContentsView(CTabvane32Doc& doc, QWidget* parent)
    : QAbstractScrollArea(parent), m_doc(doc), m_grid(doc), m_header(doc.contentsColumns.columns) {
    // Only a click gives the pane the focus: the table view stays the
    // window's active pane when it opens.
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(50, 50);
    viewport()->setMouseTracking(true);
    m_header.height = kHeaderHeight;
    m_header.buttonHeadings = true;
    applySettings();
    refreshContents();
    addCommands();
}

// Built once. syncForwarded passes one of these on only while the table view has a handler for it.
const std::vector<int>& ContentsView::forwardedCommands() {
    // Print All Pages is in no menu of the pane, but the window's Ctrl+P
    // works whichever pane has the focus.
    static const std::vector<int> ids = {
        cmd::FileSaveAs,    cmd::FilePrintPreview,   cmd::FilePrint,     cmd::ToolbarPrint,
        cmd::AddAttachment, cmd::DocumentProperties, cmd::GotoPage,      cmd::FindNext,
        cmd::FindPrevious,  cmd::InsertAnnotation,   cmd::InsertPicture, cmd::TwoTablesPerPage,
        cmd::AutoFreeze,    cmd::AutoOrientation,    cmd::CellOutlines,  cmd::Landscape,
        cmd::Portrait,      cmd::FormatBorders,      cmd::FormatCell,    cmd::FormatStyles,
        cmd::PrintAllPages,
    };
    return ids;
}

// Sort mode 2 is ascending, 1 descending and 0 the heading-click toggle. hitColumn is the column
// contextMenuEvent found under the right click, so the heading menu sorts that column.
void ContentsView::addCommands() {
    target.onCommand(cmd::SortAscending, [this] { sortByColumn(m_header.hitColumn, 2); });
    target.onCommand(cmd::SortDescending, [this] { sortByColumn(m_header.hitColumn, 1); });
    target.onCommand(cmd::ChangeColumns, [this] { openProperties(); });
    target.onCommand(cmd::FormatContents, [this] { openProperties(); });
    target.onCommand(cmd::ExportPageToExcel, [this] { exportCsv(); });
    target.onCommand(cmd::ExportToRtf, [this] { exportRtf(); });
    target.onCommand(cmd::ContentsPrint, [this] { printContents(); });
    target.onCommand(cmd::ContentsPreview, [this] { openPreview(); });

    // Page stepping: the table view becomes the active pane and steps.
    target.onCommand(cmd::NextPage, [this] {
        // Focus moves first so the table view is the active pane before it steps; with no table
        // view the command does nothing.
        if (!tableView) return;
        tableView->setFocus();
        tableView->nextPage();
    });
    target.onUpdate(cmd::NextPage, [this](CommandUpdate& u) {
        u.enable(tableView && tableView->navigation().canNext(tableView->currentIndex()));
    });
    target.onCommand(cmd::PreviousPage, [this] {
        if (!tableView) return;
        tableView->setFocus();
        tableView->previousPage();
    });
    target.onUpdate(cmd::PreviousPage, [this](CommandUpdate& u) {
        u.enable(tableView && tableView->navigation().canPrevious(tableView->currentIndex()));
    });

    // The states the forwarded commands show while the pane is active.
    for (int id : {int(cmd::FileSave), int(cmd::AddAttachment), int(cmd::FormatBorders),
                   int(cmd::FormatStyles)})
        target.onUpdate(id, [](CommandUpdate& u) { u.enable(); });
    target.onUpdate(cmd::FilePrintPreview,
                    [](CommandUpdate& u) { u.check(startupSettings().printPreview != 0); });
    target.onUpdate(cmd::TwoTablesPerPage,
                    [this](CommandUpdate& u) { u.check(m_doc.twoPage != 0); });
    target.onUpdate(cmd::AutoFreeze,
                    [](CommandUpdate& u) { u.check((TableView::autoFreeze() & 1) != 0); });
    target.onUpdate(cmd::CellOutlines,
                    [](CommandUpdate& u) { u.check(startupSettings().showBorder != 0); });
    addOrientationUpdates(target, m_doc);
    target.onUpdate(cmd::FormatCell, [this](CommandUpdate& u) {
        u.enable(tableView && tableView->selectedItem() != nullptr);
    });
}

void ContentsView::syncForwarded() {
    // Only what the table view handles now is passed on; anything else goes
    // on along the route (the document, the frames) as it would from the
    // table view. The targets change only when that set changes.
    std::vector<int> now;
    // Collected in forwardedCommands order. Equal sets therefore give equal vectors, and the early
    // return below skips all work when nothing changed.
    if (tableView)
        for (int id : forwardedCommands())
            if (tableView->target.hasHandler(id)) now.push_back(id);
    if (now == m_forwardedNow) return;
    // Handlers for ids the table view no longer has are dropped first, so their commands fall
    // through to the rest of the route.
    for (int id : m_forwardedNow)
        if (std::find(now.begin(), now.end(), id) == now.end()) m_forward.removeCommand(id);
    // Only missing ids get a handler, so repeated syncs never stack duplicates.
    for (int id : now)
        if (!m_forward.hasHandler(id))
            m_forward.onCommand(id, [this, id] {
                // Checked again at run time, since the table view can lose the handler or go away
                // between the sync and the command.
                if (tableView && tableView->target.hasHandler(id)) tableView->target.run(id);
            });
    m_forwardedNow = std::move(now);
}

// Each request for the route re-syncs, so the forwarded set matches the table view's handlers at
// that moment. The pane's own target is listed before the forwarding one.
std::vector<const CommandTarget*> ContentsView::routeTargets() {
    syncForwarded();
    return {&target, &m_forward};
}

int ContentsView::contextMenuResourceAt(const QPoint& at) {
    // Anything above kHeaderHeight counts as the heading strip, including its bottom rule.
    return at.y() < kHeaderHeight ? kMenuContentsHeading : kMenuContentsColumn;
}

bool ContentsView::openProperties() {
    // Modal, and parented to the pane. True only when the user accepts; the pages apply their
    // changes through the pane.
    ContentsSheet sheet(*this, this);
    return sheet.exec() == QDialog::Accepted;
}

ContentsView::~ContentsView() = default;

// ---- document and frame -------------------------------------------------------

void ContentsView::documentChanged(DocumentChange change, int) {
    // Whole-contents changes rebuild and remeasure every row. A page arriving appends only when
    // the grid's row count differs from the document's contents count, so a repeated notice adds
    // nothing. Anything else just repaints.
    switch (change) {
        case DocumentChange::Contents:
        case DocumentChange::Everything:
        case DocumentChange::AttachmentsPageAdded:
            refreshContents();
            break;
        case DocumentChange::PageAdded:
        case DocumentChange::FirstPageReady:
            if (m_grid.rowCount() != m_doc.contents.argc()) appendContents();
            break;
        default:
            viewport()->update();
            break;
    }
}

int ContentsView::splitOrientation() const {
    // Falls back to 1 when no getter is set.
    return layoutGetter ? layoutGetter() : 1;
}
void ContentsView::setSplitOrientation(int layout) {
    if (layoutSetter) layoutSetter(layout);
}

int ContentsView::leftMargin() const {
    // The tag margin is there only when showTags is positive; every x offset in painting and hit
    // testing starts after it.
    return m_doc.showTags > 0 ? kTagMargin : 0;
}

platform::LogFont ContentsView::paneFont(int em) const {
    // Negative lfHeight asks for a character height of em pixels. A font saved with no face name
    // uses Arial.
    platform::LogFont f = m_doc.contentsFont;
    if (f.faceName().empty()) f.setFaceName("Arial");
    f.lfHeight = -em;
    return f;
}

void ContentsView::applySettings() {
    // Screen line height comes from the measurer at 96 dpi, clamped to at least 1 so the line
    // divisions in scrolling and hit testing never divide by zero.
    m_header.rowMargin = m_doc.showTags > 0;
    const platform::LogFont f = paneFont(emPixels(m_doc.contentsFont.lfHeight, 96));
    platform::FontKey key{f.faceName(), -f.lfHeight, f.lfWeight, f.lfItalic != 0};
    m_lineHeight = std::max(1, platform::textMeasurer().metrics(key).lineHeight);
    remeasure();
}

platform::RunWidth ContentsView::rowMeasure() const {
    // Rows wrap where they wrap on paper: measured at ten times the pane font.
    const platform::LogFont f = paneFont(emPixels(m_doc.contentsFont.lfHeight, 960));
    const platform::FontKey key{f.faceName(), -f.lfHeight, f.lfWeight, f.lfItalic != 0};
    return [key](std::string_view s) { return platform::textMeasurer().textWidth(key, s); };
}

void ContentsView::remeasure() {
    m_grid.measureRows(rowMeasure());
    updateScrollBars();
    viewport()->update();
}

void ContentsView::appendContents() {
    // A page arrives at a time: its row alone is measured, so a load costs
    // the same for each page however many came before it.
    const int firstNewLine = m_grid.lineCount();
    const bool onlyAdded = m_grid.appendEntries(rowMeasure());
    updateScrollBars();
    syncScroll();
    // Rows added below the last line shown change nothing the pane shows.
    if (!onlyAdded || firstNewLine <= m_grid.firstLine + m_grid.linesPerPage) viewport()->update();
}

void ContentsView::refreshContents() {
    // refresh rebuilds the rows, remeasure sets the bars and repaints, and syncScroll pulls
    // firstLine back into the new range.
    m_grid.refresh();
    remeasure();
    syncScroll();
}

void ContentsView::selectListIndex(int listIndex) {
    // With attachments the list's first entry is the attachments page, so list index 3 selects
    // table page 2.
    const int tablePage = m_doc.hasAttachments ? listIndex - 1 : listIndex;
    m_grid.selectPage(tablePage);
    syncScroll();
    viewport()->update();
}

void ContentsView::updateScrollBars() {
    // With 300 pixels below the heading and 15-pixel lines, linesPerPage is 20 and the bar runs to
    // lineCount - 20; a shorter list gives range 0. Horizontally it runs to margin plus column
    // widths minus the viewport width.
    const int rowsHeight = std::max(1, viewport()->height() - kHeaderHeight);
    m_grid.linesPerPage = std::max(1, rowsHeight / std::max(1, m_lineHeight));
    verticalScrollBar()->setRange(0, std::max(0, m_grid.lineCount() - m_grid.linesPerPage));
    verticalScrollBar()->setPageStep(m_grid.linesPerPage);
    const int total = leftMargin() + m_grid.totalColumnWidth();
    horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
}

void ContentsView::syncScroll() {
    QScrollBar* v = verticalScrollBar();
    // Signals are blocked so setValue doesn't call scrollContentsBy and repaint; each caller
    // repaints itself. Reading the value back clamps firstLine to the bar's range.
    const bool blocked = v->blockSignals(true);
    v->setValue(m_grid.firstLine);
    v->blockSignals(blocked);
    m_grid.firstLine = v->value();
}

int ContentsView::rowTop(int row) const {
    // Negative for rows above the first line shown; each wrapped line is m_lineHeight high.
    return kHeaderHeight + (m_grid.rowStartLine(row) - m_grid.firstLine) * m_lineHeight;
}

// ---- painting ------------------------------------------------------------------

void ContentsView::paintHeader(platform::DeviceContext& dc, int width) {
    // Drawn after the rows, so the white strip covers anything a row drew above kHeaderHeight.
    const int save = dc.save();
    const platform::LogFont f = paneFont(emPixels(m_doc.contentsFont.lfHeight, 96));
    dc.selectFont(f);
    dc.setTextColour(kHeadingColour);
    dc.setBackColour(rgb(255, 255, 255));
    dc.selectPen({platform::PenStyle::Solid, 1, kGridColour});
    dc.fillRect({0, 0, width, kHeaderHeight}, {platform::BrushStyle::Solid, rgb(255, 255, 255)});
    const int margin = leftMargin();
    if (margin > 0) {
        dc.moveTo({margin - 1, 0});
        dc.lineTo({margin - 1, kHeaderHeight});
    }
    int x = m_header.xOrigin;
    const auto& columns = m_doc.contentsColumns.columns.columns;
    // Stops at the first column that starts past the right edge; columns before xOrigin still add
    // their widths.
    for (int c = 0; c < columns.argc() && x < width; ++c) {
        const int w = columns[c]->width;
        const bool down = m_header.pressed && m_header.hitColumn == c;
        // Left edge is clamped to the margin so a column scrolled left never draws over the tag
        // margin; a column wholly under it is skipped but still advances x.
        platform::Rect cell{std::max(x, margin), 0, x + w, kHeaderHeight - 1};
        if (cell.right > cell.left) {
            // A pressed heading's text moves one pixel right and down to look pushed in.
            const int shift = down ? 1 : 0;
            dc.extTextOut({x + 4 + shift, 1 + shift}, platform::ETO_OPAQUE | platform::ETO_CLIPPED,
                          &cell, ColumnHeaderModel::drawnHeading(columns[c]->heading));
            dc.moveTo({x + w - 1, 0});
            dc.lineTo({x + w - 1, kHeaderHeight});
        }
        x += w;
    }
    dc.moveTo({0, kHeaderHeight - 1});
    dc.lineTo({width, kHeaderHeight - 1});
    dc.restore(save);
}

void ContentsView::paintRow(platform::DeviceContext& dc, QPainter* glyphs, const RowPaint& p) {
    const int save = dc.save();
    // On screen (scale 10) the pen is 1 and half is 1. At scale 62 the pen is 6 and half is
    // (62+5)/10 = 6, so border lines stay centred on cell edges.
    const int penW = std::max(1, p.scale / 10);
    const int half = (p.scale + 5) / 10;
    const int margin = leftMargin() * p.scale / 10;
    const int bottom = p.top + p.lineHeight * p.lines;
    dc.selectPen({platform::PenStyle::Solid, penW, kGridColour});
    const Colour back = p.selected && !p.printing ? kSelectedColour : rgb(255, 255, 255);
    // A heading row keeps the caller's text colour; the print sets black, and on screen it stays
    // as selected by paintOn.
    if (!p.heading) {
        dc.setTextColour(kTextColour);
        dc.setBackColour(back);
    }
    const platform::Brush brush{platform::BrushStyle::Solid, back};
    int x = p.x + margin;
    // The tag margin: the Attachments entry shows "A", others their marks.
    if (margin > 0) {
        const platform::Rect tag{p.x, p.top, x, bottom};
        dc.fillRect(tag, brush);
        // Heading rows have no entry, so their margin is filled but left blank.
        const ContentsObject* entry = p.heading ? nullptr : m_grid.entryOfRow(p.row);
        const int tx = p.x + (3 * p.scale + 5) / 10;
        if (entry && ContentsGrid::isAttachmentsEntry(entry)) {
            dc.textOut({tx, p.top}, "A");
        } else if (entry && glyphs) {
            glyphs->save();
            QFont font(QStringLiteral("DejaVu Sans"));
            // At 80% of the line height, at least 1 pixel.
            font.setPixelSize(std::max(1, p.lineHeight * 8 / 10));
            glyphs->setFont(font);
            glyphs->setPen(QColor(60, 60, 60));
            glyphs->drawText(QRect(tx, p.top, x - tx, p.lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             tagGlyphs(m_grid.annotated(p.row), m_grid.significant(p.row)));
            glyphs->restore();
        }
        dc.moveTo({p.x, p.top});
        dc.lineTo({p.x, bottom});
        dc.moveTo({x - 1, p.top});
        dc.lineTo({x - 1, bottom});
    }
    dc.moveTo({x - half, p.top});
    dc.lineTo({x - half, bottom});
    const auto& columns = m_doc.contentsColumns.columns.columns;
    for (int c = 0; c < columns.argc(); ++c) {
        const int w = columns[c]->width * p.scale / 10;
        const int left = x + (c > 0 ? 1 : 0);
        const int right = left + w;
        if (left < right) {
            // Body cells add the column's value to the format flags, while the heading always
            // word-breaks. Text sits scale/3 in from the left and ends scale/3 + scale/2 + 1
            // before the right, 3 and 9 pixels on screen.
            std::string text = p.heading ? columns[c]->heading : m_grid.cellText(p.row, c);
            unsigned format = platform::DT_WORDBREAK | platform::DT_NOPREFIX;
            if (!p.heading) format |= static_cast<unsigned>(columns[c]->value);
            dc.fillRect({left, p.top, right, bottom}, brush);
            const int indented = left + p.scale / 3;
            // Heading text starts half a line down; printed headings have two lines, so it sits in
            // the middle.
            platform::Rect r{indented, p.top + (p.heading ? p.lineHeight / 2 : 0),
                             indented + w - p.scale / 3 - p.scale / 2 - 1, bottom};
            if (r.right > r.left) dc.drawText(text, r, format);
        }
        x += w;
        dc.moveTo({x - half + 1, p.top});
        dc.lineTo({x - half + 1, bottom});
    }
    // On screen the background is carried past the last column to the pane's edge, so a selected
    // row is highlighted across its whole width.
    if (!p.printing && x < p.width) dc.fillRect({x - half + 2, p.top, p.width, bottom}, brush);
    // Dotted rules between rows when asked for.
    if (m_doc.contentsRowLines && !p.heading && p.top > 0) {
        dc.selectPen({platform::PenStyle::Dot, penW, rowRuleColour(back, p.printing)});
        dc.moveTo({p.x, p.top});
        dc.lineTo({x, p.top});
    }
    // On paper each row gets a solid top rule. Only the heading and the sheet's last row also get
    // a bottom rule, which closes the grid.
    if (p.printing) {
        dc.selectPen({platform::PenStyle::Solid, penW, kGridColour});
        dc.moveTo({p.x, p.top});
        dc.lineTo({x, p.top});
        if (p.lastOnPage || p.heading) {
            dc.moveTo({p.x, bottom});
            dc.lineTo({x, bottom});
        }
    }
    dc.restore(save);
}

void ContentsView::paintOn(QPainter& painter, int width, int height) {
    QPainterDC dc(painter);
    dc.fillRect({0, 0, width, height}, {platform::BrushStyle::Solid, rgb(255, 255, 255)});
    // Header origin follows the tag margin and horizontal scroll, so the strip lines up with the
    // row cells.
    m_header.xOrigin = leftMargin() - m_xScroll;
    const int save = dc.save();
    dc.selectFont(paneFont(emPixels(m_doc.contentsFont.lfHeight, 96)));
    // Rows are clipped below the heading; the clip is dropped by restore before paintHeader draws.
    dc.intersectClip({0, kHeaderHeight, width, height});
    // The extra line covers a partly shown row at the bottom.
    const int visibleLines = (height - kHeaderHeight) / std::max(1, m_lineHeight) + 1;
    for (int n = 0; n < visibleLines;) {
        int offset = 0;
        // offset is how many of the row's lines lie above the line asked for. It is nonzero only
        // for the first row, when scrolling stops inside a wrapped row.
        const int row = m_grid.lineToRow(m_grid.firstLine + n, &offset);
        if (row < 0) break;
        int lines = 1;
        m_grid.rowStartLine(row, &lines);
        RowPaint p;
        p.row = row;
        p.top = kHeaderHeight + (n - offset) * m_lineHeight;
        p.lineHeight = m_lineHeight;
        p.width = width;
        p.x = -m_xScroll;
        p.lines = lines;
        p.selected = row == m_grid.currentRow;
        paintRow(dc, &painter, p);
        // A 3-line row entered one line down has top a line above the heading's edge, and n moves
        // on by 2 to the next row's first line.
        n += lines - offset;
    }
    dc.restore(save);
    paintHeader(dc, width);
}

void ContentsView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    paintOn(painter, viewport()->width(), viewport()->height());
}

void ContentsView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ContentsView::scrollContentsBy(int, int) {
    // Deltas are ignored: both positions are read from the bars and the whole viewport repaints.
    m_grid.firstLine = verticalScrollBar()->value();
    m_xScroll = horizontalScrollBar()->value();
    viewport()->update();
}

// ---- input -----------------------------------------------------------------------

void ContentsView::mousePressEvent(QMouseEvent* event) {
    // Any press gives the pane focus and, below the heading, selects the line under it. A right
    // press therefore selects the row its menu acts on.
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_header.xOrigin = leftMargin() - m_xScroll;
        // A heading press the header model takes (sort button or border) ends here without
        // touching rows or starting drag selection.
        if (at.y() < kHeaderHeight &&
            m_header.press(at.x(), at.y()) != ColumnHeaderModel::Outcome::None) {
            viewport()->update();
            return;
        }
        m_tracking = true;
    }
    if (at.y() >= kHeaderHeight &&
        m_grid.selectLine(m_grid.firstLine +
                          (at.y() - kHeaderHeight) / std::max(1, m_lineHeight))) {
        viewport()->update();
    }
}

void ContentsView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // While a heading button is held, moves go to the header model. A border drag rewraps every
    // row, since wrap points depend on column widths.
    if (m_header.buttonDown) {
        const bool resizing = m_header.onBorder;
        m_header.move(at.x(), at.y());
        if (resizing) {
            remeasure();
        }
        viewport()->update();
        return;
    }
    m_header.xOrigin = leftMargin() - m_xScroll;
    // Split cursor only over a column border in the strip.
    const bool border = at.y() < kHeaderHeight && m_header.findBorder(at.x());
    viewport()->setCursor(border ? Qt::SplitHCursor : Qt::ArrowCursor);
    if (m_tracking && at.y() >= kHeaderHeight &&
        m_grid.selectLine(m_grid.firstLine + (at.y() - kHeaderHeight) / std::max(1, m_lineHeight)))
        viewport()->update();
}

void ContentsView::mouseReleaseEvent(QMouseEvent* event) {
    m_tracking = false;
    const QPoint at = event->position().toPoint();
    switch (m_header.release(at.x(), at.y())) {
        case ColumnHeaderModel::Outcome::Resized:
            // A resize marks the document's properties as changed and rewraps; a click on a
            // heading sorts by it with the toggle mode.
            m_doc.propertiesChanged = 1;
            remeasure();
            break;
        case ColumnHeaderModel::Outcome::Clicked:
            sortByColumn(m_header.hitColumn, 0);
            break;
        default:
            break;
    }
    viewport()->update();
}

void ContentsView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Double clicks in the heading strip are ignored; below it they open the row the press
    // selected.
    if (event->position().y() < kHeaderHeight) return;
    if (m_grid.currentRow >= 0) openRow(m_grid.currentRow);
}

void ContentsView::keyPressEvent(QKeyEvent* event) {
    int code = -1;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Ctrl+F opens the find dialog only when a handler is set and is consumed either way.
    if (event->key() == Qt::Key_F && ctrl) {
        if (openFindDialog) openFindDialog();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_grid.currentRow >= 0) openRow(m_grid.currentRow);
            return;
        case Qt::Key_Up:
            // Each navigation key maps to a code for the grid's onKey: 0x100 plus a number per
            // key, then 0x400 for Ctrl and 0x200 for Shift. Ctrl+Shift+Down is 0x128 | 0x600 =
            // 0x728.
            code = 0x100 | 38;
            break;
        case Qt::Key_Down:
            code = 0x100 | 40;
            break;
        case Qt::Key_PageUp:
            code = 0x100 | 33;
            break;
        case Qt::Key_PageDown:
            code = 0x100 | 34;
            break;
        case Qt::Key_Home:
            code = 0x100 | 36;
            break;
        case Qt::Key_End:
            code = 0x100 | 35;
            break;
        default:
            // Keys the grid doesn't take keep the scroll area's handling.
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    if (ctrl) code |= 0x400;
    if (shift) code |= 0x200;
    const GridKeyResult r = m_grid.onKey(code);
    // Beeps only when a prompter is there; the status line is rewritten only when the current row
    // moved.
    if (r.beep)
        if (Prompter* p = prompter()) p->beep();
    if (r.rowChanged) updateStatus();
    syncScroll();
    viewport()->update();
}

void ContentsView::contextMenuEvent(QContextMenuEvent* event) {
    // The heading strip has its menu, the rows theirs; the commands go to
    // the active pane, which the press made this one.
    const int resource = contextMenuResourceAt(event->pos());
    if (resource == kMenuContentsHeading) {
        m_header.xOrigin = leftMargin() - m_xScroll;
        // Sets hitColumn to the heading under the pointer before the menu opens, so the sort
        // commands act on it.
        m_header.findBorder(event->pos().x());  // the heading sorted by
    }
    if (contextMenu) contextMenu(resource, event->globalPos());
}

void ContentsView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    updateStatus();
}

void ContentsView::updateStatus() {
    // With a table view its status stands for the pane's; without one the grid's status text goes
    // to the frame.
    if (tableView) {
        tableView->updateStatus();
    } else if (MainFrameUi* ui = mainFrameUi()) {
        ui->setStatusText(0, m_grid.statusText());
    }
}

void ContentsView::wheelEvent(QWheelEvent* event) {
    // Shift and Ctrl with the wheel belong to nobody here.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return;
    // Plain wheel turns scroll the rows through the vertical bar.
    QAbstractScrollArea::wheelEvent(event);
}

// ---- actions ------------------------------------------------------------------------

void ContentsView::openRow(int row) {
    // Rows with no list index, and panes with no table view, open nothing.
    const int index = m_grid.listIndexOfRow(row);
    if (index < 0 || !tableView) return;
    tableView->gotoPage(index);
}

void ContentsView::sortByColumn(int column, int mode) {
    // Sorting changes which row starts on which line, so the rows are remeasured and the scroll
    // position pulled back into range.
    m_grid.sortContents(column, mode);
    remeasure();
    syncScroll();
}

bool ContentsView::find(const std::string& text, bool down) {
    const int row = m_grid.findRow(text, down);
    // Not found leaves the selection alone. Found selects the row and scrolls to it.
    if (row < 0) {
        platform::host().messageBox(
            "Can't find '" + platform::documentTextForUser(text) + "' in Contents",
            platform::MB_OK);
        // The pane quotes the typed text as document text. It stays when the
        // focus comes back from the box and the pane's status is written
        // again.
        if (MainFrameUi* ui = mainFrameUi()) ui->setStatusNotice("Can't find '" + text + "'");
        return false;
    }
    m_grid.selectRow(row);
    syncScroll();
    viewport()->update();
    return true;
}

void ContentsView::findReplace(const std::string& text, bool, bool down) {
    // The text goes into the find history before the search; the match-case flag and find's result
    // are unused.
    addFindHistory(text.c_str());
    find(text, down);
}

void ContentsView::openFile(const std::string& path) {
    platform::openFileWithApplication(path);
}

std::string ContentsView::exportCsv(bool open) {
    const std::string folder = platform::tempFolder();
    const std::string path = contentsExportName(m_doc.GetPathName(), folder, "CSV");
    // Only the first character of the system list separator is used, with a comma when it is
    // empty.
    const std::string separator = platform::listSeparator();
    const ContentsExportResult r =
        writeContentsCsvFile(m_grid, path, separator.empty() ? ',' : separator[0]);
    // A failed write shows the system error text and returns an empty path; a success returns the
    // path, opened first if asked.
    if (!r.ok) {
        platform::host().messageBox(platform::UserText::systemText(r.error),
                                    platform::MB_OK | platform::MB_ICONSTOP);
        return {};
    }
    if (open) openFile(path);
    return path;
}

std::string ContentsView::exportRtf(bool open) {
    // Written to the temp folder under a name made from the document's path, like the CSV export.
    const std::string path = contentsExportName(m_doc.GetPathName(), platform::tempFolder(), "rtf");
    const ContentsExportResult r = writeContentsRtfFile(m_grid, path);
    if (!r.ok) {
        platform::host().messageBox(platform::UserText::systemText(r.error),
                                    platform::MB_OK | platform::MB_ICONSTOP);
        return {};
    }
    if (open) openFile(path);
    return path;
}

RtfContentsTable ContentsView::paneRtfContents() {
    return paneRtfContentsOf(m_grid);
}

// ---- printing ------------------------------------------------------------------------

std::string ContentsView::sheetPageText(int m) const {
    // With roman numbering the number goes through romanNumerals, lower case when the document
    // asks; otherwise it is decimal.
    if (m_doc.romanPageNumbers) return "Page " + romanNumerals(m, m_doc.lowerCaseRoman != 0);
    return "Page " + std::to_string(m);
}

int ContentsView::paginateContents(platform::DeviceContext& dc, const PrintInfo& info) {
    const int save = dc.save();
    dc.selectFont(paneFont(emPixels(m_doc.contentsFont.lfHeight, info.logPixelsY)));
    // Print line height is the printer font's text height at the printer's dpi, at least 1.
    // printContentsSheet reuses it, so this must run first.
    m_printLineHeight = std::max(1, dc.textMetrics().height);
    dc.restore(save);
    const int dpiY = info.logPixelsY;
    // Half an inch (720/1440) plus a quarter inch plus one line for the header. In bottom the
    // printable offset cancels: at 600 dpi with 50-pixel lines and a 6600-pixel page, top is 500
    // and bottom 6100.
    const int top = 720 * dpiY / 1440 + dpiY / 4 + m_printLineHeight - info.offsetY;
    const int bottom = info.deviceHeight + info.offsetY - 720 * dpiY / 1440 - dpiY / 4 -
                       m_printLineHeight - info.offsetY;
    // That example gives 112 lines, so 110 go to rows. The floor of 3 always leaves at least one
    // line for rows.
    const int lines = std::max(3, (bottom - top) / m_printLineHeight);
    // The heading row takes two lines of every sheet.
    m_printPages = m_grid.paginate(lines - 2);
    return static_cast<int>(m_printPages.size());
}

void ContentsView::printContentsSheet(int m, platform::DeviceContext& dc, const PrintInfo& info) {
    // m counts sheets from 1, and a number outside the stored sheets draws nothing.
    if (m < 1 || m > static_cast<int>(m_printPages.size())) return;
    const GridPage& page = m_printPages[static_cast<std::size_t>(m - 1)];
    const int dpiX = info.logPixelsX, dpiY = info.logPixelsY;
    const int ph = m_printLineHeight;
    // Full paper size. Margins are half an inch from the paper edges, moved by the printable
    // offset into device coordinates.
    const int width = info.deviceWidth + 2 * info.offsetX;
    const int height = info.deviceHeight + 2 * info.offsetY;
    const int left = 720 * dpiX / 1440 - info.offsetX;
    const int right = width - 720 * dpiX / 1440 - info.offsetX;
    const int headerTop = 720 * dpiY / 1440 - info.offsetY;
    const int save = dc.save();
    dc.selectFont(paneFont(emPixels(m_doc.contentsFont.lfHeight, dpiY)));
    dc.setTextColour(rgb(0, 0, 0));
    dc.setBackMode(platform::BackMode::Transparent);
    const std::string mainTitle = paneRtfContents().mainTitle;
    const std::string subTitle = paneRtfContents().subTitle;
    const platform::UserText date = formatDateText(m_doc.contentsDateFormat.str(), printTime());
    const int pages = static_cast<int>(m_printPages.size());
    // The header and the footer are user text (the file's name, the date in
    // the user's words), drawn with every letter as the table print draws
    // them; the titles (document text) go in after the pattern's
    // placeholders, so a title's own '%' stays as it is.
    const auto lineText = [&](const std::string& pattern) {
        return platform::UserText::systemText(
            expandTitles(pageLineText(pattern, m_doc.GetPathName(), date, m, pages).utf8(),
                         platform::documentTextForUser(mainTitle).utf8(),
                         platform::documentTextForUser(subTitle).utf8()));
    };

    // Header: the page text right, the header text left (centred without one).
    platform::Rect header{left, headerTop, right, headerTop + ph};
    // The page number goes right and the header text left. Without page numbers the header text is
    // centred.
    const bool numbers = m_doc.numberContentsPages != 0;
    if (numbers) {
        platform::Rect r = header;
        dc.drawText(sheetPageText(m), r, platform::DT_RIGHT | platform::DT_NOCLIP);
    }
    const platform::UserText headerText = lineText(m_doc.contentsHeader.str());
    {
        platform::Rect r = header;
        dc.drawUserText(headerText, r, platform::DT_NOCLIP | (numbers ? 0u : platform::DT_CENTER));
    }
    const int penW = std::max(1, dpiX / 96);
    dc.selectPen({platform::PenStyle::Solid, penW, rgb(0, 0, 0)});
    // Rules under the header and above the footer sit 2 pixels clear of their text, and both are
    // left out when the border is hidden.
    if (!m_doc.hideBorder) {
        dc.moveTo({left, header.bottom + 2});
        dc.lineTo({right, header.bottom + 2});
    }

    // Rows: the heading row, then the page's rows.
    const int scale = dpiX * 10 / 96;
    // Same top as paginateContents used, so rows fill the lines it counted.
    const int rowsTop = 720 * dpiY / 1440 + dpiY / 4 - info.offsetY + ph;
    RowPaint headingRow;
    headingRow.heading = true;
    headingRow.printing = true;
    headingRow.scale = scale;
    headingRow.lineHeight = ph;
    headingRow.top = rowsTop;
    headingRow.width = right;
    headingRow.x = left;
    headingRow.lines = 2;
    paintRow(dc, nullptr, headingRow);
    int y = rowsTop + 2 * ph;
    for (int r = page.firstRow; r <= page.lastRow; ++r) {
        int lines = 1;
        m_grid.rowStartLine(r, &lines);
        RowPaint p = headingRow;
        p.heading = false;
        p.row = r;
        p.top = y;
        // Each printed row gets its wrapped lines plus one, and y moves on by the same amount, so
        // rows are spaced a line apart.
        p.lines = lines + 1;
        p.lastOnPage = r == page.lastRow;
        paintRow(dc, nullptr, p);
        y += (lines + 1) * ph;
    }

    // Footer, centred, with its rule above.
    const int footerTop = height - 720 * dpiY / 1440 - ph - info.offsetY;
    const platform::UserText footerText = lineText(m_doc.contentsFooter.str());
    platform::Rect footer{left, footerTop, right, footerTop + ph};
    dc.drawUserText(footerText, footer, platform::DT_CENTER | platform::DT_NOCLIP);
    if (!m_doc.hideBorder) {
        dc.moveTo({left, footerTop - 2});
        dc.lineTo({right, footerTop - 2});
    }
    dc.restore(save);
}

void ContentsView::endContentsPrinting() {
    m_printPages.clear();
}

bool ContentsView::printContents() {
    // Prints only with a table view, through a job that prints all the sheets.
    if (!tableView) return false;
    const std::shared_ptr<PrintableView> printing = contentsPrinting(*tableView, *this);
    PrintJob job(*printing, applicationPrinter());
    return job.run(PrintCommand::AllPages);
}

ContentsPreview* ContentsView::openPreview() {
    // Made once and reused while it exists; it deletes itself on close, and the print button runs
    // the same print as the menu command.
    if (!m_preview) {
        // The preview lays the sheets out on the printer's paper in the
        // orientation the document asks for, as the print will.
        QPrinter& printer = applicationPrinter();
        applyOrientationRule(printer, pageListOf(m_doc));
        auto* preview = new ContentsPreview(*this, printer, this);
        preview->setWindowFlag(Qt::Window);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->onPrint = [this] { printContents(); };
        preview->onClosed = [this] {
            // contentsPrint is 1 while the preview is open. Closing it clears the flag and gives
            // the pane back the focus.
            m_doc.contentsPrint = 0;
            setFocus();
        };
        m_preview = preview;
    }
    m_doc.contentsPrint = 1;
    m_preview->show();
    m_preview->raise();
    return m_preview.data();
}
