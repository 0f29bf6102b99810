/*
 * Builds and edits the table grid: a rows x columns array of cells whose rectangles are relative
 * to the grid's top-left corner. The constructor spreads rows and columns evenly and chains each
 * cell to the cell on its right (next) and to the cell below (link). Moving one of the grid's own
 * edges works in three steps: it reads the current row or column edges, rescales them with
 * rescaleEdges and writes them back to every cell. All of this happens before the grid's rect
 * changes, so the old extent is still known. Formatting getters and setters act only on the cells
 * in the view's selection, clipped to the grid by selected. The getters report one common value,
 * or a "differ" code when the cells disagree.
 */
#include "engine/model/ZunaCellArray.h"

#include <algorithm>
#include <cstring>

#include "baselib/FreeList.h"
#include "baselib/Require.h"

namespace {

// Even spread of `count` parts over `extent`: edge i at i x extent / count,
// rounded half up as construction rounds.
std::int32_t evenEdge(std::int32_t i, std::int32_t extent, std::int32_t count) {
    // The edge is computed in double and rounded by adding 0.5 before truncation. For extent 1000
    // and count 3 the edges are 0, 333, 667 and 1000, so i = count gives the extent itself.
    double part = static_cast<double>(extent) / count;
    return static_cast<std::int32_t>(i * part + 0.5);
}

// New edges for a grid whose extent goes from oldExtent to newExtent.
// fromFarEdge: the edges keep their proportional distance from the far side
// (moving the near edge, top or left); otherwise from the near side.
void rescaleEdges(const std::int32_t* e, std::int32_t* out, std::int32_t count,
                  std::int32_t oldExtent, std::int32_t newExtent, bool fromFarEdge) {
    // The loop writes count + 1 entries, so both arrays need that many. With count 0 it still
    // writes out[0].
    for (std::int32_t i = 0; i <= count; ++i) {
        // A zero old extent would divide by zero in the branches below, so the even spread is used
        // instead.
        if (oldExtent == 0) {
            // Nothing to scale from: spread the parts evenly, as a new grid does.
            out[i] = count ? evenEdge(i, newExtent, count) : newExtent;
        } else if (fromFarEdge) {
            // Anchored on the far edge: e[count] maps to newExtent, and every edge keeps its
            // distance from it scaled by newExtent / oldExtent. Edges 0, 100, 200 with old 200 and
            // new 300 become 0, 150, 300. The product is formed in 64 bits, and the division
            // truncates toward zero.
            out[i] = static_cast<std::int32_t>(
                newExtent + static_cast<std::int64_t>(e[i] - e[count]) * newExtent / oldExtent);
        } else {
            // Anchored on the near edge (0): each edge scales by newExtent / oldExtent, truncated.
            // For example, 0, 101, 200 going from 200 to 300 gives 0, 151, 300.
            out[i] =
                static_cast<std::int32_t>(static_cast<std::int64_t>(e[i]) * newExtent / oldExtent);
        }
    }
}

}  // namespace

