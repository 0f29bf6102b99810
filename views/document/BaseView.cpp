/*
 * Shows a document as a scrolling grid of fixed-size character cells with its own two scroll bars,
 * placed in strips along the bottom and right edges. Keys, scroll-bar actions and the mouse wheel
 * all become scroll codes for vScroll and hScroll. These change m_topLine or m_leftColumn and then
 * go through scrollGrid, which repaints and then refreshes the bars, caret and status line. Page
 * sizes come from the measured cell size and the client area, so measureFont must run before any
 * layout. print lays out margins, header and footer around calcPrintLayout and printPage, whose
 * base versions give one page with nothing in between.
 */
#include "views/document/BaseView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <ctime>

#include "engine/paint/ViewSizing.h"
#include "platform/Cp1252.h"
#include "platform/FaceSubstitutes.h"
#include "platform/UserText.h"
#include "views/document/KeyCodes.h"
#include "views/qt/QPainterDC.h"
#include "windoc/MainFrameUi.h"
#include "windoc/QtText_qt.h"

using paint::ScrollCode;

namespace {

// Qt keys to the Windows virtual keys the key codes carry.
int virtualKey(int qtKey) {
    struct Entry {
        int qt;
        int vk;
    };
    static constexpr Entry kTable[] = {
        {Qt::Key_Backspace, keys::Back},
        {Qt::Key_Tab, keys::Tab},
        {Qt::Key_Backtab, keys::Tab},
        {Qt::Key_Clear, keys::Clear},
        {Qt::Key_Return, keys::Return},
        {Qt::Key_Enter, keys::Return},
        {Qt::Key_Escape, keys::Escape},
        {Qt::Key_Space, keys::Space},
        {Qt::Key_PageUp, keys::Prior},
        {Qt::Key_PageDown, keys::Next},
        {Qt::Key_End, keys::End},
        {Qt::Key_Home, keys::Home},
        {Qt::Key_Left, keys::Left},
        {Qt::Key_Up, keys::Up},
        {Qt::Key_Right, keys::Right},
        {Qt::Key_Down, keys::Down},
        {Qt::Key_Select, 41},
        {Qt::Key_Print, 42},
        {Qt::Key_Execute, 43},
        {Qt::Key_Insert, keys::Insert},
        {Qt::Key_Delete, keys::Delete},
        {Qt::Key_Help, keys::Help},
    };
    for (const Entry& e : kTable)
        if (e.qt == qtKey) return e.vk;
    // F1 to F12 and A to Z map by offset: F3 gives keys::F1 + 2 and Qt's Key_C gives the letter
    // code 'C'. Any other unlisted key gives 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return keys::F1 + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    return 0;
}

}  // namespace

BaseView::BaseView(QWidget* parent) : DocumentView(parent) {
    // Scroll bars never take focus, so keys stay with the view. They start disabled with an empty
    // range until updateScrollBars sizes them, and measureFont sets the cell size before the first
    // resize.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_vBar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, 0);
        bar->setEnabled(false);
    }
    connect(m_hBar, &QScrollBar::actionTriggered, this,
            [this](int action) { barAction(m_hBar, false, action); });
    connect(m_vBar, &QScrollBar::actionTriggered, this,
            [this](int action) { barAction(m_vBar, true, action); });
    getPrintSettings = [] { return &defaultPrintSettings(); };
    measureFont();
}

BaseView::~BaseView() = default;

// ---- layout -----------------------------------------------------------------

QRect BaseView::clientRect() const {
    // The bar extent is held back on both edges even while the bars are disabled, and the result
    // is clamped so that a tiny widget gives an empty rectangle.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QRect(0, 0, std::max(0, width() - bar), std::max(0, height() - bar));
}

void BaseView::placeBars() {
    const QRect c = clientRect();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_hBar->setGeometry(0, c.height(), c.width(), bar);
    m_vBar->setGeometry(c.width(), 0, bar, c.height());
}

void BaseView::setBar(QScrollBar* bar, int maximum, int page, int position, bool enabled) {
    if (!bar) return;
    // The blocker keeps the range and value changes from emitting signals back into the view.
    const QSignalBlocker block(bar);
    bar->setRange(0, std::max(0, maximum));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(8);
    bar->setValue(position);
    bar->setEnabled(enabled);
}

