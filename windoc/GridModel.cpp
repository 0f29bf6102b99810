/*
 * Keeps the row order, line metrics, caret, scrolling, sorting, search and print page breaks of a
 * grid of records, without drawing anything. Each row's value word in m_rows packs its record
 * index above eight bits of line count. The start lines are a running sum of those counts, and
 * m_lineCount is their total. After row lines or row order change, recomputeStartLines (or
 * appendRows' own running sum) must run before lineToRow or rowStartLine are used. A cell's text
 * comes from its column's field index applied to the row's record, and the caret and firstLine
 * count lines, not rows.
 */
#include "windoc/GridModel.h"

#include <algorithm>
#include <cstdio>

#include "platform/Cp1252.h"

namespace {

// The views' key codes (views/KeyCodes.h): 0x100 | virtual key, 0x200 with
// Shift, 0x400 with Ctrl.
namespace keys {
enum : int { Shift = 0x200, Ctrl = 0x400, Virtual = 0x100 };
enum : int {
    Back = 8,
    Prior = 33,
    Next = 34,
    End = 35,
    Home = 36,
    Up = 38,
    Down = 40,
    Delete = 46
};
}  // namespace keys

// This gives the unmodified code; onKey ORs Shift and Ctrl onto it, so key(keys::Up) | keys::Ctrl
// is Ctrl+Up.
constexpr int key(int vk) {
    return keys::Virtual | vk;
}

}  // namespace

// ---- rows and lines ---------------------------------------------------------

void GridModel::resetRows() {
    m_rows.clear();
    const int n = m_records.recordCount();
    // Rows start in record order with one line each: record 3 gives (3 << 8) | 1 = 769.
    for (int i = 0; i < n; ++i) m_rows.add(nullptr, (i << 8) | 1);
    recomputeStartLines();
}

void GridModel::appendRows(const platform::RunWidth& measure) {
    const int n = m_records.recordCount();
    // Only records beyond the current row count get rows. Each new row starts at m_lineCount, so
    // the existing start lines and m_lineCount must already be current.
    for (int i = rowCount(); i < n; ++i) {
        m_rows.add(nullptr, (i << 8) | 1);
        m_rows.addStartLine(m_lineCount);
        m_lineCount += measureRow(i, measure);
    }
}

int GridModel::recordOfRow(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return m_rows.recordIndex(row);
}

const void* GridModel::recordAt(int row) const {
    const int record = recordOfRow(row);
    // The record index is checked against the record count again, so a row left after the records
    // shrank gives null.
    if (record < 0 || record >= m_records.recordCount()) return nullptr;
    return m_records.object(record);
}

int GridModel::rowStartLine(int row, int* lines) const {
    const int n = rowCount();
    if (n == 0 || row < 0) return 0;
    // A row past the end answers for the last row; *lines is left untouched while there are no
    // lines.
    if (row >= n) row = n - 1;
    if (lines && m_lineCount != 0) *lines = m_rows.rowLines(row);
    return m_rows.startLine(row);
}

int GridModel::lineToRow(int line, int* offset) const {
    const int n = rowCount();
    if (n == 0 || line < 0 || line >= m_lineCount) return -1;
    // Start lines rise with the row: the last row starting at or before it.
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (m_rows.startLine(mid) <= line)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (offset) *offset = line - m_rows.startLine(lo);
    return lo;
}

std::string GridModel::cellText(int row, int column) const {
    const void* record = recordAt(row);
    if (!record || column < 0 || column >= m_columns.columns.argc()) return {};
    const int field = m_columns.columns[column]->fieldIndex;
    // A column whose field index is outside the field table shows empty text.
    if (field < 0 || field >= m_fields.argc()) return {};
    return m_fields.fieldText(field, record);
}

int GridModel::totalColumnWidth() const {
    int sum = 0;
    for (int c = 0; c < m_columns.columns.argc(); ++c) sum += m_columns.columns[c]->width;
    return sum;
}

int GridModel::measureRow(int row, const platform::RunWidth& measure) {
    if (row < 0 || row >= rowCount()) return 1;
    int most = 1;
    for (int c = 0; c < m_columns.columns.argc(); ++c) {
        const std::string text = cellText(row, c);
        // The break width follows the column width; a column 14 wide or narrower breaks at width
        // 0.
        const int width = 10 * (m_columns.columns[c]->width - 14);
        const auto lines = platform::breakLines(
            text, width > 0 ? width : 0, platform::DT_WORDBREAK | platform::DT_NOPREFIX, measure);
        most = std::max(most, static_cast<int>(lines.size()));
    }
    // setRowLines clamps to 1..maxLines, so the count returned can be less than the broken lines.
    m_rows.setRowLines(row, most);
    return m_rows.rowLines(row);
}

