#pragma once
// The table document as the HTML and reporting-tool exports see it: its pages
// and export titles as every driver sees them, and beside them its numbered
// properties and table of contents.

#include "export/TableDocumentExport.h"
#include "export/TableExportDocument.h"

class CTabvane32Doc;

class TableExportAdapter : public TableExportDocument {
public:
    explicit TableExportAdapter(CTabvane32Doc& doc,
                                TableDocumentExport::ExportTitleSource titles = {})
        : m_doc(doc), m_pages(doc, std::move(titles)) {}

    std::string documentPath() const override { return m_pages.documentPath(); }
    int pageListSize() const override { return m_pages.pageListSize(); }
    ZunaPage* pageAt(int index) override { return m_pages.pageAt(index); }
    ZunaTable& symbolTable() override { return m_pages.symbolTable(); }
    std::string exportTitle(int index) override { return m_pages.exportTitle(index); }

    const DocumentProperties& properties() override;
    // Each entry of the document's contents: its page number and title.
    std::vector<ExportContentsEntry> contentsEntries() override;

private:
    CTabvane32Doc& m_doc;
    TableDocumentExport m_pages;
};
