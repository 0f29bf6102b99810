#pragma once
// The reporting tool's CSV: one record per line, each beginning with a
// two-letter code, a file framed by "BE,..." and "EN,...". A page becomes a
// table block: TB (table), SZ (size), JH, JF, VT, BT (titles and bases), one
// record per table row whose code tells the row's kind (RW ordinary, RH bold
// heading, RU/RT bases, PV/PH percentages, CL/CI/CH captions), BL for empty
// lines, and TE.

#include <string>
#include <vector>

#include "export/ExportDocument.h"

class ExportPageList;

// The export settings the page writer reads, taken from the process-wide
// ExcelExportOptions when the export starts.
struct VantelPageSettings {
    int JoinLeft = 0;
    int JoinLiterally = 0;
    int TotalsOnly = 0;
    int SuppressSignifInExcel = 0;

    static VantelPageSettings current();
};

inline constexpr const char kVantelBegin[] = "BE,KJX Tables 2.0,,,,,,,";
inline constexpr const char kVantelEnd[] = "EN,,,,,,,,";

// The records of the page at a 0-based position of the page list (past the
// end: the last page), TB to TE, without their CR LF. separator is the list
// separator; its first character separates the fields of row records. Rows
// are built without any length limit. The page itself is left as it was.
std::vector<std::string> vantelPageLines(ExportDocument& document, int pageIndex,
                                         const std::string& separator,
                                         const VantelPageSettings& settings);

// Repeated table texts of consecutive TB records get "_1", "_2" ...: a record
// whose table text equals the one before it (case counts) is renumbered, and
// any other text restarts the count.
void renumberVantelTables(std::vector<std::string>& lines);
// The same over lines that come a block at a time: the count goes on from
// the blocks before.
class VantelTableNumbering {
public:
    void renumber(std::vector<std::string>& lines);

private:
    std::string m_last;
    int m_counter = 0;
};

// Writes one page's block to tempName made full against the private
// temporary folder, with the extension "csv"; the path is returned beside the
// status, and a failed write is reported through the host.
ExportResult writeVantelPage(ExportDocument& document, int pageIndex, const char* tempName);

// The driver. fileName is the output chosen by the user (null or empty: the
// document's own path). One page: the file named by makeExportFileNames
// ("<base>-%04d.CSV") in the output's folder with the output's extension,
// unless options ask for the several-page form.
// Several pages with flag 1: one such file per page, the first returned; with
// flag 0: the output with the extension "csv", every page in it and repeated
// table texts renumbered. Each file is BE, its blocks, EN. A file that cannot
// be written is reported through the host and gives ok = false.
ExportResult exportVantel(ExportDocument& document, const ExportPageList& pages,
                          const char* fileName, int flag, const ExportOptions& options = {});
