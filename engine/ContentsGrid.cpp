/*
 * Gives the contents pane's grid its rows, cell texts, sort keys and selection. ContentsRecords
 * presents the document's contents list as records by index, and ContentsGrid reads each row's
 * record back as a ContentsObject through the GridModel it derives from. The Attachments entry is
 * singled out by isAttachmentsEntry and maps to table page -1. The state shared with GridModel is
 * currentRow, sortColumn, sortDescending, caretLine and firstLine. refresh sets sortColumn to -2,
 * and appendEntries uses that value to tell rows still in contents order from sorted ones.
 */
#include "engine/ContentsGrid.h"

#include <string>

#include "engine/CTabvane32Doc.h"

namespace {
// The page a row opens: -1 for the Attachments entry.
int tablePageOf(const ContentsObject* entry) {
    // The entry must not be null: a null entry is not an Attachments entry, so it would be
    // dereferenced.
    return ContentsGrid::isAttachmentsEntry(entry) ? -1 : entry->pageIndex;
}
}  // namespace

int ContentsRecords::recordCount() const {
    return m_doc.contents.argc();
}

const void* ContentsRecords::object(int i) const {
    // An index out of range gives null, which every caller of entryOfRow treats as no entry.
    if (i < 0 || i >= m_doc.contents.argc()) return nullptr;
    return m_doc.contents.object(i);
}

ContentsGrid::ContentsGrid(CTabvane32Doc& doc)
    : GridModel(doc.contentsColumns.columns, doc.contentsColumns.fields, m_records),
      m_doc(doc),
      m_records(doc) {
    rows().setMaxLines(24);
}

const ContentsObject* ContentsGrid::entryOfRow(int row) const {
    return static_cast<const ContentsObject*>(recordAt(row));
}

bool ContentsGrid::isAttachmentsEntry(const ContentsObject* entry) {
    // Either mark is enough: annotated == -1 or a negative pageIndex. Null is never the
    // Attachments entry.
    return entry && (entry->annotated == -1 || entry->pageIndex < 0);
}

bool ContentsGrid::annotated(int row) const {
    const ContentsObject* e = entryOfRow(row);
    // The Attachments entry can carry annotated == -1, so the marks are read only for real
    // entries.
    return e && !isAttachmentsEntry(e) && e->annotated > 0;
}

bool ContentsGrid::significant(int row) const {
    const ContentsObject* e = entryOfRow(row);
    return e && !isAttachmentsEntry(e) && e->significant > 0;
}

int ContentsGrid::columnHeaded(const char* heading) const {
    for (int c = 0; c < columns().columns.argc(); ++c)
        if (columns().columns[c]->heading == heading) return c;
    return -1;
}
int ContentsGrid::titleColumn() const {
    return columnHeaded("Title");
}
int ContentsGrid::pageColumn() const {
    return columnHeaded("Page");
}

std::string ContentsGrid::cellText(int row, int column) const {
    // A row outside the rows gives empty text, and so does a column out of range below.
    if (row < 0 || row >= rowCount()) return {};
    return entryCellText(entryOfRow(row), column);
}

std::string ContentsGrid::entryCellText(const ContentsObject* entry, int column) const {
    if (column < 0 || column >= columns().columns.argc()) return {};
    // For the Attachments entry only the Title and Page columns are fixed, and its other columns
    // fall through to the field text. A null entry shows "Attachments" under Title and nothing
    // elsewhere.
    if (!entry || isAttachmentsEntry(entry)) {
        if (column == titleColumn()) return "Attachments";
        if (!entry || column == pageColumn()) return {};
    }
    const int field = columns().columns[column]->fieldIndex;
    // A column whose field index lies outside the field table shows empty.
    if (field < 0 || field >= fields().argc()) return {};
    return fields().fieldText(field, entry);
}

