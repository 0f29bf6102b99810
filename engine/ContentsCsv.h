#pragma once
// The table of contents of a loaded document as a CSV file, for scripts that
// index the converted tables: one line per entry with the page number, base
// description, title, table, base and significance mark.

#include <functional>
#include <string>
#include <vector>

#include "engine/ContentsLine.h"

#include "engine/model/ContentsObject.h"
#include "engine/model/ContentsTable.h"

// One line: six quoted fields (quotes doubled, CRs dropped, LFs kept) joined
// by separator. With ';' as the separator the base's first '.' becomes ','
// when a digit follows it, so spreadsheets of that locale read a number. A
// text field that a spreadsheet would run as a formula (beginning with '=',
// '+', '-', '@', a tab or a CR, and no number) gets a leading apostrophe.
std::string contentsCsvLine(const ContentsLine& entry, char separator);
std::string contentsCsvLine(const ContentsObject& entry, char separator);

// The file the contents CSV goes to.
// - With a document path (the written .ztv): by default the document's name
//   without its last extension + "-Contents.CSV" in the document's folder, so
//   "wave.1.ztv" and "wave.2.ztv" get a file each; a given relative name lands
//   in the document's folder.
// - Without one (the CSV and HTML exports): by default the table file's name
//   without its last extension + "-Contents.CSV" beside the table file, so
//   every file of a batch gets its own; a given relative name is taken
//   against the current folder.
// Absolute given names are used as they are.
std::string contentsCsvPath(const std::string& documentPath, const std::string& tablePath,
                            const std::string& name);

struct ContentsCsvResult {
    bool ok = false;
    std::string path;    // the file written, or the one that could not be
    std::string reason;  // why it could not be, as the system words it
};

// Writes every entry of contents, in order, with CR LF line ends and no
// header line (no entries: an empty file). The separator is the first
// character of the list separator. ok is false when the file could not be
// written completely.
ContentsCsvResult writeContentsCsv(const ContentsTable& contents, const std::string& documentPath,
                                   const std::string& tablePath, const std::string& name);
ContentsCsvResult writeContentsCsv(const ContentsLines& contents, const std::string& documentPath,
                                   const std::string& tablePath, const std::string& name);