platform::LogFont BaseView::displayFont() const {
    platform::LogFont f;
    f.lfHeight = -13;
    std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", "Courier New");
    return f;
}

void BaseView::measureFont() {
    // A 1x1 scratch image gives a painter to measure with. A zero width or height from the metrics
    // keeps the earlier value.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    QPainterDC dc(painter);
    dc.selectFont(displayFont());
    const platform::TextMetrics m = dc.textMetrics();
    if (m.aveCharWidth > 0) m_cellWidth = m.aveCharWidth;
    if (m.height > 0) m_lineHeight = m.height;
}

void BaseView::recalcLayout() {
    const QRect c = clientRect();
    recalcPage(c.width(), c.height());
}

void BaseView::recalcPage(int cx, int cy) {
    // With a height of 400, m_originY 20 and line height 16, (400-20)/16 = 23 lines fit and the
    // half page is 11. Both are at least 1, but columns can be 0 when the width is under
    // m_originX.
    m_linesPerPage = std::max(1, (cy - m_originY) / std::max(1, m_lineHeight));
    m_halfPage = std::max(1, m_linesPerPage / 2);
    m_columnsPerPage = (cx - m_originX) / std::max(1, m_cellWidth);
    updateScrollBars();
}

void BaseView::resizeEvent(QResizeEvent* event) {
    DocumentView::resizeEvent(event);
    placeBars();
    recalcLayout();
}

void BaseView::updateScrollBars() {
    // The horizontal bar is touched only when m_horzScroll is set.
    if (m_horzScroll)
        setBar(m_hBar, std::max(0, m_maxColumns - m_columnsPerPage), m_columnsPerPage, m_leftColumn,
               m_maxColumns > m_columnsPerPage);
    // Half a page less one is added so the bottom reaches past the last line: 100 lines with half
    // page 11 count as 110, giving a bar maximum of 110-23 = 87 with 23 lines per page.
    const int lines = lineCount() + m_halfPage - 1;
    setBar(m_vBar, std::max(0, lines - m_linesPerPage), m_linesPerPage, m_topLine,
           lines > m_linesPerPage);
}

// Each slider action becomes a scroll code and others are ignored, so the view, not the bar, moves
// the position.
void BaseView::barAction(QScrollBar* bar, bool vertical, int action) {
    int code = -1;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = ScrollCode::LineUp;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = ScrollCode::LineDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = ScrollCode::PageUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = ScrollCode::PageDown;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = ScrollCode::Top;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = ScrollCode::Bottom;
            break;
        case QAbstractSlider::SliderMove:
            code = ScrollCode::ThumbTrack;
            break;
        default:
            return;
    }
    // Only a dragged thumb carries a position; steps are the view's own.
    const int pos = code == ScrollCode::ThumbTrack ? bar->sliderPosition() : 0;
    if (vertical)
        vScroll(code, pos);
    else
        hScroll(code, pos);
    // The view decides the position; the bar shows what it decided.
    bar->setSliderPosition(vertical ? verticalBar()->value() : horizontalBar()->value());
}

// ---- keys -------------------------------------------------------------------

void BaseView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers m = event->modifiers();
    const bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier,
               alt = m & Qt::AltModifier;
    bool used = false;
    for (int code : keys::keyDownCodes(virtualKey(event->key()), shift, ctrl, alt))
        used = onKey(code) || used;
    // Plain characters are tried only when no code was used and neither Ctrl nor Alt is down. Text
    // of more than one character counts as none.
    if (!used && !ctrl && !alt) {
        const QString text = event->text();
        int ch = text.size() == 1 ? text.at(0).unicode() : -1;
        // Return and Enter are given the carriage return character code whatever text they carry.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) ch = 13;
        const int code = keys::charCode(ch, shift);
        // A negative code from charCode means the character has no key code.
        if (code >= 0) used = onKey(code);
    }
    if (used)
        event->accept();
    else
        DocumentView::keyPressEvent(event);
}

