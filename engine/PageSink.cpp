#include "engine/PageSink.h"

#include "engine/CTabvane32Doc.h"
#include "engine/model/DocumentObserver.h"

void DocumentPageSink::takePage(ZunaPage* page, int index) {
    doc_.addLoadedPage(page);
    if (index < 0)
        doc_.observers.notify(DocumentChange::AttachmentsPageAdded);
    else
        doc_.observers.notify(DocumentChange::PageAdded, index);
}

void DocumentPageSink::firstPageReady() {
    doc_.observers.notify(DocumentChange::FirstPageReady);
}
