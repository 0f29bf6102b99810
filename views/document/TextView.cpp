/*
 * Draws the text document on the base view's character grid and prints it. paintEvent repaints
 * only the dirty rows, each an expanded window of its line from the left column, and draws the
 * ordered selection in highlight colours. The selection shows without focus only when the document
 * flag asks, so focus changes repaint the selected lines. calcPrintLayout measures the print area
 * and stores m_pages and m_printColumns, and printPage reads both, so it must run first. Six
 * columns go to line numbers when they are on.
 */
#include "views/document/TextView.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "platform/SystemColours.h"
#include "views/document/TextLayout.h"
#include "views/qt/QPainterDC.h"

TextView::TextView(TextDocument& doc, QWidget* parent) : BaseView(parent), m_doc(doc) {
    // Tabs line up only in a fixed face, on paper as on screen.
    std::snprintf(m_printSettings.font.lfFaceName, sizeof m_printSettings.font.lfFaceName, "%s",
                  "Courier New");
    // The settings belong to the view and only their address is handed out, so they last as long
    // as the view.
    getPrintSettings = [this] { return &m_printSettings; };
    m_maxColumns = 1024;
    m_lineCount = lineCount();
    m_viewFlags |= CaretAllowed;
}

bool TextView::hasSelection() const {
    return m_selStartLine != m_selEndLine || m_selStartColumn != m_selEndColumn;
}

// Takes the caret column 1-based, adds five columns for each gutter flag, and checks it against
// the visible lines and columns.
bool TextView::isCaretVisible() const {
    int column = m_caretColumn + 1;
    if (m_doc.textFlags & TextDocument::Gutter1) column += 5;
    if (m_doc.textFlags & TextDocument::Gutter2) column += 5;
    return m_caretLine >= m_topLine && m_caretLine < m_topLine + m_linesPerPage &&
           column >= m_leftColumn && column < m_leftColumn + m_columnsPerPage;
}

std::string TextView::statusText() const {
    return "Line " + std::to_string(m_caretLine + 1) + ":" + std::to_string(m_caretColumn + 1) +
           " of " + std::to_string(lineCount()) + " lines";
}

// The leading 0 fills the record's first view number; the caret and selection numbers follow it.
void TextView::fillPlacement(WindowPlacementRecord& r) const {
    r.view = {0,
              m_caretLine,
              m_caretColumn,
              m_selStartLine,
              m_selStartColumn,
              m_selEndLine,
              m_selEndColumn};
}

// Repaints every line the selection spans, whichever way it was dragged; an empty selection
// repaints nothing.
void TextView::repaintSelection() {
    if (!hasSelection()) return;
    updateLines(std::min(m_selStartLine, m_selEndLine), std::max(m_selStartLine, m_selEndLine), 0,
                0);
}

void TextView::focusInEvent(QFocusEvent* event) {
    BaseView::focusInEvent(event);
    repaintSelection();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    BaseView::focusOutEvent(event);
    repaintSelection();
}