void GridModel::measureRows(const platform::RunWidth& measure) {
    for (int i = 0; i < rowCount(); ++i) measureRow(i, measure);
    recomputeStartLines();
}

void GridModel::recomputeStartLines() {
    m_rows.resetStartLines();
    int sum = 0;
    // Example: rows of 1, 3 and 2 lines start at 0, 1 and 4, and m_lineCount becomes 6.
    for (int i = 0; i < rowCount(); ++i) {
        m_rows.setStartLine(i, sum);
        sum += m_rows.rowLines(i);
    }
    m_lineCount = sum;
}

// ---- selection, caret and scrolling -----------------------------------------

bool GridModel::selectLine(int line) {
    if (m_lineCount == 0) return false;
    // The caret is clamped to an existing line; the result is true only when it lands in another
    // row.
    caretLine = std::clamp(line, 0, m_lineCount - 1);
    const int row = lineToRow(caretLine);
    if (row < 0 || row == currentRow) return false;
    currentRow = row;
    return true;
}

void GridModel::scrollRowIntoView(int row) {
    int lines = 1;
    const int start = rowStartLine(row, &lines);
    if (start < firstLine) {
        firstLine = start;
    } else if (start + lines > firstLine + linesPerPage) {
        // A row taller than the page shows its top. Example: page 10, firstLine 5, start 20, 3
        // lines: 23 > 15, so firstLine = min(20, 13) = 13.
        firstLine = std::min(start, start + lines - linesPerPage);
    }
    if (firstLine < 0) firstLine = 0;
}

void GridModel::selectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        // An out-of-range row clears the selection and leaves the caret and scrolling as they are.
        currentRow = -1;
        return;
    }
    currentRow = row;
    caretLine = rowStartLine(row);
    scrollRowIntoView(row);
}

GridKeyResult GridModel::onKey(int code) {
    const int n = m_lineCount;
    const int page = std::max(1, linesPerPage);
    int k = caretLine;
    int direction = 0;
    switch (code) {
        case 13:
        case key(keys::Back):
        case key(keys::Delete):
            // Enter, Backspace and Delete are claimed without moving the caret.
            return {true, false, false};
        case key(keys::Prior):
        case key(keys::Prior) | keys::Shift:
            // At the top line the key is refused with only the second flag set, and the caret
            // stays.
            if (k <= 0) return {false, true, false};
            k = k - page + 1;
            direction = -1;
            break;
        case key(keys::Next):
        case key(keys::Next) | keys::Shift:
            // A page move that would pass the end is refused, even when lines remain below.
            // Example: 15 lines, page 10, caret 8 gives 17.
            k = k + page - 1;
            if (k >= n) return {false, true, false};
            direction = 1;
            break;
        case key(keys::Up):
        case key(keys::Up) | keys::Shift:
        case key(keys::Up) | keys::Ctrl:
        case key(keys::Up) | keys::Ctrl | keys::Shift:
            if (k <= 0) return {false, true, false};
            k -= 1;
            direction = -1;
            break;
        case key(keys::Down):
        case key(keys::Down) | keys::Shift:
        case key(keys::Down) | keys::Ctrl:
        case key(keys::Down) | keys::Ctrl | keys::Shift:
            k += 1;
            // The last line: nothing to move to, but the key is the grid's.
            if (k >= n) return {true, false, false};
            direction = 1;
            break;
        case key(keys::Prior) | keys::Ctrl:
        case key(keys::Prior) | keys::Ctrl | keys::Shift:
            // These jump to the first or last visible line with no direction, so the row-leaving
            // step below does not apply.
            k = firstLine;
            break;
        case key(keys::Next) | keys::Ctrl:
        case key(keys::Next) | keys::Ctrl | keys::Shift:
            k = firstLine + page - 1;
            break;
        case key(keys::End) | keys::Ctrl:
        case key(keys::End) | keys::Ctrl | keys::Shift:
            k = n - 1;
            break;
        case key(keys::Home) | keys::Ctrl:
        case key(keys::Home) | keys::Ctrl | keys::Shift:
            k = 0;
            break;
        default:
            return {false, false, false};
    }
    // With no lines every recognised key is claimed and nothing moves.
    if (n == 0) return {true, false, false};
    k = std::clamp(k, 0, n - 1);
    int row = lineToRow(k);
    if (row < 0) return {true, false, false};
    // A multi-line row is left in one key press.
    if (row == currentRow && k != caretLine) {
        if (direction > 0 && row + 1 < rowCount()) ++row;
        if (direction < 0 && row > 0) --row;
    }
    GridKeyResult result{true, false, false};
    if (row != currentRow) {
        currentRow = row;
        // A new row puts the caret on its first line, whatever line k reached.
        k = rowStartLine(row);
        result.rowChanged = true;
    }
    caretLine = k;
    // A jump of more than a page centres the caret; otherwise the view just reaches it. Example:
    // page 10, firstLine 50, k 30 gives 25, and firstLine 0, k 10 gives 1.
    if (k < firstLine)
        firstLine = (firstLine - k > page && k > page / 2) ? k - page / 2 : k;
    else if (k >= firstLine + page)
        firstLine = (k - firstLine - page > page) ? k - page / 2 : k - page + 1;
    if (firstLine < 0) firstLine = 0;
    return result;
}

