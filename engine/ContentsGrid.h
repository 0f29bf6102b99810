#pragma once
// The contents pane's grid: one row per contents entry of the document, in
// the columns of CONTENTS.HDG. The Attachments entry shows "Attachments"
// under "Title" and nothing under "Page", and keeps the first row through
// every sort; a sort breaks ties by page; the tag column (column -1) sorts by
// the two marks. It draws nothing: the pane paints from it and the contents
// exports read it.

#include <string>

#include "engine/model/ContentsTable.h"
#include "windoc/GridModel.h"

class CTabvane32Doc;

// The document's contents entries as the grid's records.
class ContentsRecords : public RecordSource {
public:
    explicit ContentsRecords(CTabvane32Doc& doc) : m_doc(doc) {}
    int recordCount() const override;
    const void* object(int i) const override;

private:
    CTabvane32Doc& m_doc;
};

class ContentsGrid : public GridModel {
public:
    explicit ContentsGrid(CTabvane32Doc& doc);

    CTabvane32Doc& document() const { return m_doc; }
    const ContentsObject* entryOfRow(int row) const;
    static bool isAttachmentsEntry(const ContentsObject* entry);
    // The two tag marks of a row: annotated, significant.
    bool annotated(int row) const;
    bool significant(int row) const;

    std::string cellText(int row, int column) const override;
    // The text of a column for an entry (null: a missing record), as the
    // pane shows it.
    std::string entryCellText(const ContentsObject* entry, int column) const;
    // Lines the pane gives record i (1 when no row shows it).
    int linesOfRecord(int record) const;
    // The clicked column's field key, then the page's; for the tag column the
    // marks first.
    std::string sortKeyOf(int row, int column, bool descending) const override;
    // Sorts, the Attachments entry staying first.
    void sortContents(int column, int mode);

    // Rebuilds the rows from the document's entries in contents order; the
    // selection stays on the page it was on (the Attachments entry, or the
    // first table page, when nothing was selected).
    void refresh();
    // The entries added since the rows were made, while a document loads:
    // rows in contents order gain a row each, measured alone, and nothing
    // else moves; rows sorted, or more rows than entries, are rebuilt and
    // measured whole (false). Returns true when rows were only added.
    bool appendEntries(const platform::RunWidth& measure);
    // Selects the row of the table page (-1 the Attachments page); none when
    // no row shows it. False when nothing was selected.
    bool selectPage(int tablePage);
    // The page list index a row's entry opens in the table view (the
    // Attachments page is index 0 when there is one); -1 for no row.
    int listIndexOfRow(int row) const;
    // The column headed exactly "Title" / "Page", or -1.
    int titleColumn() const;
    int pageColumn() const;

private:
    int columnHeaded(const char* heading) const;
    // The page selected when no row was: the Attachments page, else the
    // first table page.
    int firstPage() const;
    // The first row from `from` on that opens the table page, or -1.
    int rowOfPage(int tablePage, int from) const;
    CTabvane32Doc& m_doc;
    ContentsRecords m_records;
};
