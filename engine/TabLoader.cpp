#include "engine/TabLoader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "baselib/Arena.h"
#include "baselib/FileBuff.h"
#include "baselib/FileName.h"
#include "baselib/MessageBoxPrintf.h"
#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "engine/DocumentParking.h"
#include "engine/LoaderWorkers.h"
#include "engine/PageLoop.h"
#include "engine/PageSink.h"
#include "engine/PageSpanList.h"
#include "engine/PageStorage.h"
#include "engine/TabPageCutter.h"
#include "engine/TableInput.h"
#include "engine/layout/LayoutEngine.h"
#include "engine/layout/LayoutText.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/tabread/PageLimits.h"
#include "engine/tabread/ParsedPage.h"
#include "engine/tabread/TabFile.h"
#include "engine/tabread/TabPageParser.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/TextMeasure.h"

namespace {

constexpr const char* kDefaultMapping = "<default>";
constexpr int kTrnSize = 256;
constexpr int kPumpEvery = 8;
// Pass 1's parses kept for pass 2, from the first page on, up to this many
// bytes. Measured on the generated bench files with 64 MiB, keeping them cost
// more than parsing again saves (the kept pages scatter the heap that every
// page's storage is then carved from), so none are kept.
constexpr std::size_t kKeptParseBytes = 0;
// Pages worked on ahead of the one the calling thread waits for, per worker.
constexpr int kAheadPerWorker = 3;
constexpr const char* kNotATableFile = "The table file %s is not in a format Tabvane can read.";
constexpr const char* kBannerNotEnded =
    "The table file %s has no page: its first line starts a banner block that no form feed "
    "ends.";
constexpr const char* kBannerLongerThanAPage =
    "The table file %s has no page: its first line starts a banner block longer than a page.";

// Why a file that gave no page gave none, from how openTabFile found its
// head.
const char* noPageMessage(int banner) {
    if (banner == kBannerUnended) return kBannerNotEnded;
    if (banner == kBannerTooLong) return kBannerLongerThanAPage;
    return kNotATableFile;
}

std::string format(const char* fmt, auto... args) {
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    std::snprintf(out.data(), out.size() + 1, fmt, args...);
    return out;
}

// The .trn file a mapping name stands for: the name made into a path in the
// program folder with extension "trn"; a name written in another case than
// the file on disk is still found, as it is on Windows. The setting holds
// the name's own bytes, as the Strings page lists them from that folder.
std::string trnPath(const std::string& mapping, const std::string& programFolder) {
    FileName name;
    name.make(mapping.c_str(), programFolder.c_str(), "trn");
    std::error_code ec;
    if (std::filesystem::exists(name.path, ec)) return name.path;
    const std::filesystem::path p(name.path);
    return platform::findFileNoCase(p.parent_path().string(), p.filename().string());
}

void readTrnTable(const std::string& path, unsigned char (&table)[256]) {
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    if (std::filesystem::file_size(path, ec) != static_cast<std::uintmax_t>(kTrnSize) || ec) return;
    std::ifstream in(path, std::ios::binary);
    char bytes[kTrnSize];
    if (!in.read(bytes, kTrnSize)) return;
    for (int i = 0; i < kTrnSize; ++i) table[i] = static_cast<unsigned char>(bytes[i]);
}

const char* orientationName(int orientation) {
    return orientation == OrientPortrait ? "Portrait" : "Landscape";
}

// layoutPage into storage other than the document's pools.
ZunaPage* layoutPageIn(PageStorage& storage, ParsedPage& page, LayoutDocument& layoutDoc,
                       double* scale, int trial, int* orientation) {
    return layoutPage(page, layoutDoc, storage.cells, storage.pages, storage.arrays,
                      storage.strings, scale, trial, orientation);
}

// The paper and print area of the page laid out last become the document's.
void takeGeometry(CTabvane32Doc& doc, const LayoutDocument& layoutDoc) {
    doc.printArea = layoutDoc.printArea;
    doc.pageWidth = layoutDoc.pageWidth;
    doc.pageHeight = layoutDoc.pageHeight;
}

// One reading pass over the file: its file object and the page being parsed.
// The parser's items and strings are given back after every page.
class Pass {
public:
    Pass(const DocumentProperties& doc, int noAutoFirstSpan) : doc_(doc) {
        context_.noAutoFirstSpan = noAutoFirstSpan;
    }
    ~Pass() {
        page_.reset();
        deleteParserStrings();
    }

    bool open(const std::string& path) {
        const int opened = openTabFile(file_, path, &offset_);
        banner_ = opened;
        return opened == 0;
    }
    // openTabFile's result: whether the file's banner block ended.
    int banner() const { return banner_; }

    // 0 when a page was parsed, 1 when the file gives no further page.
    // ownStrings: the page keeps its texts (see ParsedPage::ownStrings).
    int parse(int pagesSoFar, bool ownStrings = false) {
        page_ = std::make_unique<ParsedPage>();
        if (ownStrings) page_->ownStrings();
        context_.pagesSoFar = pagesSoFar;
        start_ = offset_;
        // The lines as parseTabPage(FileBuff&) reads them, counted.
        const TabLineSource source = [this](std::string& line) {
            if (!file_->readLine(line, kTabLineSize, true, false)) return false;
            offset_ += line.size();
            return true;
        };
        result_ = parseTabPage(source, *page_, doc_, context_);
        return result_;
    }
    // The bytes of the file the last parse read.
    std::uint64_t start() const { return start_; }
    std::uint64_t end() const { return offset_; }
    // The page of the last parse, which must own its strings.
    std::unique_ptr<ParsedPage> takePage() { return std::move(page_); }
    // The last parse gave a page.
    bool parsed() const { return result_ == 0; }
    void release() {
        page_.reset();
        deleteParserStrings();
    }

