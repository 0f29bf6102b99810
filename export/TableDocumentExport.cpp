#include "export/TableDocumentExport.h"

#include "engine/CTabvane32Doc.h"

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
    if (!m_titles || index < 0 || index >= m_doc.pageListSize()) return {};
    return m_titles(m_doc.pageAt(index), index);
}
