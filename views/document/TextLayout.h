#pragma once
// The text view's work on line texts: line ends, tab expansion, the column
// of a character and back, and the pagination of printing (rows of a given
// width, wrapped or cut, new pages at form feeds). Window-free.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "views/document/BaseView.h"

namespace textlayout {

// The text without a trailing CR, LF or CR LF.
std::string_view lineEnd(std::string_view text);
// Display columns of the first `chars` characters, tabs to the next multiple
// of tabSize.
int displayWidth(std::string_view text, int chars, int tabSize);
// The index of the character covering a display column, with that
// character's first and end column; the text's length past its end.
int charAtColumn(std::string_view text, int column, int tabSize, int* startColumn, int* endColumn);
// Exactly count display columns from firstColumn, with leadingBlanks blank
// columns in front, tabs expanded and the rest blank. Form feeds are not
// shown.
std::string expandLine(std::string_view text, int firstColumn, int count, int leadingBlanks,
                       int tabSize);
// The whole line expanded (no line end, no form feeds).
std::string expanded(std::string_view text, int tabSize);

// The printed pages of lines: a page's first and last positions are display
// columns of the expanded line (firstChar -1: from its start; lastChar -1: to
// its end). A line is ceil(width / columns) rows when wrapping (an empty line
// one row), else one row; a form feed ends the page (an empty page is not
// made); a line that does not fit the rows left continues on the next page.
std::vector<PageInfo> paginate(int lineCount, const std::function<std::string_view(int)>& line,
                               int linesPerPage, int columns, bool wrap, int tabSize);

// One printed row: the text to draw (line number or continuation prefix
// included when asked).
struct PrintRow {
    std::string text;
};
// The rows of one page, as printPage draws them.
std::vector<PrintRow> pageRows(const PageInfo& page,
                               const std::function<std::string_view(int)>& line, int columns,
                               bool wrap, bool lineNumbers, int tabSize);

}  // namespace textlayout
