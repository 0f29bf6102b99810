#pragma once
// The base of the program's scrolling views: the window as a grid of
// character cells (lines by up to 1024 columns) with a first visible line and
// column, a self-drawn caret, key presses as one integer code (views/
// KeyCodes.h) handed to onKey, scrolling by line, page, position and wheel,
// always-shown scroll bars, and the printing frame that puts a header and a
// footer line around each page a derived view prints.
//
// A derived view may give the scroll fields its own meaning: the table view
// keeps pixel positions in them and replaces vScroll and hScroll.

#include <QScrollBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "views/document/DocumentView.h"
#include "windoc/PrintSettings.h"

class QPagedPaintDevice;
class QPainter;

// One printed page of a derived view (the text view fills all five).
struct PageInfo {
    int firstLine = 0;
    int firstChar = -1;
    int lastLine = 0;
    int lastChar = -1;
    int rows = 0;
};

// What one printed page is drawn into: device units of the printer.
struct PrintFrame {
    int dpiX = 600;
    int dpiY = 600;
    platform::Rect paper;  // the whole page
    platform::Rect draw;   // between header and footer, a quarter inch inside the margins
    int page = 1;          // 1-based
    int pageCount = 0;
};

// What a printed page is drawn with: the print font's text placed by its
// top-left corner, as text a PDF reader can find again, and thin lines.
class PrintCanvas {
public:
    PrintCanvas(QPainter& painter, const platform::LogFont& font, int pixelHeight);
    // A line of the document: document text.
    void text(int x, int y, const std::string& text);
    // The header or the footer: user text.
    void centredText(const platform::Rect& r, const std::string& text);
    void line(int x1, int y1, int x2, int y2, int width);
    int charWidth() const { return m_charWidth; }
    int lineHeight() const { return m_lineHeight; }

private:
    QPainter& m_painter;
    int m_charWidth = 1;
    int m_lineHeight = 1;
    int m_ascent = 0;
};

class BaseView : public DocumentView {
public:
    explicit BaseView(QWidget* parent = nullptr);
    ~BaseView() override;

    // ---- the operations derived views replace ------------------------------
    // Lays the view out for its client size.
    virtual void recalcLayout();
    // A key code; false when the view does not use it (default processing).
    virtual bool onKey(int code);
    virtual bool hasSelection() const { return false; }
    virtual void updateScrollBars();
    virtual int caretStyle() const { return 0; }
    virtual void updateCaret();
    virtual void updateStatus();
    virtual void createCaret();
    virtual bool isCaretVisible() const { return false; }
    virtual int lineCount() const { return 0; }
    // Scroll requests by the codes of engine/paint/ViewSizing.h.
    virtual void vScroll(int code, int pos);
    virtual void hScroll(int code, int pos);
    // The status text updateStatus shows ("Line 3 of 40 lines").
    virtual std::string statusText() const;

    // ---- printing ---------------------------------------------------------
    // Sets the printer cell sizes and builds the page list; returns the
    // number of pages.
    virtual int calcPrintLayout(const PrintFrame& frame);
    virtual int paginate(int linesPerPage, int columnsPerPage, bool wrap);
    // Draws page frame.page into frame.draw.
    virtual void printPage(PrintCanvas& canvas, const PrintFrame& frame);
    // Prints every page to a paged device (a printer or a PDF writer), each
    // with its header and footer; path fills the patterns' %f and %F. Returns
    // the number of pages printed.
    int print(QPagedPaintDevice& device, const std::string& path);
    // The settings the frame prints with: the shared default record unless
    // the view installs its own.
    std::function<const PrintSettings*()> getPrintSettings;

    // ---- the grid ---------------------------------------------------------
    // Resize: lines and columns per page (at least one line).
    void recalcPage(int cx, int cy);
    // Repaints a range of lines (firstColumn 0: whole lines), normalised so
    // the first position comes first.
    void updateLines(int firstLine, int lastLine, int firstColumn, int lastColumn);
    // Pixels of a cell range relative to the first visible line and column.
    platform::Rect cellRect(int col1, int line1, int col2, int line2) const;
    // The cell boundary nearest a point (x moved by half a cell).
    void pointToPosition(platform::Point& pt, int& line, int& column) const;
    void ensureCaretVisible();
    void moveCaret(int fromLine, int toLine);
    // The wheel: delta in 1/120 notches; partial deltas are added up until
    // they make a line. False when the view has no scroll bars.
    bool handleMouseWheel(int delta);
    // Lines per wheel notch from the desktop setting (-1: a page).
    static int wheelScrollLines();

    // The client area: the widget less its scroll bars.
    QRect clientRect() const;
    QScrollBar* horizontalBar() const { return m_hBar; }
    QScrollBar* verticalBar() const { return m_vBar; }
    // Sets a bar's range, page and position; disabled when nothing scrolls.
    static void setBar(QScrollBar* bar, int maximum, int page, int position, bool enabled);

    // The caret tables by caretStyle: 2-pixel bar, block, underline.
    static constexpr int kCaretHeights[3] = {-1, -1, 2};
    static constexpr int kCaretWidths[3] = {2, -1, -1};

    int m_caretLine = 0, m_caretColumn = 0;
    int m_linesPerPage = 0, m_columnsPerPage = 0, m_halfPage = 0;
    int m_cellWidth = 8, m_lineHeight = 12;
    int m_topLine = 0, m_leftColumn = 0;
    int m_originX = 0, m_originY = 0;
    int m_printCharWidth = 0, m_printLineHeight = 0, m_printColumns = 0;
    std::vector<PageInfo> m_pages;
    int m_maxColumns = 1024;
    int m_lineCount = 0;
    bool m_hasFocus = false;
    std::uint32_t m_viewFlags = 0;
    bool m_horzScroll = true;
    enum : std::uint32_t { CaretAllowed = 0x100000, LineNumbers = 0x200000, Wrap = 0x400000 };

protected:
    // Measures the display font into the cell sizes (a fixed face by default).
    virtual platform::LogFont displayFont() const;
    void measureFont();
    // Draws the caret when it shows.
    void paintCaret(QPainter& painter);
    // Scrolls the pixels of the grid after a change of first line or column.
    void scrollGrid(int lines, int columns);

    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    int m_wheelRest = 0;  // wheel delta not yet turned into lines

private:
    void barAction(QScrollBar* bar, bool vertical, int action);
    void placeBars();

    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    bool m_caretShown = false;
};