bool BaseView::onKey(int code) {
    switch (code) {
        case keys::Virtual | keys::Prior:
            vScroll(ScrollCode::PageUp, 0);
            return true;
        case keys::Virtual | keys::Next:
            vScroll(ScrollCode::PageDown, 0);
            return true;
        case keys::Virtual | keys::End:
            // End and Home both go back to the first column as well as to the last or first line.
            hScroll(ScrollCode::Top, 0);
            vScroll(ScrollCode::Bottom, 0);
            return true;
        case keys::Virtual | keys::Home:
            hScroll(ScrollCode::Top, 0);
            vScroll(ScrollCode::Top, 0);
            return true;
        case keys::Virtual | keys::Left:
            hScroll(ScrollCode::LineUp, 0);
            return true;
        case keys::Virtual | keys::Up:
            vScroll(ScrollCode::LineUp, 0);
            return true;
        case keys::Virtual | keys::Right:
            hScroll(ScrollCode::LineDown, 0);
            return true;
        case keys::Virtual | keys::Down:
            vScroll(ScrollCode::LineDown, 0);
            return true;
        default:
            return false;
    }
}

// ---- scrolling --------------------------------------------------------------

void BaseView::vScroll(int code, int pos) {
    const int n = lineCount();
    const int limit = n - 1 - m_halfPage;
    int top = m_topLine;
    switch (code) {
        case ScrollCode::LineUp:
            if (top > 0) --top;
            break;
        case ScrollCode::LineDown:
            if (top < limit) ++top;
            break;
        case ScrollCode::PageUp:
            // Page steps move one line less than a page, keeping one line in view. With top 80, 23
            // lines per page and limit 88, PageDown gives 88, since 80 is not below 66.
            top = top > m_linesPerPage - 1 ? top - m_linesPerPage + 1 : 0;
            break;
        case ScrollCode::PageDown:
            top = top < limit - m_linesPerPage + 1 ? top + m_linesPerPage - 1 : limit;
            break;
        case ScrollCode::ThumbPosition:
        case ScrollCode::ThumbTrack:
            // A thumb position is taken as given here, and only the clamp to 0 below applies.
            top = pos;
            break;
        case ScrollCode::Top:
            top = 0;
            break;
        case ScrollCode::Bottom:
            top = limit > 0 ? limit : 0;
            break;
        default:
            return;
    }
    top = std::max(0, top);
    if (top == m_topLine) return;
    // moved is old minus new, so scrolling down gives a negative count and scrollGrid shifts the
    // content up.
    const int moved = m_topLine - top;
    m_topLine = top;
    scrollGrid(moved, 0);
}

void BaseView::hScroll(int code, int pos) {
    int left = m_leftColumn;
    switch (code) {
        case ScrollCode::LineUp:
            if (left > 0) --left;
            break;
        case ScrollCode::LineDown:
            // Columns run on a fixed range: one step stops at 1023, while page steps of 8 and
            // Bottom go to 1024. PageUp from 8 or less gives 0.
            if (left < 1023) ++left;
            break;
        case ScrollCode::PageUp:
            left = left >= 9 ? left - 8 : 0;
            break;
        case ScrollCode::PageDown:
            left = left < 1015 ? left + 8 : 1024;
            break;
        case ScrollCode::ThumbPosition:
        case ScrollCode::ThumbTrack:
            left = std::max(0, pos);
            break;
        case ScrollCode::Top:
            left = 0;
            break;
        case ScrollCode::Bottom:
            left = 1024;
            break;
        default:
            return;
    }
    if (left == m_leftColumn) return;
    const int moved = m_leftColumn - left;
    m_leftColumn = left;
    scrollGrid(0, moved);
}

void BaseView::scrollGrid(int lines, int columns) {
    const QRect c = clientRect();
    // A move of more than a page in either direction, or a hidden view, repaints the whole client.
    // Otherwise only the area right of and below the origin is shifted by whole cells.
    const bool far = std::abs(lines) > m_linesPerPage || std::abs(columns) > m_columnsPerPage;
    if (far || !isVisible()) {
        update(c);
    } else {
        const QRect area(m_originX, m_originY, c.width() - m_originX, c.height() - m_originY);
        scroll(columns * m_cellWidth, lines * m_lineHeight, area);
    }
    updateScrollBars();
    updateCaret();
    updateStatus();
}

