#pragma once
// The table document as the export drivers see it: the one export source of
// a CTabvane32Doc.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/ParkedPage.h"
#include "export/ExportDialogCore.h"
#include "export/ExportDocument.h"

class CTabvane32Doc;

class TableDocumentExport : public ExportDocument {
public:
    // The export title of a page (the page and its 0-based position in the
    // page list). Without one given, the page's export contents entry gives
    // it (by the export title styles of the profile's [Options]).
    using ExportTitleSource = std::function<std::string(ZunaPage* page, int index)>;
    // The contents table the RTF export writes first. Without one given,
    // rtfContentsOf the document: what its contents pane shows.
    using RtfContentsSource = std::function<RtfContentsTable()>;

    explicit TableDocumentExport(CTabvane32Doc& doc, ExportTitleSource titles = {},
                                 RtfContentsSource contents = {})
        : m_doc(doc), m_titles(std::move(titles)), m_contents(std::move(contents)) {}

    std::string documentPath() const override;
    int pageListSize() const override;
    ZunaPage* pageAt(int index) override;
    ZunaTable& symbolTable() override;
    std::string exportTitle(int index) override;
    const DocumentProperties& properties() override;
    // Each entry of the document's contents: its page number and title.
    std::vector<ExportContentsEntry> contentsEntries() override;
    // The same entries one at a time, in the same order, none kept: for a
    // writer of thousands of pages that writes each as it comes. Returns the
    // errno of a failure to read the converter's put-aside entries back (the
    // entries after it are not given), else 0: the writer must then fail
    // rather than write an index that misses pages.
    int forEachContentsEntry(const std::function<void(const ExportContentsEntry&)>& take);
    ExportPaper paper() override;
    RtfContentsTable rtfContents() override;

private:
    // The pages by position, gathered at the first call, so the drivers reach
    // page i without walking the list from its head for every page. An
    // export source lives for one export, over a page list that does not
    // change meanwhile; a different head page makes it gather them again.
    const std::vector<ZunaPage*>& pages() const;

    CTabvane32Doc& m_doc;
    // The pages an export asked for last, brought back from parking while
    // it may still hold their elements; older ones are parked again.
    static constexpr std::size_t kVisitsKept = 3;
    std::deque<std::pair<ZunaPage*, std::unique_ptr<PageVisit>>> m_visits;
    mutable std::vector<ZunaPage*> m_pages;
    mutable ZunaPage* m_pagesHead = nullptr;
    ExportTitleSource m_titles;
    RtfContentsSource m_contents;
};

// The export title of the page at a 0-based position of the document's page
// list: the title its export contents entry builds. "" when it builds none.
std::string exportTitleOf(CTabvane32Doc& doc, ZunaPage* page, int index);

// What the export dialog's page filters read: the export contents entry of
// every page of the document, in page-list order (pages without an entry are
// left out).
std::vector<ExportContentsInfo> exportContentsOf(CTabvane32Doc& doc);
