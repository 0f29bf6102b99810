#pragma once
// Reading one page of a TAB file into a ParsedPage, and the character map
// applied to its lines.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/model/DocumentProperties.h"
#include "engine/tabread/ParsedPage.h"
#include "engine/tabread/TabMarkup.h"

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