bool BaseView::handleMouseWheel(int delta) {
    // The vertical direction is used whenever it is available, even when horizontal scrolling is
    // possible too.
    const bool vertical = m_vBar->isVisible() || m_vBar->isEnabled();
    const bool horizontal = m_hBar->isVisible() || m_hBar->isEnabled();
    if (!vertical && !horizontal) return false;
    const int lines = wheelScrollLines();
    int n = 0;
    if (lines == -1) {
        n = delta > 0 ? -1 : 1;
        m_wheelRest = 0;
    } else {
        // Deltas build up in units of 120 per notch. With 3 lines per notch, a delta of +120 gives
        // n = -3, and the rest goes back by -3*120/3 = -120 to 0. A delta of +20 gives 0, so it
        // waits for more.
        m_wheelRest += delta;
        n = static_cast<int>(-static_cast<std::int64_t>(m_wheelRest) * lines / 120);
        if (n == 0) return true;  // a partial notch: wait for more
        m_wheelRest += static_cast<int>(static_cast<std::int64_t>(n) * 120 / lines);
        const int cap = vertical ? m_linesPerPage : m_columnsPerPage;
        // Jumps are capped at one page or one column page in either direction, at least 1.
        n = std::clamp(n, -std::max(1, cap), std::max(1, cap));
    }
    if (vertical) {
        // The target is clamped to the same limit vScroll uses, then applied as a thumb position.
        const int target = std::max(0, std::min(m_topLine + n, lineCount() - m_halfPage - 1));
        vScroll(ScrollCode::ThumbTrack, target);
    } else {
        const int target = std::max(0, std::min(m_leftColumn + n, 1023 - m_columnsPerPage));
        hScroll(ScrollCode::ThumbTrack, target);
    }
    return true;
}

int BaseView::wheelScrollLines() {
    const int lines = QApplication::wheelScrollLines();
    // A zero or negative system setting counts as 3 lines.
    return lines > 0 ? lines : 3;
}

void BaseView::wheelEvent(QWheelEvent* event) {
    if (handleMouseWheel(event->angleDelta().y()))
        event->accept();
    else
        DocumentView::wheelEvent(event);
}

// ---- caret and status -----------------------------------------------------

void BaseView::updateCaret() {
    const bool show = (m_viewFlags & CaretAllowed) && !hasSelection() && isCaretVisible();
    // The whole client is repainted whenever the caret is shown or has just been hidden.
    if (show != m_caretShown || show) update(clientRect());
    m_caretShown = show;
}

void BaseView::createCaret() {
    updateCaret();
    updateStatus();
}

void BaseView::paintCaret(QPainter& painter) {
    if (!m_caretShown || !m_hasFocus) return;
    // Styles outside 0 to 2 are clamped. A negative entry in a size table means the full cell
    // height or width.
    const int style = std::clamp(caretStyle(), 0, 2);
    const int h = kCaretHeights[style] < 0 ? m_lineHeight : kCaretHeights[style];
    const int w = kCaretWidths[style] < 0 ? m_cellWidth : kCaretWidths[style];
    // A caret with a fixed height is drawn one row lower than a full-height one.
    const int under = kCaretHeights[style] >= 1 ? 1 : 0;
    // The +1 column matches the -1 in pointToPosition, so the caret is drawn at the left edge of
    // the column after m_caretColumn.
    const int x = (m_caretColumn - m_leftColumn + 1) * m_cellWidth + m_originX;
    const int y = (m_caretLine - m_topLine + under) * m_lineHeight + m_originY;
    painter.fillRect(QRect(x, y, w, h), Qt::black);
}

std::string BaseView::statusText() const {
    // Lines are counted from 1 here and from 0 in m_caretLine.
    return "Line " + std::to_string(m_caretLine + 1) + " of " + std::to_string(lineCount()) +
           " lines";
}

void BaseView::updateStatus() {
    if (MainFrameUi* ui = mainFrameUi()) ui->setStatusText(0, statusText());
}

void BaseView::focusInEvent(QFocusEvent* event) {
    DocumentView::focusInEvent(event);
    m_hasFocus = true;
    createCaret();
    // Only the caret's line is repainted when focus changes, since paintCaret draws nothing
    // without focus.
    updateLines(m_caretLine, m_caretLine, 0, 0);
}

void BaseView::focusOutEvent(QFocusEvent* event) {
    DocumentView::focusOutEvent(event);
    m_hasFocus = false;
    updateLines(m_caretLine, m_caretLine, 0, 0);
}

