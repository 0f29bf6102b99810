#pragma once
// Names of exported files: the page's export title, or the output's base
// name with the page number, in the folder of the output, with the driver's
// extension, and never twice the same name.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "baselib/FileName.h"
#include "export/PackedNames.h"

class ArgcArgv;
class ExportDocument;
class ExportPageList;

struct ExportNameOptions {
    bool useStyles = false;     // [Options] ExportUseStyles: name files by export titles
    bool suppressPage = false;  // the ExportSuppressPage setting: no "-Page n" suffix

    // The profile's ExportUseStyles and the process-wide ExportSuppressPage.
    static ExportNameOptions current();
};

// Appends to names one full path per entry of pages, in list order:
//  - the base is fileName, or the document's path when fileName is null or
//    empty, made full;
//  - with useStyles, the page's export title made fit for a file name
//    (exportTitleFileName); otherwise, or when that is empty:
//    "<base name>-%04d" for the extension "CSV" (exactly; the reporting tool),
//    else "<base name>" with suppressPage, else "<base name>-Page %d";
//  - a name the list already holds (ASCII letters compared without regard to
//    case) gets "_1", "_2" ... , the first that is free;
//  - each name lies in the base's folder with the given extension. Document
//    text is turned into UTF-8 here, and every name is cut at a character
//    boundary so that it fits the file system's 255 bytes with its suffix and
//    extension.
void makeExportFileNames(ExportDocument& document, const char* fileName, const char* extension,
                         const ExportPageList& pages, ArgcArgv& names,
                         const ExportNameOptions& options = ExportNameOptions::current());

// The same names one page at a time, for a writer that gets its pages as
// they are built: next(document, p) is the name makeExportFileNames gives
// the page at 0-based position p when the pages come in that order.
class ExportFileNamer {
public:
    ExportFileNamer(ExportDocument& document, const char* fileName, const char* extension,
                    const ExportNameOptions& options = ExportNameOptions::current());
    std::string next(ExportDocument& document, int p);
    // The name next() gave the page at position p; "" when it gave none.
    std::string nameGiven(int p) const;

private:
    enum class Numbering { Csv, None, Page };

    std::string fitted(std::string_view stem, std::string_view tail) const;
    // The name a page gets when its title does not name it: its number
    // after the output's base name (the same for every page with None).
    std::string numbered(int p) const;
    bool used(const std::string& folded) const;
    std::string pathOf(const std::string& name) const;

    std::string m_ext;
    ExportNameOptions m_options;
    Numbering m_numbering = Numbering::Page;
    std::string m_folder;
    std::string m_baseName;
    std::size_t m_room = 0;
    // The names given. A page that got its numbered name is a bit, which a
    // name is checked against by the number it ends with: thousands of pages
    // are named with next to no memory. Every other name is kept whole.
    std::vector<bool> m_numbered;  // by position
    bool m_anyNumbered = false;
    PackedNameSet m_others;  // ASCII letters folded
    PackedNames m_otherNames;
    std::vector<std::pair<int, PackedNames::Handle>> m_otherAt;  // position, name
    bool m_otherAtSorted = true;                         // by position, as a load names its pages
    std::unordered_map<std::string, long> m_nextSuffix;  // folded name -> first k to try
};

// The output of an export: fileName, or the document's path when fileName is
// null or empty, made full.
FileName exportOutput(ExportDocument& document, const char* fileName);

// The file a page exported alone is written to: its generated name (a full
// path) in the output's folder, the output's extension taking the place of a
// missing one.
FileName lonePageTarget(const char* name, FileName& output);

// An export title (Windows-1252) as the proper part of a file name: leading
// white space dropped; control characters made blanks; '\' '|' '/' -> '_',
// '?' ':' '.' '*' -> blank, '<' -> '[', '>' -> ']', '"' -> '\''; runs of
// blanks made one; at most 120 characters. Still Windows-1252.
std::string exportTitleFileName(std::string_view title);

// The longest start of a UTF-8 text that ends on a character boundary and
// holds at most maxBytes bytes.
std::string cutUtf8(std::string_view text, std::size_t maxBytes);
