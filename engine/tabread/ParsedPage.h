#pragma once
// One page of a TAB file as the parser sorted it: title lines, the column
// heading block, body rows as chains of items, note lines, and the column
// structure found under the headings. The layout engine reads it and turns it
// into a page element; nothing of it is stored in a document.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/Arena.h"

// A list of (text, value word) pairs, the shape in which the parser hands
// lines over. Texts are raw Windows-1252 bytes.
class LineList {
public:
    int argc() const { return static_cast<int>(entries_.size()); }
    // Text of pair i ("" when out of range).
    const char* argv(int i) const;
    const std::string& text(int i) const { return entries_.at(i).text; }
    std::string& text(int i) { return entries_.at(i).text; }
    uint32_t value(int i) const { return entries_.at(i).value; }
    void setValue(int i, uint32_t v) { entries_.at(i).value = v; }
    void set(std::string text, int i) { entries_.at(i).text = std::move(text); }
    void add(std::string text, uint32_t value) { entries_.push_back({std::move(text), value}); }
    void insert(std::string text, int i, uint32_t value);
    void remove(int i);
    // Keeps the first n pairs.
    void truncate(int n);
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::string text;
        uint32_t value;
    };
    std::vector<Entry> entries_;
};

// Item flag bits.
inline constexpr uint32_t IF_RightBoundary = 0x1;
inline constexpr uint32_t IF_LeftBoundary = 0x2;
inline constexpr uint32_t IF_FirstText =
    0x4;  // heading: first text of its level; with 0x800: subtotal row
inline constexpr uint32_t IF_LineTag = 0x8;
inline constexpr uint32_t IF_UnderlineTag = 0x10;
inline constexpr uint32_t IF_FrameTag = 0x20;
inline constexpr uint32_t IF_NoBoundary = 0x40;
inline constexpr uint32_t IF_BoxStub = 0x80;
inline constexpr uint32_t IF_TopLevel = 0x100;
inline constexpr uint32_t IF_BoxEvery = 0x200;
inline constexpr uint32_t IF_BoxFigures = 0x400;
inline constexpr uint32_t IF_AfterRule = 0x800;
inline constexpr uint32_t IF_LastText = 0x1000;
// Set by the layout: a stub text that runs over the empty cells of its row.
inline constexpr uint32_t IF_LongLeft = 0x2000;

// One cell of a heading or body row.
struct ItemHeader {
    ItemHeader* next = nullptr;  // next item of the row, left to right
    int col = 0;                 // first column covered (0 = stub)
    int row = 0;                 // heading row number, or the page's pagelines
    const char* text = "";       // in the parser string pool
    int style = 0;               // default style id 0..63
    int kind = 0;                // 0 stub text, 1 heading text or lone '%', 2 significance,
                                 // 3 figure or empty body cell, 4 empty, no right boundary
    uint32_t flags = 0;
    uint32_t lineword = 0;  // value word of the source line
    int bold = 0;
    int italic = 0;
    int stubspan = 0;  // stub label spans the row
    int indent = 0;    // stub: indentation | 0x2000 level | 0x4000 continues | 0x8000 continued;
                       // figure: characters after the figure
    std::vector<int> marks;  // stub alignment marks taken over from the page
    int nmarks() const { return static_cast<int>(marks.size()); }

    // Every page makes thousands of items: while a page is parsed they come
    // from its arena (ParsedPageScope), and go with the page.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};

// One row of items.
struct ItemHeadHeader {
    ItemHeadHeader* next = nullptr;
    ItemHeader* items = nullptr;
    int line = 0;  // index in lines of the row's source line (0 for heading rows)

