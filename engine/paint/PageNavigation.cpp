/*
 * Maps each page move to a list index: most methods align the index first, clamping it into the
 * list and, with pairs on, moving it to its pair's first page, then step one page or one sheet.
 */
#include "engine/paint/PageNavigation.h"

#include <algorithm>

namespace paint {

int PageNavigation::firstTableIndex() const {
    // A list holding only one page gives 0, even when that page is the Attachments page.
    return hasAttachmentsPage && listSize > 1 ? 1 : 0;
}

int PageNavigation::align(int index) const {
    if (listSize <= 0) return 0;
    index = std::clamp(index, 0, lastIndex());
    if (!pairs) return index;
    return pairing().pairStart(index);
}

int PageNavigation::next(int index) const {
    const int from = align(index);
    if (listSize <= 0) return 0;
    if (!pairs) return std::min(from + 1, lastIndex());
    const SheetPairing p = pairing();
    const int sheet = p.sheetOfPage(from) + 1;
    // On the last sheet the aligned index comes back unchanged, which canNext reads as no move.
    return sheet < p.sheetCount() ? p.firstPageOfSheet(sheet) : from;
}

int PageNavigation::previous(int index) const {
    const int from = align(index);
    if (listSize <= 0) return 0;
    if (!pairs) return std::max(from - 1, 0);
    const SheetPairing p = pairing();
    const int sheet = p.sheetOfPage(from) - 1;
    return sheet >= 0 ? p.firstPageOfSheet(sheet) : from;
}

int PageNavigation::first() const {
    return align(firstTableIndex());
}

int PageNavigation::last() const {
    return align(lastIndex());
}

int PageNavigation::indexOfTablePage(int tablePage) const {
    if (listSize <= 0) return 0;
    return std::clamp(tablePage + (hasAttachmentsPage ? 1 : 0), 0, lastIndex());
}

int PageNavigation::indexOfGotoNumber(int number) const {
    const int index = hasAttachmentsPage ? number : number - 1;
    return index >= 0 && index < listSize ? index : -1;
}

}  // namespace paint
