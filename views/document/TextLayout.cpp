/*
 * Turns raw line texts into display columns and printed pages: line ends are cut first, tabs
 * expand to the next multiple of the tab size, and form feeds take no column. displayWidth and
 * charAtColumn map between character indexes and columns, while expanded and expandLine build the
 * shown text. paginate splits a run of lines into PageInfo ranges, which pageRows later turns back
 * into the rows of one page. Both must get the same columns, wrap and tabSize, because the page
 * bounds are columns of the expanded line and pageRows cuts that same text with them.
 */
#include "views/document/TextLayout.h"

#include <algorithm>
#include <cstdio>

namespace textlayout {

// Strips at most one LF and then at most one CR, so "ab\r\n", "ab\n" and "ab\r" each give "ab".
std::string_view lineEnd(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

namespace {
// Gives the column after a tab at column. With tabSize 4, columns 0 to 3 go to 4 and column 4 goes
// to 8, so a tab always advances at least one column. A tabSize below 1 counts as 1, which keeps
// the division from dividing by zero.
int nextStop(int column, int tabSize) {
    const int t = std::max(1, tabSize);
    return (column / t + 1) * t;
}
}  // namespace

// Counts at most chars characters, clamped to the text's length; a negative chars gives 0. Example
// with tabSize 4: the 3 characters of "a\tb" move the column to 1, then 4, then 5.
int displayWidth(std::string_view text, int chars, int tabSize) {
    int column = 0;
    const int n = std::min<int>(chars, static_cast<int>(text.size()));
    for (int i = 0; i < n; ++i) {
        if (text[i] == '\f') continue;
        column = text[i] == '\t' ? nextStop(column, tabSize) : column + 1;
    }
    return column;
}

// Gives each character the column span [at, end), and the first span containing column wins. With
// tabSize 4 and "a\tb", column 2 falls in the tab's span 1..4, so index 1 returns with start 1 and
// end 4. A column past the end returns the text's size with both columns at the line's width. A
// negative column matches the first character that is not a form feed.
int charAtColumn(std::string_view text, int column, int tabSize, int* startColumn, int* endColumn) {
    int at = 0;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        if (text[i] == '\f') continue;
        const int end = text[i] == '\t' ? nextStop(at, tabSize) : at + 1;
        if (column < end) {
            if (startColumn) *startColumn = at;
            if (endColumn) *endColumn = end;
            return i;
        }
        at = end;
    }
    if (startColumn) *startColumn = at;
    if (endColumn) *endColumn = at;
    return static_cast<int>(text.size());
}

// Each tab is padded to the next stop counted on the output so far. That count equals the display
// column, because form feeds are dropped and every other character adds one.
std::string expanded(std::string_view text, int tabSize) {
    text = lineEnd(text);
    std::string out;
    for (char c : text) {
        if (c == '\f') continue;
        if (c == '\t')
            out.append(static_cast<std::size_t>(nextStop(static_cast<int>(out.size()), tabSize)) -
                           out.size(),
                       ' ');
        else
            out.push_back(c);
    }
    return out;
}

// Copies the window [firstColumn, firstColumn + count) out of the leading blanks plus the expanded
// line. Positions before 0 or past the end stay blank, so the result always has count characters,
// or none when count is not positive. Example: "ab" with firstColumn 0, count 4 and one leading
// blank gives " ab ".
std::string expandLine(std::string_view text, int firstColumn, int count, int leadingBlanks,
                       int tabSize) {
    const std::string whole =
        std::string(static_cast<std::size_t>(std::max(0, leadingBlanks)), ' ') +
        expanded(text, tabSize);
    std::string out(static_cast<std::size_t>(std::max(0, count)), ' ');
    for (int i = 0; i < count; ++i) {
        const int at = firstColumn + i;
        if (at >= 0 && at < static_cast<int>(whole.size()))
            out[static_cast<std::size_t>(i)] = whole[static_cast<std::size_t>(at)];
    }
    return out;
}

namespace {

// Display columns at which the line's form feeds stand.
std::vector<int> formFeedColumns(std::string_view raw, int tabSize) {
    // A feed records the column before the text it precedes, so two feeds in a row record the same
    // column.
    std::vector<int> at;
    int column = 0;
    for (char c : raw) {
        if (c == '\f')
            at.push_back(column);
        else
            column = c == '\t' ? nextStop(column, tabSize) : column + 1;
    }
    return at;
}

}  // namespace

// Each line is split at its form feeds into segments, with bounds 0, each feed column and the
// line's length. A page opens only when a row needs it and closes after linesPerPage rows, with
// lastChar set to where that row ended. Example: linesPerPage 2, columns 10, wrap, one 25-column
// line. Rows 0..10 and 10..20 fill page one, which ends at 20. Row 20..25 opens page two at 20,
// and the final close gives it lastChar -1.
std::vector<PageInfo> paginate(int lineCount, const std::function<std::string_view(int)>& line,
                               int linesPerPage, int columns, bool wrap, int tabSize) {
    // Clamped so a page always holds a row and the wrap division never divides by zero.
    linesPerPage = std::max(1, linesPerPage);
    columns = std::max(1, columns);
    std::vector<PageInfo> pages;
    PageInfo page;
    bool open = false;
    auto start = [&](int i, int column) {
        page = PageInfo{i, column == 0 ? -1 : column, i, -1, 0};
        open = true;
    };
    auto finish = [&](int i, int column) {
        page.lastLine = i;
        page.lastChar = column;
        pages.push_back(page);
        open = false;
    };
    for (int i = 0; i < lineCount; ++i) {
        const std::string_view raw = lineEnd(line(i));
        const int length = static_cast<int>(expanded(raw, tabSize).size());
        const std::vector<int> feeds = formFeedColumns(raw, tabSize);
        std::vector<int> bounds{0};
        bounds.insert(bounds.end(), feeds.begin(), feeds.end());
        bounds.push_back(length);
        const int segments = static_cast<int>(bounds.size()) - 1;
        for (int j = 0; j < segments; ++j) {
            const int from = bounds[static_cast<std::size_t>(j)],
                      to = bounds[static_cast<std::size_t>(j) + 1];
            // Closes the open page at the feed's column. If a page just filled, none is open, so
            // no empty page is made.
            if (j > 0 && open) finish(i, from);  // a form feed ends the page
            int width = to - from;
            // An empty segment beside a form feed makes no row, so a line holding only a feed adds
            // nothing, while a truly empty line still takes one row.
            if (width == 0) {
                if (!feeds.empty()) continue;
                width = 1;  // an empty line is one row
            }
            const int rows = wrap ? (width + columns - 1) / columns : 1;
            for (int r = 0; r < rows; ++r) {
                if (!open) start(i, from + r * columns);
                if (++page.rows < linesPerPage) continue;
                const int end = wrap ? std::min(from + (r + 1) * columns, to) : to;
                // -1 means the row reached the end of the whole line, so the next page starts on
                // the next line.
                finish(i, end >= length && j == segments - 1 ? -1 : end);
            }
        }
    }
    // A page still open after the last line runs to that line's end.
    if (open) finish(lineCount - 1, -1);
    return pages;
}

// Cuts the page's first line from firstChar and its last line to lastChar, then emits rows of the
// given width. A row starting at column 0 gets the line number and any other row gets the
// continuation mark. An empty line without a feed gives one row holding only the prefix. A range
// left empty, as on a line of only form feeds, gives none. Without wrap, only the first row of
// each range is kept.
std::vector<PrintRow> pageRows(const PageInfo& page,
                               const std::function<std::string_view(int)>& line, int columns,
                               bool wrap, bool lineNumbers, int tabSize) {
    columns = std::max(1, columns);
    std::vector<PrintRow> rows;
    auto prefix = [&](int i, bool first) -> std::string {
        if (!lineNumbers) return {};
        if (!first) return "----> ";
        char number[16];
        std::snprintf(number, sizeof number, "%5d ", i + 1);
        return number;
    };
    for (int i = page.firstLine; i <= page.lastLine; ++i) {
        const std::string_view raw = lineEnd(line(i));
        const std::string text = expanded(raw, tabSize);
        const int length = static_cast<int>(text.size());
        const int from = i == page.firstLine && page.firstChar >= 0 ? page.firstChar : 0;
        const int to = i == page.lastLine && page.lastChar >= 0 ? page.lastChar : length;
        if (length == 0 && raw.find('\f') == std::string_view::npos) {
            rows.push_back({prefix(i, true)});
            continue;
        }
        if (to <= from) continue;
        for (int c = from; c < to; c += columns) {
            rows.push_back({prefix(i, c == 0) +
                            text.substr(static_cast<std::size_t>(c),
                                        static_cast<std::size_t>(std::min(columns, to - c)))});
            if (!wrap) break;
        }
    }
    return rows;
}

}  // namespace textlayout
