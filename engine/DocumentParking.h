#pragma once
// The parked pages of a document (engine/model/ParkedPage.h): brought back
// into the document's pools, and the sinks through which a TAB load and a
// .ztv read hand their pages over already parked, so that the windowed
// program holds a large survey as codes rather than as millions of cells.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/ContentsEntry.h"
#include "engine/PageSink.h"
#include "engine/model/ParkedPage.h"

class CTabvane32Doc;
class LoaderWorkers;
struct PageStorage;

class DocumentParking : public PageParking {
public:
    explicit DocumentParking(CTabvane32Doc& doc) : m_doc(&doc) {}
    // The document whose pools the pages come back to: a document that takes
    // over another's pages (swapLoadedState) takes its parking too.
    void rebind(CTabvane32Doc& doc) { m_doc = &doc; }

    void unpark(ZunaPage& page, StringHeader* strings, std::string* code = nullptr) override;
    bool park(ZunaPage& page, std::string* code) override;
    void keepStrings(std::unique_ptr<ZunaStrings> strings) override;

private:
    CTabvane32Doc* m_doc;
};

// The document's parking, made on first use.
DocumentParking& documentParking(CTabvane32Doc& doc);

// The document's sink for a load whose pages are parked as they come: each
// page is built in storage of the loader's own, its code made (on the worker
// that laid it out, when there are workers), and only a small page holding
// the code joins the document.
class ParkingPageSink : public DocumentPageSink {
public:
    explicit ParkingPageSink(CTabvane32Doc& doc) : DocumentPageSink(doc), m_doc(doc) {}
    void takePage(ZunaPage* page, int index) override;
    int pagesHeld() const override { return 0; }
    std::unique_ptr<PreparedPage> prepare(ZunaPage& page) const override;
    void takePrepared(int index, std::unique_ptr<PreparedPage> prepared) override;

private:
    CTabvane32Doc& m_doc;
};

// The document's sink for a reader that builds each page whole (a .ztv
// document), as a TAB load parks its pages: each page is built in storage
// of the sink's own (pageStorage), parked, and the storage dropped. A page
// the code cannot carry stays whole, and the document takes its storage.
class WholePageParkingSink : public ParkingPageSink {
public:
    explicit WholePageParkingSink(CTabvane32Doc& doc);
    ~WholePageParkingSink() override;
    // Where the page read next is built.
    PageStorage& pageStorage();
    // The storage a page given to takePage next was built in, when another
    // than pageStorage.
    void adoptPageStorage(std::unique_ptr<PageStorage> storage);
    void takePage(ZunaPage* page, int index) override;

private:
    CTabvane32Doc& m_doc;
    std::unique_ptr<PageStorage> m_storage;
};

// Pages a reader builds and parks on the workers, one after the other: while
// the reader reads on, a worker builds each page in storage of its own, makes
// its contents entry's texts and its code (the sink's prepare) and frees the
// page with its storage. They come out in the order they went in.
class PagesParkedAhead {
public:
    PagesParkedAhead(const ParkingPageSink& sink, LoaderWorkers& workers);
    // Waits for the workers; the pages never taken go with their storage.
    ~PagesParkedAhead();
    PagesParkedAhead(const PagesParkedAhead&) = delete;
    PagesParkedAhead& operator=(const PagesParkedAhead&) = delete;

    // What a worker built of a page: the page in its storage and its entry's
    // texts; no page when it could not build one.
    struct Built {
        ZunaPage* page = nullptr;
        std::unique_ptr<PageStorage> storage;
        ContentsEntryTexts texts;
    };
    // Queues a page, built by build on a worker.
    void add(std::function<Built()> build);
    std::size_t size() const { return m_queue.size(); }

    // The oldest page queued, once its worker is done with it: its code
    // (prepared), or, when the code cannot carry it, the page itself and its
    // storage; built is false when no page was built.
    struct Parked {
        std::unique_ptr<PreparedPage> prepared;
        ZunaPage* page = nullptr;
        std::unique_ptr<PageStorage> storage;
        ContentsEntryTexts texts;
        bool built = false;
    };
    Parked take();
    // Drops every page queued, once the workers are done with them.
    void clear();

private:
    struct Slot;
    // Pages go to the workers a few at a time: waking a worker for every
    // page cost the reading thread a tenth of its time.
    static constexpr std::size_t kPagesAJob = 4;
    void giveWaiting();
    const ParkingPageSink& m_sink;
    LoaderWorkers& m_workers;
    std::deque<std::unique_ptr<Slot>> m_queue;
    std::size_t m_waiting = 0;  // the last pages queued, not given to a worker yet
    std::mutex m_mutex;
    std::condition_variable m_done;
};