// Negative rows or columns count as zero. With no rows m_cells stays null. With rows but no
// columns, each row pointer is null and no cells exist.
ZunaCellArray::ZunaCellArray(const ZunaRect& rect_, std::int32_t rows, std::int32_t columns,
                             ZunaSymbol* style_, FreeList& cellPool, StringHeader& strings)
    : ZunaList(ZI_CELL_ARRAY, rect_, style_),
      m_rows(std::max(rows, 0)),
      m_columns(std::max(columns, 0)) {
    if (m_rows > 0) {
        // Each edge is rounded from the running double product rather than built by adding a
        // rounded height, so rounding errors do not build up and the last row's bottom equals
        // rect.height(). This matches evenEdge, which the edge readers use when there are no
        // cells.
        double rowHeight = static_cast<double>(rect.height()) / m_rows;
        double columnWidth = m_columns ? static_cast<double>(rect.width()) / m_columns : 0.0;
        // The row table and each row's cell table come from the strings arena; the grid never
        // frees them.
        m_cells = static_cast<ZunaCell***>(
            strings.allocAligned(sizeof(ZunaCell**) * m_rows, alignof(ZunaCell**)));
        std::int32_t top = 0;
        for (std::int32_t r = 0; r < m_rows; ++r) {
            auto bottom = static_cast<std::int32_t>((r + 1) * rowHeight + 0.5);
            m_cells[r] = m_columns ? static_cast<ZunaCell**>(strings.allocAligned(
                                         sizeof(ZunaCell*) * m_columns, alignof(ZunaCell*)))
                                   : nullptr;
            std::int32_t left = 0;
            for (std::int32_t c = 0; c < m_columns; ++c) {
                auto right = static_cast<std::int32_t>((c + 1) * columnWidth + 0.5);
                // Each cell starts at the previous cell's right edge and at the row's top, so
                // neighbouring cells share edges exactly.
                ZunaCell* cell = ZunaCell::create(cellPool, ZunaRect{left, top, right, bottom},
                                                  strings, nullptr, ZI_TEXT, nullptr, this);
                cell->row = r;
                cell->column = c;
                // Cells are wired as they are made: the cell on the left reaches this one through
                // next, and the cell above reaches it through link.
                if (c > 0) m_cells[r][c - 1]->setNext(cell);
                if (r > 0) m_cells[r - 1][c]->setLink(cell);
                m_cells[r][c] = cell;
                left = right;
            }
            top = bottom;
        }
    }
    // Only the low 16 bits of RenderBorder fit the 16-bit border field. This runs after the base
    // constructor copied the style's format, so it overrides the style's border.
    editFormat().border = static_cast<std::uint16_t>(RenderBorder & 0xFFFF);
}

// The loop walks the full rows x columns array, so each cell is destroyed once. m_marks is
// released by its own destructor after this body.
ZunaCellArray::~ZunaCellArray() {
    // The cells' memory stays in the pool, but their destructors run.
    for (std::int32_t r = 0; r < m_rows; ++r)
        for (std::int32_t c = 0; c < m_columns; ++c) destroyElement(m_cells[r][c]);
}

ZunaCellArray* ZunaCellArray::create(FreeList& arrayPool, const ZunaRect& rect, std::int32_t rows,
                                     std::int32_t columns, ZunaSymbol* style, FreeList& cellPool,
                                     StringHeader& strings) {
    // The product is formed in 64 bits, so large counts cannot overflow before the test. For
    // example, 2000 rows x 600 columns is 1,200,000 cells, which is above kMaxCells, so create
    // returns null before any pool item is taken.
    if (static_cast<std::int64_t>(std::max(rows, 0)) * std::max(columns, 0) > kMaxCells)
        return nullptr;
    void* item = arrayPool.alloc();
    if (!item) return nullptr;
    // The grid is placement-constructed in the pool item, so it is torn down with destroyElement,
    // not delete.
    return new (item) ZunaCellArray(rect, rows, columns, style, cellPool, strings);
}

const ZunaCellArray::CellMarks* ZunaCellArray::cellMarks(std::int32_t r, std::int32_t c) const {
    // The empty test skips the tree search for grids with no marks. A missing entry gives null.
    if (m_marks.empty()) return nullptr;
    auto it = m_marks.find({r, c});
    return it == m_marks.end() ? nullptr : &it->second;
}

void ZunaCellArray::setCellMarks(std::int32_t r, std::int32_t c, std::int32_t count,
                                 const std::int32_t* array) {
    // A zero or negative count clears an existing entry's count but keeps the entry and its
    // values. It creates no entry for a cell that has none, so readers must check count as well as
    // null.
    if (count <= 0) {
        auto it = m_marks.find({r, c});
        if (it != m_marks.end()) it->second.count = 0;
        return;
    }
    // operator[] creates the entry on first use. values holds count + 1 entries, the last one a
    // trailing zero, and with a null array every value is zero.
    CellMarks& m = m_marks[{r, c}];
    m.count = count;
    m.values.assign(static_cast<std::size_t>(count) + 1, 0);
    if (array)
        for (std::int32_t i = 0; i < count; ++i) m.values[i] = array[i];
}

