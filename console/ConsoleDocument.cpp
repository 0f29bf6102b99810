#include "console/ConsoleDocument.h"

// The engine pieces this build links. Each step whose engine function is not
// yet part of the build answers NotAvailable.
struct ConsoleDocument::Engine {
    ContentsTable contents;
    std::string pathName;
};

ConsoleDocument::ConsoleDocument() : m_engine(std::make_unique<Engine>()) {}

ConsoleDocument::~ConsoleDocument() = default;

StepResult ConsoleDocument::readTemplate(const std::string&) {
    return StepResult::NotAvailable;
}

void ConsoleDocument::setTemplateName(const std::string&) {}

LoadResult ConsoleDocument::load(const std::string&) {
    return LoadResult::NotAvailable;
}

int ConsoleDocument::pageCount() const {
    return 0;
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
    return m_engine->pathName;
}

const ContentsTable& ConsoleDocument::contents() const {
    return m_engine->contents;
}
