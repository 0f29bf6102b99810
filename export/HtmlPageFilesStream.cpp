#include "export/HtmlPageFilesStream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaPage.h"
#include "export/HTMLGen.h"
#include "export/TableDocumentExport.h"
#include "export/WriteFailure.h"
#include "platform/Host.h"
#include "platform/OutputFile.h"
#include "platform/OutputFileSet.h"
#include "platform/TempFolder.h"

class HtmlPageTitles : public TableDocumentExport {
public:
    explicit HtmlPageTitles(CTabvane32Doc& doc) : TableDocumentExport(doc) {}

    void hold(int index, std::string title) {
        m_titles[index] = std::move(title);
        m_seen = std::max(m_seen, index + 1);
    }
    void drop(int index) { m_titles.erase(index); }

    int pageListSize() const override { return m_seen; }
    ZunaPage* pageAt(int) override { return nullptr; }
    std::string exportTitle(int index) override {
        const auto it = m_titles.find(index);
        return it == m_titles.end() ? std::string() : it->second;
    }

private:
    std::map<int, std::string> m_titles;
    int m_seen = 0;
};

// The one page being made into HTML, as the page writer sees the document.
class HtmlOnePage : public TableDocumentExport {
public:
    HtmlOnePage(CTabvane32Doc& doc, ZunaPage& page) : TableDocumentExport(doc), m_page(page) {}
    int pageListSize() const override { return 1; }
    ZunaPage* pageAt(int) override { return &m_page; }

private:
    ZunaPage& m_page;
};

class HtmlPreparedPage : public PreparedPage {
public:
    explicit HtmlPreparedPage(int cellWidths) : body(HTMLGen::Part{cellWidths}) {}
    std::string exportTitle;
    HTMLGen body;
};

namespace {

// The page's body and its export title (the Attachments page's title,
// which needs no page, is given on hand-over), from what the stream read
// before the first page: a page is prepared on any thread.
std::unique_ptr<HtmlPreparedPage> makeHtmlPage(CTabvane32Doc& doc, ZunaPage& page,
                                               const HtmlPageSettings& settings) {
    auto prepared = std::make_unique<HtmlPreparedPage>(settings.ColWidth);
    prepared->exportTitle = exportTitleOf(doc, &page, 0);
    HtmlOnePage one(doc, page);
    writeHtmlPage(one, prepared->body, 0, settings);
    return prepared;
}

std::unique_ptr<HtmlPreparedPage> asHtmlPage(std::unique_ptr<PreparedPage> prepared) {
    return std::unique_ptr<HtmlPreparedPage>(static_cast<HtmlPreparedPage*>(prepared.release()));
}

std::string handedOverTitle(CTabvane32Doc& doc, const HtmlPreparedPage& page, int index) {
    return index == -1 ? exportTitleOf(doc, nullptr, -1) : page.exportTitle;
}

// Both indexes are written to their files as their rows are made, never
// held whole: a row for each contents entry, made into gen by `row`, the
// text going to file whenever this much waits.
constexpr std::size_t kIndexWriteEvery = 1 << 16;

// The errno of a failure to read the entries back, else 0.
int writeIndexRows(CTabvane32Doc& doc, HTMLGen& gen, platform::OutputFile& file,
                   const std::function<void(const ExportContentsEntry&)>& row) {
    return TableDocumentExport(doc).forEachContentsEntry([&](const ExportContentsEntry& e) {
        row(e);
        if (gen.pendingSize() >= kIndexWriteEvery) file.write(gen.takeText());
    });
}

}  // namespace

// The page files written into the set on a thread of their own, in the
// order they are given, while the calling thread lays out and generates the
// next pages. Only this thread touches the set until drain().
class HtmlFileWriter {
public:
    explicit HtmlFileWriter(platform::OutputFileSet& files)
        : m_files(files), m_thread([this] { run(); }) {}
    ~HtmlFileWriter() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    HtmlFileWriter(const HtmlFileWriter&) = delete;
    HtmlFileWriter& operator=(const HtmlFileWriter&) = delete;

