#pragma once
// Deciding what a piece of TAB text is: the style word of a title or note
// line, and the style and kind of a body cell (a figure or a row label).

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/DocumentProperties.h"
#include "engine/tabread/ParsedPage.h"

// Style word bits of title and note lines (the style id is the low six bits).
inline constexpr uint32_t SW_StyleMask = 0x3F;
inline constexpr uint32_t SW_Underlined = 0x100;
inline constexpr uint32_t SW_Centred = 0x200;
inline constexpr uint32_t SW_Right = 0x400;
inline constexpr uint32_t SW_Split = 0x600;
inline constexpr uint32_t SW_AfterRule = 0x800;
inline constexpr uint32_t SW_Continued = 0x1000;  // parser: the next line continues this one
inline constexpr uint32_t SW_Continues = 0x2000;  // parser: this line continues the one before
inline constexpr uint32_t SW_Marker1 = 0x4000;    // MainTitle/SubTitle chosen by the 0x01 marker
inline constexpr uint32_t SW_IndentShift = 12;

// Style of a title that may be a page number, a table title or a type title;
// may turn the blank after a type word into a TAB.
int classifyTabLine(std::string& text, const DocumentProperties& doc, int defaultStyle);

// Style word of a title line; rewrites text. firstLeft and firstMain start at
// 1 on each page.
void splitTabLine(ParsedPage& page, std::string& text, uint32_t& word, int& firstLeft,
                  int& firstMain, const DocumentProperties& doc);
// The same for note lines.
void cleanTabLine(ParsedPage& page, std::string& text, uint32_t& word, int& firstLeft,
                  int& firstMain, const DocumentProperties& doc);

// Style, kind, indent and text of a figure cell. rowState bit 2 remembers that
// a figure with a digit has been seen since the body began.
void classifyFigure(ItemHeader& item, std::string_view figure, std::string_view suffix,
                    bool totalColumn, int underlined, bool baseRow, uint16_t& rowState);

// What one row label passes on to the next: the label above when it stood
// at indentation 0, and whether a 0x05 user-heading run is open.
struct StubState {
    ItemHeader* above = nullptr;
    std::string aboveText;
    bool userRun = false;
};

// Style, kind, indent, text and stubspan of a stub (row label) item.
// baseType: 0 none, 1 base text, 2 base, 3 weighted base, 4 unweighted base.
void classifyStub(ItemHeader& item, std::string text, int baseType, int underlined, int spans,
                  StubState& state);
