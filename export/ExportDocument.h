#pragma once
// What the export drivers need of a table document. The document class
// implements it; tests implement it over pages built by hand.

#include <string>

class ZunaPage;
class ZunaTable;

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
};

// What a driver gives back: ok is false after a failure, which has been told
// to the user through the host. path is the file a viewer should open; it is
// empty for the one-file-per-page modes, also on success.
// Export options, the drivers' last argument. kSeveralPageForm: a single page
// is written as a page of a longer export is (the output name, the index
// page), not to a file named after the page: what ZTC asks for, so a one-page
// file reaches the name the user gave.
inline constexpr int kSeveralPageForm = 1;

struct ExportResult {
    bool ok = false;
    std::string path;
};
