#pragma once
// Which list index each way of moving through the pages shows. The page list
// holds the Attachments page first when the document has one; table pages
// follow. In the two-page preview (two tables per sheet and print preview)
// every move lands on the first page of its pair as SheetPairing pairs them,
// so the preview never shows half of one sheet and half of the next; a lone
// last table page is reached like any other sheet.

#include "engine/paint/SheetPairing.h"

namespace paint {

struct PageNavigation {
    int listSize = 0;                 // pages in the list, the Attachments page included
    bool hasAttachmentsPage = false;  // index 0 is the Attachments page
    bool pairs = false;               // two tables per sheet shown in the preview

    int lastIndex() const { return listSize - 1; }
    // Index of table page 0 (the first page after the Attachments page).
    int firstTableIndex() const;
    // The first page of the pair holding index (the index itself without pairs).
    int align(int index) const;
    // Next and Previous Page; an index that cannot move stays.
    int next(int index) const;
    int previous(int index) const;
    bool canNext(int index) const { return next(index) != align(index); }
    bool canPrevious(int index) const { return previous(index) != align(index); }
    // Ctrl+Home: the first table page; Ctrl+End: the pair holding the last page.
    int first() const;
    int last() const;
    // The list index of a table-page number (-1 the Attachments page), cut to
    // the list.
    int indexOfTablePage(int tablePage) const;
    // Goto Page's number: 1-based table pages, 0 the Attachments page when
    // there is one. -1 for a number that names no page.
    int indexOfGotoNumber(int number) const;

private:
    SheetPairing pairing() const { return SheetPairing{listSize, hasAttachmentsPage}; }
};

}  // namespace paint
