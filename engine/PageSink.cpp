/*
 * Hands each loaded page to the document: its formats are first shared with the document's symbol
 * table, then observers are told which page arrived.
 */
#include "engine/PageSink.h"

#include "engine/CTabvane32Doc.h"
#include "engine/model/DocumentObserver.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"

void DocumentPageSink::takePage(ZunaPage* page, int index) {
    // The document holds every page: its elements share their formats.
    if (page && doc_.symbolTable) page->shareFormats(*doc_.symbolTable);
    doc_.addLoadedPage(page);
    // An index of -1 marks the Attachments page, reported apart from table pages.
    if (index < 0)
        doc_.observers.notify(DocumentChange::AttachmentsPageAdded);
    else
        doc_.observers.notify(DocumentChange::PageAdded, index);
}

void DocumentPageSink::firstPageReady() {
    doc_.observers.notify(DocumentChange::FirstPageReady);
}
