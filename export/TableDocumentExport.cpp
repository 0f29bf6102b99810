#include "export/TableDocumentExport.h"

#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "engine/model/ContentsObject.h"
#include "engine/model/ZunaPage.h"

std::string TableDocumentExport::documentPath() const {
    return m_doc.GetPathName();
}

int TableDocumentExport::pageListSize() const {
    return m_doc.pageListSize();
}

ZunaPage* TableDocumentExport::pageAt(int index) {
    return m_doc.pageAt(index < 0 ? 0 : index);
}

ZunaTable& TableDocumentExport::symbolTable() {
    return *m_doc.symbolTable;
}

std::string TableDocumentExport::exportTitle(int index) {
    if (index < 0 || index >= m_doc.pageListSize()) return {};
    ZunaPage* page = m_doc.pageAt(index);
    if (m_titles) return m_titles(page, index);
    std::unique_ptr<ContentsObject> entry = makeExportContentsEntry(m_doc, page, index);
    return entry ? std::string(entry->exportTitle) : std::string();
}

std::vector<ExportContentsInfo> exportContentsOf(CTabvane32Doc& doc) {
    std::vector<ExportContentsInfo> out;
    int index = 0;
    for (ZunaList* page = doc.pageList; page; page = page->next(), ++index) {
        std::unique_ptr<ContentsObject> entry =
            makeExportContentsEntry(doc, static_cast<ZunaPage*>(page), index);
        if (entry) out.push_back(ExportContentsInfo::from(*entry));
    }
    return out;
}
