#pragma once
// A record list shown as a grid: rows of records under column headings, each
// row as many text lines high as its longest wrapped cell. The model keeps
// the rows, their lines, the caret line, the selected row and the first
// visible line, and answers what the window asks: which row a line belongs
// to, where a key moves the selection, how the rows sort, where a search
// hits, how the rows fall on printed pages. It draws nothing; the grid
// widget paints from it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WordBreak.h"
#include "windoc/ColumnDoc.h"
#include "windoc/FieldTable.h"

// The records a grid shows, by record index.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual int recordCount() const = 0;
    // Record i, or null when there is none.
    virtual const void* object(int i) const = 0;
};

// One printed page of rows: rows first..last, height lines (each row counts
// its lines plus one).
struct GridPage {
    int firstRow = 0;
    int lastRow = -1;
    int height = 0;
};

// What a key did: handled or not, and whether the user should hear a beep.
struct GridKeyResult {
    bool handled = false;
    bool beep = false;
    bool rowChanged = false;
};

class GridModel {
public:
    GridModel(CColumnDoc& columns, FieldTable& fields, const RecordSource& records)
        : m_columns(columns), m_fields(fields), m_records(records) {}
    virtual ~GridModel() = default;

    CColumnDoc& columns() const { return m_columns; }
    FieldTable& fields() const { return m_fields; }
    const RecordSource& records() const { return m_records; }
    DisplayTable& rows() { return m_rows; }
    const DisplayTable& rows() const { return m_rows; }

    // ---- rows and lines -----------------------------------------------------
    // One row per record in record order, one line each, no keys.
    void resetRows();
    // Adds a row for each record past the last row, in record order, and
    // measures only those: a list that grows while the rows before keep
    // their lines and their order.
    void appendRows(const platform::RunWidth& measure);
    int rowCount() const { return m_rows.argc(); }
    int lineCount() const { return m_lineCount; }
    int recordOfRow(int row) const;
    // The record of a row, null for a row outside the table.
    const void* recordAt(int row) const;
    // Start line of a row (a row past the end counts as the last, a negative
    // row gives 0); with lines, its line count.
    int rowStartLine(int row, int* lines = nullptr) const;
    // The row whose lines hold `line`, and the line's offset in it; -1 past
    // the last row.
    int lineToRow(int line, int* offset = nullptr) const;

    // The text a cell shows; a derived grid changes it for special rows.
    virtual std::string cellText(int row, int column) const;
    // Measures every row: a cell wraps in its column width less 14 pixels,
    // in a tenfold space (measure gives widths of the print font at ten
    // times its size), so rows break where they break on paper.
    void measureRows(const platform::RunWidth& measure);
    int measureRow(int row, const platform::RunWidth& measure);
    int totalColumnWidth() const;

    // ---- selection, caret and scrolling -------------------------------------
    int currentRow = 0;  // selected row, -1 for none
    int caretLine = 0;
    int firstLine = 0;     // first visible line
    int linesPerPage = 1;  // lines the window shows

    // Selects the row holding the line (clamped to the last line); false when
    // there is no row there or it is already selected.
    bool selectLine(int line);
    // Makes the row current and puts the caret on its first line, scrolling
    // just far enough that all its lines show.
    void selectRow(int row);
    void scrollRowIntoView(int row);
    // Key codes of views/KeyCodes.h.
    virtual GridKeyResult onKey(int code);

    // ---- sorting ------------------------------------------------------------
    int sortColumn = -2;
    bool sortDescending = false;
    // The sort key of a row's record for a column; the default is the
    // column's field key.
    virtual std::string sortKeyOf(int row, int column, bool descending) const;
    // mode 0 toggles the order on the same column, 1 descending, 2 ascending.
    // Rows before `from` keep their place. The selected row stays selected.
    void sortBy(int column, int mode, int from = 0);

    // ---- search -------------------------------------------------------------
    // The row's cell texts joined by 0xFF.
    std::string rowText(int row) const;
    // True when the row's text holds the pattern, ignoring case; an empty
    // pattern matches every row.
    bool rowMatches(int row, std::string_view pattern) const;
    // The next row holding the pattern, from the row after the selected one
    // round to the selected row itself (upwards with down false); -1 none.
    int findRow(std::string_view pattern, bool down) const;

    // ---- status and printing ------------------------------------------------
    // "Object %d of %d objects": caret line + 1 and the line count.
    std::string statusText() const;
    // Rows on pages of linesPerPage lines, each row taking its lines plus one.
    // A row that would overflow closes the page before it.
    std::vector<GridPage> paginate(int linesPerPrintPage) const;

protected:
    void recomputeStartLines();

private:
    CColumnDoc& m_columns;
    FieldTable& m_fields;
    const RecordSource& m_records;
    DisplayTable m_rows;
    int m_lineCount = 0;
};
