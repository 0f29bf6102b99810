/*
 * Keeps one string for each grid cell, grouped by the grid the cell lies in. A grid gets a table
 * of rows x columns strings on its first write of a non-empty text, and cells are indexed row by
 * row. Only set and assign with a non-empty text create a table. Reads, clear and take on an
 * untouched grid touch nothing, and get answers with one shared empty string.
 */
#include "engine/model/CellTags.h"

#include <algorithm>

#include "engine/model/ZunaCellArray.h"

namespace {

const std::string& noString() {
    static const std::string none;
    return none;
}

// Row 2, column 3 of a 5-column grid gives 13. The row and column are assumed to lie inside the
// grid, since nothing checks them.
std::size_t indexOf(const ZunaCell& cell) {
    return static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(cell.parent->columns()) +
           static_cast<std::size_t>(cell.column);
}

}  // namespace

const std::string* CellTags::find(const ZunaCell* cell) const {
    if (!cell || !cell->parent) return nullptr;
    for (const GridTags& g : m_grids)
        if (g.grid == cell->parent) return &g.strings[indexOf(*cell)];
    return nullptr;
}

// When make is false, a grid with no table yields null instead of getting one.
std::string* CellTags::slot(const ZunaCell* cell, bool make) {
    if (!cell || !cell->parent) return nullptr;
    for (GridTags& g : m_grids)
        if (g.grid == cell->parent) return &g.strings[indexOf(*cell)];
    if (!make) return nullptr;
    const ZunaCellArray* grid = cell->parent;
    GridTags& g = m_grids.emplace_back();
    g.grid = grid;
    g.strings.resize(static_cast<std::size_t>(grid->rows()) *
                     static_cast<std::size_t>(grid->columns()));
    return &g.strings[indexOf(*cell)];
}

const std::string& CellTags::get(const ZunaCell* cell) const {
    const std::string* s = find(cell);
    return s ? *s : noString();
}

void CellTags::set(const ZunaCell* cell, std::string text) {
    // An empty text creates no table, but it still overwrites the cell's string when its grid
    // already has one.
    if (std::string* s = slot(cell, !text.empty())) *s = std::move(text);
}

void CellTags::assign(const ZunaCell* cell, std::string_view text) {
    if (std::string* s = slot(cell, !text.empty())) s->assign(text);
}

void CellTags::clear(const ZunaCell* cell) {
    if (std::string* s = slot(cell, false)) s->clear();
}

std::string CellTags::take(const ZunaCell* cell) {
    std::string* s = slot(cell, false);
    // The string is moved out and the slot is left empty.
    return s ? std::exchange(*s, std::string()) : std::string();
}

// Also true when tables exist but clear or take has emptied every string.
bool CellTags::empty() const {
    return std::all_of(m_grids.begin(), m_grids.end(), [](const GridTags& g) {
        return std::all_of(g.strings.begin(), g.strings.end(),
                           [](const std::string& s) { return s.empty(); });
    });
}
