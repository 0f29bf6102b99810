#pragma once
// The checks and choices of the export dialog's OK button, free of any
// window: the dialog gathers its controls into an ExportDialogInput, and
// either gets the page list and output name back or the message to show
// (with the dialog left open).

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "export/ExportPageList.h"

struct ContentsObject;

// What the page filters read of a page's export contents entry.
struct ExportContentsInfo {
    int id = 0;         // the entry's page number
    std::string table;  // the table number text
    int annotated = 0;  // non-zero for a page with an annotation box

    static ExportContentsInfo from(const ContentsObject& entry);
};

struct ExportDialogInput {
    int exportAs = EF_CSV;  // ExportFormat
    int pageRange = 0;      // 0 all, 1 current page, 2 the listed pages
    std::string pageListText;
    int currentPage = 1;  // position in the page list, taken as it is
    int pageCount = 0;    // table pages, the Attachments page not counted
    bool hasAttachments = false;
    // "Use styles for filenames", "Join titles" and the four title styles.
    bool useStyles = false;
    bool joinTitles = false;
    std::array<std::string, 4> exportTitles;
    std::string filenamePrefix;
    std::string exportPath;
    // The group filter (hidden in the dialog) and "Show annotated pages only".
    bool groupSwitch = false;
    int groupPosition = 0;
    bool showAnnotated = false;
    // The export contents entries of every page, in page-list order; asked
    // for only when a filter is on.
    std::function<std::vector<ExportContentsInfo>()> contents;
};

struct ExportDialogOutcome {
    std::string message;  // empty when the choices are accepted
    // The title styles passed: the join settings are taken from here on,
    // also when a later step refuses the choices.
    bool stylesPassed = false;
    ExportPageList pages;
    std::string outputName;

    bool accepted() const { return message.empty(); }
};

// The OK steps in order: the duplicate title styles, the output name (the
// prefix's base name in the export folder with the format word as
// extension, made full), the page list by pageRange, the group filter, the
// annotated filter, and the empty list. Writes no profile key and no setting.
ExportDialogOutcome checkExportDialog(const ExportDialogInput& input);

// Adds the pages of a page-range text ("1,3,5-12", "-3", "5-") to pages, each
// as offset + page; "" on success, else the message to show. Pages are 1 to
// pageCount; a page given twice is refused.
std::string parsePageRange(std::string_view text, int pageCount, int offset, ExportPageList& pages);

// The message box texts.
inline constexpr const char* kPageRangeSyntaxMessage =
    "Syntax error in page range, range must look like:\n1,3,5-12";
inline constexpr const char* kDuplicateStylesMessage = "Duplicate styles are not allowed.";
inline constexpr const char* kNoPagesMatchingMessage = "No pages matching selection condition";
inline constexpr const char* kNoPagesMessage = "No pages specified";
