#pragma once
// What every export driver is handed: the pages to export, in output order,
// and the format that chose the driver.

#include "baselib/ArgcArgv.h"

// Page numbers as decimal texts. A number is a 1-based position in the
// document's page list: when the list begins with the Attachments page, that
// page is 1 and the first table page is 2. A driver works on number - 1.
class ExportPageList : public ArgcArgv {
public:
    // Appends the number written "%d".
    void addPage(int number);
    // Item i read as atoi reads it.
    int number(int i) const;
    // True when the list already holds that number (as text).
    bool holds(int number) const;
};

// The drivers, by the index the export dialog saves as [Options] ExportAs.
enum ExportFormat : int {
    EF_CSV = 0,        // "&Excel (CSV)"
    EF_SMART_CSV = 1,  // "&Smart Excel (CSV)"
    EF_RTF = 2,        // "&Word (RTF)"
    EF_HTML = 3,       // "&HTML"
    EF_VANTEL = 4,     // "&Vantel", the reporting tool's CSV
};

// The extension each driver gives its files: "csv", "csv", "rtf", "htm", and
// "CSV" in upper case for the reporting tool (the naming rule tells it apart
// by that case). "" for a value outside 0-4.
const char* exportExtension(int format);

// The word the export dialog shows in its labels and uses as the extension
// of the output name: "CSV" (both CSV formats and the reporting tool), "RTF",
// "HTML"; "" for a value outside 0-4.
const char* exportFormatWord(int format);
