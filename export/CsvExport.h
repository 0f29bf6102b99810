#pragma once
// The CSV exports: the cell arrays of each page as lines of separated values
// for a spreadsheet, with the page's heading texts above and its footing
// texts below, placed in the columns that roughly follow their position on
// the page. The smart CSV export writes the same lines marked for a reading
// program: style names in brackets, span ends, the column count of each page,
// and page and file ends.

#include <string>
#include <vector>

#include "export/ExportDocument.h"

class ExportPageList;
class ZunaPage;
class ZunaTable;

// The export settings a page writer reads, taken from the process-wide
// ExcelExportOptions when the writing starts.
struct CsvPageSettings {
    int JoinLeft = 0;
    int JoinLiterally = 0;
    int TotalsOnly = 0;
    int SuppressSignifInExcel = 0;
    int SuppressPercentInExcel = 0;
    int SuppressPercentagesInExcel = 0;
    int ForceNonnumToZeroInExcel = 0;
    int ExportPercentsOnly = 0;

    static CsvPageSettings current();
};

// The lines of one page, without their CR LF: the heading lines, an empty
// line, the table rows, an empty line, the footing lines; in smart mode the
// line "[numcol] n" first. separator is the list separator: its first
// character separates fields, the whole text pads placed headings. The page
// itself is left as it was. A null page gives the lines of a page without
// elements.
std::vector<std::string> csvPageLines(ZunaPage* page, ZunaTable& symbols,
                                      const std::string& separator, const CsvPageSettings& settings,
                                      bool smart);

// Page writers: the page at a 0-based position of the document's page list
// (past the end: the last page) to fileName, made full against the private
// temporary folder with the extension "csv". The path is returned beside the
// status; a file that cannot be written is reported through the host.
ExportResult writeCsvPage(ExportDocument& document, int pageIndex, const char* fileName,
                          int flag = 1);
ExportResult writeSmartCsvPage(ExportDocument& document, int pageIndex, const char* fileName,
                               int flag = 1);

// Drivers. fileName is the output chosen by the user (null or empty: the
// document's own path); flag 0 writes every page into one file, pages
// separated by form feed, CR, LF (smart: the page-break line) and returns that
// file; flag 1 writes one file per page, named by makeExportFileNames, and
// returns an empty path. A single page is written to its own name, unless
// options ask for the several-page form. The smart
// driver ends every file it writes with the end-of-file line.
ExportResult exportCsv(ExportDocument& document, const ExportPageList& pages, const char* fileName,
                       int flag, const ExportOptions& options = {});
ExportResult exportSmartCsv(ExportDocument& document, const ExportPageList& pages,
                            const char* fileName, int flag, const ExportOptions& options = {});

// The smart markers between pages and at the end of a file (commas, whatever
// the separator).
inline constexpr const char kSmartPageBreak[] = "[pagebreak] \f,,,,\r\n";
inline constexpr const char kSmartEndOfFile[] = "[endfile],,,,\r\n";
