#include "engine/DocumentPageList.h"

#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaPage.h"

void collectPages(paint::PageList& list, const CTabvane32Doc& doc) {
    list.pages.clear();
    // Every element of the document's page list is a page.
    for (ZunaList* p = doc.pageList; p; p = p->next())
        list.pages.push_back(static_cast<ZunaPage*>(p));
}

void takeSheetLayout(paint::PageList& list, const CTabvane32Doc& doc) {
    list.hasAttachments = doc.hasAttachments != 0;
    list.tablePages = doc.pageCount;
    list.paper = platform::Rect{0, 0, doc.pageWidth, doc.pageHeight};
    list.content = doc.printArea;
    list.twoTablesPerPage = doc.twoPage != 0;
}

paint::PageList pageListOf(const CTabvane32Doc& doc) {
    paint::PageList list;
    collectPages(list, doc);
    takeSheetLayout(list, doc);
    return list;
}