// ---- sorting ----------------------------------------------------------------

std::string GridModel::sortKeyOf(int row, int column, bool descending) const {
    const void* record = recordAt(row);
    if (!record || column < 0 || column >= m_columns.columns.argc()) return {};
    const int field = m_columns.columns[column]->fieldIndex;
    if (field < 0 || field >= m_fields.argc()) return {};
    return m_fields.sortKey(field, record, descending);
}

void GridModel::sortBy(int column, int mode, int from) {
    if (mode == 0)
        sortDescending = column == sortColumn ? !sortDescending : false;
    else
        sortDescending = mode == 1;
    sortColumn = column;
    const int n = rowCount();
    if (n == 0) return;
    // The selected row is found again by its record: equal keys keep their
    // order, so a key alone could name another row.
    const int selectedRecord = recordOfRow(currentRow);
    // Keys are written for every row, but only the rows from `from` on are reordered.
    for (int i = 0; i < n; ++i) m_rows.setKey(i, sortKeyOf(i, column, sortDescending));
    m_rows.sortByKey(std::clamp(from, 0, n));
    recomputeStartLines();
    if (selectedRecord >= 0) {
        for (int i = 0; i < n; ++i) {
            if (m_rows.recordIndex(i) == selectedRecord) {
                selectRow(i);
                break;
            }
        }
    }
}

// ---- search -----------------------------------------------------------------

std::string GridModel::rowText(int row) const {
    std::string out;
    const bool valid = recordAt(row) != nullptr;
    for (int c = 0; c < m_columns.columns.argc(); ++c) {
        if (c > 0) out += '\xFF';
        // A row without a record gives one blank per column.
        out += valid ? cellText(row, c) : std::string(" ");
    }
    return out;
}

bool GridModel::rowMatches(int row, std::string_view pattern) const {
    // An empty pattern matches every row, so findRow then returns the neighbouring row.
    if (pattern.empty()) return true;
    // 0xFF joins the cells and folds to nothing else, so a hit never spans
    // two columns unless the pattern itself holds 0xFF.
    return platform::toUpper1252(rowText(row)).find(platform::toUpper1252(pattern)) !=
           std::string::npos;
}

int GridModel::findRow(std::string_view pattern, bool down) const {
    const int n = rowCount();
    if (n == 0) return -1;
    const int current = std::clamp(currentRow, -1, n - 1);
    // Each row is tried at most once, starting next to the current row and wrapping; step n comes
    // back to the current row itself. With no current row, a downward search starts at row 0.
    for (int step = 1; step <= n; ++step) {
        int row = down ? current + step : current - step;
        row = ((row % n) + n) % n;
        if (rowMatches(row, pattern)) return row;
    }
    return -1;
}

// ---- status and printing ----------------------------------------------------

std::string GridModel::statusText() const {
    char buf[64];
    // This counts lines, not rows: a 1-based caret line over m_lineCount.
    std::snprintf(buf, sizeof buf, "Object %d of %d objects", caretLine + 1, m_lineCount);
    return buf;
}

std::vector<GridPage> GridModel::paginate(int linesPerPrintPage) const {
    std::vector<GridPage> pages;
    GridPage page;
    page.firstRow = 0;
    int total = 0;
    for (int i = 0; i < rowCount(); ++i) {
        // Each row takes its lines plus one.
        const int lines = m_rows.rowLines(i) + 1;
        // A row that would overflow starts a new page unless it is the page's first row, so an
        // oversized row gets a page of its own. Example: limit 10 with rows of 3 lines (4 each):
        // rows 0 and 1 fill 8, and row 2 would reach 12, so the first page is rows 0 to 1 with
        // height 8.
        if (total + lines > linesPerPrintPage && i > page.firstRow) {
            page.lastRow = i - 1;
            page.height = total;
            pages.push_back(page);
            page = GridPage{i, -1, 0};
            total = 0;
        }
        total += lines;
    }
    // The last page is always added; with no rows it is firstRow 0, lastRow -1, height 0.
    page.lastRow = rowCount() - 1;
    page.height = total;
    pages.push_back(page);
    return pages;
}
