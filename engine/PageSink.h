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
    // False for a sink that is done with each page when takePage returns
    // (it wrote the page and destroyed it): the reader may then build the
    // next page's texts where the last one's were.
    virtual bool keepsPages() const { return true; }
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
