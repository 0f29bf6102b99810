/*
 * Holds a parsed TAB page and the memory rules of its pieces: the line lists, the allocation of
 * items and groups, the per-thread text pool, release on destruction, a byte estimate and a text
 * dump. While a ParsedPageScope lives, new items and groups on that thread come from the page's
 * arena, and saved texts go to its string arena or the thread's pool. Each item or group carries a
 * tag saying where its memory came from, so one delete works for both. The page's destructor then
 * runs only the destructors that free something.
 */
#include "engine/tabread/ParsedPage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/model/ZunaTable.h"
#include "engine/tabread/ParserStyleIds.h"

// An out-of-range index gives an empty string instead of failing; the pointer is good only until
// the list is changed.
const char* LineList::argv(int i) const {
    if (i < 0 || i >= argc()) return "";
    return entries_[i].text.c_str();
}

// The index is clamped to [0, argc]: -3 inserts at the front and argc()+5 appends.
void LineList::insert(std::string text, int i, uint32_t value) {
    if (i < 0) i = 0;
    if (i > argc()) i = argc();
    entries_.insert(entries_.begin() + i, Entry{std::move(text), value});
}

// An out-of-range index is ignored.
void LineList::remove(int i) {
    if (i >= 0 && i < argc()) entries_.erase(entries_.begin() + i);
}

// Only shrinks: n above argc leaves the list as it is, and a negative n empties it.
void LineList::truncate(int n) {
    if (n < 0) n = 0;
    if (n < argc()) entries_.resize(n);
}

// An id outside the table gives "?", so the dump can print any low six bits of a style word.
const char* tabstyle::name(int id) {
    return id >= 0 && id < Count ? defaultStyleNames[id] : "?";
}

// None and EndOfFile are not refusals and give no text; the counts in the texts are the same as
// kMaxPageLines and kMaxPageSpecialLines.
const char* parseStopText(ParseStop why) {
    switch (why) {
        case ParseStop::None:
            return "";
        case ParseStop::EndOfFile:
            return "the file ends";
        case ParseStop::TooManyLines:
            return "the page has more than 2000 lines";
        case ParseStop::TooManySpecialLines:
            return "the page has more than 200 special lines";
        case ParseStop::NoHeadingBlock:
            return "the page has no column headings";
    }
    return "";
}

// Only refusals give a message: page 7 with TooManyLines gives "Page 7 could not be read (the page
// has more than 2000 lines); the pages after it are not shown."
std::string parseStopMessage(int pageNumber, ParseStop why) {
    if (why == ParseStop::None || why == ParseStop::EndOfFile) return std::string();
    return "Page " + std::to_string(pageNumber) + " could not be read (" + parseStopText(why) +
           "); the pages after it are not shown.";
}

ParsedPage::ParsedPage() = default;

namespace {
// The arena of the page being parsed on this thread, for items and groups,
// and the one its texts go to (null: the thread's pool).
thread_local Arena* t_items = nullptr;
thread_local Arena* t_strings = nullptr;

// A piece made for an item or group carries, in front of it, whether it came
// from an arena: deleting such an item leaves its memory to the arena. The
// tag is one pointer wide, which keeps the piece aligned for both types.
constexpr std::size_t kTagBytes = sizeof(void*);
static_assert(alignof(ItemHeader) <= kTagBytes && alignof(ItemHeadHeader) <= kTagBytes);

// Takes size plus one tag, aligned to the tag width, and writes 1 (arena) or 0 (heap) in front of
// what it returns. On a 64-bit build a 48-byte item takes 56 bytes.
void* pieceNew(std::size_t size) {
    std::byte* base;
    uintptr_t fromArena = 0;
    if (t_items) {
        base = static_cast<std::byte*>(t_items->allocate(size + kTagBytes, kTagBytes));
        fromArena = 1;
    } else {
        base = static_cast<std::byte*>(::operator new(size + kTagBytes));
    }
    std::memcpy(base, &fromArena, sizeof fromArena);
    return base + kTagBytes;
}

// Valid only for pointers returned by pieceNew, since it reads the tag just before p.
bool fromArena(const void* p) {
    uintptr_t tag;
    std::memcpy(&tag, static_cast<const std::byte*>(p) - kTagBytes, sizeof tag);
    return tag != 0;
}

// size must be the one new was given, so that retire gets back the same total the arena handed
// out.
void pieceDelete(void* p, std::size_t size) noexcept {
    if (!p) return;
    std::byte* base = static_cast<std::byte*>(p) - kTagBytes;
    uintptr_t fromArena;
    std::memcpy(&fromArena, base, sizeof fromArena);
    if (fromArena)
        Arena::retire(base, size + kTagBytes);
    else
        // Unsized: clang offers the sized form only with -fsized-deallocation.
        ::operator delete(base);
}
}  // namespace

