#pragma once
// The process-wide settings that steer the CSV exports. The windowed program
// loads them from its profile at start-up and writes them back when its main
// window closes; the export dialog overwrites them on OK; the console
// converter sets some from its switches; the page writers read them. Every
// value is 0 (off) or non-zero (on) and starts at 0.

namespace platform {
class Profile;
}

struct ExcelExportOptions {
    // [Settings]
    int SuppressSignifInExcel = 0;       // drop significance letters and symbols
    int SuppressPercentInExcel = 0;      // drop '%' signs (console -g)
    int ForceNonnumToZeroInExcel = 0;    // non-numeric cells as 0 (console -n)
    int SuppressPercentagesInExcel = 0;  // leave percentage rows out (console -a)
    int ExportPercentsOnly = 0;          // percentage rows only (console -p)
    int BrowseHTMLWhenExported = 0;      // open the written file after exporting
    // [Values]
    int JoinLeft = 0;       // join left headings (console -j)
    int JoinLiterally = 0;  // join captions literally
    int TotalsOnly = 0;     // total columns only (console -t)
    int ColWidth = 0;       // keep column width proportions (HTML)
    int FirstTable = 0;     // group filter: 0 off, else group position + 1
    // Kept here for the export dialog; neither is part of the start-up load:
    // ShowAnnotated comes with the document defaults ([Values]), and
    // ExportSuppressPage is the dialog's own [Options] key.
    int ShowAnnotated = 0;
    int ExportSuppressPage = 0;

    // Reads the start-up settings (all but ShowAnnotated and
    // ExportSuppressPage); a missing key reads as 0.
    void load(const platform::Profile& profile);
    // Writes the same keys in decimal; false when the profile cannot be written.
    bool save(platform::Profile& profile) const;
    // What every document construction reads again from [Values]: JoinLeft,
    // JoinLiterally, ShowAnnotated, TotalsOnly and FirstTable.
    void loadDocumentValues(const platform::Profile& profile);
};

// The one set the whole process shares.
extern ExcelExportOptions excelExportOptions;