void BaseView::ensureCaretVisible() {
    const int l = m_caretLine, t = m_topLine;
    if (l >= t + m_linesPerPage) {
        vScroll(ScrollCode::ThumbPosition,
                m_linesPerPage < l - m_linesPerPage - t ? l - m_halfPage : l - m_linesPerPage + 1);
    } else if (l < t) {
        // A caret more than a page above is centred when there is room for half a page above it.
        // Otherwise it becomes the top line.
        vScroll(ScrollCode::ThumbPosition,
                t - l > m_linesPerPage && l > m_halfPage ? l - m_halfPage : l);
    }
}

void BaseView::moveCaret(int fromLine, int toLine) {
    // Both old and new lines are repainted only when they differ, but the caret is always
    // refreshed.
    if (fromLine != toLine) {
        updateLines(fromLine, fromLine, 0, 0);
        updateLines(toLine, toLine, 0, 0);
    }
    createCaret();
}

// ---- the grid ---------------------------------------------------------------

void BaseView::updateLines(int firstLine, int lastLine, int firstColumn, int lastColumn) {
    // The ends are put in order so callers can pass a range either way round.
    if (firstLine > lastLine || (firstLine == lastLine && firstColumn > lastColumn)) {
        std::swap(firstLine, lastLine);
        std::swap(firstColumn, lastColumn);
    }
    if (m_linesPerPage == 0 || m_columnsPerPage == 0) return;
    // Lines are clipped to the page, which keeps one line past its last full row. A first column
    // of 0 means the whole visible row width.
    firstLine = std::max(firstLine, m_topLine);
    lastLine = std::min(lastLine, m_topLine + m_linesPerPage);
    if (firstLine > lastLine) return;
    if (firstColumn != 0) {
        firstColumn = std::max(firstColumn, m_leftColumn);
        lastColumn = std::min(lastColumn, m_leftColumn + m_columnsPerPage);
        if (firstColumn > lastColumn) return;
    } else {
        firstColumn = m_leftColumn;
        lastColumn = m_leftColumn + m_columnsPerPage;
    }
    const platform::Rect r = cellRect(firstColumn - m_leftColumn, firstLine - m_topLine,
                                      lastColumn - m_leftColumn, lastLine - m_topLine);
    // A 1-pixel strip at x 0 is added to each repaint over the same rows.
    update(QRect(r.left, r.top, r.width(), r.height()).united(QRect(0, r.top, 1, r.height())));
}

platform::Rect BaseView::cellRect(int col1, int line1, int col2, int line2) const {
    // Columns and lines are relative to the first shown ones, and each cell range is one cell wide
    // or high at least.
    return platform::Rect{col1 * m_cellWidth, line1 * m_lineHeight + m_originY,
                          (col2 + 1) * m_cellWidth + m_originX,
                          (line2 + 1) * m_lineHeight + m_originY};
}

void BaseView::pointToPosition(platform::Point& pt, int& line, int& column) const {
    line = (pt.y - m_originY) / std::max(1, m_lineHeight) + m_topLine;
    // Division truncates toward zero, so a point above the top gets one more line taken off to
    // land on the line above.
    if (pt.y < 0) --line;
    // Half a cell is added so the point picks the nearest cell boundary, and pt is changed for the
    // caller. With cell width 8, origin 0 and left column 0, x 13 becomes 17/8 = 2, minus 1 gives
    // column 1, whose caret is drawn at x 16.
    pt.x += m_cellWidth / 2;
    column = (pt.x - m_originX) / std::max(1, m_cellWidth) + m_leftColumn - 1;
    if (pt.x < 0) --column;
}

// ---- printing ---------------------------------------------------------------

PrintCanvas::PrintCanvas(QPainter& painter, const platform::LogFont& font, int pixelHeight)
    : m_painter(painter) {
    QFont f(QString::fromStdString(platform::substituteFace(font.lfFaceName)));
    f.setPixelSize(std::max(1, pixelHeight));
    // A weight of 700 or more prints bold. Kerning and hinting are off, and metrics are taken at
    // the device's resolution, so character widths stay even for grid text.
    f.setWeight(font.lfWeight >= 700 ? QFont::Bold : QFont::Normal);
    f.setItalic(font.lfItalic != 0);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    m_painter.setFont(f);
    const QFontMetrics m(f, m_painter.device());
    m_charWidth = std::max(1, m.horizontalAdvance(QLatin1Char('x')));
    m_lineHeight = std::max(1, m.height());
    m_ascent = m.ascent();
}

