#pragma once
// ZTC's command line: what the switches and file arguments ask for, and the
// scan that fills it. Switches begin with '-' only: on Linux '/' begins an
// absolute path.

#include <string>
#include <vector>

struct ConsoleOptions {
    std::vector<std::string> tableFiles;  // full paths, in command-line order
    std::string templateName;             // -dNAME; empty = none
    std::string outputName;               // -oNAME; empty = none
    std::string contentsName;             // -iNAME; empty = the default name
    int contentsFlag = 0;                 // -i
    int csvFlag = 0;                      // -c
    int smartCsvFlag = 0;                 // -s
    int htmlMode = 0;                     // 0 none, 1 -h (a file per page), 2 -h1 (one file)
    std::string htmlTarget;               // folder (mode 1) or file (mode 2)
    // The six CSV option switches; ZTC only ever turns them on.
    int joinLeft = 0;             // -j
    int totalsOnly = 0;           // -t
    int suppressPercentSign = 0;  // -g
    int suppressPercentages = 0;  // -a
    int nonNumericAsZero = 0;     // -n
    int percentsOnly = 0;         // -p
};

// What the scan found: ok, or the message that stops the program (the caller
// prints it, then the usage text, and ends with 1).
struct ScanResult {
    bool ok = true;
    std::string error;
};

// Scans args (the arguments after the program path). Notices about skipped
// file arguments ("'x.ztv' is not a table file.") go to `notices`, in order,
// each a whole line. Relative file names are made full against currentFolder.
ScanResult scanCommandLine(const std::vector<std::string>& args, const std::string& programName,
                           const std::string& currentFolder, ConsoleOptions& options,
                           std::vector<std::string>& notices);

// The checks after the scan: one table file with -o, at least one table file.
ScanResult checkCommandLine(const ConsoleOptions& options, const std::string& programName);

// The usage text with the program name in its four places.
std::string usageText(const std::string& programName);

// A name made a full path: joined to folder when relative, "." and ".."
// resolved (lexically; the file need not exist).
std::string fullPath(const std::string& name, const std::string& folder);
