#pragma once
// Where the readers' page loop hands each page it read or laid out. The
// document's own sink links the page into its page list and tells its views;
// a converter that writes pages as they come plugs in a sink of its own.

#include <memory>

class CTabvane32Doc;
class ZunaPage;

// What a sink makes of one page before it takes it (see PageSink::prepare).
class PreparedPage {
public:
    virtual ~PreparedPage() = default;
};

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

    // A sink that holds no page may work out what it writes of each page
    // away from the calling thread. A reader that builds pages on workers
    // calls beforePrepare once, on the calling thread, before the first
    // page is built: the sink makes there whatever prepare needs that is
    // shared (symbols, settings). prepare then runs on the worker that laid
    // the page out, for every page; it reads the page and the document's
    // styles and writes nothing shared. A page it gave something for is
    // handed over through takePrepared instead of takePage, in page order,
    // and stays the reader's, which destroys it.
    virtual void beforePrepare() {}
    virtual std::unique_ptr<PreparedPage> prepare(ZunaPage& page) const {
        (void)page;
        return nullptr;
    }
    // Takes what prepare gave for the page whose contents entry is made
    // (index as in takePage).
    virtual void takePrepared(int index, std::unique_ptr<PreparedPage> prepared) {
        (void)index;
        (void)prepared;
    }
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
