#pragma once
// How the table document tells its views what changed. Views (and frames)
// register an observer with the document; the document never knows what is
// behind it, so the document core stays free of any window type.

#include <algorithm>
#include <vector>

class ZunaList;
class ZunaPage;

enum class DocumentChange {
    Page,        // one page's elements or layout (pageIndex names it)
    Contents,    // the table of contents
    Styles,      // style definitions: every page may look different
    Title,       // the document's title or modified mark
    Everything,  // reloaded or rebuilt: redraw all
    // While a document loads, one of these for each page as it arrives, so a
    // view can grow its page list without redrawing what it shows:
    PageAdded,             // a table page was linked (pageIndex: its 0-based table index)
    FirstPageReady,        // the first table page can be shown; once a load
    AttachmentsPageAdded,  // the Attachments page was linked at the head (pageIndex -1)
};

class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    // pageIndex is the 0-based page for DocumentChange::Page and the table
    // page's index for PageAdded, -1 otherwise.
    virtual void documentChanged(DocumentChange change, int pageIndex) = 0;
    // The element is about to be freed (a delete the user confirmed): every
    // pointer to it goes now, before anything is drawn again.
    virtual void elementLeaving(const ZunaList* element) { (void)element; }
    // Elements of the page moved, changed size or went behind the others (a
    // drag, a resize, Send to Back), in whichever window: every window that
    // shows the page draws it again. Null: pages other than the one edited
    // changed too (the copies of a picture placed on every page).
    virtual void elementsMoved(const ZunaPage* page) { (void)page; }
};

// The document's list of observers. Observers are borrowed: a view removes
// itself before it goes away. An observer may remove itself (or add others)
// from inside documentChanged.
class DocumentObservers {
public:
    void add(DocumentObserver* observer) {
        if (observer && std::find(list_.begin(), list_.end(), observer) == list_.end())
            list_.push_back(observer);
    }
    void remove(DocumentObserver* observer) {
        list_.erase(std::remove(list_.begin(), list_.end(), observer), list_.end());
    }
    bool empty() const { return list_.empty(); }
    std::size_t size() const { return list_.size(); }

    void notify(DocumentChange change, int pageIndex = -1) {
        forEach([&](DocumentObserver* o) { o->documentChanged(change, pageIndex); });
    }
    void notifyLeaving(const ZunaList* element) {
        forEach([&](DocumentObserver* o) { o->elementLeaving(element); });
    }
    void notifyMoved(const ZunaPage* page) {
        forEach([&](DocumentObserver* o) { o->elementsMoved(page); });
    }

private:
    template <typename Call>
    void forEach(Call call) {
        // Work on a copy, skipping those removed meanwhile.
        std::vector<DocumentObserver*> snapshot = list_;
        for (DocumentObserver* o : snapshot)
            if (std::find(list_.begin(), list_.end(), o) != list_.end()) call(o);
    }

    std::vector<DocumentObserver*> list_;
};
