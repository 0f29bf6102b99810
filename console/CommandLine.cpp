/*
 * Turns the converter's arguments into ConsoleOptions in one pass. scanCommandLine makes each
 * argument that is not a switch into a full path, or into a notice when its extension is refused.
 * It reads each switch by the letter after '-' and takes the text after that letter as its value.
 * A conflict between -h and -c or -s ends the scan at once with its message. checkCommandLine then
 * applies the rules about the whole line, and usageText gives the text the caller prints after an
 * error.
 */
#include "console/CommandLine.h"

#include <strings.h>

#include "baselib/FileName.h"

namespace {

std::string formatted(const std::string& programName, const char* tail) {
    return programName + tail;
}

// Documents and pictures given by mistake are skipped, not converted.
bool isRefusedExtension(const char* extension) {
    // A name with no extension is never refused, and the comparison ignores case, so "a.bmp" and
    // "a.BMP" are both skipped.
    if (!extension) return false;
    for (const char* refused : {"ZTV", "BMP", "WMF", "EMF"})
        if (strcasecmp(extension, refused) == 0) return true;
    return false;
}

}  // namespace

std::string fullPath(const std::string& name, const std::string& folder) {
    FileName file;
    // An empty currentFolder is handed over as null rather than as an empty folder name.
    file.make(name.c_str(), folder.empty() ? nullptr : folder.c_str(), nullptr);
    file.makeFull();
    return file.path;
}

ScanResult scanCommandLine(const std::vector<std::string>& args, const std::string& programName,
                           const std::string& currentFolder, ConsoleOptions& options,
                           std::vector<std::string>& notices) {
    auto fail = [&](const std::string& text) { return ScanResult{false, text}; };
    const std::string cantUseC = formatted(programName, ": can't use -c with -h\n");
    const std::string cantUseS = formatted(programName, ": can't use -s with -h\n");

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument counts as a file name, not a switch, so it is made a full path like
        // any other.
        if (arg.empty() || arg[0] != '-') {
            std::string path = fullPath(arg, currentFolder);
            FileName file(path.c_str());
            // A refused file never reaches tableFiles, so the scan goes on and can still end with
            // no table files for checkCommandLine to report.
            if (isRefusedExtension(file.extension())) {
                notices.push_back(programName + ": '" + file.fileName() +
                                  "' is not a table file.\n");
                continue;
            }
            options.tableFiles.push_back(std::move(path));
            continue;
        }

        // A lone '-' gives the letter '\0' and falls to the default case. rest is everything after
        // the letter, so "-dfoo" sets the template "foo" and a bare "-d" sets templateName to
        // empty.
        const char letter = arg.size() > 1 ? arg[1] : '\0';
        const std::string rest = arg.size() > 2 ? arg.substr(2) : std::string();
        switch (letter) {
            case 'd':
                options.templateName = rest;
                break;
            case 'o':
                options.outputName = rest;
                break;
            case 'i':
                // The flag is set even with no name; the empty contentsName then stands for the
                // default name.
                options.contentsFlag = 1;
                options.contentsName = rest;
                break;
            case 'h': {
                // -h is refused when -c or -s came before it, and the 'c' and 's' cases refuse
                // them after -h, so the pair is caught in either order.
                if (options.csvFlag) return fail(cantUseC);
                if (options.smartCsvFlag) return fail(cantUseS);
                // -h1 chooses the single file whenever a '1' follows the h,
                // so "-h1dir" is the file "dir" while "-h 1dir" is a folder.
                const bool single = !rest.empty() && rest[0] == '1';
                std::string value = single ? rest.substr(1) : rest;
                // When nothing follows the h (or the h1), the next argument becomes the target and
                // the loop skips it. "-h out" gives mode 1 with target "out", and a trailing "-h"
                // leaves the target empty.
                if (value.empty() && i + 1 < args.size()) value = args[++i];
                options.htmlMode = single ? 2 : 1;
                options.htmlTarget = value;
                break;
            }
            case 'c':
                if (options.htmlMode != 0) return fail(cantUseC);
                options.csvFlag = 1;
                break;
            case 's':
                if (options.htmlMode != 0) return fail(cantUseS);
                options.smartCsvFlag = 1;
                break;
            case 'j':
                options.joinLeft = 1;
                break;
            case 't':
                options.totalsOnly = 1;
                break;
            case 'g':
                options.suppressPercentSign = 1;
                break;
            case 'a':
                options.suppressPercentages = 1;
                break;
            case 'n':
                options.nonNumericAsZero = 1;
                break;
            case 'p':
                options.percentsOnly = 1;
                break;
            default: {
                // A lone '-' has no letter to show; the quotes stay empty
                // rather than carrying a NUL byte.
                std::string shown = letter ? std::string(1, letter) : std::string();
                return fail(programName + ": unknown switch '" + shown + "'\n");
            }
        }
    }
    // Every failure returned early, so reaching here means the default ScanResult: ok, with no
    // error.
    return {};
}

ScanResult checkCommandLine(const ConsoleOptions& options, const std::string& programName) {
    // This check runs before the empty check, so two files with -o report the -o rule, while -o
    // with no file reports that no table files were given.
    if (!options.outputName.empty() && options.tableFiles.size() > 1)
        return {false, programName + ": there can only be one table file when -o is used\n"};
    if (options.tableFiles.empty()) return {false, programName + ": no table files specified\n"};
    return {};
}

std::string usageText(const std::string& programName) {
    const std::string& p = programName;
    return "\nUsage:\n\t" + p + " [-dDFNfile] files... [csv_options] [-i[contentscsvfile]]\n\t" +
           p + " [-dDFNfile] file -oOutputfile [csv_options] [-icontentscsvfile]\n\t" + p +
           " [-dDFNfile] file -h HTMLPath [-icontentscsvfile]\n\t" + p +
           " [-dDFNfile] file -h1 HTMLFile [-icontentscsvfile]\n"
           "\nwhere csv_options are:\n"
           "\t-c write standard CSV file\n"
           "\t-s write smart CSV file\n"
           "\t-j join left headings\n"
           "\t-t total columns only\n"
           "\t-g suppress % signs\n"
           "\t-a suppress percentages (absolutes only)\n"
           "\t-n export non-numeric as zero\n"
           "\t-p export percent rows only\n";
}