    // Closes gen into the set, after the files given before. Waits while
    // many files are waiting, so that they do not pile up in memory.
    void close(std::unique_ptr<HTMLGen> gen) {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queue.size() < kMostWaiting; });
        m_queue.push_back(std::move(gen));
        m_wake.notify_all();
    }
    // Every file given is in the set, or one failed.
    void drain() {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    }
    // A file failed; the files after it were not written.
    bool failed() const { return m_failed.load(); }
    // After drain: the first file that failed, and why.
    const std::string& failedPath() const { return m_failedPath; }
    const std::string& failure() const { return m_failure; }

private:
    static constexpr std::size_t kMostWaiting = 8;

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;
            std::unique_ptr<HTMLGen> gen = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
            lock.unlock();
            if (m_failed.load()) {
                // The set is dropped: a generator left to its destructor
                // would write its page under its name, past the set.
                gen->closeToText();
            } else if (!gen->closeInto(m_files)) {
                m_failedPath = gen->path();
                m_failure = gen->writeFailure();
                m_failed.store(true);
            }
            gen.reset();
            lock.lock();
            m_busy = false;
            m_room.notify_all();
        }
    }

    platform::OutputFileSet& m_files;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_room;
    std::deque<std::unique_ptr<HTMLGen>> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    std::atomic<bool> m_failed{false};
    std::string m_failedPath, m_failure;
    std::thread m_thread;  // last: starts once the rest is there
};

HtmlPageFilesStream::HtmlPageFilesStream(CTabvane32Doc& doc, std::string output,
                                         std::function<void()> makeFolder)
    : m_doc(doc),
      m_output(std::move(output)),
      m_makeFolder(std::move(makeFolder)),
      m_titles(std::make_unique<HtmlPageTitles>(doc)),
      m_files(std::make_unique<platform::OutputFileSet>()) {}

// The loader calls endOfPages before it drops the pages' storage: no page
// is held by now.
HtmlPageFilesStream::~HtmlPageFilesStream() = default;

void HtmlPageFilesStream::start() {
    if (m_namer) return;
    // What the export reads of the settings, at the point a whole-document
    // export would start: after the load's templates.
    m_settings = HtmlPageSettings::current();
    m_namer.emplace(*m_titles, m_output.c_str(), "htm");
    FileName out = exportOutput(*m_titles, m_output.c_str());
    out.setExtension("htm");
    m_folder = out.directory();
    m_index = htmlIndexPath(out);
}

void HtmlPageFilesStream::beforePrepare() {
    start();
    prepareHtmlSymbols(*m_doc.symbolTable);
}

std::unique_ptr<PreparedPage> HtmlPageFilesStream::prepare(ZunaPage& page) const {
    return makeHtmlPage(m_doc, page, *m_settings);
}

void HtmlPageFilesStream::takePage(ZunaPage* page, int index) {
    start();
    std::unique_ptr<HtmlPreparedPage> prepared = makeHtmlPage(m_doc, *page, *m_settings);
    destroyElement(page);
    takePrepared(index, std::move(prepared));
}

void HtmlPageFilesStream::takePrepared(int index, std::unique_ptr<PreparedPage> prepared) {
    start();
    std::unique_ptr<HtmlPreparedPage> page = asHtmlPage(std::move(prepared));
    m_titles->hold(index, handedOverTitle(m_doc, *page, index));
    std::string name = m_namer->next(*m_titles, index);
    if (m_held) writeHeld(name);
    m_previousName = std::move(m_heldName);
    m_heldName = std::move(name);
    m_held = std::move(page);
    m_heldIndex = index;
}

void HtmlPageFilesStream::endOfPages() {
    if (m_held) writeHeld(std::string());
}