std::unique_ptr<std::int32_t[]> ZunaCellArray::rowEdges() const {
    auto e = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(m_rows) + 1);
    // With rows but no columns the edges are even and relative to the grid, running from 0 to the
    // height. With no rows, the single entry is rect.bottom.
    if (m_rows == 0 || m_columns == 0) {
        // No cells to read: the rows (if any) lie evenly over the grid.
        for (std::int32_t r = 0; r <= m_rows; ++r)
            e[r] = m_rows ? evenEdge(r, rect.height(), m_rows) : rect.bottom;
        return e;
    }
    // Rows are read from column 0 only; setRowEdges gives every cell in a row the same top and
    // bottom.
    for (std::int32_t r = 0; r < m_rows; ++r) e[r] = m_cells[r][0]->rect.top;
    e[m_rows] = m_cells[m_rows - 1][0]->rect.bottom;
    return e;
}

void ZunaCellArray::setRowEdges(const std::int32_t* edges) {
    // edges needs rows + 1 entries: each row's cells take entries r and r + 1.
    for (std::int32_t r = 0; r < m_rows; ++r)
        for (std::int32_t c = 0; c < m_columns; ++c) {
            m_cells[r][c]->setTop(edges[r], 0);
            m_cells[r][c]->setBottom(edges[r + 1], 0);
        }
}

std::unique_ptr<std::int32_t[]> ZunaCellArray::columnEdges() const {
    auto e = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(m_columns) + 1);
    // A grid with no columns has one edge, its own right.
    if (m_columns == 0) {
        e[0] = rect.right;
        return e;
    }
    if (m_rows == 0) {
        for (std::int32_t c = 0; c <= m_columns; ++c) e[c] = evenEdge(c, rect.width(), m_columns);
        return e;
    }
    // Columns are read from the last row, and setColumnEdges writes the same edges to every row.
    ZunaCell** last = m_cells[m_rows - 1];
    for (std::int32_t c = 0; c < m_columns; ++c) e[c] = last[c]->rect.left;
    e[m_columns] = last[m_columns - 1]->rect.right;
    return e;
}

void ZunaCellArray::setColumnEdges(const std::int32_t* edges, bool keepSpans) {
    for (std::int32_t r = 0; r < m_rows; ++r) {
        // A run of collapsed cells (right = left) is a span: they all sit on its
        // start, and the cell after the run reaches back to it.
        bool inSpan = false;
        std::int32_t spanStart = 0;
        // Example: edges 0, 100, 200, 300 and a row whose cell 1 is collapsed. Cell 0 gets 0..100,
        // cell 1 sits at 100..100, and cell 2 reaches from 100 to 300. A run that reaches the
        // row's end leaves its cells collapsed. Collapse is tested on the cell's old rect, before
        // this loop changes it.
        for (std::int32_t c = 0; c < m_columns; ++c) {
            ZunaCell* cell = m_cells[r][c];
            if (keepSpans && cell->rect.right == cell->rect.left) {
                if (!inSpan) {
                    inSpan = true;
                    spanStart = edges[c];
                }
                cell->setLeft(spanStart, 0);
                cell->setRight(spanStart, 0);
            } else if (inSpan) {
                inSpan = false;
                cell->setLeft(spanStart, 0);
                cell->setRight(edges[c + 1], 0);
            } else {
                cell->setLeft(edges[c], 0);
                cell->setRight(edges[c + 1], 0);
            }
        }
    }
}

void ZunaCellArray::setTop(std::int32_t value, int keepChildren) {
    // A non-zero keepChildren moves only the grid's rect and leaves the cells alone. Moving the
    // top keeps the bottom fixed, so rows rescale anchored on the far (bottom) edge. The edges are
    // rescaled before rect.top changes because the old height comes from rect.
    if (!keepChildren) {
        auto e = rowEdges();
        auto n = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(m_rows) + 1);
        rescaleEdges(e.get(), n.get(), m_rows, rect.bottom - rect.top, rect.bottom - value, true);
        setRowEdges(n.get());
    }
    rect.top = value;
}

void ZunaCellArray::setBottom(std::int32_t value, int keepChildren) {
    // Moving the bottom scales the rows from the top edge: a height going from 200 to 100 turns
    // row edges 0, 100, 200 into 0, 50, 100.
    if (!keepChildren) {
        auto e = rowEdges();
        auto n = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(m_rows) + 1);
        rescaleEdges(e.get(), n.get(), m_rows, rect.bottom - rect.top, value - rect.top, false);
        setRowEdges(n.get());
    }
    rect.bottom = value;
}