    ParsedPage& page() { return *page_; }

private:
    const DocumentProperties& doc_;
    TabParseContext context_;
    std::unique_ptr<FileBuff> file_;
    std::unique_ptr<ParsedPage> page_;
    int result_ = 1;
    int banner_ = 0;
    std::uint64_t offset_ = 0;
    std::uint64_t start_ = 0;
};

// Pass 2 as the page loop reads it: each page parsed, then laid out with
// the zoom and orientation pass 1 chose.
class PassTwo : public PageSource {
public:
    // pagesHeld: see PageSink::pagesHeld. Unless every page stays, each
    // page is built in storage of its own (pools and text arena), dropped
    // once the sink no longer holds the page, rather than in the document's,
    // which would grow with the file.
    PassTwo(CTabvane32Doc& doc, LayoutDocument& layoutDoc, int noAutoFirstSpan, int orientation,
            int pagesHeld)
        : doc_(doc),
          layoutDoc_(layoutDoc),
          pass_(doc, noAutoFirstSpan),
          orientation_(orientation),
          pagesHeld_(pagesHeld) {}

    bool open(const std::string& path) { return pass_.open(path); }
    int banner() const { return pass_.banner(); }
    // Pages whose lines held no table, counted from 1.
    const std::vector<int>& pagesWithoutTable() const { return pagesWithoutTable_; }
    // Why the last parse ended.
    ParseStop stop() { return pass_.page().stop; }

    bool nextPage(PageLoop& loop) override {
        if (pass_.parse(loop.tablePages()) > 0) return false;
        return !loop.stopRequested();
    }
    ZunaPage* buildPage() override {
        ZunaPage* page = nullptr;
        if (pass_.parsed()) {
            double scale = doc_.zoom;
            int orientation = orientation_;
            if (pagesHeld_ == PageSink::kAllPages) {
                page = layoutPage(pass_.page(), layoutDoc_, *doc_.cellPool, *doc_.pagePool,
                                  *doc_.arrayPool, *doc_.strings, &scale, 0, &orientation);
            } else {
                // The oldest storage holds a page the sink is done with.
                while (storage_.size() > static_cast<std::size_t>(pagesHeld_)) storage_.pop_front();
                PageStorage& s = *storage_.emplace_back(std::make_unique<PageStorage>());
                page = layoutPageIn(s, pass_.page(), layoutDoc_, &scale, 0, &orientation);
                if (!page) storage_.pop_back();  // nothing of it reaches the sink
            }
            if (page) {
                ++built_;
                if (pass_.page().noTable) pagesWithoutTable_.push_back(built_);
                takeGeometry(doc_, layoutDoc_);
            }
        }
        pass_.release();
        return page;
    }
    // What the parser passed over, or a page the layout gave nothing for,
    // does not end the file.
    bool endsAtNoPage() const override { return false; }

private:
    CTabvane32Doc& doc_;
    LayoutDocument& layoutDoc_;
    Pass pass_;
    int orientation_;
    int pagesHeld_;
    std::deque<std::unique_ptr<PageStorage>> storage_;
    int built_ = 0;
    std::vector<int> pagesWithoutTable_;
};

// Pass 1's steps, so that pass 2 can parse each page again on any thread,
// and the parses pass 1 kept for pass 2, by step.
struct PassOneSpans {
    PageSpanList steps;
    std::map<std::size_t, std::unique_ptr<ParsedPage>> kept;

    std::unique_ptr<ParsedPage> takeKept(std::size_t index) {
        const auto found = kept.find(index);
        if (found == kept.end()) return nullptr;
        std::unique_ptr<ParsedPage> page = std::move(found->second);
        kept.erase(found);
        return page;
    }
};

// The file opened once for reading pages by their bytes, from any thread.
class SpanFile {
public:
    explicit SpanFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~SpanFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    SpanFile(const SpanFile&) = delete;
    SpanFile& operator=(const SpanFile&) = delete;

    // Parses the page of span into page: the bytes read again and cut into
    // lines as the file reader cuts them (at LF, or after 4095 bytes). A
    // file changed since pass 1 gives what its bytes give now; false when
    // they give no page.
    bool parse(const PageSpan& span, ParsedPage& page, const DocumentProperties& doc,
               int noAutoFirstSpan) const {
        std::string bytes;
        const CutSpan cut{
            span.start, span.end > span.start ? static_cast<std::size_t>(span.end - span.start) : 0,
            false};
        if (fd_ < 0 || !readSpan(fd_, cut, bytes)) return false;
        std::size_t pos = 0;
        const TabLineSource source = [&](std::string& line) {
            return cutTabLine(bytes, pos, line);
        };
        TabParseContext context;
        context.pagesSoFar = span.tableIndex;
        context.noAutoFirstSpan = noAutoFirstSpan;
        return parseTabPage(source, page, doc, context) == 0;
    }

private:
    int fd_;
};

// The text scale pass 1 carries from page to page, for each orientation.
struct TrialRatios {
    double landscape = 1.0;
    double portrait = 1.0;
    bool operator==(const TrialRatios&) const = default;
    // The scale pages are laid out at in that orientation.
    double of(int orientation) const {
        return orientation == OrientPortrait ? portrait : landscape;
    }
};

// Pass 1's trial fits of one page from the ratios of the pages before it:
// the ratios after it. The page is laid out as the parser gave it.
TrialRatios trialFits(ParsedPage& page, const LayoutDocument& layoutDoc, TrialRatios from) {
    LayoutDocument own(layoutDoc);
    PageStorage scratch;  // a trial builds nothing
    page.clearLayoutMarks();
    int orientation = OrientLandscape;
    layoutPageIn(scratch, page, own, &from.landscape, 1, &orientation);
    orientation = OrientPortrait;
    layoutPageIn(scratch, page, own, &from.portrait, 1, &orientation);
    return from;
}

// Pass 1: every page parsed and fitted on trial. A page's trial starts from
// the ratios the pages before it left, and its parse from where the page
// before it ended. On one thread both happen in file order. With workers the
// calling thread cuts the file ahead at its form feeds and the workers parse
// those spans and fit them from the latest ratios known; the calling thread
// settles the pages in file order: a parse that did not take exactly its
// span, or was counted among the pages wrongly, is parsed again from where
// the page before it ended (and the file cut again from there), and a page
// whose fit started from other ratios is fitted again. The host sees the
// steps in file order, as in a load without workers.
class PassOne {
public:
    // workers: the threads to parse and fit on (threads of them); null
    // does all on the calling thread.
    PassOne(const DocumentProperties& props, int noAutoFirstSpan, const LayoutDocument& layoutDoc,
            LoaderWorkers* workers, int threads)
        : props_(props),
          noAutoFirstSpan_(noAutoFirstSpan),
          pass_(props, noAutoFirstSpan),
          layoutDoc_(layoutDoc),
          ahead_(workers ? threads * kAheadPerWorker : 1),
          workers_(workers) {}
    ~PassOne() {
        // The workers give up the pages not yet parsed or fitted, and are
        // done with every slot before the pages go.
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        if (workers_) workers_->waitIdle();
        if (fd_ >= 0) ::close(fd_);
    }

