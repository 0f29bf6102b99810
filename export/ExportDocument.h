#pragma once
// The one thing every export driver reads a document through: its path, its
// pages and styles, its numbered properties, its table of contents and the
// export titles of its pages, the paper the RTF pages are laid on, and the
// contents table the RTF export puts first. The table document gives it with
// TableDocumentExport; tests give it over pages built by hand.

#include <string>
#include <vector>

#include "export/ExportPageList.h"
#include "export/RtfContentsTable.h"
#include "platform/DeviceContext.h"

class DocumentProperties;
class ZunaPage;
class ZunaTable;

// One table-of-contents entry as the HTML index lists it.
struct ExportContentsEntry {
    int id = 0;         // the entry's printed page number, shown in its row
    std::string title;  // its title text (Windows-1252, unescaped)
    // The page it stands for: 0-based among the table pages (the Attachments
    // page not counted); -1 for the Attachments entry. Pages are matched by
    // this, never by the printed number, which need not start at 1.
    int pageIndex = -1;
};

// The paper of the document's pages, in twips.
struct ExportPaper {
    int width = 0;
    int height = 0;
    platform::Rect printArea;  // the page less its margins
};

class ExportDocument {
public:
    virtual ~ExportDocument() = default;

    // The document's own file (made full by the caller); names of exported
    // files are formed from it when no output name is given.
    virtual std::string documentPath() const = 0;
    // Pages in the document's page list, the Attachments page included.
    virtual int pageListSize() const = 0;
    // The page at a 0-based position of the page list, walked from its head:
    // a position past the end gives the last page, a negative one the first;
    // null only for a document without pages.
    virtual ZunaPage* pageAt(int index) = 0;
    // The document's symbol table of styles.
    virtual ZunaTable& symbolTable() = 0;
    // The export title of the page at that position: the text that the export
    // contents entry builds from the export title styles. "" when the page has
    // none (its files are then numbered).
    virtual std::string exportTitle(int index) = 0;
    // The numbered properties: value-range colours, shading, the TABLE and
    // BASE words, the Attachments mark, the contents font, cell margins.
    virtual const DocumentProperties& properties() = 0;
    // The entries of the table of contents, in contents order.
    virtual std::vector<ExportContentsEntry> contentsEntries() = 0;
    virtual ExportPaper paper() = 0;
    // The contents table as the RTF export writes it before the first page.
    virtual RtfContentsTable rtfContents() = 0;
};

// What a driver gives back: ok is false after a failure, which has been told
// to the user through the host. path is what a viewer should open, as each
// driver tells: a file, the index page, the folder of the page files, or
// nothing (the CSV drivers' one-file-per-page mode), also on success.
struct ExportResult {
    bool ok = false;
    std::string path;
};

// How a driver is asked to write, beyond the page list, name and flag.
struct ExportOptions {
    // A single page is written exactly as one of several would be: under
    // the output name, or as page file and index. Off, a single page gets
    // its page name in the output's folder.
    bool onePageAsSeveral = false;

    // Whether the pages are written as a page alone.
    bool writesAlone(const ExportPageList& pages) const {
        return pages.argc() == 1 && !onePageAsSeveral;
    }
};
