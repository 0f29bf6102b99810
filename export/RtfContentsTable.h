#pragma once
// The table of contents as RTF table rows, for the front of an RTF export and
// for the contents pane's own RTF export. The writer takes everything it
// shows as plain inputs (columns, rows with their texts and line counts, the
// page-number settings), so that it needs no window: the document side fills
// them in with rtfContentsOf.

#include <string>
#include <string_view>
#include <vector>

class CTabvane32Doc;
class RTFGen;

struct RtfContentsColumn {
    std::string heading;
    int width = 0;   // pixels of the pane; 15 twips each
    int format = 0;  // the pane's text format word: non-zero right-aligns the column
};

struct RtfContentsRow {
    // The shown text of each column (Windows-1252), without the leading blank
    // the writer puts in front of it.
    std::vector<std::string> cells;
    bool annotated = false;    // first tag: a page with an annotation
    bool significant = false;  // second tag: a page with a significance mark
    int lines = 1;             // text lines the row takes in the pane
};

struct RtfContentsTable {
    std::vector<RtfContentsColumn> columns;
    std::vector<RtfContentsRow> rows;
    int fontSize = 90;  // the contents font, tenths of a point
    // The heading paragraph of each contents page: the document's path (UTF-8,
    // as the file system gives it), a tab and "Page n".
    bool pageNumbers = false;
    bool roman = false;
    bool romanLower = false;
    std::string documentPath;
    std::string mainTitle;  // what %M and %S stand for in the page text
    std::string subTitle;
};

// Contents pages hold this many pane lines; a row takes its lines plus one.
inline constexpr int kContentsLinesPerPage = 50;

// Appends the contents to an open generator: per contents page an optional
// heading paragraph, then "{", a bold heading row and one row per entry, all
// placed at 720, 1440 twips with thin borders; pages are separated by "}" and
// a page break; a final "}". Fonts 200 (contents font) and 201 (WingDings)
// must be in the font table.
void writeRtfTable(RTFGen& rtf, const RtfContentsTable& table);

// Upper-case Roman numerals of n (I, II, III, IV ...), lower case with
// lower; n of 4000 or more is written with as many M as it takes. A number
// below 1 gives its decimal text.
std::string romanNumerals(int n, bool lower = false);

// Every "%M" replaced by mainTitle and every "%S" by subTitle; any other
// character, a '%' before another letter included, is kept.
std::string expandTitles(std::string_view text, std::string_view mainTitle,
                         std::string_view subTitle);

// A file-system name (UTF-8) as RTF text in the document's code page:
// characters Windows-1252 has become their bytes, escaped; any other becomes
// \uN followed by '?' for readers that don't know it.
std::string rtfFileNameText(std::string_view utf8);

// What the document's contents pane shows: its columns, one row per contents
// entry in contents order (the Attachments entry shows "Attachments" under
// "Title" and nothing under "Page"), the contents font and the page-number
// settings, the document's path, and the texts of its first MainTitle and
// SubTitle cells.
RtfContentsTable rtfContentsOf(CTabvane32Doc& doc);