    bool open(const std::string& path) {
        if (!pass_.open(path)) return false;
        if (workers_) {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd_ < 0) return false;
            cutter_ = std::make_unique<PageCutter>(fd_, pass_.end());
        }
        return true;
    }
    int banner() const { return pass_.banner(); }

    // Runs the pass: false when the user cancelled.
    bool run() {
        platform::Host& host = platform::host();
        for (;;) {
            fill();
            if (window_.empty()) break;
            Slot& slot = *window_.front();
            if (workers_ && !settleParse(slot)) break;
            if (host.cancelRequested()) return false;
            const bool landscapeBetter = ratios_.landscape >= ratios_.portrait;
            host.progress(format("Pass 1: Page %d, ratio = %.2f%%, %s", measured_ + 1,
                                 (landscapeBetter ? ratios_.landscape : ratios_.portrait) * 100,
                                 landscapeBetter ? "Landscape" : "Portrait"));
            if (slot.result == 0) {
                ratios_ = settle(slot);
                ++measured_;
                if (measured_ == 1 && firstPageMeasured) firstPageMeasured(*slot.page, ratios_);
                if constexpr (kKeptParseBytes > 0) {
                    const std::size_t bytes = slot.page->heldBytes();
                    if (keptBytes_ + bytes <= kKeptParseBytes) {
                        keptBytes_ += bytes;
                        slot.page->clearLayoutMarks();
                        spans_.kept[spans_.steps.size()] = std::move(slot.page);
                    }
                }
            }
            spans_.steps.push_back(PageSpan{slot.result, slot.tableIndex, slot.start, slot.end});
            if (workers_ && slot.page) {
                // Freed on a worker: the calling thread only settles. The
                // worker that parsed it frees it, before its next parse.
                ParsedPage* page = slot.page.release();
                workers_->submitAfter(slot.parsedOn, [page] { delete page; });
            }
            window_.pop_front();
            if (measured_ % kPumpEvery == 0) host.pumpMessages();
        }
        return true;
    }

    // Called on the calling thread once the first page is measured, with its
    // parse and the ratios after it.
    std::function<void(ParsedPage&, TrialRatios)> firstPageMeasured;

    int measured() const { return measured_; }
    TrialRatios ratios() const { return ratios_; }
    // Why the parser stopped.
    ParseStop stop() const { return stop_; }
    PassOneSpans& spans() { return spans_; }

private:
    enum class State { Queued, Running, Done };
    struct Slot {
        int result = 0;
        int tableIndex = 0;  // with workers, until settled: the guess the parse was given
        std::uint64_t start = 0, end = 0;
        std::unique_ptr<ParsedPage> page;
        // With workers: the span to parse, and how the parse took it.
        std::size_t spanSize = 0;
        bool toEnd = false;
        bool overran = false;  // asked for a line past the span
        int parsedOn = -1;     // the worker that parsed it (LoaderWorkers::current)
        // Under the mutex:
        State state = State::Queued;
        bool parsed = false;
        bool abandoned = false;
        TrialRatios want;  // where the next fit starts
        TrialRatios from;  // where the done fit started
        TrialRatios got;
    };

    // Reads (one thread) or cuts (workers) on until the window is full or
    // the file ends.
    void fill() {
        while (!ended_ && static_cast<int>(window_.size()) < ahead_) {
            auto slot = std::make_unique<Slot>();
            if (workers_) {
                CutSpan cut;
                if (!cutter_->next(cut)) {
                    // The parse at the end of the file reads no line.
                    ended_ = true;
                    stop_ = ParseStop::EndOfFile;
                    return;
                }
                slot->tableIndex = guessedTables_++;
                slot->start = cut.start;
                slot->spanSize = cut.size;
                slot->toEnd = cut.toEnd;
                slot->want = latest_;
                Slot& s = *slot;
                window_.push_back(std::move(slot));
                submit(s);
                continue;
            }
            const int result = pass_.parse(tablesParsed_, true);
            if (result > 0) {
                ended_ = true;
                stop_ = pass_.page().stop;
                return;
            }
            slot->result = result;
            slot->tableIndex = tablesParsed_;
            slot->start = pass_.start();
            slot->end = pass_.end();
            if (result == 0) {
                ++tablesParsed_;
                slot->page = pass_.takePage();
            }
            window_.push_back(std::move(slot));
        }
    }

    void submit(Slot& slot) {
        workers_->submit([this, &slot] { workOnSlot(slot); });
    }

    // The slot's span parsed, unless it was before, then fitted from the
    // ratios wanted until they stay.
    void workOnSlot(Slot& slot) {
        std::unique_lock lock(mutex_);
        if (!slot.parsed && !stopping_ && !slot.abandoned) {
            lock.unlock();
            parseSpan(slot);
            lock.lock();
            slot.parsed = true;
        }
        for (;;) {
            if (stopping_ || slot.abandoned || !slot.parsed || slot.result != 0) {
                slot.state = State::Done;
                slot.from = TrialRatios{-1, -1};  // never settled from
                break;
            }
            const TrialRatios from = slot.want;
            slot.state = State::Running;
            lock.unlock();
            const TrialRatios got = trialFits(*slot.page, layoutDoc_, from);
            lock.lock();
            slot.from = from;
            slot.got = got;
            if (slot.want == from) {
                slot.state = State::Done;
                break;
            }
        }
        if (awaited_ == &slot || awaited_ == &window_) done_.notify_all();
    }

