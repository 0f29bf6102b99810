#include "console/ConsoleDocument.h"

#include "engine/CTabvane32Doc.h"

// Steps whose engine function is not part of this build answer NotAvailable,
// so the converter says so instead of reporting a conversion it never made.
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

LoadResult ConsoleDocument::load(const std::string&) {
    return LoadResult::NotAvailable;
}

int ConsoleDocument::pageCount() const {
    return m_engine->doc.pageCount;
}

StepResult ConsoleDocument::writeDocument(const std::string&) {
    return StepResult::NotAvailable;
}

StepResult ConsoleDocument::exportCsv(const ExportPageList&, const std::string&, bool) {
    return StepResult::NotAvailable;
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
