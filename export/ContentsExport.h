#pragma once
// The contents pane's own exports: its columns as a CSV file (every field
// quoted, the list separator between them, no heading line) and as an RTF
// table document, both in contents order whatever order the pane shows; and
// the interface through which the pane gives the document's RTF export its
// contents table with the pane's line counts, so that the contents pages
// break where the pane would break them.

#include <string>

#include "export/RtfContentsTable.h"

class ContentsGrid;
class CTabvane32Doc;

// What a contents pane offers the RTF export. The pane implements it beside
// its document observer; the export finds it on the document's contents view.
class PaneContentsTable {
public:
    virtual ~PaneContentsTable() = default;
    virtual RtfContentsTable paneRtfContents() = 0;
};

// The pane of the document when it has one that offers its table, else null.
PaneContentsTable* paneContentsTableOf(CTabvane32Doc& doc);

// The CSV text: one line per entry ended by CR LF.
std::string contentsCsvText(const ContentsGrid& grid, char separator);

// The RTF contents table of the pane: its columns and texts, each row as
// many lines as the pane shows it.
RtfContentsTable paneRtfContentsOf(const ContentsGrid& grid);

// The file names of the two exports in a folder: <base>-Contents.CSV and
// <base>-Contents.rtf, base the document's file name without its extension.
std::string contentsExportName(const std::string& documentPath, const std::string& folder,
                               const char* extension);

struct ContentsExportResult {
    bool ok = false;
    std::string path;
    std::string error;  // "Can't write '%s'." with the reason, when not ok
};

// Writes the file whole through SafeSave (a failed write leaves an older
// file of that name as it was).
ContentsExportResult writeContentsCsvFile(const ContentsGrid& grid, const std::string& path,
                                          char separator);
// The RTF document: landscape paper of the document, its margins, the font
// and colour tables, and the pane's contents table.
ContentsExportResult writeContentsRtfFile(const ContentsGrid& grid, const std::string& path);
