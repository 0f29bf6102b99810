/*
 * Keeps a document's pages as codes: DocumentParking parks a page by writing its items and
 * pictures as a code and freeing them into the document's pools, and unparks it by reading the
 * code back. ParkingPageSink turns each loaded page into a ParkedHead (its fields plus its code),
 * drops the loader-built page, and links a small parked page into the document.
 * WholePageParkingSink does the same with storage of its own per page, keeping a page whole when
 * the code cannot carry it. PagesParkedAhead runs the build-and-prepare step on loader workers in
 * batches and hands results back in queue order.
 */
#include "engine/DocumentParking.h"

#include <utility>
#include <vector>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/CTabvane32Doc.h"
#include "engine/LoaderWorkers.h"
#include "engine/PageStorage.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "platform/Host.h"

void DocumentParking::unpark(ZunaPage& page, StringHeader* strings, std::string* kept) {
    if (!page.parked()) return;
    CTabvane32Doc& doc = *m_doc;
    // A caller's strings replace the document's own, so the read can fill a store that is not yet
    // the document's.
    ParkedPools pools{*doc.cellPool, *doc.arrayPool, strings ? *strings : *doc.strings,
                      *doc.symbolTable};
    std::string code = page.takeParked();
    ZunaList* items = nullptr;
    ZunaList* pictures = nullptr;
    // The code was made by this process from this page: it always reads.
    if (!readParkedCode(code, pools, items, pictures))
        platform::host().messageBox("A page of this document could not be brought back.",
                                    platform::MB_OK | platform::MB_ICONSTOP);
    // The lists are set even when the read failed, so the page is no longer parked.
    page.setItems(items);
    page.setPictures(pictures);
    // The code is handed back only on request; otherwise it goes with this call.
    if (kept) *kept = std::move(code);
}

bool DocumentParking::park(ZunaPage& page, std::string* code) {
    if (page.parked()) return true;
    std::string fresh;
    // A caller may pass a code it already holds, which skips writing it again.
    if (!code) {
        if (!writeParkedCode(page.heldItems(), page.heldPictures(), fresh)) return false;
        code = &fresh;
    }
    // The elements go back to the document's pools only once the code exists; when writing fails
    // the page stays whole and untouched.
    freeParkedElements(page.heldItems(), *m_doc->cellPool, *m_doc->arrayPool);
    page.setItems(nullptr);
    page.setPictures(nullptr);
    page.setParked(std::move(*code), *this);
    return true;
}

void DocumentParking::keepStrings(std::unique_ptr<ZunaStrings> strings) {
    if (strings) m_doc->strings->adopt(*strings);
}

DocumentParking& documentParking(CTabvane32Doc& doc) {
    // Made lazily, so a document that never parks a page holds no parking.
    if (!doc.parking) doc.parking = std::make_unique<DocumentParking>(doc);
    return *doc.parking;
}

// ---------------------------------------------------------------------------

namespace {

// What the document keeps of a page built in the loader's storage: the
// page's own fields and its elements' code.
struct ParkedHead : PreparedPage {
    std::string code;
    ZunaRect rect;
    CellFormat format;
    ZunaSymbol* style = nullptr;
    ElementFlag flags = ElementFlag::None;
    RowClass rowClass = RowClass::None;
    std::int32_t baseRow = -1, wtBaseRow = -1, unwBaseRow = -1;
    std::uint8_t shrinkStopped = 0;
};

std::unique_ptr<ParkedHead> parkedHead(const ZunaPage& page) {
    auto head = std::make_unique<ParkedHead>();
    // A page with its own text or a link is not carried: a null head tells callers to keep the
    // page whole.
    if (page.hasText() || page.link() ||
        !writeParkedCode(page.heldItems(), page.heldPictures(), head->code))
        return nullptr;
    head->rect = page.rect;
    head->format = page.format();
    head->style = page.style;
    head->flags = page.flags();
    head->rowClass = page.rowClass();
    head->baseRow = page.baseRow;
    head->wtBaseRow = page.wtBaseRow;
    head->unwBaseRow = page.unwBaseRow;
    head->shrinkStopped = page.shrinkStopped;
    return head;
}

}  // namespace

std::unique_ptr<PreparedPage> ParkingPageSink::prepare(ZunaPage& page) const {
    return parkedHead(page);
}

