#pragma once
// Work strings of grid cells, kept beside the cells rather than in them: the
// exporters gather a page's joined headings here, and the contents entries
// their joined row labels. Each user keeps its own table for one page and
// resets it for the next, so a loaded document carries none of them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ZunaCell;
class ZunaCellArray;

class CellTags {
public:
    // The cell's string; empty when it has none or lies in no grid.
    const std::string& get(const ZunaCell* cell) const;
    // A cell outside every grid keeps nothing.
    void set(const ZunaCell* cell, std::string text);
    // set() from a text that is not yet a string: copied into the cell's
    // string, which keeps its storage.
    void assign(const ZunaCell* cell, std::string_view text);
    void clear(const ZunaCell* cell);
    std::string take(const ZunaCell* cell);
    // Forgets every grid and string: the next page's grids may reuse the
    // addresses of this page's.
    void reset() { m_grids.clear(); }
    // No cell holds a string.
    bool empty() const;

private:
    struct GridTags {
        const ZunaCellArray* grid = nullptr;
        std::vector<std::string> strings;  // row by row
    };
    std::string* slot(const ZunaCell* cell, bool make);
    const std::string* find(const ZunaCell* cell) const;

    std::vector<GridTags> m_grids;  // a page has one or two
};
