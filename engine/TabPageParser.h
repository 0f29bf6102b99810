#pragma once
// Reading one page of a TAB file into a ParsedPage, and the small text rules
// of TAB markup that the other parser parts share.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/DocumentProperties.h"
#include "engine/ParsedPage.h"

class FileBuff;

// Where the parser's lines come from: one line a call, with its line end
// (LF, CR LF) still attached, at most 4095 bytes; a longer line arrives in
// 4095-byte pieces. False at end of file.
using TabLineSource = std::function<bool(std::string& line)>;

// What the parser needs to know of the load it runs in.
struct TabParseContext {
    int pagesSoFar = 0;       // pages the loader has counted in this pass
    int noAutoFirstSpan = 0;  // [Preferences] NoAutoFirstSpan
};

// Reads one page into page. 0: a page was parsed (lay it out); 1: no further
// page, and page.stop tells why.
int parseTabPage(const TabLineSource& source, ParsedPage& page, const DocumentProperties& doc,
                 const TabParseContext& context = {});

// The same over a TAB file opened by openTabFile.
int parseTabPage(FileBuff& file, ParsedPage& page, const DocumentProperties& doc,
                 const TabParseContext& context = {});

// Font tag <f>, <ib>, <cl> ... at the head of s: 1 and its bits, else 0.
int fontTag(std::string_view s, int* bits = nullptr);
// Turns quote pairs into typographic quotes, in place.
void smartQuotes(std::string& s);
// A line of blanks, dashes, underscores, bars and pluses that draws a rule.
int isRuleLine(std::string_view s);
// A line that reads as a table title (filter, table number, row-by-column ...);
// applies smartQuotes to the line when it does.
int isTitleLine(std::string& line, int indent, const DocumentProperties& doc);
// The line has a figure at or right of the stub.
int hasFigures(const ParsedPage& page, std::string_view line, int offset);
// What hasFigures decides at the place i of line (two blanks and the
// character after them): 1 or 0, or -1 when the scan would go on past it.
int figureAtPlace(const ParsedPage& page, std::string_view line, size_t i, int offset);

// The 256-byte character map applied to every TAB line, the .trn table used
// instead of the OEM conversion when a mapping is chosen, and that choice.
struct TabCharTables {
    unsigned char characterMap[256];
    unsigned char trnTable[256];
    bool mappingChosen = false;  // [General] Mapping is not "<default>"
};
TabCharTables& tabCharTables();
void resetCharMap();
void mapChars(std::string& s);
