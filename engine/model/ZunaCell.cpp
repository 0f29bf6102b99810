/*
 * Builds text elements in an item of a pool and passes their stub marks to the grid that holds
 * them, looked up by the cell's row and column. A cell with no parent grid keeps no marks. Device
 * rectangles shift the cell by an optional origin and convert it through the view when one is
 * given.
 */
#include "engine/model/ZunaCell.h"

#include "baselib/FreeList.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaTable.h"

ZunaCell::ZunaCell(const ZunaRect& rect_, StringHeader& strings, const char* text_,
                   std::int32_t type_, ZunaSymbol* style_, ZunaCellArray* parent_)
    : ZunaList(type_, rect_, style_), parent(parent_) {
    setText(text_, strings);
}

ZunaCell::~ZunaCell() = default;

ZunaCell* ZunaCell::create(FreeList& cellPool, const ZunaRect& rect, StringHeader& strings,
                           const char* text, std::int32_t type, ZunaSymbol* style,
                           ZunaCellArray* parent) {
    void* item = cellPool.alloc();
    // The pool is exhausted, so no constructor runs.
    if (!item) return nullptr;
    // Placement new: the cell lives in the pool's item, not in memory of its own.
    return new (item) ZunaCell(rect, strings, text, type, style, parent);
}

std::int32_t ZunaCell::linkFlags() const {
    return indentWord;
}

void ZunaCell::setFaceName(ElementView* view, const char* name) {
    ZunaTable* table = view ? view->symbolTable() : nullptr;
    // Without a view or its symbol table, the face is left as it was and no format is touched.
    if (table) editFormat().font.face = table->fontFaceSymbol(name);
}

void ZunaCell::deviceRect(ElementView* view, ZunaRect& out, const platform::Point* origin) {
    int ox = origin ? origin->x : 0;
    int oy = origin ? origin->y : 0;
    // With no view, the rectangle stays in model units and is only shifted by the origin.
    if (!view) {
        out = ZunaRect{rect.left + ox, rect.top + oy, rect.right + ox, rect.bottom + oy};
        return;
    }
    out = ZunaRect{view->toDeviceX(rect.left + ox), view->toDeviceY(rect.top + oy),
                   view->toDeviceX(rect.right + ox), view->toDeviceY(rect.bottom + oy)};
}

const char* ZunaCell::text(ElementView*) {
    return textOrEmpty();
}

ZunaCellArray* ZunaCell::parentArray() const {
    return parent;
}

void ZunaCell::setMarks(std::int32_t count, const std::int32_t* array) {
    // The marks are stored under the cell's current row and column, so moving the cell reads
    // another position's entry.
    if (parent) parent->setCellMarks(row, column, count, array);
}

std::int32_t ZunaCell::nmarks() const {
    const ZunaCellArray::CellMarks* m = parent ? parent->cellMarks(row, column) : nullptr;
    return m ? m->count : 0;
}

const std::vector<std::int32_t>& ZunaCell::marks() const {
    // A static empty vector lets a reference be returned when there is no grid or no stored marks.
    static const std::vector<std::int32_t> none;
    const ZunaCellArray::CellMarks* m = parent ? parent->cellMarks(row, column) : nullptr;
    return m ? m->values : none;
}
