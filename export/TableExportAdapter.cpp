#include "export/TableExportAdapter.h"

#include "engine/CTabvane32Doc.h"
#include "engine/model/ContentsObject.h"

const DocumentProperties& TableExportAdapter::properties() {
    return m_doc;
}

std::vector<ExportContentsEntry> TableExportAdapter::contentsEntries() {
    std::vector<ExportContentsEntry> out;
    for (int i = 0; i < m_doc.contents.argc(); ++i) {
        const ContentsObject* entry = m_doc.contents.object(i);
        if (entry) out.push_back(ExportContentsEntry{entry->Page, entry->Title});
    }
    return out;
}
