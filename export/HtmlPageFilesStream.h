#pragma once
// The one-file-per-page HTML export (a file for each page with its
// Previous, Index and Next links, then the index page) written while the
// document loads: each page is held only until the next one comes, whose
// file name its Next link needs, then written and destroyed. The files are
// those exportHtml writes for every page of the loaded document.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PageSink.h"
#include "export/ExportDocument.h"
#include "export/ExportFileNames.h"
#include "export/HtmlExport.h"

class CTabvane32Doc;
class ZunaPage;

class HtmlPageFilesStream : public PageSink {
public:
    // output: the name exportHtml is given (the index is named after it).
    // makeFolder runs once, before the first file is written.
    HtmlPageFilesStream(CTabvane32Doc& doc, std::string output,
                        std::function<void()> makeFolder = {});
    ~HtmlPageFilesStream() override;

    void takePage(ZunaPage* page, int index) override;
    int pagesHeld() const override { return 1; }
    void endOfPages() override;

    // Writes the index page (after a load that gave pages) and reports a
    // file that could not be written, as exportHtml does; the pages after
    // such a file and the index are not written.
    ExportResult finish();

private:
    class HeldPages;
    void writeHeld(const std::string& next);

    CTabvane32Doc& m_doc;
    std::string m_output;
    std::function<void()> m_makeFolder;
    std::unique_ptr<HeldPages> m_pages;
    std::optional<ExportFileNamer> m_namer;
    std::optional<HtmlPageSettings> m_settings;
    std::string m_folder;
    std::string m_index;
    std::vector<std::string> m_names;  // file of each page, by position
    ZunaPage* m_held = nullptr;
    int m_heldIndex = -1;
    std::string m_failedPath;  // the first file that could not be written
    std::string m_failure;
};
