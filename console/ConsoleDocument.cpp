#include "console/ConsoleDocument.h"

#include <cstdio>

#include "baselib/FileName.h"
#include "engine/CTabvane32Doc.h"
#include "export/CsvExport.h"
#include "export/ExportDocument.h"

// A step whose engine piece is not part of this build answers NotAvailable,
// so the converter says so instead of reporting a conversion it never made.

namespace {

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
        (void)index;
        return {};  // without export titles the files are numbered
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
    (void)fullPath;
    return LoadResult::NotAvailable;
}

int ConsoleDocument::pageCount() const {
    return m_engine->doc.pageCount;
}

StepResult ConsoleDocument::writeDocument(const std::string& name) {
    (void)name;
    return StepResult::NotAvailable;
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
