#pragma once
// The lines above and below the table: title and footer cells, dates at the
// right margin, lines split into left, centred and right parts, continuation
// lines and level indents.

#include <cstdint>
#include <string>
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

// What the title and footer lines carry from page to page: whether the next
// split title is a main title, and the texts continued lines continue.
// A load lays its pages out in page order against one such state; a page
// laid out apart from the others is handed the state the pages before it
// left, and tells which parts it read before it wrote them (it must be laid
// out again when those turn out different) and which it wrote.
struct LayoutTextState {
    // Set when a page's grid is built; cleared by a centred line and by a
    // split line with a middle part, above the table or below it. A page
    // without a table keeps what the page before left, so that its first
    // centred split part is still a main title.
    int mainTitlePending = 0;
    std::string titleBuffer;
    std::string footerBuffer;

    enum Part : unsigned { Pending = 1, TitleBuffer = 2, FooterBuffer = 4 };
    unsigned readBeforeWritten = 0;  // parts whose incoming value the page used
    unsigned written = 0;            // parts the page set

    void startPage() { readBeforeWritten = written = 0; }
    int readPending() {
        note(Pending);
        return mainTitlePending;
    }
    void setPending(int v) {
        mainTitlePending = v;
        written |= Pending;
    }
    void note(Part p) {
        if (!(written & p)) readBeforeWritten |= p;
    }
    // The parts of `part` are equal in both.
    bool sameParts(const LayoutTextState& o, unsigned parts) const;
    // Takes over the parts `from` wrote.
    void takeWritten(const LayoutTextState& from);
};

// The state of the loads that are laid out in one line (and of tests).
LayoutTextState& layoutTextState();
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