    // The span's bytes are read here, on the worker, rather than copied
    // out by the thread that cut them.
    void parseSpan(Slot& slot) const {
        slot.parsedOn = workers_->current();
        slot.page = std::make_unique<ParsedPage>();
        slot.page->ownStrings();
        std::string bytes;
        if (!readSpan(fd_, CutSpan{slot.start, slot.spanSize, slot.toEnd}, bytes)) {
            // The file is shorter than when it was cut: settling parses
            // the page again from the file as it is now.
            slot.result = -1;
            slot.overran = true;
            slot.toEnd = false;
            return;
        }
        std::size_t pos = 0;
        const TabLineSource source = [&](std::string& line) {
            if (cutTabLine(bytes, pos, line)) return true;
            slot.overran = true;
            return false;
        };
        TabParseContext context;
        context.pagesSoFar = slot.tableIndex;
        context.noAutoFirstSpan = noAutoFirstSpan_;
        slot.result = parseTabPage(source, *slot.page, props_, context);
        slot.end = slot.start + pos;
    }

    // Waits for the front slot's worker and checks its parse against the
    // parse in file order; parses it again on this thread when they may
    // differ. False when the file gives no further page.
    bool settleParse(Slot& slot) {
        {
            std::unique_lock lock(mutex_);
            awaitDone(lock, slot);
        }
        const bool tookItsSpan = slot.overran ? slot.toEnd : slot.end == slot.start + slot.spanSize;
        // A parse that refused its page before the span's end read only
        // bytes of the span: where the span runs on does not matter then
        // (a page's limit ends the span of a file without form feeds).
        const bool refusedInSpan = slot.result > 0 && !slot.overran;
        if (!slot.parsed || slot.tableIndex != tablesParsed_ || !(tookItsSpan || refusedInSpan))
            reparse(slot);
        if (slot.result > 0) {
            stop_ = slot.page->stop;
            abandonAfterFront();
            return false;
        }
        if (slot.result == 0) ++tablesParsed_;
        return true;
    }

    // The slot parsed from its start in file order, as one thread reads it;
    // the pages cut after it are dropped and the file cut again from where
    // it ended.
    void reparse(Slot& slot) {
        abandonAfterFront();
        slot.parsedOn = -1;
        slot.page = std::make_unique<ParsedPage>();
        slot.page->ownStrings();
        FileLines lines(fd_, slot.start);
        const TabLineSource source = [&](std::string& line) { return lines.next(line); };
        TabParseContext context;
        context.pagesSoFar = tablesParsed_;
        context.noAutoFirstSpan = noAutoFirstSpan_;
        slot.result = parseTabPage(source, *slot.page, props_, context);
        slot.tableIndex = tablesParsed_;
        slot.end = lines.offset();
        slot.from = TrialRatios{-1, -1};  // fitted on settling
        cutter_->restartAt(slot.end);
        ended_ = false;
        guessedTables_ = tablesParsed_ + (slot.result == 0 ? 1 : 0);
    }

    // Drops the slots after the front one, once no worker holds them.
    void abandonAfterFront() {
        if (window_.size() <= 1) return;
        std::unique_lock lock(mutex_);
        for (std::size_t i = 1; i < window_.size(); ++i) window_[i]->abandoned = true;
        awaited_ = &window_;  // every slot
        done_.wait(lock, [&] {
            for (std::size_t i = 1; i < window_.size(); ++i)
                if (window_[i]->state != State::Done) return false;
            return true;
        });
        awaited_ = nullptr;
        lock.unlock();
        window_.resize(1);
    }

    // Waits until the slot's worker is done with it. The workers wake this
    // thread only for the slot it waits for: a wake for every slot done
    // would cost a switch into the kernel each, and the thread would mostly
    // find its slot still running.
    void awaitDone(std::unique_lock<std::mutex>& lock, const Slot& slot) {
        if (slot.state == State::Done) return;
        awaited_ = &slot;
        done_.wait(lock, [&] { return slot.state == State::Done; });
        awaited_ = nullptr;
    }

    // The ratios after the slot's page, fitted from the ratios before it.
    TrialRatios settle(Slot& slot) {
        if (!workers_) return trialFits(*slot.page, layoutDoc_, ratios_);
        TrialRatios from, got;
        {
            std::unique_lock lock(mutex_);
            awaitDone(lock, slot);
            from = slot.from;
            got = slot.got;
        }
        if (!(from == ratios_)) got = trialFits(*slot.page, layoutDoc_, ratios_);
        if (!(got == latest_)) restart(got);
        return got;
    }

    // The ratios changed: the pages ahead start again from the new ones.
    void restart(TrialRatios now) {
        std::lock_guard lock(mutex_);
        latest_ = now;
        for (std::size_t i = 1; i < window_.size(); ++i) {
            Slot& s = *window_[i];
            s.want = now;
            if (s.state == State::Done && s.parsed && s.result == 0 && !(s.from == now)) {
                s.state = State::Queued;
                submit(s);
            }
        }
    }

    const DocumentProperties& props_;
    const int noAutoFirstSpan_;
    Pass pass_;
    int fd_ = -1;
    std::unique_ptr<PageCutter> cutter_;
    const LayoutDocument& layoutDoc_;
    const int ahead_;
    std::deque<std::unique_ptr<Slot>> window_;
    PassOneSpans spans_;
    TrialRatios ratios_;  // after the pages settled
    TrialRatios latest_;  // where new fits start
    int measured_ = 0;
    int tablesParsed_ = 0;   // pages settled
    int guessedTables_ = 0;  // pages before the next span cut, if every span cut is one
    bool ended_ = false;
    ParseStop stop_ = ParseStop::EndOfFile;
    std::size_t keptBytes_ = 0;
    std::mutex mutex_;
    std::condition_variable done_;
    const void* awaited_ = nullptr;  // the slot waited for; &window_: every slot
    bool stopping_ = false;
    LoaderWorkers* workers_;
};