// Every new and delete of an item or group goes through the tagged pieces, so deleteItems and
// deleteGroups need not know which arena, if any, made a piece.
void* ItemHeader::operator new(std::size_t size) {
    return pieceNew(size);
}
void ItemHeader::operator delete(void* p, std::size_t size) noexcept {
    pieceDelete(p, size);
}
void* ItemHeadHeader::operator new(std::size_t size) {
    return pieceNew(size);
}
void ItemHeadHeader::operator delete(void* p, std::size_t size) noexcept {
    pieceDelete(p, size);
}

// Chains can be thousands long: walk them instead of recursing.
void deleteItems(ItemHeader* head) {
    while (head) {
        ItemHeader* next = head->next;
        delete head;
        head = next;
    }
}

// Reads next before deleting each group, and deletes the group's item chain first, because only
// the group holds its head.
void deleteGroups(ItemHeadHeader* head) {
    while (head) {
        ItemHeadHeader* next = head->next;
        deleteItems(head->items);
        delete head;
        head = next;
    }
}

// ---------------------------------------------------------------------------
// Parser string pool: each thread saves texts into an arena of its own, until
// deleteParserStrings, unless the page being parsed keeps its texts.

namespace {
thread_local std::unique_ptr<Arena> g_pool;
}  // namespace

// Copies into the page's string arena when a scope has set one, else into this thread's pool, made
// on first use; the text lives as long as that arena.
const char* saveParserString(std::string_view text) {
    if (t_strings) return t_strings->copyString(text);
    if (!g_pool) g_pool = std::make_unique<Arena>();
    return g_pool->copyString(text);
}

// Frees all of this thread's pool texts at once; pointers saveParserString gave from the pool must
// not be used after this.
void deleteParserStrings() {
    g_pool.reset();
}

// Keeps the thread's previous pointers so scopes can nest; a page whose strings() is null sends
// its texts to the thread pool.
ParsedPageScope::ParsedPageScope(ParsedPage& page)
    : previousItems_(t_items), previousStrings_(t_strings) {
    t_items = &page.arena();
    t_strings = page.strings();
}

// Puts back what the scope replaced, so nested scopes must end in reverse order.
ParsedPageScope::~ParsedPageScope() {
    t_items = previousItems_;
    t_strings = previousStrings_;
}

namespace {
// The page's own chains: what came from its arena goes with the arena, and
// only an item holding marks needs its destructor run.
void releaseGroups(ItemHeadHeader* head) {
    // Reads next before any delete, because a deleted piece may be retired at once; arena items
    // without marks storage are skipped, as there is nothing of theirs to free.
    while (head) {
        ItemHeadHeader* next = head->next;
        for (ItemHeader* it = head->items; it;) {
            ItemHeader* after = it->next;
            if (!fromArena(it) || it->marks.capacity() != 0) delete it;
            it = after;
        }
        if (!fromArena(head)) delete head;
        head = next;
    }
}
}  // namespace

// Members are destroyed after this body, so the arena is still alive while the chains are walked
// and the tags are read.
ParsedPage::~ParsedPage() {
    for (HeadRow& h : headrows) releaseGroups(h.groups);
    releaseGroups(groups);
}

namespace {
// Visits heading items level by level, then the body items, each in chain order.
template <class F>
void forEachItem(const std::vector<HeadRow>& headrows, ItemHeadHeader* groups, F&& f) {
    for (const HeadRow& h : headrows)
        for (ItemHeadHeader* g = h.groups; g; g = g->next)
            for (ItemHeader* it = g->items; it; it = it->next) f(*it);
    for (ItemHeadHeader* g = groups; g; g = g->next)
        for (ItemHeader* it = g->items; it; it = it->next) f(*it);
}

// An estimate: each entry counts a string object, 8 more bytes and the text's capacity.
size_t lineBytes(const LineList& l) {
    size_t n = 0;
    for (int i = 0; i < l.argc(); ++i) n += sizeof(std::string) + 8 + l.text(i).capacity();
    return n;
}
}  // namespace

// Clears only IF_LongLeft, on every heading and body item, and leaves the other flags as they are.
void ParsedPage::clearLayoutMarks() {
    forEachItem(headrows, groups, [](ItemHeader& it) { it.flags &= ~IF_LongLeft; });
}