int ContentsGrid::linesOfRecord(int record) const {
    // This is a linear scan: the first row showing the record gives its line count.
    for (int i = 0; i < rowCount(); ++i)
        if (rows().recordIndex(i) == record) return rows().rowLines(i);
    return 1;
}

std::string ContentsGrid::sortKeyOf(int row, int column, bool descending) const {
    const ContentsObject* entry = entryOfRow(row);
    if (!entry) return {};
    // The page field follows the clicked field in the key, so equal keys fall back to page order.
    const int pageField = fields().indexOf("Page");
    const int field = column >= 0 && column < columns().columns.argc()
                          ? columns().columns[column]->fieldIndex
                          : -1;
    std::string key = fields().compositeSortKey(entry, descending, {field, pageField});
    if (column == -1) {
        // Worked example: with both marks set, marks is 3, giving "51" descending, or ~3 & 15 =
        // 12, giving "60" ascending. With no marks, marks is 0, giving "48" descending or "63"
        // ascending.
        int marks = ((entry->annotated > 0 ? 1 : 0) * 2) | (entry->significant > 0 ? 1 : 0);
        if (!descending) marks = ~marks & 15;
        std::string prefix = std::to_string(marks | 48);
        prefix += descending ? '\xFE' : '\x01';
        key = prefix + key;
    }
    return key;
}

void ContentsGrid::sortContents(int column, int mode) {
    // Columns below -1 are ignored, and -1 is the tag column. The third argument is 1 only when
    // the document has attachments.
    if (column < -1) return;
    sortBy(column, mode, m_doc.hasAttachments ? 1 : 0);
}

int ContentsGrid::listIndexOfRow(int row) const {
    const ContentsObject* entry = entryOfRow(row);
    if (!entry) return -1;
    const int page = tablePageOf(entry);
    // With attachments, page 0 gives index 1 and the Attachments entry (-1) gives 0. Without them,
    // page 3 gives 3, and any negative result is clamped to 0.
    const int index = m_doc.hasAttachments ? page + 1 : page;
    return index < 0 ? 0 : index;
}

int ContentsGrid::firstPage() const {
    return m_doc.hasAttachments ? -1 : 0;
}

int ContentsGrid::rowOfPage(int tablePage, int from) const {
    // `from` lets appendEntries search only the rows it has just added.
    for (int i = from; i < rowCount(); ++i)
        if (const ContentsObject* entry = entryOfRow(i); entry && tablePageOf(entry) == tablePage)
            return i;
    return -1;
}

bool ContentsGrid::selectPage(int tablePage) {
    const int row = rowOfPage(tablePage, 0);
    if (row < 0) {
        // When no row opens the page, the selection is cleared rather than left on another page.
        currentRow = -1;
        return false;
    }
    selectRow(row);
    return true;
}

bool ContentsGrid::appendEntries(const platform::RunWidth& measure) {
    const int from = rowCount();
    // A sorted grid, or one with more rows than entries, cannot take rows appended in contents
    // order, so it is rebuilt whole.
    if (sortColumn != -2 || from > m_doc.contents.argc()) {
        refresh();
        measureRows(measure);
        return false;
    }
    appendRows(measure);
    // A selection made earlier is kept as it is.
    if (currentRow >= 0) return true;
    // Nothing was selected yet: what refresh selects, among the new rows.
    if (const int row = rowOfPage(firstPage(), from); row >= 0) selectRow(row);
    return true;
}

void ContentsGrid::refresh() {
    int page = firstPage();
    // The page is read before resetRows, since the row index stops meaning the same entry once the
    // rows are rebuilt.
    if (const ContentsObject* entry = entryOfRow(currentRow)) page = tablePageOf(entry);
    resetRows();
    sortColumn = -2;
    sortDescending = false;
    currentRow = -1;
    caretLine = 0;
    // The scroll position is kept unless it now lies past the last line.
    if (firstLine >= lineCount()) firstLine = 0;
    selectPage(page);
}
