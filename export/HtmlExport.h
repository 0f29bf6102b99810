#pragma once
// The HTML export: each page as a table of its grid between small borderless
// tables that carry its heading and footing texts, with the cells' fonts and
// colours, shading of labelled rows and the colours of the value ranges. One
// page gives one file; several pages give one file per page with an index
// file, or one file with anchors and a contents table at its head.
//
// Every text taken from the document is escaped before it goes into the
// markup, so a table text such as "<Under 18>" shows as written and a TAB file
// can never put markup or script into a page.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "baselib/FileName.h"
#include "export/ExportDocument.h"

class ExportPageList;
class HTMLGen;
class ZunaList;

// The export settings the page writer reads, taken from the process-wide
// ExcelExportOptions when the export starts.
struct HtmlPageSettings {
    int JoinLeft = 0;
    int JoinLiterally = 0;
    int TotalsOnly = 0;
    int ColWidth = 0;  // cell tags carry their width

    static HtmlPageSettings current();
};

// A link target for a file beside the page: the file-name part of path,
// percent-encoded from its UTF-8 bytes (everything but unreserved ASCII),
// then escaped for the markup.
std::string htmlFileLink(std::string_view path);

// A Windows colour (0x00BBGGRR) in the order HTML wants (0x00RRGGBB); -1
// stays -1.
int htmlColour(int colourRef);

// Writes the page at a 0-based position of the page list (past the end: the
// last page) into an open generator. The page itself is left as it was.
void writeHtmlPage(ExportDocument& document, HTMLGen& gen, int pageIndex,
                   const HtmlPageSettings& settings);

// The index page of the one-file-per-page form: "<base name>-Index.htm" in
// the folder of the output (its extension made "htm").
std::string htmlIndexPath(FileName output);

// One page file of that form into a fresh generator: the links Previous
// (when previous is not ""), Index and Next (when next is not ""), then the
// page. The caller closes the generator, which writes the file.
void writeHtmlPageFile(ExportDocument& document, HTMLGen& gen, const std::string& folder,
                       const std::string& name, const std::string& previous,
                       const std::string& index, const std::string& next, int pageIndex,
                       const HtmlPageSettings& settings);
// What comes before the page in such a file: the file opened, its links.
// A converter that makes the page apart (HTMLGen::Part) continues the
// generator with it.
void writeHtmlPageFileHead(HTMLGen& gen, const std::string& folder, const std::string& name,
                           const std::string& previous, const std::string& index,
                           const std::string& next, const HtmlPageSettings& settings);

// The index page of that form into a fresh generator: a row for every entry
// whose page file fileOf names ("" leaves the entry out).
void writeHtmlIndexFile(HTMLGen& gen, const std::string& folder, const std::string& index,
                        const std::vector<ExportContentsEntry>& entries,
                        const HtmlPageSettings& settings,
                        const std::function<std::string(const ExportContentsEntry&)>& fileOf);
// Its parts, for an index written as its rows come: the file opened and the
// table begun; the row of one entry, linking to its page file (a path, of
// which the file name is taken); the table ended.
void writeHtmlIndexHead(HTMLGen& gen, const std::string& folder, const std::string& index,
                        const HtmlPageSettings& settings);
void writeHtmlIndexRow(HTMLGen& gen, const ExportContentsEntry& entry, std::string_view file);
void writeHtmlIndexTail(HTMLGen& gen);

// The head of the one-file form into an open generator: the anchor "0000"
// and a row linking to the anchor of every entry `listed` takes, then the
// rule the pages follow.
void writeHtmlAnchoredIndex(HTMLGen& gen, const std::vector<ExportContentsEntry>& entries,
                            const std::function<bool(const ExportContentsEntry&)>& listed);
// Its parts, in the same way: the anchor and the table begun; one entry's
// row; the table ended and the rule.
void writeHtmlAnchoredIndexHead(HTMLGen& gen);
void writeHtmlAnchoredIndexRow(HTMLGen& gen, const ExportContentsEntry& entry);
void writeHtmlAnchoredIndexTail(HTMLGen& gen);

// One page of the one-file form: its anchor (a number, written "%04d"), the
// links Previous (previous >= 0), Index and Next (next >= 0), the page, and
// before a next page the rule between them.
void writeHtmlAnchoredPage(ExportDocument& document, HTMLGen& gen, int pageIndex, int anchor,
                           int previous, int next, const HtmlPageSettings& settings);
// Its parts before and after the page, for a page made apart.
void writeHtmlAnchoredPageHead(HTMLGen& gen, int anchor, int previous, int next);
void writeHtmlAnchoredPageTail(HTMLGen& gen, int next);

// Makes the symbols the page writer looks up by name, so that pages can
// then be written on several threads at once, which only read the table.
void prepareHtmlSymbols(ZunaTable& table);

// The heading or footing texts of a page, sorted in reading order, as one
// borderless one-row table per line: left, centre, right and far-right slots
// by position between leftBound and rightBound.
void writeHtmlTable(ExportDocument& document, HTMLGen& gen, const std::vector<ZunaList*>& elements,
                    int rightBound, int leftBound);

// One cell of such a line; text is unescaped; colour in HTML order; align is
// "center", "right" or null.
void writeHtmlCell(ExportDocument& document, HTMLGen& gen, ZunaList* element,
                   const std::string& text, int widthPercent, int colour, const char* align);

// The driver. fileName is the output chosen by the user (null or empty: the
// document's own path). One page: one file named by makeExportFileNames in
// the output's folder (its extension "htm"), returned, unless options ask for
// the several-page form. Several pages with flag 1: one file per page with
// Previous / Index / Next links and the index "<base>-Index.htm", whose path
// is returned; with flag 0: one file with the contents table and an anchor
// per page, returned. A file that cannot be written is reported through the
// host and gives ok = false.
ExportResult exportHtml(ExportDocument& document, const ExportPageList& pages, const char* fileName,
                        int flag, const ExportOptions& options = {});