void TextView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect c = clientRect();
    painter.fillRect(QRect(c.right() + 1, c.bottom() + 1, width(), height()), palette().window());
    const QRect dirty = event->rect().intersected(c);
    painter.setClipRect(dirty);
    const platform::Colour window = platform::systemColour(platform::SystemColour::Window);
    // Reads red from the low byte, then green, then blue.
    painter.fillRect(
        dirty, QColor(int(window & 0xFF), int((window >> 8) & 0xFF), int((window >> 16) & 0xFF)));
    QPainterDC dc(painter);
    dc.selectFont(displayFont());
    dc.setBackMode(platform::BackMode::Transparent);
    // The selection drawn from its first position to its last, however it was dragged.
    int sl = m_selStartLine, sc = m_selStartColumn, el = m_selEndLine, ec = m_selEndColumn;
    if (sl > el || (sl == el && sc > ec)) {
        std::swap(sl, el);
        std::swap(sc, ec);
    }
    const bool showSelection =
        hasSelection() && (m_hasFocus || (m_doc.textFlags & TextDocument::SelectionWithoutFocus));
    // Derives the rows from the dirty rect, with a line height of 0 taken as 1. Example: line
    // height 16, origin 0, dirty top 40 and bottom 79 give rows 2 to 4.
    const int firstRow = std::max(0, (dirty.top() - m_originY) / std::max(1, m_lineHeight));
    const int lastRow = (dirty.bottom() - m_originY) / std::max(1, m_lineHeight);
    // Two columns more than the page, so the window also covers the blank leading column given to
    // expandLine and one column past the page.
    const int columns = m_columnsPerPage + 2;
    const platform::Colour text = platform::systemColour(platform::SystemColour::WindowText);
    const platform::Colour highlight = platform::systemColour(platform::SystemColour::Highlight);
    const platform::Colour highlightText =
        platform::systemColour(platform::SystemColour::HighlightText);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = m_topLine + row;
        if (line >= lineCount()) break;
        // With one leading blank, screen column k shows text column m_leftColumn + k - 1.
        const std::string shown =
            textlayout::expandLine(lineText(line), m_leftColumn, columns, 1, m_doc.tabSize);
        const int y = m_originY + row * m_lineHeight;
        // Draws columns [from, to) of the shown row, clamped to the row; a selected piece gets its
        // highlight fill before the text.
        auto piece = [&](int from, int to, bool selected) {
            from = std::clamp(from, 0, columns);
            to = std::clamp(to, 0, columns);
            if (to <= from) return;
            const platform::Point at{m_originX + from * m_cellWidth, y};
            if (selected) {
                dc.fillRect(platform::Rect{at.x, y, m_originX + to * m_cellWidth, y + m_lineHeight},
                            platform::Brush{platform::BrushStyle::Solid, highlight});
                dc.setTextColour(highlightText);
            } else {
                dc.setTextColour(text);
            }
            dc.textOut(at, std::string_view(shown).substr(static_cast<std::size_t>(from),
                                                          static_cast<std::size_t>(to - from)));
        };
        if (showSelection && line >= sl && line <= el) {
            // Columns of the selection in this row (one blank column leads).
            const int from = (line == sl ? sc : 0) - m_leftColumn + 1;
            const int to = (line == el ? ec : 1024) - m_leftColumn + 1;
            piece(0, from, false);
            piece(from, to, true);
            piece(to, columns, false);
        } else {
            piece(0, columns, false);
        }
    }
    paintCaret(painter);
}

// Lines and columns are the draw rect divided by the print line height and char width, each
// divisor at least 1. Returns the page count, and printPage reuses m_printColumns.
int TextView::calcPrintLayout(const PrintFrame& frame) {
    const int lines = frame.draw.height() / std::max(1, m_printLineHeight);
    m_printColumns = frame.draw.width() / std::max(1, m_printCharWidth);
    const bool numbers = m_viewFlags & LineNumbers;
    return paginate(lines, numbers ? m_printColumns - 6 : m_printColumns,
                    (m_viewFlags & Wrap) != 0);
}

// Keeps the pages in m_pages for printPage and returns how many there are.
int TextView::paginate(int linesPerPage, int columnsPerPage, bool wrap) {
    m_pages = textlayout::paginate(
        lineCount(), [this](int i) { return lineText(i); }, linesPerPage, columnsPerPage, wrap,
        m_doc.tabSize);
    return static_cast<int>(m_pages.size());
}

void TextView::printPage(PrintCanvas& canvas, const PrintFrame& frame) {
    // frame.page is 1-based; a page outside the last pagination draws nothing.
    const int index = frame.page - 1;
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return;
    const bool numbers = m_viewFlags & LineNumbers;
    const int columns = numbers ? m_printColumns - 6 : m_printColumns;
    const auto rows = textlayout::pageRows(
        m_pages[static_cast<std::size_t>(index)], [this](int i) { return lineText(i); }, columns,
        (m_viewFlags & Wrap) != 0, numbers, m_doc.tabSize);
    int y = frame.draw.top;
    for (const auto& row : rows) {
        // Drops any row that would cross the bottom of the draw rect instead of clipping it.
        if (y + m_printLineHeight > frame.draw.bottom) break;
        canvas.text(frame.draw.left, y, row.text);
        y += m_printLineHeight;
    }
}