// Pass 2 from pass 1's spans: each page parsed again (or taken from pass 1)
// and laid out with the zoom and orientation pass 1 chose, on the workers
// when there are any. The calling thread hands the pages over in file
// order; it carries the title state from page to page and lays a page out
// again when the state it was handed turns out to differ in a part the page
// read. With workers, a sink that holds no page has each page's output
// prepared on the worker that laid it out, and what the calling thread is
// done with (parses, pages, their storage) is freed on the workers.
class SpanPages : public PageSource {
public:
    SpanPages(CTabvane32Doc& doc, LayoutDocument& layoutDoc, PassOneSpans& spans,
              const std::string& path, int noAutoFirstSpan, int orientation, PageSink& sink,
              LoaderWorkers* workers, int threads)
        : doc_(doc),
          layoutDoc_(layoutDoc),
          spans_(spans),
          file_(path),
          noAutoFirstSpan_(noAutoFirstSpan),
          orientation_(orientation),
          sink_(sink),
          pagesHeld_(sink.pagesHeld()),
          prepares_(workers && sink.pagesHeld() == 0),
          ahead_(threads * kAheadPerWorker),
          carried_(layoutTextState()),
          workers_(workers) {}
    ~SpanPages() override {
        retireHandedOver();
        if (workers_) {
            // The pages not yet begun are given up, and the workers are done
            // with every slot before the pages built but never handed over
            // go. What they were given to free they free in their own time.
            stopping_.store(true);
            workers_->waitIdle();
            layoutTextState() = carried_;
        }
        for (auto& [index, slot] : slots_)
            if (slot->page) destroyElement(slot->page);
    }

    const std::vector<int>& pagesWithoutTable() const { return pagesWithoutTable_; }

    bool nextPage(PageLoop& loop) override {
        if (next_ >= spans_.steps.size()) return false;
        return !loop.stopRequested();
    }
    ZunaPage* buildPage() override {
        const std::size_t index = next_++;
        if (spans_.steps[index].result != 0) return nullptr;
        retireHandedOver();
        // The oldest storage holds a page the sink is done with; it goes
        // before the next page is built.
        if (pagesHeld_ != PageSink::kAllPages)
            while (storage_.size() > static_cast<std::size_t>(pagesHeld_)) {
                retire(nullptr, std::move(storage_.front()));
                storage_.pop_front();
            }
        ZunaPage* page = nullptr;
        std::unique_ptr<PageStorage> storage;
        if (!workers_) {
            if (pagesHeld_ != PageSink::kAllPages) storage = std::make_unique<PageStorage>();
            std::unique_ptr<ParsedPage> parsed = parsedPage(index);
            if (!parsed) return nullptr;
            page = layout(*parsed, layoutDoc_, storage.get());
            if (page) takeGeometry(doc_, layoutDoc_);
            if (page && parsed->noTable) pagesWithoutTable_.push_back(built_ + 1);
        } else {
            page = handOver(index, storage);
        }
        if (!page) return nullptr;
        ++built_;
        if (page == &standIn_.page()) {
            // The page went on its worker; the sink takes what it prepared.
        } else if (prepared_) {
            // The sink takes what it prepared; the page stays here until the
            // loop is done with it.
            handedPage_ = page;
            handedStorage_ = std::move(storage);
        } else if (storage) {
            if (pagesHeld_ == PageSink::kAllPages) {
                storage->giveTo(doc_);
            } else {
                storage_.push_back(std::move(storage));
            }
        }
        return page;
    }
    bool endsAtNoPage() const override { return false; }
    std::unique_ptr<PreparedPage> takePrepared() override { return std::move(prepared_); }
    std::optional<ContentsEntryTexts> takeContentsTexts() override {
        return std::exchange(texts_, std::nullopt);
    }

private:
    struct Slot {
        std::unique_ptr<ParsedPage> parsed;  // pass 1's, until the worker parses or drops it
        std::unique_ptr<PageStorage> storage;
        std::unique_ptr<PreparedPage> prepared;
        std::optional<ContentsEntryTexts> texts;  // with prepared, when the page went
        LayoutTextState in, out;
        ZunaPage* page = nullptr;
        bool built = false;  // a page was laid out (page null: it went, see build)
        bool noTable = false;
        LayoutDocument layoutDoc;
        bool done = false;
        explicit Slot(const LayoutDocument& d) : layoutDoc(d) {}
    };

    // Null when the page cannot be read again.
    std::unique_ptr<ParsedPage> parsedPage(std::size_t index) {
        if (std::unique_ptr<ParsedPage> kept = spans_.takeKept(index)) return kept;
        auto parsed = std::make_unique<ParsedPage>();
        parsed->ownStrings();
        if (!file_.parse(spans_.steps[index], *parsed, doc_, noAutoFirstSpan_)) return nullptr;
        return parsed;
    }

    // storage null: the document's own pools.
    ZunaPage* layout(ParsedPage& parsed, LayoutDocument& layoutDoc, PageStorage* storage) {
        double scale = doc_.zoom;
        int orientation = orientation_;
        if (!storage)
            return layoutPage(parsed, layoutDoc, *doc_.cellPool, *doc_.pagePool, *doc_.arrayPool,
                              *doc_.strings, &scale, 0, &orientation);
        return layoutPageIn(*storage, parsed, layoutDoc, &scale, 0, &orientation);
    }

    // Gives the workers the pages up to the window's end.
    void dispatch(std::size_t upTo) {
        if (prepares_ && !sinkReady_) {
            sinkReady_ = true;
            sink_.beforePrepare();
        }
        upTo = std::min(upTo, spans_.steps.size());
        for (; dispatched_ < upTo; ++dispatched_) {
            if (spans_.steps[dispatched_].result != 0) continue;
            auto slot = std::make_unique<Slot>(layoutDoc_);
            slot->parsed = spans_.takeKept(dispatched_);
            slot->in = carried_;
            slot->in.startPage();
            Slot& s = *slot;
            const std::size_t index = dispatched_;
            slots_.emplace(index, std::move(slot));
            workers_->submit([this, &s, index] { buildOnWorker(s, index); });
        }
    }