void ParkingPageSink::takePage(ZunaPage* page, int index) {
    if (!page) return;
    // The head is taken before the page is destroyed, since it reads the page's fields and
    // elements.
    std::unique_ptr<ParkedHead> head = parkedHead(*page);
    destroyElement(page);  // its storage is the loader's, and goes
    if (!head) {
        // Pages laid out from a TAB file hold nothing the code cannot carry.
        platform::host().messageBox("A page of this table could not be kept.",
                                    platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }
    // From here the path is the same as for a head a worker prepared.
    takePrepared(index, std::move(head));
}

void ParkingPageSink::takePrepared(int index, std::unique_ptr<PreparedPage> prepared) {
    // The prepared page is assumed to have come from this sink's prepare, so it is always a
    // ParkedHead.
    auto& head = static_cast<ParkedHead&>(*prepared);
    ZunaPage* page =
        ZunaPage::create(*m_doc.pagePool, head.rect, head.baseRow, head.wtBaseRow, head.unwBaseRow);
    // When no page can be made the head goes and the index gets no page.
    if (!page) return;
    // The format is stored once in the symbol table's shared store rather than per page.
    page->useSharedFormat(m_doc.symbolTable->sharedFormat(head.format));
    page->style = head.style;
    page->setFlags(head.flags);
    page->setRowClass(head.rowClass);
    page->shrinkStopped = head.shrinkStopped;
    // The code moves into the page; the head keeps none afterwards.
    page->setParked(std::move(head.code), documentParking(m_doc));
    DocumentPageSink::takePage(page, index);
}

WholePageParkingSink::WholePageParkingSink(CTabvane32Doc& doc) : ParkingPageSink(doc), m_doc(doc) {}

WholePageParkingSink::~WholePageParkingSink() = default;

PageStorage& WholePageParkingSink::pageStorage() {
    if (!m_storage) m_storage = std::make_unique<PageStorage>();
    return *m_storage;
}

void WholePageParkingSink::adoptPageStorage(std::unique_ptr<PageStorage> storage) {
    m_storage = std::move(storage);
}

void WholePageParkingSink::takePage(ZunaPage* page, int index) {
    // The storage is taken out at once, so each page uses fresh storage: the next pageStorage call
    // makes a new one, and this one is freed at return unless the document takes it.
    const std::unique_ptr<PageStorage> storage = std::move(m_storage);
    if (!page) return;
    if (std::unique_ptr<PreparedPage> head = prepare(*page)) {
        destroyElement(page);  // the storage goes with it
        takePrepared(index, std::move(head));
        return;
    }
    // What the code cannot carry (a page's own text, say) keeps the page whole.
    if (storage) storage->giveTo(m_doc);
    DocumentPageSink::takePage(page, index);
}

// ---------------------------------------------------------------------------

struct PagesParkedAhead::Slot {
    std::function<Built()> build;
    Built built;
    std::unique_ptr<PreparedPage> prepared;
    bool done = false;  // under the mutex
};

PagesParkedAhead::PagesParkedAhead(const ParkingPageSink& sink, LoaderWorkers& workers)
    : m_sink(sink), m_workers(workers) {}

PagesParkedAhead::~PagesParkedAhead() {
    clear();
}

void PagesParkedAhead::clear() {
    // Only after the workers are idle can no worker still be writing a slot.
    m_workers.waitIdle();
    for (const auto& slot : m_queue)
        if (slot->built.page) destroyElement(slot->built.page);
    m_queue.clear();
    m_waiting = 0;
}

void PagesParkedAhead::add(std::function<Built()> build) {
    auto slot = std::make_unique<Slot>();
    slot->build = std::move(build);
    m_queue.push_back(std::move(slot));
    // Batches of kPagesAJob: with 4, the fourth add hands pages 1 to 4 to one worker job.
    if (++m_waiting >= kPagesAJob) giveWaiting();
}

void PagesParkedAhead::giveWaiting() {
    std::vector<Slot*> slots;
    // The waiting pages are always the last ones queued, so they start at size minus m_waiting.
    for (std::size_t i = m_queue.size() - m_waiting; i < m_queue.size(); ++i)
        slots.push_back(m_queue[i].get());
    m_waiting = 0;
    // Slot pointers stay valid while the job runs, since slots leave the queue only after take has
    // seen them done.
    m_workers.submit([this, slots = std::move(slots)] {
        for (Slot* s : slots) {
            Built built = s->build();
            // The code reads only the page; freeing it touches only its
            // storage and the formats' store, which any thread may use.
            std::unique_ptr<PreparedPage> prepared;
            if (built.page) prepared = m_sink.prepare(*built.page);
            if (prepared) {
                // A parked page needs neither the built page nor its storage, so both go on the
                // worker.
                destroyElement(std::exchange(built.page, nullptr));
                built.storage.reset();
            }
            std::lock_guard lock(m_mutex);
            s->built = std::move(built);
            s->prepared = std::move(prepared);
            s->done = true;
            m_done.notify_all();
        }
    });
}

PagesParkedAhead::Parked PagesParkedAhead::take() {
    // The oldest page is among those not given to a worker yet only when
    // all are.
    if (m_waiting == m_queue.size()) giveWaiting();
    Slot& s = *m_queue.front();
    {
        std::unique_lock lock(m_mutex);
        // The wait reads done under the mutex, so everything the worker stored before setting it
        // is visible here.
        m_done.wait(lock, [&] { return s.done; });
    }
    // A worker that built no page leaves both empty, which take reports as built false.
    const bool built = s.prepared || s.built.page;
    Parked out{std::move(s.prepared), s.built.page, std::move(s.built.storage),
               std::move(s.built.texts), built};
    m_queue.pop_front();
    return out;
}
