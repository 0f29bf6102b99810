#include "views/print/PrintableView.h"

#include "engine/CTabvane32Doc.h"

paint::PageList pageListOf(const CTabvane32Doc& doc) {
    paint::PageList list;
    for (ZunaList* p = doc.pageList; p; p = p->next())
        list.pages.push_back(static_cast<ZunaPage*>(p));
    list.hasAttachments = doc.hasAttachments != 0;
    list.tablePages = doc.pageCount;
    list.paper = platform::Rect{0, 0, doc.pageWidth, doc.pageHeight};
    list.content = doc.printArea;
    list.twoTablesPerPage = doc.twoPage != 0;
    return list;
}

paint::ContentsSheets* contentsSheetsOf(const CTabvane32Doc& doc) {
    return dynamic_cast<paint::ContentsSheets*>(doc.contentsView);
}
