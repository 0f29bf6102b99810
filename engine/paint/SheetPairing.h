#pragma once
// Two tables per sheet: which page indexes share a sheet. The painter, the
// status text, the view's page stepping and the print job all ask here, so
// a preview pair is always the pair that prints together. Table pages pair
// up in order (the first and second table pages, the third and fourth, ...);
// the Attachments page, when the document has one at index 0, stands alone.

namespace paint {

struct SheetPairing {
    int pageCount = 0;                // pages in the list, the Attachments page included
    bool hasAttachmentsPage = false;  // page 0 is the Attachments page

    // Number of sheets the pages take.
    int sheetCount() const;
    // The sheet that shows a page; -1 for an index outside the list.
    int sheetOfPage(int page) const;
    // The first and second page of a sheet; second is -1 on a sheet with one
    // page (the Attachments page, or a lone last table page). -1 for a sheet
    // outside the list.
    int firstPageOfSheet(int sheet) const;
    int secondPageOfSheet(int sheet) const;
    // The first page of the pair holding `page` (the page itself when alone).
    int pairStart(int page) const { return firstPageOfSheet(sheetOfPage(page)); }
};

}  // namespace paint