void HtmlPageFilesStream::writeHeld(const std::string& next) {
    if (!m_writer || !m_writer->failed()) {
        if (m_makeFolder) {
            m_makeFolder();
            m_makeFolder = nullptr;
        }
        auto gen = std::make_unique<HTMLGen>();
        writeHtmlPageFileHead(*gen, m_folder, m_heldName, m_previousName, m_index, next,
                              *m_settings);
        gen->continueWith(m_held->body);
        if (!m_writer) {
            // The set's folder, and the lock on it that may wait and say so
            // through the host, taken on this thread: the host is called
            // from no other. A failure shows again at the writer's open.
            m_files->temporaryPathFor(gen->path());
            m_writer = std::make_unique<HtmlFileWriter>(*m_files);
        }
        m_writer->close(std::move(gen));
    }
    m_titles->drop(m_heldIndex);
    m_held.reset();
}

// The index into the set, written as its rows are made: a row for every
// contents entry of a page that was given a file.
bool HtmlPageFilesStream::writeIndex() {
    HTMLGen gen;
    writeHtmlIndexHead(gen, m_folder, m_index, *m_settings);
    platform::OutputFile file(gen.path());
    if (!file.open(*m_files)) {
        gen.closeToText();
        m_failedPath = gen.path();
        m_failure = file.reason();
        return false;
    }
    const int readError = writeIndexRows(m_doc, gen, file, [&](const ExportContentsEntry& e) {
        // The names are formed again from what the namer keeps.
        const std::string name = m_namer->nameGiven(e.pageIndex);
        if (!name.empty()) writeHtmlIndexRow(gen, e, name);
    });
    if (readError) {
        gen.closeToText();
        file.abandon();
        m_failedPath = gen.path();
        m_failure = std::strerror(readError);
        return false;
    }
    writeHtmlIndexTail(gen);
    file.write(gen.closeToText());
    if (m_files->hold(file)) return true;
    m_failedPath = gen.path();
    m_failure = m_files->reason();
    return false;
}

ExportResult HtmlPageFilesStream::finish() {
    if (m_writer) {
        m_writer->drain();
        if (m_writer->failed()) {
            m_failedPath = m_writer->failedPath();
            m_failure = m_writer->failure();
        }
    }
    if (m_failedPath.empty() && m_namer && writeIndex()) {
        // Every file is whole on the disk: they go under their names
        // together, after one sync.
        if (m_files->placeAll()) return ExportResult{true, m_index};
        m_failedPath = m_files->failedTarget();
        m_failure = m_files->reason();
    }
    m_files->abandonAll();
    if (m_failedPath.empty()) return ExportResult{false, {}};
    tellWriteFailure(m_failedPath, m_failure);
    return ExportResult{false, {}};
}

HtmlOneFileStream::HtmlOneFileStream(CTabvane32Doc& doc, std::string output,
                                     std::function<void()> makeFolder)
    : m_doc(doc),
      m_output(std::move(output)),
      m_makeFolder(std::move(makeFolder)),
      m_titles(std::make_unique<HtmlPageTitles>(doc)) {}

HtmlOneFileStream::~HtmlOneFileStream() {
    // The pages' generator never writes a file of its own.
    if (m_gen) m_gen->closeToLines();
    if (m_spill) std::fclose(m_spill);
    if (!m_spillPath.empty()) std::remove(m_spillPath.c_str());
}

bool HtmlOneFileStream::spill(const std::vector<std::string>& lines) {
    if (m_spillFailed) return false;
    for (const std::string& line : lines) {
        if (std::fwrite(line.data(), 1, line.size(), m_spill) != line.size() ||
            std::fwrite("\r\n", 1, 2, m_spill) != 2) {
            m_spillFailed = true;
            m_spillFailure = std::strerror(errno);
            return false;
        }
    }
    return true;
}

