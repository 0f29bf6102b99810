/*
 * Free functions over a page's cell arrays and the CellTags a driver keeps for the page. pageGrids
 * collects the grids, and the others read and write each cell's export string through tags.
 * joinLeftHeadings reads the strings of the cells below it, and mergeColumnHeadings assigns those
 * strings for every cell. findTotalsCell and pageTexts only look: they return the first totals
 * cell and the sorted heading and footing texts.
 */
#include "export/PagePreparation.h"

#include <algorithm>
#include <cstring>

#include "engine/model/CellFormat.h"
#include "engine/model/HeadingText.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"

namespace {

// A heading cell continues the text of the cell above it unless a top border
// parts them.
bool isHeading(const ZunaList* cell) {
    return cell->hasFlag(ElementFlag::Heading);
}

bool breaksLine(const ZunaList* cell) {
    return std::strchr(cell->textOrEmpty(), '\n') != nullptr;
}

// Reading order: top, then left, both as the 16-bit values the keys of the
// print-out held.
bool readsBefore(const ZunaList* a, const ZunaList* b) {
    // Masking reads a negative coordinate as a large one: top -1 becomes 65535 and sorts after
    // every other text.
    const unsigned at = a->rect.top & 0xFFFF, bt = b->rect.top & 0xFFFF;
    if (at != bt) return at < bt;
    return static_cast<unsigned>(a->rect.left & 0xFFFF) <
           static_cast<unsigned>(b->rect.left & 0xFFFF);
}

}  // namespace

std::vector<ZunaCellArray*> pageGrids(ZunaPage* page) {
    std::vector<ZunaCellArray*> out;
    if (!page) return out;
    for (ZunaList* e = page->items(); e; e = e->next())
        if (e->type == ZI_CELL_ARRAY) out.push_back(static_cast<ZunaCellArray*>(e));
    return out;
}

void mergeColumnHeadings(const std::vector<ZunaCellArray*>& grids, int joinLiterally,
                         CellTags& tags) {
    for (ZunaCellArray* a : grids) {
        for (int r = 0; r < a->rows(); ++r) {
            for (int c = 0; c < a->columns(); ++c) {
                ZunaCell* cell = a->cell(r, c);
                // Rows run top down, so the cell above already holds whatever was gathered from
                // higher rows. For a heading over rows 0 to 2, row 1 gets row 0's string joined
                // with its own text, row 2 gets that result joined with its own text, and rows 0
                // and 1 are emptied.
                if (!isHeading(cell) || r == 0 ||
                    BorderSpec::side(cell->format().border, BorderSpec::Top) != 0) {
                    tags.assign(cell, cell->textOrEmpty());
                } else {
                    ZunaCell* above = a->cell(r - 1, c);
                    tags.set(cell,
                             joinHeadingText(tags.get(above), cell->textOrEmpty(), joinLiterally));
                    tags.clear(above);
                }
            }
        }
    }
}

void joinLeftHeadings(const std::vector<ZunaCellArray*>& grids, const ZunaSymbol* emptyLine,
                      CellTags& tags) {
    for (ZunaCellArray* a : grids) {
        if (a->columns() == 0) continue;
        // Bottom up, so the cell below already carries what joined into it. The bottom row has no
        // partner and is only ever a target, and the scan stops at the first heading cell it
        // meets.
        for (int r = a->rows() - 1; r >= 0; --r) {
            ZunaCell* cell = a->cell(r, 0);
            if (isHeading(cell)) break;
            ZunaCell* below = r + 1 < a->rows() ? a->cell(r + 1, 0) : nullptr;
            if (!below || cell->nmarks() != 0 || below->nmarks() != 0) continue;
            if (breaksLine(cell) || breaksLine(below)) continue;
            if (cell->style == emptyLine || below->style == emptyLine ||
                cell->style != below->style)
                continue;
            tags.set(cell, joinHeadingText(cell->textOrEmpty(), tags.get(below), 0));
            tags.clear(below);
        }
    }
}

void clearExportRow(ZunaCellArray& grid, int row, CellTags& tags) {
    for (int c = 0; c < grid.columns(); ++c) tags.clear(grid.cell(row, c));
}

void clearExportStrings(const std::vector<ZunaCellArray*>& grids, CellTags& tags) {
    for (ZunaCellArray* a : grids)
        for (int r = 0; r < a->rows(); ++r) clearExportRow(*a, r, tags);
}

TotalsCell findTotalsCell(const std::vector<ZunaCellArray*>& grids, int columnLimit) {
    for (ZunaCellArray* a : grids) {
        // Column 0 is never looked at, so a limit of 1 or less finds nothing in that grid.
        const int limit = std::min(columnLimit, a->columns());
        for (int r = 0; r < a->rows(); ++r)
            for (int c = 1; c < limit; ++c)
                if (a->cell(r, c)->hasRowClass(RowClass::TotalsColumn)) return TotalsCell{a, r, c};
    }
    return {};
}

PageTexts pageTexts(ZunaPage* page, int headingsAbove, int footingsBelow, bool headingOrFooting) {
    PageTexts out;
    if (!page) return out;
    for (ZunaList* e = page->items(); e; e = e->next()) {
        if (e->type != ZI_TEXT) continue;
        const bool heading = e->rect.top < headingsAbove;
        if (heading) out.headings.push_back(e);
        if (e->rect.top > footingsBelow && !(heading && headingOrFooting))
            out.footings.push_back(e);
    }
    // Stable sorts keep page order for texts at the same position.
    std::stable_sort(out.headings.begin(), out.headings.end(), readsBefore);
    std::stable_sort(out.footings.begin(), out.footings.end(), readsBefore);
    return out;
}
