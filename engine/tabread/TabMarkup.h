#pragma once
// The small text rules of TAB markup that every part of the page parser
// shares. They sit apart from the page reader so that the line classifier,
// the row items and the heading analysis can use them without including the
// reader that includes them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/DocumentProperties.h"
#include "engine/tabread/ParsedPage.h"
#include "engine/tabread/TabText.h"

// Font tag <f>, <ib>, <cl> ... at the head of s: 1 and its bits, else 0.
int fontTag(std::string_view s, int* bits = nullptr);
// The font tags heading a cell of column `col`, the first at `lead`: a
// column's font or frame, or the total column, goes to the page; the
// alignment tags heading the stub become marks (offset * 16 + alignment),
// ended by one at the stub's end. True when a tag stands at `lead`.
bool applyCellFontTags(std::string_view cell, std::size_t lead, int col, ParsedPage& page,
                       std::vector<int>& marks);
// The same after the cell's indentation: true when the cell begins with a
// tag, which makes its row one of tags. Most cells do not, and are told
// without a call.
inline bool readCellFontTags(std::string_view cell, int col, ParsedPage& page,
                             std::vector<int>& marks) {
    const std::size_t lead = static_cast<std::size_t>(tabtext::indentOf(cell));
    return lead < cell.size() && cell[lead] == '<' &&
           applyCellFontTags(cell, lead, col, page, marks);
}
// Turns quote pairs into typographic quotes, in place.
void smartQuotes(std::string& s);
// A line of blanks, dashes, underscores, bars and pluses that draws a rule.
int isRuleLine(std::string_view s);
// A line that reads as a table title (filter, table number, row-by-column ...);
// applies smartQuotes to the line when it does.
int isTitleLine(std::string& line, int indent, const DocumentProperties& doc);
// The line has a figure at or right of the stub.
int hasFigures(const ParsedPage& page, std::string_view line, int offset);
// What hasFigures decides at the place i of line (two blanks and the
// character after them): 1 or 0, or -1 when the scan would go on past it.
int figureAtPlace(const ParsedPage& page, std::string_view line, size_t i, int offset);
