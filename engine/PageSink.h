#pragma once
// Where the readers' page loop hands each page it read or laid out. The
// document's own sink links the page into its page list and tells its views;
// a converter that writes pages as they come plugs in a sink of its own.

class CTabvane32Doc;
class ZunaPage;

class PageSink {
public:
    virtual ~PageSink() = default;
    // Takes page, whose contents entry is already made: index is its 0-based
    // table index, -1 for the Attachments page.
    virtual void takePage(ZunaPage* page, int index) = 0;
    // The first table page was handed over (once a load); the host has been
    // told already.
    virtual void firstPageReady() {}
    // How many of the pages it was given a sink may still hold when the
    // next one is built; the rest it has written and destroyed. A reader
    // whose sink holds few pages builds each page in storage of its own and
    // drops it once the sink is done with the page. kAllPages: the pages
    // stay (the document's sink).
    static constexpr int kAllPages = -1;
    virtual int pagesHeld() const { return kAllPages; }
    // The reader gives no further page: a sink that holds pages writes and
    // destroys them now, while their storage is still there.
    virtual void endOfPages() {}
};

// The document's sink: addLoadedPage, then PageAdded (AttachmentsPageAdded)
// and FirstPageReady to the document's observers.
class DocumentPageSink : public PageSink {
public:
    explicit DocumentPageSink(CTabvane32Doc& doc) : doc_(doc) {}
    void takePage(ZunaPage* page, int index) override;
    void firstPageReady() override;

private:
    CTabvane32Doc& doc_;
};
