#pragma once
// What the export drivers do alike to a page before they write it: find its
// grids, gather the column headings that the print-out broke over several
// rows into their lowest cell, join the left headings that run on over
// several rows, find the totals column, and take the texts above and below
// the table in reading order. Every step works on the cells' export strings,
// which the driver keeps for the page in its own CellTags and empties again
// once a cell is written.

#include <climits>
#include <vector>

#include "engine/model/CellTags.h"

class ZunaCellArray;
class ZunaList;
class ZunaPage;
class ZunaSymbol;

// The cell arrays of a page, in page order; none for a null page.
std::vector<ZunaCellArray*> pageGrids(ZunaPage* page);

// Every cell's export string becomes its text, except for a heading cell
// that continues the one above it (not in row 0, no top border): that one
// gets the text above joined with its own (joinHeadingText with
// joinLiterally) and the cell above is emptied. A heading split over several
// rows so ends up whole in its lowest cell.
void mergeColumnHeadings(const std::vector<ZunaCellArray*>& grids, int joinLiterally,
                         CellTags& tags);

// For the label column of each grid, from the last row up to the first
// heading cell: a label joins the export string of the label below into its
// own text when both have the same style (not emptyLine), neither has stub
// alignment marks and neither text breaks a line; the label below is
// emptied.
void joinLeftHeadings(const std::vector<ZunaCellArray*>& grids, const ZunaSymbol* emptyLine,
                      CellTags& tags);

// Empties the export strings of one row, or of every cell of the grids.
void clearExportRow(ZunaCellArray& grid, int row, CellTags& tags);
void clearExportStrings(const std::vector<ZunaCellArray*>& grids, CellTags& tags);

// The first cell, row by row through the grids, that lies in a totals column
// (row class bit), looked for after column 0 and before columnLimit.
struct TotalsCell {
    ZunaCellArray* grid = nullptr;
    int row = -1;
    int column = -1;  // -1 when there is none

    bool found() const { return column >= 0; }
};
TotalsCell findTotalsCell(const std::vector<ZunaCellArray*>& grids, int columnLimit = INT_MAX);

// The page's texts above the table (top < headingsAbove) and below it
// (top > footingsBelow), each sorted top to bottom, then left to right (as
// 16-bit values). With headingOrFooting a text that is both above and below
// (a table less high than the band between the two) is a heading only; else
// it is taken into both lists.
struct PageTexts {
    std::vector<ZunaList*> headings;
    std::vector<ZunaList*> footings;
};
PageTexts pageTexts(ZunaPage* page, int headingsAbove, int footingsBelow, bool headingOrFooting);
