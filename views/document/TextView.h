#pragma once
// A plain-text document shown line by line on the base view's character
// grid: a stream selection, tabs expanded, "Line 3:5 of 40 lines" in the
// status bar, and printing with optional line numbers ("%5d " on a line's
// first row, "----> " on the rows that continue it) and wrapping, paged at
// form feeds. Its lines come from the document's edit buffer. No document
// type of Tabvane5 opens one; it is part of the framework.

#include "views/document/BaseView.h"
#include "views/document/EditBuffer.h"
#include "windoc/BaseApp.h"

class TextView : public BaseView {
public:
    explicit TextView(TextDocument& doc, QWidget* parent = nullptr);

    TextDocument& document() const { return m_doc; }

    bool hasSelection() const override;
    int caretStyle() const override { return m_doc.caretStyle; }
    bool isCaretVisible() const override;
    int lineCount() const override { return m_doc.lineCount(); }
    std::string statusText() const override;

    int calcPrintLayout(const PrintFrame& frame) override;
    int paginate(int linesPerPage, int columnsPerPage, bool wrap) override;
    void printPage(PrintCanvas& canvas, const PrintFrame& frame) override;

    // The window placement record's view numbers 2 to 7: caret line and
    // column, selection start line and column, selection end line and column.
    void fillPlacement(WindowPlacementRecord& r) const;

    // Print options (view flags).
    void setLineNumbers(bool on) { setFlag(LineNumbers, on); }
    void setWrap(bool on) { setFlag(Wrap, on); }

    int m_selStartLine = 0, m_selEndLine = 0, m_selStartColumn = 0, m_selEndColumn = 0;
    bool m_insertMode = true;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setFlag(std::uint32_t flag, bool on) {
        m_viewFlags = on ? (m_viewFlags | flag) : (m_viewFlags & ~flag);
    }
    std::string_view lineText(int line) const { return m_doc.buffer.line(line); }
    void repaintSelection();

    TextDocument& m_doc;
    PrintSettings m_printSettings;
};