void ZunaCellArray::setLeft(std::int32_t value, int keepChildren) {
    if (!keepChildren) {
        auto e = columnEdges();
        auto n = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(m_columns) + 1);
        // The old width is taken before rect.left changes. A zero width makes rescaleEdges spread
        // the columns evenly, and it also turns off span keeping below.
        std::int32_t width = rect.right - rect.left;
        rescaleEdges(e.get(), n.get(), m_columns, width, rect.right - value, true);
        // A saved grid keeps only each cell's right edge, and its first
        // column starts at the grid's left when read: so it starts there
        // now too, where rounding from the far edge would leave a twip.
        if (m_columns > 0) n[0] = 0;
        setColumnEdges(n.get(), width != 0);
    }
    rect.left = value;
}

void ZunaCellArray::setRight(std::int32_t value, int keepChildren) {
    if (!keepChildren) {
        auto e = columnEdges();
        auto n = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(m_columns) + 1);
        // Unlike setLeft, the first edge needs no reset here: scaling from the near edge keeps 0
        // at 0.
        std::int32_t width = rect.right - rect.left;
        rescaleEdges(e.get(), n.get(), m_columns, width, value - rect.left, false);
        setColumnEdges(n.get(), width != 0);
    }
    rect.right = value;
}

// ---------------------------------------------------------------------------
// Selection

ZunaCellArray::Span ZunaCellArray::selected(ElementView* view) const {
    Span s;
    // An empty Span (r1 and c1 at -1) makes every forSelected caller do nothing.
    if (!view || m_rows == 0 || m_columns == 0) return s;
    GridSelection g = view->cellSelection();
    // A selection from another grid or a stale one must not reach past ours.
    s.r0 = std::max(g.firstRow, 0);
    s.r1 = std::min(g.lastRow, m_rows - 1);
    s.c0 = std::max(g.firstColumn, 0);
    s.c1 = std::min(g.lastColumn, m_columns - 1);
    return s;
}

template <class T, class Get>
T ZunaCellArray::common(ElementView* view, T none, T differ, Get&& get) {
    // first tells the first selected cell apart from later ones. Once same is false, the remaining
    // cells are skipped. With nothing selected, none is returned.
    bool first = true;
    T value = none;
    bool same = true;
    forSelected(view, [&](ZunaCell* cell) {
        if (!same) return;
        T v = get(cell);
        if (first) {
            value = v;
            first = false;
        } else if (v != value) {
            same = false;
        }
    });
    // Example for backColor: two cells of 0xFF give 0xFF, cells of 0xFF and 0 give -2, and no
    // selection gives 0.
    return same ? value : differ;
}

const char* ZunaCellArray::commonText(ElementView* view,
                                      const char* (ZunaList::*get)(ElementView*)) {
    // value stays null until a cell yields text, so the first text becomes the reference. Texts
    // are compared by content with strcmp, not by pointer.
    const char* value = nullptr;
    bool same = true;
    forSelected(view, [&](ZunaCell* cell) {
        if (!same) return;
        const char* v = (cell->*get)(view);
        if (!value)
            value = v;
        else if (std::strcmp(v, value) != 0)
            same = false;
    });
    // Mixed texts and an empty selection both give the empty string.
    return same && value ? value : "";
}

std::int32_t ZunaCellArray::backColor(ElementView* view) {
    return common<std::int32_t>(view, 0, -2, [view](ZunaCell* c) { return c->backColor(view); });
}

std::int32_t ZunaCellArray::textColor(ElementView* view) {
    return common<std::int32_t>(view, 0, -2, [view](ZunaCell* c) { return c->textColor(view); });
}

int ZunaCellArray::isBold(ElementView* view) {
    // For isBold, none and differ are both 0, so a mixed selection reads as not bold. The same
    // holds for italic, underline and point size, while the alignments use -1 for mixed.
    return common<int>(view, 0, 0, [view](ZunaCell* c) { return c->isBold(view); });
}

int ZunaCellArray::isItalic(ElementView* view) {
    return common<int>(view, 0, 0, [view](ZunaCell* c) { return c->isItalic(view); });
}

int ZunaCellArray::isUnderline(ElementView* view) {
    return common<int>(view, 0, 0, [view](ZunaCell* c) { return c->isUnderline(view); });
}