    // From the arena of the page being parsed, as items are.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};

// Boundary codes of a heading level.
inline constexpr int BC_None = 0;
inline constexpr int BC_End = 1;  // a rule segment ends here, or a one-character segment stands
inline constexpr int BC_Inherited = 2;  // taken over from the level above
inline constexpr int BC_Begin = 9;      // a rule segment begins here
inline constexpr int BC_UsedLeft = 16;
inline constexpr int BC_UsedRight = 32;

struct HeadRow {
    std::vector<int> colmarks;         // ncols + 1 boundary codes
    LineList texts;                    // the level's heading texts
    ItemHeadHeader* groups = nullptr;  // one row group per text that gave items
};

// Why parseTabPage gave no page.
enum class ParseStop {
    None,                 // a page was parsed
    EndOfFile,            // no further page
    TooManyLines,         // more than 2000 lines on one page
    TooManySpecialLines,  // more than 200 special lines on one page
    NoHeadingBlock,       // the page has no column heading block
};
// A sentence for the user, e.g. "the page has no column headings".
const char* parseStopText(ParseStop why);
// What the loader tells the user when a page ends the reading early, e.g.
// "Page 3 could not be read (the page has no column headings); the pages after
// it are not shown." Empty for None and EndOfFile, which are no fault.
std::string parseStopMessage(int pageNumber, ParseStop why);

class ParsedPage {
public:
    ParsedPage();
    ~ParsedPage();
    ParsedPage(const ParsedPage&) = delete;
    ParsedPage& operator=(const ParsedPage&) = delete;

    LineList titlelines;  // value word: style word
    LineList headlines;   // value word as in lines
    LineList lines;       // 0x100 overprinted underline, 1 underlined by a removed rule
    LineList notelines;   // value word: style word, 0x800 after a rule
    int nlines = 0;
    std::vector<HeadRow> headrows;
    ItemHeadHeader* groups = nullptr;  // body rows, in line order
    int stubmarked = 0;
    int stubfixed = 0;
    std::vector<int> colstart;  // ncols + 1 entries once columns are known
    std::vector<int> colsaved;
    std::vector<int> colfont;
    std::vector<int> colframe;
    int ncols = 0;
    int stubguess = 0;
    int collast = 0;
    int headfirst = 0;
    int headlast = 0;
    int stubwidth = 0;
    int maxlen = 0;
    int nheadrows = 0;
    int pagelines = 0;
    int ngroups = 0;
    int totalcol = 0;
    int baserow = -1;
    int wtbaserow = -1;
    int unwbaserow = -1;
    int orientation = 0;
    std::vector<int> marks;  // pending stub alignment marks
    int nmarks() const { return static_cast<int>(marks.size()); }

    // No table was found: every line of the page is kept as a title line.
    bool noTable = false;

    // Why the parser refused this page (None when it parsed it).
    ParseStop stop = ParseStop::None;

    // Text form of the whole page, one fact a line, for tests and diagnosis.
    std::string dump() const;

    // Keeps the texts parsed into the page in the page's own arena: they then
    // live as long as the page, not until deleteParserStrings, so the page
    // can be kept, and parsed on another thread than the one that lays it out.
    void ownStrings() { ownStrings_ = true; }
    // Where the page's texts go: its arena, or null for the thread's pool.
    Arena* strings() { return ownStrings_ ? &arena_ : nullptr; }
    // Where the items and groups parsed into the page are made.
    Arena& arena() { return arena_; }
    // Clears the marks a layout leaves on the items (IF_LongLeft), so the
    // page is laid out again as it came from the parser.
    void clearLayoutMarks();
    // About how many bytes the page holds (its arena: items and kept texts;
    // its lines). Items made on the heap, outside a parse, are not counted.
    std::size_t heldBytes() const;

private:
    // Destroyed after the item chains, which the destructor deletes.
    Arena arena_;
    bool ownStrings_ = false;
};

// Deletes an item chain from its head.
void deleteItems(ItemHeader* head);
// Deletes a group chain with all its items.
void deleteGroups(ItemHeadHeader* head);

// The parser's string pool: item texts live here until the loader has laid
// the page out and calls deleteParserStrings. Each thread has a pool of its
// own; while a page that owns its strings is parsed, its pool is used instead
// (ParserStringsScope).
const char* saveParserString(std::string_view text);
void deleteParserStrings();

// While page is parsed on this thread: the items and groups made on the
// thread come from the page's arena, and the texts saved go to the page when
// it owns them. Items made outside any scope come from the heap; either kind
// may be deleted on any thread.
class ParsedPageScope {
public:
    explicit ParsedPageScope(ParsedPage& page);
    ~ParsedPageScope();
    ParsedPageScope(const ParsedPageScope&) = delete;
    ParsedPageScope& operator=(const ParsedPageScope&) = delete;

private:
    Arena* previousItems_;
    Arena* previousStrings_;
};
