#include "console/ConsoleDocument.h"

#include <cstdio>

#include "baselib/FileName.h"
#include "engine/CTabvane32Doc.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentFileStream.h"
#include "engine/DocumentOpenSave.h"
#include "engine/PageSink.h"
#include "engine/TabLoader.h"
#include "engine/model/ZunaPage.h"
#include "export/CsvStream.h"
#include "export/HtmlPageFilesStream.h"
#include "export/RunExport.h"
#include "export/TableDocumentExport.h"

namespace {

void say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

// The pages of a load written into one CSV file as they come, then freed.
// A reader that builds pages on workers has each page's lines made there.
class CsvStreamSink : public PageSink {
public:
    CsvStreamSink(CTabvane32Doc& doc, const std::string& path, bool smart,
                  std::function<void()> beforeFirstPage)
        : doc_(doc), stream_(path, smart), beforeFirstPage_(std::move(beforeFirstPage)) {}

    void takePage(ZunaPage* page, int) override {
        beforeFirst();
        stream_.writePage(page, *doc_.symbolTable);
        destroyElement(page);
    }
    int pagesHeld() const override { return 0; }

    void beforePrepare() override {
        // Pass 2 has pages: the options the first page is written with are
        // set now, before any page's lines are made.
        beforeFirst();
        stream_.start();
        CsvStream::prepareSymbols(*doc_.symbolTable);
        // The pages come from the workers as fast as they can make them:
        // the calling thread, which hands every page over, only queues their
        // lines.
        stream_.writeBehind();
    }
    std::unique_ptr<PreparedPage> prepare(ZunaPage& page) const override {
        auto lines = std::make_unique<Lines>();
        lines->bytes = stream_.pageBytes(&page, *doc_.symbolTable);
        return lines;
    }
    void takePrepared(int, std::unique_ptr<PreparedPage> prepared) override {
        beforeFirst();
        stream_.appendPage(std::move(static_cast<Lines&>(*prepared).bytes));
    }

    bool finish() { return stream_.finish().ok; }

private:
    struct Lines : PreparedPage {
        std::string bytes;
    };

    void beforeFirst() {
        if (beforeFirstDone_) return;
        beforeFirstDone_ = true;
        if (beforeFirstPage_) beforeFirstPage_();
    }