    // The slot's page parsed, laid out and prepared; its parse is dropped
    // here, and parsed again on the calling thread in the rare case the
    // page has to be laid out again.
    void buildOnWorker(Slot& s, std::size_t index) {
        std::unique_ptr<ParsedPage> parsed = std::move(s.parsed);
        if (!parsed && !stopping_.load()) {
            parsed = std::make_unique<ParsedPage>();
            parsed->ownStrings();
            if (!file_.parse(spans_.steps[index], *parsed, doc_, noAutoFirstSpan_)) parsed.reset();
        }
        if (parsed && !stopping_.load()) build(s, *parsed);
        parsed.reset();
        std::lock_guard lock(mutex_);
        s.done = true;
        // Only the slot the calling thread waits for wakes it.
        if (awaited_ == &s) done_.notify_all();
    }

    void build(Slot& s, ParsedPage& parsed) {
        s.out = s.in;
        s.layoutDoc.textState = &s.out;
        s.storage = std::make_unique<PageStorage>();
        s.storage->builtOn = workers_ ? workers_->current() : -1;
        s.page = layout(parsed, s.layoutDoc, s.storage.get());
        s.built = s.page != nullptr;
        s.noTable = parsed.noTable;
        if (s.page && prepares_) s.prepared = sink_.prepare(*s.page);
        if (s.prepared) {
            // Neither the sink nor the loop needs the page once its entry's
            // texts are made too: it goes here and now, and the next page
            // this thread lays out takes its memory while the core's caches
            // still hold it, as on one thread.
            s.texts = contentsEntryTexts(doc_, *doc_.symbolTable, *s.page);
            destroyElement(std::exchange(s.page, nullptr));
            s.storage.reset();
        }
    }

    ZunaPage* handOver(std::size_t index, std::unique_ptr<PageStorage>& storage) {
        dispatch(index + static_cast<std::size_t>(ahead_));
        const auto found = slots_.find(index);
        Slot& s = *found->second;
        {
            std::unique_lock lock(mutex_);
            awaited_ = &s;
            done_.wait(lock, [&] { return s.done; });
            awaited_ = nullptr;
        }
        const unsigned read = s.out.readBeforeWritten;
        if (s.built && read && !s.in.sameParts(carried_, read)) {
            // Laid out from a title state the pages before it did not leave.
            if (s.page) destroyElement(std::exchange(s.page, nullptr));
            s.built = false;
            s.prepared.reset();
            s.texts.reset();
            s.in = carried_;
            if (std::unique_ptr<ParsedPage> parsed = parsedPage(index)) build(s, *parsed);
        }
        ZunaPage* page = std::exchange(s.page, nullptr);
        if (!page && s.built) page = &standIn_.page();
        if (page) {
            carried_.takeWritten(s.out);
            takeGeometry(doc_, s.layoutDoc);
            if (s.noTable) pagesWithoutTable_.push_back(built_ + 1);
            storage = std::move(s.storage);
            prepared_ = std::move(s.prepared);
            texts_ = std::move(s.texts);
        }
        if (s.storage) retire(nullptr, std::move(s.storage));
        slots_.erase(found);
        return page;
    }

    // The page handed over with what the sink prepared of it is done with.
    void retireHandedOver() {
        if (handedPage_) retire(std::exchange(handedPage_, nullptr), std::move(handedStorage_));
    }

    // Destroys page and frees storage (page's, when it has one), on a
    // worker when there are any: on the one that built them, which takes
    // their memory again for its next page.
    void retire(ZunaPage* page, std::unique_ptr<PageStorage> storage) {
        if (!workers_) {
            if (page) destroyElement(page);
            return;
        }
        const int worker = storage ? storage->builtOn : -1;
        PageStorage* s = storage.release();
        workers_->submitAfter(worker, [page, s] {
            if (page) destroyElement(page);
            delete s;
        });
    }

    CTabvane32Doc& doc_;
    LayoutDocument& layoutDoc_;
    PassOneSpans& spans_;
    SpanFile file_;
    int noAutoFirstSpan_;
    int orientation_;
    PageSink& sink_;
    int pagesHeld_;
    const bool prepares_;
    bool sinkReady_ = false;
    const int ahead_;
    LayoutTextState carried_;
    std::size_t next_ = 0;
    std::size_t dispatched_ = 0;
    int built_ = 0;
    std::map<std::size_t, std::unique_ptr<Slot>> slots_;
    std::deque<std::unique_ptr<PageStorage>> storage_;
    std::unique_ptr<PreparedPage> prepared_;   // of the page buildPage gave last
    std::optional<ContentsEntryTexts> texts_;  // of the same page, when it went
    StandInPage standIn_;             // what buildPage gives for a page that went on its worker
    ZunaPage* handedPage_ = nullptr;  // given with what was prepared of it
    std::unique_ptr<PageStorage> handedStorage_;
    std::vector<int> pagesWithoutTable_;
    std::mutex mutex_;
    std::condition_variable done_;
    const Slot* awaited_ = nullptr;  // under mutex_
    std::atomic<bool> stopping_{false};
    LoaderWorkers* workers_;
};

PageLoopStyle passTwoStyle(int total, double zoom, int orientation) {
    PageLoopStyle style;
    style.progressText = [=](int number) {
        return format("Pass 2: Page %d of %d, ratio = %.2f%%, %s", number, total, zoom * 100,
                      orientationName(orientation));
    };
    style.count = PageLoopStyle::Count::ThisLoad;
    style.pumpEvery = kPumpEvery;
    return style;
}

void removeAllPages(CTabvane32Doc& doc) {
    // Views let go of what they show before it goes.
    if (doc.pageList) doc.observers.notify(DocumentChange::Everything);
    doc.deletePages();
    doc.pageCount = 0;
}

// A parse that stopped on a page it refused, not at the end of the file: the
// pages before it stay, and the status says which page and why.
void noteEarlyStop(TabLoadStatus& status, ParseStop stop, int pagesRead) {
    if (stop == ParseStop::None || stop == ParseStop::EndOfFile) return;
    status.stoppedAtPage = pagesRead + 1;
    status.reason = parseStopText(stop);
    status.stopMessage = parseStopMessage(status.stoppedAtPage, stop);
}

