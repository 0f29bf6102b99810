#include "engine/DocumentReload.h"

#include <memory>

#include "baselib/ArgcArgv.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentOpenSave.h"
#include "engine/TabLoader.h"
#include "engine/model/ZunaTable.h"
#include "platform/Host.h"
#include "platform/LoadingScope.h"

namespace {

// The open document is busy for as long as the reload runs.
class OpeningMark {
public:
    explicit OpeningMark(CTabvane32Doc& doc) : doc_(doc) { doc_.opening = 1; }
    ~OpeningMark() { doc_.opening = 0; }
    OpeningMark(const OpeningMark&) = delete;
    OpeningMark& operator=(const OpeningMark&) = delete;

private:
    CTabvane32Doc& doc_;
};

// What the fresh document takes from the open one before the read: what an
// open in place would have found there.
void startFrom(CTabvane32Doc& fresh, const CTabvane32Doc& open, ReloadStyles styles) {
    static_cast<DocumentProperties&>(fresh) = open;
    fresh.orientationRequest = open.orientationRequest;
    fresh.noAutoFirstSpan = open.noAutoFirstSpan;
    fresh.parkPages = open.parkPages;
    fresh.printArea = open.printArea;
    fresh.pageWidth = open.pageWidth;
    fresh.pageHeight = open.pageHeight;
    fresh.pictureList = std::make_unique<ArgcArgv>();
    if (open.pictureList)
        for (int i = 0; i < open.pictureList->argc(); ++i)
            fresh.pictureList->add(open.pictureList->argv(i));
    if (styles == ReloadStyles::Keep) {
        fresh.symbolTable = open.symbolTable->copy();
        fresh.keepStylesOnReload = 1;
    } else {
        fresh.keepStylesOnReload = 0;
    }
}

// The reload inside the host's loading scope; status gets what a TAB load
// reported.
bool reloadInScope(CTabvane32Doc& doc, ReloadStyles styles, TabLoadStatus& status) {
    const std::string path = doc.GetPathName();
    platform::LoadingScope loading(path);
    if (path.empty()) {
        platform::host().messageBox("The document has no file to be reloaded from.",
                                    platform::MB_OK);
        return false;
    }
    OpeningMark busy(doc);

    // "*" keeps the fresh document quiet about a missing global template:
    // the open document has said so already when it was made.
    CTabvane32Doc fresh("*");
    startFrom(fresh, doc, styles);
    if (!openDocumentInLoadingScope(fresh, path, &status)) return false;  // the reader said why

    doc.observers.notify(DocumentChange::Everything);  // views drop what they point at
    doc.swapLoadedState(fresh);
    ++doc.timesLaidOutAnew;
    doc.contentsColumns.load();
    doc.contentsColumns.display.clear();
    doc.m_fileTime = fresh.m_fileTime;
    doc.SetModifiedFlag(false);
    doc.refreshContents(0);
    // fresh goes with the pages, storage and styles the document had.
    return true;
}

}  // namespace

bool reloadDocument(CTabvane32Doc& doc, ReloadStyles styles) {
    TabLoadStatus status;
    if (!reloadInScope(doc, styles, status)) return false;
    tellEarlyStop(status);
    return true;
}
