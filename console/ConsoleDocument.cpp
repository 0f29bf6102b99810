#include "console/ConsoleDocument.h"

#include <cstdio>

#include "baselib/FileName.h"
#include "engine/CTabvane32Doc.h"
#include "export/CsvExport.h"
#include "export/ExportDocument.h"

// The engine's loaders and writers are separate pieces; a step whose piece is
// not part of this build answers NotAvailable, so the converter says so
// instead of reporting a conversion it never made.
#if __has_include("engine/TabLoader.h")
#include "engine/TabLoader.h"
#define ZTC_HAS_TAB_LOADER 1
#endif
#if __has_include("engine/ContentsEntry.h")
#include "engine/ContentsEntry.h"
#define ZTC_HAS_EXPORT_TITLES 1
#endif
#if __has_include("engine/DocumentFile.h")
#include "engine/DocumentFile.h"
#define ZTC_HAS_DOCUMENT_WRITER 1
#endif

namespace {

[[maybe_unused]] void say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The document as the export drivers see it.
class DocumentForExport : public ExportDocument {
public:
    explicit DocumentForExport(CTabvane32Doc& doc) : m_doc(doc) {}

    std::string documentPath() const override {
        if (m_doc.GetPathName().empty()) return {};
        FileName full(m_doc.GetPathName().c_str());
        full.makeFull();
        return full.path;
    }
    int pageListSize() const override { return m_doc.pageListSize(); }
    ZunaPage* pageAt(int index) override { return m_doc.pageAt(index); }
    ZunaTable& symbolTable() override { return *m_doc.symbolTable; }
    std::string exportTitle(int index) override {
#ifdef ZTC_HAS_EXPORT_TITLES
        auto entry = makeExportContentsEntry(m_doc, m_doc.pageAt(index), index);
        return entry ? std::string(entry->exportTitle) : std::string();
#else
        (void)index;
        return {};  // files are numbered
#endif
    }

private:
    CTabvane32Doc& m_doc;
};

}  // namespace

struct ConsoleDocument::Engine {
    // "*": the batch form, quiet about a missing global template.
    CTabvane32Doc doc{"*"};
};

ConsoleDocument::ConsoleDocument() : m_engine(std::make_unique<Engine>()) {}

ConsoleDocument::~ConsoleDocument() = default;

StepResult ConsoleDocument::readTemplate(const std::string&) {
    return StepResult::NotAvailable;
}

void ConsoleDocument::setTemplateName(const std::string& name) {
    m_engine->doc.templatePath = name;
}

LoadResult ConsoleDocument::load(const std::string& fullPath) {
#ifdef ZTC_HAS_TAB_LOADER
    CTabvane32Doc& doc = m_engine->doc;
    const TabLoadStatus status = loadTabFile(doc, fullPath, false, doc.orientationRequest);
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
#else
    (void)fullPath;
    return LoadResult::NotAvailable;
#endif
}

int ConsoleDocument::pageCount() const {
    return m_engine->doc.pageCount;
}

StepResult ConsoleDocument::writeDocument(const std::string& name) {
#ifdef ZTC_HAS_DOCUMENT_WRITER
    std::string error;
    if (::writeDocument(m_engine->doc, name, 1, &error) == DocumentWritten) return StepResult::Done;
    say("can't write the document: " + (error.empty() ? std::string("unknown error") : error) +
        "\n");
    return StepResult::Failed;
#else
    (void)name;
    return StepResult::NotAvailable;
#endif
}

StepResult ConsoleDocument::exportCsv(const ExportPageList& pages, const std::string& name,
                                      bool smart) {
    DocumentForExport target(m_engine->doc);
    const ExportResult result = smart ? ::exportSmartCsv(target, pages, name.c_str(), 0)
                                      : ::exportCsv(target, pages, name.c_str(), 0);
    return result.ok ? StepResult::Done : StepResult::Failed;
}

StepResult ConsoleDocument::exportHtml(const ExportPageList&, const std::string&, bool) {
    return StepResult::NotAvailable;
}

std::string ConsoleDocument::pathName() const {
    return m_engine->doc.GetPathName();
}

const ContentsTable& ConsoleDocument::contents() const {
    return m_engine->doc.contents;
}