    CTabvane32Doc& doc_;
    CsvStream stream_;
    std::function<void()> beforeFirstPage_;
    bool beforeFirstDone_ = false;
};

struct ConsoleDocument::Engine {
    // "*": the batch form, quiet about a missing global template.
    CTabvane32Doc doc{"*"};
    // The export the next load streams into, and how it is put in place.
    std::unique_ptr<PageSink> stream;
    std::function<bool()> finish;
};

ConsoleDocument::ConsoleDocument() : m_engine(std::make_unique<Engine>()) {
    // The converter writes the contents only as the contents CSV and the
    // HTML index: small entries, so thousands of pages take little room.
    m_engine->doc.compactContents = true;
}

ConsoleDocument::~ConsoleDocument() = default;

bool ConsoleDocument::readTemplate(const std::string& fullPath) {
    // Quietly, as a template: its styles replace the named ones whole.
    return m_engine->doc.readTemplate(fullPath, nullptr, 1, 0) == 0;
}

void ConsoleDocument::setTemplateName(const std::string& name) {
    // The open reads the global template again and this one after it, so
    // the user's template wins wherever it sits.
    m_engine->doc.templateArgument = name;
    if (!name.empty()) {
        m_engine->doc.templatePath = name;
        m_engine->doc.templateIsGlobal = 0;
        m_engine->doc.templateLoaded = 1;
    }
}

LoadResult ConsoleDocument::load(const std::string& fullPath) {
    CTabvane32Doc& doc = m_engine->doc;
    TabLoadStatus status;
    // "*": batch mode, a picture that cannot be placed is printed, not shown.
    if (!openDocument(doc, "*" + fullPath, &status, m_engine->stream.get()))
        return LoadResult::Failed;
    for (int page : status.pagesWithoutTable) {
        char line[96];
        std::snprintf(line, sizeof line, "page %d: no table found; its lines are kept as text\n",
                      page);
        say(line);
    }
    switch (status.result) {
        case TabLoadResult::Loaded:
            return LoadResult::Loaded;
        case TabLoadResult::StoppedEarly: {
            // What was read is written; the run still reports the failure.
            char head[64];
            std::snprintf(head, sizeof head, "stopped at page %d", status.stoppedAtPage);
            say(std::string(head) + (status.reason.empty() ? "" : ": " + status.reason) +
                "; the pages before it are converted\n");
            return LoadResult::Partial;
        }
        case TabLoadResult::CancelledPass2:
            return doc.pageCount > 0 ? LoadResult::Partial : LoadResult::Failed;
        case TabLoadResult::CancelledPass1:
        case TabLoadResult::CannotOpen:
        case TabLoadResult::NotATableFile:
            return LoadResult::Failed;
    }
    return LoadResult::Failed;
}

int ConsoleDocument::pageCount() const {
    return m_engine->doc.pageCount;
}

void ConsoleDocument::streamCsv(bool smart, const std::string& name,
                                std::function<void()> beforeFirstPage) {
    // The name the CSV export makes of an output name.
    FileName path;
    path.make(name.c_str(), nullptr, nullptr);
    path.makeFull();
    path.setExtension("csv");
    auto stream = std::make_unique<CsvStreamSink>(m_engine->doc, path.path, smart,
                                                  std::move(beforeFirstPage));
    CsvStreamSink* sink = stream.get();
    m_engine->finish = [sink] { return sink->finish(); };
    m_engine->stream = std::move(stream);
}

void ConsoleDocument::streamHtmlPages(const std::string& name, std::function<void()> makeFolder) {
    auto stream = std::make_unique<HtmlPageFilesStream>(m_engine->doc, name, std::move(makeFolder));
    HtmlPageFilesStream* sink = stream.get();
    m_engine->finish = [sink] { return sink->finish().ok; };
    m_engine->stream = std::move(stream);
}

void ConsoleDocument::streamHtmlOneFile(const std::string& name, std::function<void()> makeFolder) {
    auto stream = std::make_unique<HtmlOneFileStream>(m_engine->doc, name, std::move(makeFolder));
    HtmlOneFileStream* sink = stream.get();
    m_engine->finish = [sink] { return sink->finish().ok; };
    m_engine->stream = std::move(stream);
}

void ConsoleDocument::streamDocument(const std::string& name) {
    auto stream = std::make_unique<DocumentFileStream>(m_engine->doc);
    DocumentFileStream* sink = stream.get();
    m_engine->finish = [sink, name] {
        std::string error;
        if (sink->finish(name, &error) == DocumentWritten) return true;
        say("can't write the document: " + (error.empty() ? std::string("unknown error") : error) +
            "\n");
        return false;
    };
    m_engine->stream = std::move(stream);
}

bool ConsoleDocument::streaming() const {
    return m_engine->stream != nullptr;
}

bool ConsoleDocument::finishStream(bool keep) {
    std::unique_ptr<PageSink> stream = std::move(m_engine->stream);
    std::function<bool()> finish = std::move(m_engine->finish);
    if (!stream) return false;
    return keep && finish();
}

bool ConsoleDocument::writeDocument(const std::string& name) {
    std::string error;
    if (::writeDocument(m_engine->doc, name, 1, &error) == DocumentWritten) return true;
    say("can't write the document: " + (error.empty() ? std::string("unknown error") : error) +
        "\n");
    return false;
}

bool ConsoleDocument::exportPages(int format, const ExportPageList& pages, const std::string& name,
                                  int flag) {
    TableDocumentExport source(m_engine->doc);
    // A one-page file is written as a longer one is: to the name given, with
    // its index page, so every output name is known before the file loads.
    ExportOptions options;
    options.onePageAsSeveral = true;
    return runExport(source, format, pages, name, flag, options).ok;
}

ContentsCsvResult ConsoleDocument::writeContentsCsv(const std::string& name,
                                                    const std::string& tablePath) const {
    return m_engine->doc.writeContentsCsv(name, tablePath);
}
