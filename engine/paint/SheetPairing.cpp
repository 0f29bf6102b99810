/*
 * Maps page indexes to two-up sheets and back by arithmetic on the table-page base, so no list of
 * sheets is kept.
 */
#include "SheetPairing.h"

namespace paint {

namespace {
// Table pages are counted from the first page after the Attachments page.
int tableBase(const SheetPairing& p) {
    return p.hasAttachmentsPage && p.pageCount > 0 ? 1 : 0;
}
}  // namespace

int SheetPairing::sheetCount() const {
    if (pageCount <= 0) return 0;
    const int base = tableBase(*this);
    const int tables = pageCount - base;
    // E.g. 6 pages with an Attachments page: base 1, 5 table pages, 1 + 3 = 4 sheets, the last
    // holding page 5 alone.
    return base + (tables + 1) / 2;
}

int SheetPairing::sheetOfPage(int page) const {
    if (page < 0 || page >= pageCount) return -1;
    const int base = tableBase(*this);
    if (page < base) return 0;
    return base + (page - base) / 2;
}

int SheetPairing::firstPageOfSheet(int sheet) const {
    if (sheet < 0 || sheet >= sheetCount()) return -1;
    const int base = tableBase(*this);
    if (sheet < base) return 0;
    return base + (sheet - base) * 2;
}

int SheetPairing::secondPageOfSheet(int sheet) const {
    const int first = firstPageOfSheet(sheet);
    // The Attachments page's sheet never has a second page.
    if (first < 0 || first < tableBase(*this)) return -1;
    return first + 1 < pageCount ? first + 1 : -1;
}

}  // namespace paint
