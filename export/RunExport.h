#pragma once
// One entry to the five export drivers, free of any window: what the
// converter and the windowed Export command both call once they know the
// format, the pages and the output name.

#include <string>

#include "export/ExportDocument.h"
#include "export/ExportPageList.h"

// Runs the driver of format (ExportFormat) over the pages and returns what it
// returns: for CSV and smart CSV an empty path in the one-file-per-page mode,
// for HTML the index page, for RTF the folder of the page files, else the
// file written. name is the output chosen ("" for the document's own path);
// flag 1 asks for one file per page. A format outside 0-4 is reported
// through the host and gives ok = false.
ExportResult runExport(ExportDocument& document, int format, const ExportPageList& pages,
                       const std::string& name, int flag, const ExportOptions& options = {});