void HtmlOneFileStream::start() {
    if (m_gen) return;
    m_settings = HtmlPageSettings::current();
    FileName out = exportOutput(*m_titles, m_output.c_str());
    out.setExtension("htm");
    m_output = out.path;
    m_folder = out.directory();
    // Without the private folder there is no spill (a path made from its
    // empty name would lie at the root).
    m_spillPath = platform::tempSpillPath("html-pages");
    errno = ENOENT;
    m_spill = m_spillPath.empty() ? nullptr : std::fopen(m_spillPath.c_str(), "wb");
    if (!m_spill) {
        m_spillFailed = true;
        m_spillFailure = std::strerror(errno);
    }
    // The pages' part starts where the contents leave the generator: an
    // index of no rows ends in the same state as any other, and its lines
    // are dropped; finish() writes the real ones.
    m_gen = std::make_unique<HTMLGen>();
    m_gen->open(m_output, m_folder, "", m_settings->ColWidth);
    writeHtmlAnchoredIndex(*m_gen, {}, [](const ExportContentsEntry&) { return false; });
    m_gen->takeLines();
}

void HtmlOneFileStream::beforePrepare() {
    start();
    prepareHtmlSymbols(*m_doc.symbolTable);
}

std::unique_ptr<PreparedPage> HtmlOneFileStream::prepare(ZunaPage& page) const {
    return makeHtmlPage(m_doc, page, *m_settings);
}

void HtmlOneFileStream::takePage(ZunaPage* page, int index) {
    start();
    std::unique_ptr<HtmlPreparedPage> prepared = makeHtmlPage(m_doc, *page, *m_settings);
    destroyElement(page);
    takePrepared(index, std::move(prepared));
}

void HtmlOneFileStream::takePrepared(int index, std::unique_ptr<PreparedPage> prepared) {
    start();
    if (m_held) writeHeld(false);
    m_held = asHtmlPage(std::move(prepared));
    m_heldIndex = index;
}

void HtmlOneFileStream::endOfPages() {
    if (m_held) writeHeld(true);
}

void HtmlOneFileStream::writeHeld(bool last) {
    const int i = m_heldIndex;
    if (!m_spillFailed) {
        const int next = last ? -1 : i + 2;
        writeHtmlAnchoredPageHead(*m_gen, i + 1, i > 0 ? i : -1, next);
        m_gen->continueWith(m_held->body);
        writeHtmlAnchoredPageTail(*m_gen, next);
        spill(m_gen->takeLines());
    }
    m_held.reset();
}

ExportResult HtmlOneFileStream::finish() {
    if (!m_gen) return ExportResult{false, {}};
    std::vector<std::string> tail = m_gen->closeToLines();
    std::string reason = m_spillFailure;
    if (m_spill && std::fclose(m_spill) != 0 && reason.empty()) reason = std::strerror(errno);
    m_spill = nullptr;

    if (m_makeFolder) m_makeFolder();
    platform::OutputFile file(m_gen->path());
    if (reason.empty() && !m_spillFailed && file.open()) {
        // The contents, now that every entry is known, written as its rows
        // are made.
        HTMLGen head;
        head.open(m_output, m_folder, "", m_settings->ColWidth);
        writeHtmlAnchoredIndexHead(head);
        const int pages = m_doc.pageCount;
        const int readError = writeIndexRows(m_doc, head, file, [&](const ExportContentsEntry& e) {
            if (e.pageIndex >= 0 && e.pageIndex < pages) writeHtmlAnchoredIndexRow(head, e);
        });
        if (readError) reason = std::strerror(readError);
        writeHtmlAnchoredIndexTail(head);
        file.write(head.takeText());
        head.closeToLines();  // its current line is where the pages' part begins

        std::FILE* in = std::fopen(m_spillPath.c_str(), "rb");
        if (!in) {
            reason = std::strerror(errno);
        } else {
            std::vector<char> buffer(1 << 16);
            std::size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
                if (!file.write(std::string_view(buffer.data(), n))) break;
            if (std::ferror(in)) reason = std::strerror(errno);
            std::fclose(in);
        }
        for (const std::string& line : tail) file.write(line + "\r\n");
        if (reason.empty() && file.commit()) return ExportResult{true, m_gen->path()};
    }
    if (reason.empty()) reason = file.reason();
    tellWriteFailure(m_gen->path(), reason);
    return ExportResult{false, m_gen->path()};
}
