#pragma once
// The lines above and below the table: title and footer cells, dates at the
// right margin, lines split into left, centred and right parts, continuation
// lines and level indents.

#include <cstdint>
#include <string_view>

#include "platform/DeviceContext.h"

class DocumentProperties;
class FreeList;
class StringHeader;
class ZunaCell;
class ZunaTable;

// Bits of the value word of a title or footer line as the layout reads them.
inline constexpr std::uint32_t LW_StyleMask = 0x3F;
inline constexpr std::uint32_t LW_KeptBits = 0xC0;  // carried into the words of split parts
inline constexpr std::uint32_t LW_Underline = 0x100;
inline constexpr std::uint32_t LW_Position = 0x600;
inline constexpr std::uint32_t LW_Left = 0x000;
inline constexpr std::uint32_t LW_Centred = 0x200;
inline constexpr std::uint32_t LW_Right = 0x400;
inline constexpr std::uint32_t LW_Split = 0x600;
inline constexpr std::uint32_t LW_AfterRule = 0x800;
inline constexpr std::uint32_t LW_Continued = 0x1000;  // the next line continues this one
inline constexpr std::uint32_t LW_Continues = 0x2000;  // this line continues the one before
inline constexpr std::uint32_t LW_MainTitle = 0x4000;

// Set when a page's grid is built; cleared by a centred line and by a split
// line with a middle part, above the table or below it. A page without a table keeps what the page
// before left, so that its first centred split part is still a main title.
int& mainTitlePending();
// Forgets the continuation texts and sets mainTitlePending back to 0 (for a
// fresh load and for tests).
void resetLayoutTextState();

// A title cell at top y, or a footer cell whose top is printRect.bottom - b:
// styled by the word's style id (a right-hand line by the classification of
// its text), measured at `scale`, placed by the word's position. Null for an
// empty text; *outHeight receives the measured height. A footer after a rule
// gets flag 0x4.
ZunaCell* makeTopText(ZunaTable& table, double scale, int y, const platform::Rect& printRect,
                      FreeList& cellPool, StringHeader& strings, int* outHeight,
                      std::string_view text, std::uint32_t word, const DocumentProperties& doc);
ZunaCell* makeBottomText(ZunaTable& table, double scale, int b, const platform::Rect& printRect,
                         FreeList& cellPool, StringHeader& strings, int* outHeight,
                         std::string_view text, std::uint32_t word, int ruleBefore,
                         const DocumentProperties& doc);
