#pragma once
// What the HTML and reporting-tool exports read of a document beyond its
// pages: the numbered properties (value-range colours, shading, the TABLE and
// BASE words, the Attachments mark) and the entries of its table of contents.

#include <string>
#include <vector>

#include "export/ExportDocument.h"

class DocumentProperties;

// One table-of-contents entry as the HTML index lists it.
struct ExportContentsEntry {
    int id = 0;         // the entry's page number
    std::string title;  // its title text (Windows-1252, unescaped)
};

class TableExportDocument : public ExportDocument {
public:
    virtual const DocumentProperties& properties() = 0;
    // The entries in contents order.
    virtual std::vector<ExportContentsEntry> contentsEntries() = 0;
};
