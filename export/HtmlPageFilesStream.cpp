#include "export/HtmlPageFilesStream.h"

#include <algorithm>
#include <map>
#include <utility>

#include "baselib/MessageBoxPrintf.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaPage.h"
#include "export/HTMLGen.h"
#include "export/TableDocumentExport.h"
#include "platform/Host.h"

// The document as the page writer and the namer see it while it streams:
// the pages held, by their position, and as many pages as came so far.
class HtmlPageFilesStream::HeldPages : public TableDocumentExport {
public:
    explicit HeldPages(CTabvane32Doc& doc) : TableDocumentExport(doc), m_doc(doc) {}

    void hold(ZunaPage* page, int index) {
        m_pages[index] = page;
        m_seen = std::max(m_seen, index + 1);
    }
    void drop(int index) { m_pages.erase(index); }

    int pageListSize() const override { return m_seen; }
    ZunaPage* pageAt(int index) override {
        const auto it = m_pages.find(index);
        return it == m_pages.end() ? nullptr : it->second;
    }
    std::string exportTitle(int index) override {
        ZunaPage* page = pageAt(index);
        return page ? exportTitleOf(m_doc, page, index) : std::string();
    }

private:
    CTabvane32Doc& m_doc;
    std::map<int, ZunaPage*> m_pages;
    int m_seen = 0;
};

HtmlPageFilesStream::HtmlPageFilesStream(CTabvane32Doc& doc, std::string output,
                                         std::function<void()> makeFolder)
    : m_doc(doc),
      m_output(std::move(output)),
      m_makeFolder(std::move(makeFolder)),
      m_pages(std::make_unique<HeldPages>(doc)) {}

// The loader calls endOfPages before it drops the pages' storage: no page
// is held by now.
HtmlPageFilesStream::~HtmlPageFilesStream() = default;

void HtmlPageFilesStream::takePage(ZunaPage* page, int index) {
    if (!m_namer) {
        // What the export reads of the settings, at the point a whole-document
        // export would start: after the load's templates.
        m_settings = HtmlPageSettings::current();
        m_namer.emplace(*m_pages, m_output.c_str(), "htm");
        FileName out = exportOutput(*m_pages, m_output.c_str());
        out.setExtension("htm");
        m_folder = out.directory();
        m_index = htmlIndexPath(out);
    }
    m_pages->hold(page, index);
    m_names.push_back(m_namer->next(*m_pages, index));
    if (m_held) writeHeld(m_names.back());
    m_held = page;
    m_heldIndex = index;
}

void HtmlPageFilesStream::endOfPages() {
    if (m_held) writeHeld(std::string());
}

void HtmlPageFilesStream::writeHeld(const std::string& next) {
    const int i = m_heldIndex;
    if (m_failedPath.empty()) {
        if (m_makeFolder) {
            m_makeFolder();
            m_makeFolder = nullptr;
        }
        HTMLGen gen;
        writeHtmlPageFile(*m_pages, gen, m_folder, m_names[i], i > 0 ? m_names[i - 1] : "",
                          m_index, next, i, *m_settings);
        if (!gen.close()) {
            m_failedPath = gen.path();
            m_failure = gen.writeFailure();
        }
    }
    m_pages->drop(i);
    destroyElement(m_held);
    m_held = nullptr;
}

ExportResult HtmlPageFilesStream::finish() {
    if (m_failedPath.empty() && m_namer) {
        TableDocumentExport document(m_doc);
        HTMLGen gen;
        writeHtmlIndexFile(gen, m_folder, m_index, document.contentsEntries(), *m_settings,
                           [&](const ExportContentsEntry& e) {
                               const bool listed = e.pageIndex >= 0 &&
                                                   e.pageIndex < static_cast<int>(m_names.size());
                               return listed ? m_names[e.pageIndex] : std::string();
                           });
        if (gen.close()) return ExportResult{true, m_index};
        m_failedPath = gen.path();
        m_failure = gen.writeFailure();
    }
    if (m_failedPath.empty()) return ExportResult{false, {}};
    messageBoxPrintf(platform::MB_OK | platform::MB_ICONSTOP, "Cannot write the file %s.\n%s",
                     m_failedPath.c_str(), m_failure.c_str());
    return ExportResult{false, {}};
}
