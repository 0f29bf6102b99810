/*
 * Dispatches an export to the driver of the chosen format, passing it the same document, pages,
 * output name, flag and options, and returns the driver's result as it is.
 */
#include "export/RunExport.h"

#include "export/CsvExport.h"
#include "export/HtmlExport.h"
#include "export/RtfExport.h"
#include "export/VantelExport.h"
#include "platform/Host.h"

ExportResult runExport(ExportDocument& document, int format, const ExportPageList& pages,
                       const std::string& name, int flag, const ExportOptions& options) {
    // The pointer stays valid for each driver call because name outlives the call; an empty name
    // arrives as "", never as null.
    const char* fileName = name.c_str();
    switch (format) {
        case EF_CSV:
            return exportCsv(document, pages, fileName, flag, options);
        case EF_SMART_CSV:
            return exportSmartCsv(document, pages, fileName, flag, options);
        case EF_RTF:
            return exportRtf(document, pages, fileName, flag, options);
        case EF_HTML:
            return exportHtml(document, pages, fileName, flag, options);
        case EF_VANTEL:
            return exportVantel(document, pages, fileName, flag, options);
        default:
            platform::host().messageBox(
                "There is no export format " + platform::UserText::number(format) + ".",
                platform::MB_OK | platform::MB_ICONSTOP);
            return ExportResult{false, {}};
    }
}
