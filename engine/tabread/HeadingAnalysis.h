#pragma once
// Finding the columns of a table and the levels of its column headings from
// the heading block and the first lines with figures.

#include <string>
#include <string_view>

#include "engine/model/DocumentProperties.h"
#include "engine/tabread/ParsedPage.h"

// Runs once per page, on the first body line with figures (figureLineIndex is
// its index in page.lines): fills the columns, the heading levels and their
// items.
void analyseHeadings(ParsedPage& page, std::string_view figureLine, const DocumentProperties& doc,
                     int figureLineIndex);

// One run of figure marks.
struct Run {
    int first;
    int last;
};

// Marks the figure columns of line from column from - 1 on into the figure
// mask and the percent mask.
int markFigureColumns(int from, int length, std::string_view line, const std::string& special,
                      std::string& figureMask, std::string& percentMask);
// The runs of marks of the figure mask from column from on.
int findGaps(int from, int length, const std::string& figureMask, std::vector<Run>& runs);
// A dash line under a heading line, widened to the columns it covers.
std::string ruleUnderHeading(std::string_view heading, int index, const ParsedPage& page);
// A dash line drawn from a box line of bars.
std::string ruleFromBoxLine(std::string_view boxLine);
// Boundary codes of one heading level from a rule line, and the level's texts
// from the lines after it. level -1: the top level; -2: a rule inside the
// first line.
void makeHeadRow(ParsedPage& page, int level, int& lineIndex, std::string_view rule);
// Items of one heading text of level - 1 cut along the boundaries of level.
ItemHeader* makeHeadingItems(std::string_view text, ParsedPage& page, int rowNumber, int level,
                             int edgeFlags, int style, int textFlag);
