#include "export/TableExportAdapter.h"

#include "engine/CTabvane32Doc.h"
#include "engine/model/ContentsObject.h"

#include <string>

namespace {

// The text of an entry's index link: its title; without one (a page whose
// titles are all centred) its table number, or its page number, so no link
// is left empty and unclickable.
std::string linkText(const ContentsObject& entry) {
    if (entry.Title[0]) return entry.Title;
    if (entry.Table[0]) return entry.Table;
    return "Page " + std::to_string(entry.Page);
}

}  // namespace

const DocumentProperties& TableExportAdapter::properties() {
    return m_doc;
}

std::vector<ExportContentsEntry> TableExportAdapter::contentsEntries() {
    std::vector<ExportContentsEntry> out;
    for (int i = 0; i < m_doc.contents.argc(); ++i) {
        const ContentsObject* entry = m_doc.contents.object(i);
        if (entry) out.push_back(ExportContentsEntry{entry->Page, linkText(*entry)});
    }
    return out;
}