std::int32_t ZunaCellArray::pointSize(ElementView* view) {
    return common<std::int32_t>(view, 0, 0, [view](ZunaCell* c) { return c->pointSize(view); });
}

std::int32_t ZunaCellArray::vertAlign(ElementView* view) {
    return common<std::int32_t>(view, 0, -1, [view](ZunaCell* c) { return c->vertAlign(view); });
}

std::int32_t ZunaCellArray::horzAlign(ElementView* view) {
    return common<std::int32_t>(view, 0, -1, [view](ZunaCell* c) { return c->horzAlign(view); });
}

const char* ZunaCellArray::styleName(ElementView* view) {
    return commonText(view, &ZunaList::styleName);
}

const char* ZunaCellArray::faceName(ElementView* view) {
    return commonText(view, &ZunaList::faceName);
}

const char* ZunaCellArray::text(ElementView* view) {
    return commonText(view, &ZunaList::text);
}

void ZunaCellArray::setUnderline(ElementView* view, int on) {
    // Each setter applies to every selected cell and leaves the grid's own format unchanged.
    // Without a view or a selection, nothing happens.
    forSelected(view, [&](ZunaCell* c) { c->setUnderline(view, on); });
}

void ZunaCellArray::setBold(ElementView* view, int on) {
    forSelected(view, [&](ZunaCell* c) { c->setBold(view, on); });
}

void ZunaCellArray::setItalic(ElementView* view, int on) {
    forSelected(view, [&](ZunaCell* c) { c->setItalic(view, on); });
}

void ZunaCellArray::setPointSize(ElementView* view, std::int32_t points10, int alsoUnscaled) {
    forSelected(view, [&](ZunaCell* c) { c->setPointSize(view, points10, alsoUnscaled); });
}

void ZunaCellArray::setTextColor(ElementView* view, std::uint32_t rgb) {
    forSelected(view, [&](ZunaCell* c) { c->setTextColor(view, rgb); });
}

void ZunaCellArray::setBackColor(ElementView* view, std::uint32_t rgb) {
    forSelected(view, [&](ZunaCell* c) { c->setBackColor(view, rgb); });
}

void ZunaCellArray::setStyle(ElementView* view, ZunaSymbol* symbol) {
    forSelected(view, [&](ZunaCell* c) { c->setStyle(view, symbol); });
}

void ZunaCellArray::setFaceName(ElementView* view, const char* name) {
    forSelected(view, [&](ZunaCell* c) { c->setFaceName(view, name); });
}

void ZunaCellArray::setVertAlign(ElementView* view, std::int32_t v) {
    forSelected(view, [&](ZunaCell* c) { c->setVertAlign(view, v); });
}

void ZunaCellArray::setHorzAlign(ElementView* view, std::int32_t h) {
    forSelected(view, [&](ZunaCell* c) { c->setHorzAlign(view, h); });
}

void ZunaCellArray::getRect(ElementView* view, ZunaRect& out) {
    // The selected cells' rects are unioned, then shifted by the grid's top-left into the
    // coordinates of the grid's own rect. Cells 0,0,100,50 and 100,50,200,100 in a grid at
    // 1000,2000 give 1000,2000,1200,2100.
    bool any = false;
    ZunaRect u;
    forSelected(view, [&](ZunaCell* c) {
        const ZunaRect& r = c->rect;
        if (!any) {
            u = r;
            any = true;
        } else {
            u.left = std::min(u.left, r.left);
            u.top = std::min(u.top, r.top);
            u.right = std::max(u.right, r.right);
            u.bottom = std::max(u.bottom, r.bottom);
        }
    });
    // With nothing selected, out is left as the caller passed it.
    if (!any) return;
    out = ZunaRect{u.left + rect.left, u.top + rect.top, u.right + rect.left, u.bottom + rect.top};
}

void ZunaCellArray::deviceRect(ElementView* view, ZunaRect& out, const platform::Point*) {
    // Without a view, the rect stays in twips.
    if (!view) {
        out = rect;
        return;
    }
    out = ZunaRect{view->toDeviceX(rect.left), view->toDeviceY(rect.top),
                   view->toDeviceX(rect.right), view->toDeviceY(rect.bottom)};
}
