#include "export/TableDocumentExport.h"

#include "export/ContentsExport.h"

#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "engine/model/ContentsObject.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaPage.h"

#include <algorithm>
#include <string>

namespace {

// The text of an entry's index link: its title; without one (a page whose
// titles are all centred) its table number, or its page number, so no link
// is left empty and unclickable.
std::string linkText(const char* title, const char* table, int page) {
    if (title[0]) return title;
    if (table[0]) return table;
    return "Page " + std::to_string(page);
}

std::string linkText(const ContentsObject& entry) {
    return linkText(entry.Title, entry.Table, entry.Page);
}

}  // namespace

std::string TableDocumentExport::documentPath() const {
    return m_doc.GetPathName();
}

const std::vector<ZunaPage*>& TableDocumentExport::pages() const {
    if (m_pagesHead != m_doc.pageList || (m_pages.empty() && m_doc.pageList)) {
        m_pages.clear();
        for (ZunaList* page = m_doc.pageList; page; page = page->next())
            m_pages.push_back(static_cast<ZunaPage*>(page));
        m_pagesHead = m_doc.pageList;
    }
    return m_pages;
}

int TableDocumentExport::pageListSize() const {
    return static_cast<int>(pages().size());
}

ZunaPage* TableDocumentExport::pageAt(int index) {
    // As the document's pageAt: past the end the last page, null without pages.
    const std::vector<ZunaPage*>& all = pages();
    if (all.empty()) return nullptr;
    const std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index);
    ZunaPage* page = all[std::min(i, all.size() - 1)];
    // An export walks every page: each is brought back only while it is
    // among the last few asked for, so that the walk leaves the document as
    // compact as it found it.
    for (const auto& [visited, visit] : m_visits)
        if (visited == page) return page;
    if (page->parked()) {
        m_visits.emplace_back(page, std::make_unique<PageVisit>(page));
        if (m_visits.size() > kVisitsKept) m_visits.pop_front();
    }
    return page;
}

ZunaTable& TableDocumentExport::symbolTable() {
    return *m_doc.symbolTable;
}

std::string TableDocumentExport::exportTitle(int index) {
    if (index < 0 || index >= pageListSize()) return {};
    ZunaPage* page = pageAt(index);
    if (m_titles) return m_titles(page, index);
    return exportTitleOf(m_doc, page, index);
}

const DocumentProperties& TableDocumentExport::properties() {
    return m_doc;
}

std::vector<ExportContentsEntry> TableDocumentExport::contentsEntries() {
    std::vector<ExportContentsEntry> out;
    forEachContentsEntry([&](const ExportContentsEntry& entry) { out.push_back(entry); });
    return out;
}

int TableDocumentExport::forEachContentsEntry(
    const std::function<void(const ExportContentsEntry&)>& take) {
    if (m_doc.compactContents) {
        // Read in increasing order, as the rows are kept for.
        for (std::size_t i = 0; i < m_doc.contentsLines.size(); ++i) {
            const ContentsLine entry = m_doc.contentsLines[i];
            if (m_doc.contentsLines.readError()) break;
            take(ExportContentsEntry{entry.page,
                                     linkText(entry.title.c_str(), entry.table.c_str(), entry.page),
                                     entry.pageIndex});
        }
        return m_doc.contentsLines.readError();
    }
    for (int i = 0; i < m_doc.contents.argc(); ++i) {
        const ContentsObject* entry = m_doc.contents.object(i);
        if (entry) take(ExportContentsEntry{entry->Page, linkText(*entry), entry->pageIndex});
    }
    return 0;
}

ExportPaper TableDocumentExport::paper() {
    return ExportPaper{m_doc.pageWidth, m_doc.pageHeight, m_doc.printArea};
}

RtfContentsTable TableDocumentExport::rtfContents() {
    if (m_contents) return m_contents();
    // The pane's own table has its rows' line counts, so the contents pages
    // break where the pane breaks them.
    if (PaneContentsTable* pane = paneContentsTableOf(m_doc)) return pane->paneRtfContents();
    return rtfContentsOf(m_doc);
}

std::string exportTitleOf(CTabvane32Doc& doc, ZunaPage* page, int index) {
    std::unique_ptr<ContentsObject> entry = makeExportContentsEntry(doc, page, index);
    return entry ? std::string(entry->exportTitle) : std::string();
}

std::vector<ExportContentsInfo> exportContentsOf(CTabvane32Doc& doc) {
    std::vector<ExportContentsInfo> out;
    int index = 0;
    for (ZunaList* page = doc.pageList; page; page = page->next(), ++index) {
        PageVisit visit(static_cast<ZunaPage*>(page));
        std::unique_ptr<ContentsObject> entry =
            makeExportContentsEntry(doc, static_cast<ZunaPage*>(page), index);
        if (entry) out.push_back(ExportContentsInfo::from(*entry));
    }
    return out;
}