// What both passes read the file with.
struct LoadInput {
    CTabvane32Doc& doc;
    const std::string& path;
    LayoutDocument& layoutDoc;
    int noAutoFirstSpan;
};

// What pass 1 learnt of the file. The ratios stay 1 when it could not be
// opened.
struct PassOneResult {
    bool cancelled = false;
    int banner = 0;  // see Pass::banner
    int measured = 0;
    TrialRatios ratios;
    PassOneSpans spans;
};

// Landscape when its trial fits kept a scale at least as large as
// portrait's, else portrait; an orientation the user asked for wins.
int chooseOrientation(int requested, TrialRatios ratios) {
    if (ratios.portrait <= ratios.landscape)
        return requested == OrientPortrait ? OrientPortrait : OrientLandscape;
    return requested == OrientLandscape ? OrientLandscape : OrientPortrait;
}

// While pass 1 measures the whole file, which fixes the zoom every page is
// laid out at, the window shows the first page as the pages measured so far
// would have it laid out: a large file shows a page at once rather than
// after a pass over all its pages. Pass 2's first page takes its place; the
// two differ only when a later page made every page smaller or turned it.
class FirstPagePreview {
public:
    FirstPagePreview(CTabvane32Doc& doc, const LayoutDocument& layoutDoc, int requested)
        : doc_(doc), layoutDoc_(layoutDoc), requested_(requested) {}
    ~FirstPagePreview() { withdraw(); }
    FirstPagePreview(const FirstPagePreview&) = delete;
    FirstPagePreview& operator=(const FirstPagePreview&) = delete;

    // Lays the page out in storage of its own, as pass 2 would with these
    // ratios, and shows it.
    void show(ParsedPage& parsed, TrialRatios ratios) {
        if (page_ || doc_.pageList) return;
        int orientation = chooseOrientation(requested_, ratios);
        double scale = ratios.of(orientation);
        LayoutDocument own(layoutDoc_);
        LayoutTextState state = layoutTextState();
        state.startPage();
        own.textState = &state;
        storage_ = std::make_unique<PageStorage>();
        parsed.clearLayoutMarks();
        page_ = layoutPageIn(*storage_, parsed, own, &scale, 0, &orientation);
        parsed.clearLayoutMarks();
        if (!page_) {
            storage_.reset();
            return;
        }
        takeGeometry(doc_, own);
        doc_.addLoadedPage(page_);
        doc_.observers.notify(DocumentChange::FirstPageReady);
        platform::host().pumpMessages();
    }

    // Takes the page out of the document again, its views told first.
    void withdraw() {
        if (!page_) return;
        doc_.observers.notify(DocumentChange::Everything);
        doc_.deletePages();
        page_ = nullptr;
        storage_.reset();
    }

private:
    CTabvane32Doc& doc_;
    const LayoutDocument& layoutDoc_;
    const int requested_;
    std::unique_ptr<PageStorage> storage_;
    ZunaPage* page_ = nullptr;
};

PassOneResult measurePages(const LoadInput& in, LoaderWorkers* workers, int threads,
                           TabLoadStatus& status, FirstPagePreview* preview) {
    PassOneResult result;
    // Its workers may still be fitting pages ahead when a cancel stops the
    // pass: they are done with them when it goes, at this step's end, before
    // anything they read (the style metrics) is freed.
    PassOne pass(in.doc, in.noAutoFirstSpan, in.layoutDoc, workers, threads);
    if (preview)
        pass.firstPageMeasured = [preview](ParsedPage& page, TrialRatios ratios) {
            preview->show(page, ratios);
        };
    const bool opened = pass.open(in.path);
    result.banner = pass.banner();
    if (!opened) return result;
    result.cancelled = !pass.run();
    result.measured = pass.measured();
    if (!result.cancelled && result.measured > 0)
        noteEarlyStop(status, pass.stop(), result.measured);
    result.ratios = pass.ratios();
    result.spans = std::move(pass.spans());
    return result;
}

void releaseSpareBlocksEverywhere(LoaderWorkers& workers, int threads) {
    for (int i = 0; i < threads; ++i) workers.submitAfter(i, [] { Arena::releaseSpareBlocks(); });
    Arena::releaseSpareBlocks();
}

// Pass 2 at a fixed scale. Without pass 1 the page ends are not known ahead:
// the file is read in one line. Gives the pages kept without a table.
std::vector<int> buildAtFixedScale(const LoadInput& in, int orientation, int pagesHeld,
                                   PageLoop& loop, TabLoadStatus& status, int& banner) {
    PassTwo pages(in.doc, in.layoutDoc, in.noAutoFirstSpan, orientation, pagesHeld);
    const bool opened = pages.open(in.path);
    banner = pages.banner();
    if (opened) {
        loop.run(pages);
        if (!loop.cancelled() && loop.tablePages() > 0)
            noteEarlyStop(status, pages.stop(), loop.tablePages());
    }
    return pages.pagesWithoutTable();
}

// Tells the user when the other orientation than the one asked for would
// have fitted the pages at a larger scale.
void adviseOrientation(int requested, TrialRatios ratios) {
    if (ratios.landscape > ratios.portrait && requested == OrientPortrait)
        messageBoxPrintf(platform::MB_OK | platform::MB_ICONINFORMATION, "%s",
                         "Portrait requested, but landscape would look better.");
    else if (ratios.portrait > ratios.landscape && requested == OrientLandscape)
        messageBoxPrintf(platform::MB_OK | platform::MB_ICONINFORMATION, "%s",
                         "Landscape requested, but portrait would look better.");
}

void settleStatus(TabLoadStatus& status, int built, int orientation, double zoom, bool cancelled) {
    status.pages = built;
    status.orientation = orientation;
    status.zoom = zoom;
    if (cancelled)
        status.result = TabLoadResult::CancelledPass2;
    else if (status.stoppedAtPage > 0)
        status.result = TabLoadResult::StoppedEarly;
    else
        status.result = TabLoadResult::Loaded;
}

}  // namespace