size_t ParsedPage::heldBytes() const {
    // The items, groups and kept texts are in the arena: no walk through them.
    size_t n = sizeof(ParsedPage) + arena_.bytes();
    // Capacities, not sizes, are counted, so reserved but unused space is included.
    n += lineBytes(titlelines) + lineBytes(headlines) + lineBytes(lines) + lineBytes(notelines);
    for (const HeadRow& h : headrows) n += lineBytes(h.texts) + h.colmarks.capacity() * sizeof(int);
    n += (colstart.capacity() + colsaved.capacity() + colfont.capacity() + colframe.capacity()) *
         sizeof(int);
    return n;
}

// ---------------------------------------------------------------------------
// Dump

namespace {
// A tab prints as \t, a quote or backslash gets a backslash before it, and other bytes below 0x20
// or from 0x7F up print as \xNN; byte 0x1B prints as \x1B.
void quoted(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// Alignment comes from bits 0x600: both set is split, so w=0x00623 prints as split with style id
// 0x23.
void styleWordLine(std::string& out, const char* what, const LineList& l) {
    for (int i = 0; i < l.argc(); ++i) {
        uint32_t w = l.value(i);
        char b[96];
        const char* align = (w & 0x600) == 0x600 ? "split"
                            : (w & 0x200)        ? "centre"
                            : (w & 0x400)        ? "right"
                                                 : "left";
        std::snprintf(b, sizeof b, "%s %s %s w=0x%05X ", what, tabstyle::name(w & 0x3F), align, w);
        out += b;
        quoted(out, l.text(i));
        out += '\n';
    }
}

void intList(std::string& out, const char* what, const std::vector<int>& v) {
    out += what;
    for (int x : v) out += ' ' + std::to_string(x);
    out += '\n';
}

// Optional fields print only when they are nonzero or non-empty; a null text prints as "".
void itemLine(std::string& out, const ItemHeader& it) {
    char b[200];
    std::snprintf(b, sizeof b, "    c%d r%d %s k%d f=0x%X", it.col, it.row,
                  tabstyle::name(it.style), it.kind, it.flags);
    out += b;
    if (it.lineword) out += " lw=" + std::to_string(it.lineword);
    if (it.bold) out += " bold";
    if (it.italic) out += " italic";
    if (it.stubspan) out += " span";
    if (it.indent) {
        std::snprintf(b, sizeof b, " ind=0x%X", it.indent);
        out += b;
    }
    if (!it.marks.empty()) {
        out += " marks";
        for (int m : it.marks) out += ' ' + std::to_string(m);
    }
    out += ' ';
    quoted(out, it.text ? it.text : "");
    out += '\n';
}

void groupLines(std::string& out, const ItemHeadHeader* g) {
    for (; g; g = g->next) {
        out += "  group line " + std::to_string(g->line) + '\n';
        for (const ItemHeader* it = g->items; it; it = it->next) itemLine(out, *it);
    }
}
}  // namespace

// Prints the counters, then colstart, colfont only when some entry is nonzero, pending marks,
// titles, head lines, each heading level with its marks, texts and groups, then the body and the
// notes; snprintf cuts the counter block at 400 bytes.
std::string ParsedPage::dump() const {
    std::string out;
    char b[400];
    std::snprintf(b, sizeof b,
                  "page nlines=%d pagelines=%d maxlen=%d stubwidth=%d stubmarked=%d "
                  "stubfixed=%d\n"
                  "columns ncols=%d stubguess=%d collast=%d headfirst=%d headlast=%d "
                  "totalcol=%d\n"
                  "rows ngroups=%d baserow=%d wtbaserow=%d unwbaserow=%d\n",
                  nlines, pagelines, maxlen, stubwidth, stubmarked, stubfixed, ncols, stubguess,
                  collast, headfirst, headlast, totalcol, ngroups, baserow, wtbaserow, unwbaserow);
    out += b;
    intList(out, "colstart", colstart);
    bool anyFont = false;
    for (int f : colfont) anyFont |= f != 0;
    if (anyFont) intList(out, "colfont", colfont);
    if (!marks.empty()) intList(out, "pending marks", marks);
    styleWordLine(out, "title", titlelines);
    for (int i = 0; i < headlines.argc(); ++i) {
        out += "head " + std::to_string(headlines.value(i)) + ' ';
        quoted(out, headlines.text(i));
        out += '\n';
    }
    for (size_t L = 0; L < headrows.size(); ++L) {
        out += "level " + std::to_string(L);
        intList(out, " marks", headrows[L].colmarks);
        for (int i = 0; i < headrows[L].texts.argc(); ++i) {
            out += "  text " + std::to_string(headrows[L].texts.value(i)) + ' ';
            quoted(out, headrows[L].texts.text(i));
            out += '\n';
        }
        groupLines(out, headrows[L].groups);
    }
    out += "body\n";
    groupLines(out, groups);
    styleWordLine(out, "note", notelines);
    return out;
}
