#include "engine/DocumentPageList.h"

#include <algorithm>

#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaPage.h"

void collectPages(paint::PageList& list, const CTabvane32Doc& doc) {
    list.pages.clear();
    // Every element of the document's page list is a page.
    for (ZunaList* p = doc.pageList; p; p = p->next())
        list.pages.push_back(static_cast<ZunaPage*>(p));
}

int collectArrivedPages(paint::PageList& list) {
    if (list.pages.empty()) return 0;
    int added = 0;
    for (ZunaList* p = list.pages.back()->next(); p; p = p->next(), ++added)
        list.pages.push_back(static_cast<ZunaPage*>(p));
    return added;
}

void takeSheetLayout(paint::PageList& list, const CTabvane32Doc& doc) {
    list.hasAttachments = doc.hasAttachments != 0;
    // The first page a window shows while its file is still measured is
    // counted before the load counts any.
    const int listed = static_cast<int>(list.pages.size()) - (list.hasAttachments ? 1 : 0);
    list.tablePages = std::max(doc.pageCount, listed);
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
