#pragma once
// Which fields of a record table a list view shows as columns, in which order,
// under which heading and how wide, kept in an object-heading file: one line
// per column, "field name,heading,width,value", CR LF line ends. CONTENTS.HDG
// is the one of the table of contents.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "baselib/PtrList.h"

class FieldTable;
class FileBuff;

// A column is never narrower than a drag can make it, and never wider than
// a screen could show many times over: a heading file's width outside these
// is brought to the nearer one, so sums and scaled widths stay in range.
inline constexpr int kMinColumnWidth = 5;
inline constexpr int kMaxColumnWidth = 32767;

class CColumnInfo {
public:
    CColumnInfo(std::string headingText, int widthPixels, int field)
        : heading(std::move(headingText)), width(widthPixels), fieldIndex(field) {}
    virtual ~CColumnInfo() = default;

    std::string heading;
    int width;       // pixels
    int fieldIndex;  // index of the field in the field table
    int value = 0;   // the fourth number of the line, kept and written back
};

class CColumnDoc {
public:
    virtual ~CColumnDoc() = default;

    // Reads the columns of `name` for `fields`: 0. When the file is missing or
    // cannot be read, one column per field is made (heading = field name,
    // width 50) and written at once: 1. The file is written again to
    // `saveName` when given, else to `name` (a file read from the program
    // folder is written to the user folder). The file is read whole with the
    // limit of a settings file; one that is not read (too large, no regular
    // file, or not the user's own) is said once a run and never written.
    int load(const std::string& name, FieldTable* fields, const std::string& saveName = {});
    // Replaces the columns by the lines of an open file, or of a file's
    // text; unknown and hidden fields are left out. 0.
    int readSummary(FileBuff& file, FieldTable* fields);
    int readSummaryText(std::string_view text, FieldTable* fields);
    // Writes the columns to `fileName`; false when there is no name or the
    // file could not be written completely.
    bool saveSummary() const;
    // Every write of a heading file goes through here: the text put whole
    // into the file at `name`, unless the file was refused in this run (at
    // a read, or now, by the look a write takes first; said once a run).
    // False when nothing was written.
    static bool writeHeadingFile(const std::string& name, std::string_view text);
    // Writes the columns (all, or all but the last) to an open file. Names and
    // headings holding a comma or a quote are quoted, so they read back whole.
    void writeSummary(FileBuff& file, bool leaveOutLast) const;
    std::string summaryText(bool leaveOutLast) const;

    void clearColumns() { columns.clear(); }

    FieldTable* fieldList = nullptr;  // not owned
    std::string fileName;             // where the columns are written
    PtrDelList<CColumnInfo> columns;  // in display order

private:
    // The longest line read; a longer one is read as several.
    static constexpr std::size_t kMaxLine = 1023;
    // The file at `name` was refused in this run, or is refused now.
    static bool refusedInRun(const std::string& name);
    void addSummaryLine(const std::string& line, FieldTable* fields);
};