void buildCharacterTables(const DocumentProperties& doc, const platform::Profile& profile,
                          const std::string& programFolder) {
    resetCharMap();
    TabCharTables& t = tabCharTables();
    for (const std::string& s : doc.substitutions) {
        // A substitution names a byte and its replacement; a shorter entry
        // would map a byte to the end of the line.
        if (s.size() < 2 || s[1] == '\0') continue;
        t.characterMap[static_cast<unsigned char>(s[0])] = static_cast<unsigned char>(s[1]);
    }
    if (!doc.oemToAnsi) t.characterMap[0xA6] = '|';

    for (int i = 0; i < kTrnSize; ++i) t.trnTable[i] = static_cast<unsigned char>(i);
    const std::string mapping = profile.getString("General", "Mapping", kDefaultMapping);
    t.mappingChosen = !platform::equalsNoCase(mapping, kDefaultMapping);
    if (t.mappingChosen && !mapping.empty())
        readTrnTable(
            trnPath(mapping, programFolder.empty() ? platform::programFolder() : programFolder),
            t.trnTable);
}

TabLoadStatus loadTabFile(CTabvane32Doc& doc, const std::string& path, bool withWindow,
                          int orientationFlags, PageSink* sink) {
    DocumentProperties& props = doc;
    platform::Host& host = platform::host();
    TabLoadStatus status;

    createDefaultStyles(platform::textMeasurer(), *doc.symbolTable);
    buildCharacterTables(props);
    const int noAutoFirstSpan = doc.noAutoFirstSpan;

    const int requested = orientationFlags & ~kNoOrientationAdvice;
    props.zoom = 1.0;
    int chosen = requested;

    // A load that gives no pages leaves the document without any, and the
    // user is told why when the file itself is at fault, with the loading
    // dialog gone.
    auto endWithoutPages = [&](TabLoadResult result, const std::string& message) {
        host.readingOver();
        removeAllPages(doc);
        freeStyleMetrics();
        if (!message.empty())
            messageBoxPrintf(platform::MB_OK | platform::MB_ICONEXCLAMATION, "%s", message.c_str());
        status.result = result;
        status.pages = 0;
        return status;
    };

    // Both passes read a file: a pipe is read once into a copy, and what is
    // no file is refused before anything opens it.
    InputSource source;
    switch (source.open(path, PipeCopy::Bytes::TabPages)) {
        case InputSource::Result::Ready:
            break;
        case InputSource::Result::Refused:
            return endWithoutPages(TabLoadResult::CannotOpen, "Can't open the table file " + path +
                                                                  ": " + source.reason() + ".");
        case InputSource::Result::Cancelled:
            return endWithoutPages(TabLoadResult::CancelledPass1, {});
    }

    host.pumpMessages();
    LayoutDocument layoutDoc(props, *doc.symbolTable);
    const LoadInput in{doc, source.readFrom(), layoutDoc, noAutoFirstSpan};

    const int threads = std::max(1, loaderWorkerCount());
    // Both passes' workers (a fixed scale reads the file in one pass, on
    // this thread). They are joined, and what they were left to free is
    // freed, before the load's end frees the style metrics.
    std::unique_ptr<LoaderWorkers> workers =
        threads > 1 && !props.fixedScale ? std::make_unique<LoaderWorkers>(threads) : nullptr;
    PassOneResult passOne;
    // Only a window shows the first page early, and only of pages the
    // document keeps: a sink of the caller's takes pages it writes.
    std::optional<FirstPagePreview> preview;
    if (withWindow && !sink && !doc.pageList) preview.emplace(doc, layoutDoc, requested);
    if (props.fixedScale) {
        props.zoom = props.zoomFactor;
    } else {
        passOne = measurePages(in, workers.get(), threads, status, preview ? &*preview : nullptr);
        // Pass 2's pages come instead; a pass that gave none leaves none.
        preview.reset();
        if (passOne.cancelled || passOne.measured == 0) workers.reset();
        if (workers) releaseSpareBlocksEverywhere(*workers, threads);
        if (passOne.cancelled) return endWithoutPages(TabLoadResult::CancelledPass1, {});
        if (passOne.measured == 0)
            return endWithoutPages(TabLoadResult::NotATableFile,
                                   format(noPageMessage(passOne.banner), path.c_str()));

        chosen = chooseOrientation(requested, passOne.ratios);
        props.zoom = passOne.ratios.of(chosen);
        props.zoomFactor = props.zoom;
    }

    // Pass 2: the pages for real.
    ParkingPageSink parkingSink(doc);
    if (!sink && doc.parkPages) sink = &parkingSink;
    const int pagesHeld = sink ? sink->pagesHeld() : PageSink::kAllPages;
    DocumentPageSink documentSink(doc);
    PageLoop loop(doc, sink ? *sink : documentSink,
                  passTwoStyle(passOne.measured, props.zoom, chosen));
    std::vector<int> pagesWithoutTable;
    int banner = passOne.banner;
    if (props.fixedScale) {
        pagesWithoutTable = buildAtFixedScale(in, chosen, pagesHeld, loop, status, banner);
    } else {
        SpanPages pages(doc, layoutDoc, passOne.spans, in.path, noAutoFirstSpan, chosen,
                        sink ? *sink : documentSink, workers.get(), threads);
        loop.run(pages);
        pagesWithoutTable = pages.pagesWithoutTable();
    }
    workers.reset();
    status.pagesWithoutTable = std::move(pagesWithoutTable);
    const int built = loop.tablePages();
    const bool cancelled = loop.cancelled();
    if (props.fixedScale && built == 0 && !cancelled) {
        return endWithoutPages(TabLoadResult::NotATableFile,
                               format(noPageMessage(banner), path.c_str()));
    }

    // The reading is over: the advice shows without the loading dialog.
    host.readingOver();
    if (!(orientationFlags & kNoOrientationAdvice)) adviseOrientation(requested, passOne.ratios);
    doc.scaleStyleSizes();
    freeStyleMetrics();

    settleStatus(status, built, chosen, props.zoom, cancelled);
    return status;
}