void PrintCanvas::text(int x, int y, const std::string& text) {
    m_painter.setPen(Qt::black);
    // y is the top of the line, so the ascent is added to reach the baseline. Plain text is
    // Cp1252, while centred text is converted from UTF-8.
    m_painter.drawText(QPoint(x, y + m_ascent), cp1252ToQt(text));
}

void PrintCanvas::centredText(const platform::Rect& r, const platform::UserText& text) {
    m_painter.setPen(Qt::black);
    m_painter.drawText(QRect(r.left, r.top, r.width(), r.height()),
                       Qt::AlignCenter | Qt::TextSingleLine, utf8ToQt(text));
}

void PrintCanvas::line(int x1, int y1, int x2, int y2, int width) {
    m_painter.setPen(QPen(Qt::black, std::max(1, width)));
    m_painter.drawLine(x1, y1, x2, y2);
}

int BaseView::calcPrintLayout(const PrintFrame&) {
    return 1;
}
int BaseView::paginate(int, int, bool) {
    return 1;
}
void BaseView::printPage(PrintCanvas&, const PrintFrame&) {}

int BaseView::print(QPagedPaintDevice& device, const std::string& path) {
    const PrintSettings& s = *getPrintSettings();
    PrintFrame frame;
    frame.dpiX = device.logicalDpiX();
    frame.dpiY = device.logicalDpiY();
    frame.paper = platform::Rect{0, 0, device.width(), device.height()};
    // Margins are in 1440ths of an inch, so a left margin of 1440 at 600 dpi is 600 pixels. The
    // drawing area is set a further quarter inch in at the top and bottom, below the header and
    // above the footer.
    const int left = s.leftMargin * frame.dpiX / 1440;
    const int right = frame.paper.right - s.rightMargin * frame.dpiX / 1440;
    frame.draw =
        platform::Rect{left, s.topMargin * frame.dpiY / 1440 + frame.dpiY / 4, right,
                       frame.paper.bottom - frame.dpiY / 4 - s.bottomMargin * frame.dpiY / 1440};
    QPainter painter(&device);
    // The record's height is in tenths of a point.
    PrintCanvas canvas(painter, s.font, s.font.lfHeight * frame.dpiY / 720);
    // The print cell size is stored before calcPrintLayout, so the layout can count pages with it.
    m_printCharWidth = canvas.charWidth();
    m_printLineHeight = canvas.lineHeight();
    frame.pageCount = calcPrintLayout(frame);
    // The date is formatted once and shared by every page.
    const platform::UserText date = formatDateText(s.dateFormat, printTime());
    // The painter shows every letter, so the header and the footer stay user
    // text.
    const auto pageText = [&](const std::string& pattern, int page) {
        return pageLineText(pattern, path, date, page, frame.pageCount);
    };
    // The rule lines are one pixel per 96 dpi, at least 1.
    const int pen = std::max(1, frame.dpiX / 96);
    for (int page = 1; page <= frame.pageCount; ++page) {
        // Each page after the first starts with newPage, so the device never ends with an empty
        // page.
        if (page > 1) device.newPage();
        frame.page = page;
        platform::Rect header{left, s.topMargin * frame.dpiY / 1440, right, 0};
        header.bottom = header.top + m_printLineHeight;
        canvas.centredText(header, pageText(s.headerPattern, page));
        // The header rule lies 2 pixels below the header line and the footer rule 2 pixels above
        // the footer. printPage draws between them.
        canvas.line(header.left, header.bottom + 2, header.right, header.bottom + 2, pen);
        platform::Rect footer{
            left, frame.paper.bottom - s.bottomMargin * frame.dpiY / 1440 - m_printLineHeight,
            right, 0};
        footer.bottom = footer.top + m_printLineHeight;
        printPage(canvas, frame);
        canvas.line(footer.left, footer.top - 2, footer.right, footer.top - 2, pen);
        canvas.centredText(footer, pageText(s.footerPattern, page));
    }
    return frame.pageCount;
}
