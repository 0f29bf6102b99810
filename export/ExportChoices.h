#pragma once
// What the export dialog shows and keeps, free of any window: its choices
// read from the profile and the export settings when it opens, the OK step
// (checks, then the profile and the settings written, never before), and
// the Export command's run of the chosen driver.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "export/ExportDialogCore.h"
#include "export/ExportDocument.h"

struct ExcelExportOptions;
namespace platform {
class Profile;
}

struct ExportChoices {
    int exportAs = 0;   // ExportFormat
    int exportHow = 0;  // 0 one file, 1 one file per page
    int pageRange = 0;  // 0 all, 1 current page, 2 listed pages
    std::string pageListText;
    // [Options] and [Values] check boxes.
    bool rtfLogos = false, rtfToc = false, rtfCenter = false;
    bool joinTitles = false, useStyles = false, usePrevPath = false, suppressPage = false;
    bool showAnnotated = false;
    bool wordSP3 = false;  // [Setting], written the moment it is clicked
    std::array<std::string, 4> exportTitles;
    // The export settings' check boxes.
    bool suppressSignif = false, suppressPercent = false, forceNonnumToZero = false;
    bool suppressPercentages = false, percentsOnly = false, joinLeft = false;
    bool joinLiterally = false, totalsOnly = false, colWidth = false, browseWhenExported = false;
    // The name controls.
    std::string filenamePrefix;
    std::string exportPath;
};

// The choices the dialog opens with for the document at documentPath:
// the profile's keys (missing ones 0 or empty), the settings as they are,
// the document's base name as prefix and, unless the previous export path
// is to be used (and is known), the document's folder.
ExportChoices loadExportChoices(const platform::Profile& profile,
                                const ExcelExportOptions& settings,
                                const std::string& documentPath);

// The export folder "Use previous export path" switches to: the stored path
// when the box is on and one is stored, else the document's folder.
std::string exportFolderFor(const platform::Profile& profile, bool usePrevPath,
                            const std::string& documentPath);

// The Word 2000 box writes its key as soon as it is clicked.
void writeWordSP3(platform::Profile& profile, bool on);

// What the document offers the page filters and the page list.
struct ExportDocumentFacts {
    int currentPage = 1;  // position in the page list
    int pageCount = 0;    // table pages
    bool hasAttachments = false;
    std::function<std::vector<ExportContentsInfo>()> contents;
};

// OK: the checks of the export dialog; when they pass, the profile keys and
// the settings are written from choices. A refused OK gives the message to
// show with the dialog left open and writes no profile key; once the title
// styles passed, the join settings (JoinLeft, JoinLiterally, TotalsOnly,
// FirstTable) are set all the same, as the dialog always set them before
// looking at the pages.
ExportDialogOutcome acceptExportChoices(const ExportChoices& choices,
                                        const ExportDocumentFacts& facts,
                                        platform::Profile& profile, ExcelExportOptions& settings);

// Runs the chosen driver and, when the settings ask to open what was
// written, hands the result's path to open (never run): per-page CSV gives
// no single file, so nothing is opened then.
ExportResult runChosenExport(ExportDocument& document, const ExportChoices& choices,
                             const ExportDialogOutcome& outcome, const ExcelExportOptions& settings,
                             const std::function<void(const std::string&)>& open);
