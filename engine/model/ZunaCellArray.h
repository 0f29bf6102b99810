#pragma once
// The table grid: rows x columns of cells whose rectangles are relative to the
// grid's top-left corner. Its setters and getters act on the cells the view
// has selected; moving an edge of the grid rescales its rows or columns.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "baselib/Require.h"
#include "engine/model/ZunaCell.h"

class ZunaCellArray : public ZunaList {
public:
    // Rows and columns share the rectangle evenly. The cell and row arrays come
    // from `strings`; the cells from `cellPool`.
    ZunaCellArray(const ZunaRect& rect, std::int32_t rows, std::int32_t columns, ZunaSymbol* style,
                  FreeList& cellPool, StringHeader& strings);
    ~ZunaCellArray() override;

    // The largest grid create builds: a 2000-line page of 500 columns. A
    // damaged file asking for more gets null, not gigabytes of cells.
    static constexpr std::int64_t kMaxCells = 1 << 20;

    // A grid built in an item of arrayPool; null when the pool gives none or
    // the grid would hold more than kMaxCells cells.
    static ZunaCellArray* create(FreeList& arrayPool, const ZunaRect& rect, std::int32_t rows,
                                 std::int32_t columns, ZunaSymbol* style, FreeList& cellPool,
                                 StringHeader& strings);

    std::int32_t rows() const { return m_rows; }
    std::int32_t columns() const { return m_columns; }
    // Requires r < rows() and c < columns(). Inline: the layout and the
    // exporters ask for every cell of every page.
    ZunaCell* cell(std::int32_t r, std::int32_t c) const {
        TV_REQUIRE((int)r < rows());
        TV_REQUIRE((int)c < columns());
        TV_REQUIRE(r >= 0 && c >= 0);
        return m_cells[r][c];
    }

    // Row edges: entry r the top of cell (r, 0), the last the bottom of the last
    // row (the grid's own bottom when it has no rows).
    std::unique_ptr<std::int32_t[]> rowEdges() const;
    void setRowEdges(const std::int32_t* edges);
    // Column edges: entry c the left of cell (rows - 1, c), the last the right
    // of that row's last cell (the grid's own right when it has no columns).
    std::unique_ptr<std::int32_t[]> columnEdges() const;
    // Cells collapsed onto a span's start keep sitting on it. Without
    // keepSpans every cell takes its own two edges (a grid that had no width
    // has only collapsed cells, and no spans to keep).
    void setColumnEdges(const std::int32_t* edges, bool keepSpans = true);

    // The stub alignment marks of cell (r, c) (ZunaCell::setMarks): kept here
    // rather than in every cell, since few cells have any.
    struct CellMarks {
        std::int32_t count = 0;
        std::vector<std::int32_t> values;
    };
    const CellMarks* cellMarks(std::int32_t r, std::int32_t c) const;
    // Every cell's marks, in row order and then column order.
    using CellMarksMap = std::map<std::pair<std::int32_t, std::int32_t>, CellMarks>;
    const CellMarksMap& allCellMarks() const { return m_marks; }
    void setCellMarks(std::int32_t r, std::int32_t c, std::int32_t count,
                      const std::int32_t* array);

    std::int32_t backColor(ElementView* view) override;
    void setUnderline(ElementView* view, int on) override;
    void setBold(ElementView* view, int on) override;
    void setItalic(ElementView* view, int on) override;
    void setPointSize(ElementView* view, std::int32_t points10, int alsoUnscaled) override;
    void setLeft(std::int32_t value, int keepChildren) override;
    void setTop(std::int32_t value, int keepChildren) override;
    void setRight(std::int32_t value, int keepChildren) override;
    void setBottom(std::int32_t value, int keepChildren) override;
    void getRect(ElementView* view, ZunaRect& out) override;
    std::int32_t textColor(ElementView* view) override;
    void setTextColor(ElementView* view, std::uint32_t rgb) override;
    void setBackColor(ElementView* view, std::uint32_t rgb) override;
    int isBold(ElementView* view) override;
    int isItalic(ElementView* view) override;
    int isUnderline(ElementView* view) override;
    const char* styleName(ElementView* view) override;
    void setStyle(ElementView* view, ZunaSymbol* symbol) override;
    const char* faceName(ElementView* view) override;
    void setFaceName(ElementView* view, const char* name) override;
    std::int32_t pointSize(ElementView* view) override;
    std::int32_t vertAlign(ElementView* view) override;
    void setVertAlign(ElementView* view, std::int32_t v) override;
    std::int32_t horzAlign(ElementView* view) override;
    void setHorzAlign(ElementView* view, std::int32_t h) override;
    void deviceRect(ElementView* view, ZunaRect& out, const platform::Point* origin) override;
    const char* text(ElementView* view) override;
    // Hit testing and repaint areas (engine/paint/HitTest.cpp, Invalidate.cpp).
    int hitTest(ElementView* view, const platform::Point* origin, const platform::Point* point,
                ZunaList** found) override;
    void invalidate(ElementView* view, const platform::Point* origin) override;
    std::int32_t validate(ElementView* view, const platform::Point* origin) override;
    int draw(ElementView* view, const ZunaRect& parentRect, platform::DeviceContext& dc,
             platform::DeviceContext& measureDc, const ZunaRect& clip, int mode, int row,
             int column, const ZunaRect& pageRect, const ZunaRect& contentRect,
             const PrintInfo* printInfo, std::uint32_t rowKind, int rows) override;
    int selectedRect(ElementView* view, ZunaRect& out) override;

private:
    struct Span {
        int r0 = 0, r1 = -1, c0 = 0, c1 = -1;
        bool empty() const { return r1 < r0 || c1 < c0; }
    };
    // The view's selection cut to the grid (empty without a view).
    Span selected(ElementView* view) const;
    template <class F>
    void forSelected(ElementView* view, F&& f) {
        Span s = selected(view);
        if (s.empty()) return;
        for (int r = s.r0; r <= s.r1; ++r)
            for (int c = s.c0; c <= s.c1; ++c) f(m_cells[r][c]);
    }
    template <class T, class Get>
    T common(ElementView* view, T none, T differ, Get&& get);
    const char* commonText(ElementView* view, const char* (ZunaList::*get)(ElementView*));

    std::int32_t m_rows = 0;
    std::int32_t m_columns = 0;
    ZunaCell*** m_cells = nullptr;  // rows of cell pointers, in the arena
    CellMarksMap m_marks;           // by (row, column)
};
