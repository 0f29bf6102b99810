#pragma once
// The table document as the export drivers see it.

#include <functional>
#include <string>
#include <vector>

#include "export/ExportDialogCore.h"
#include "export/ExportDocument.h"

class CTabvane32Doc;

class TableDocumentExport : public ExportDocument {
public:
    // The export title of a page (the page and its 0-based position in the
    // page list). Without one given, the page's export contents entry gives
    // it (by the export title styles of the profile's [Options]).
    using ExportTitleSource = std::function<std::string(ZunaPage* page, int index)>;

    explicit TableDocumentExport(CTabvane32Doc& doc, ExportTitleSource titles = {})
        : m_doc(doc), m_titles(std::move(titles)) {}

    std::string documentPath() const override;
    int pageListSize() const override;
    ZunaPage* pageAt(int index) override;
    ZunaTable& symbolTable() override;
    std::string exportTitle(int index) override;

private:
    CTabvane32Doc& m_doc;
    ExportTitleSource m_titles;
};

// What the export dialog's page filters read: the export contents entry of
// every page of the document, in page-list order (pages without an entry are
// left out).
std::vector<ExportContentsInfo> exportContentsOf(CTabvane32Doc& doc);
