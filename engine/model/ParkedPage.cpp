/*
 * Turns a page's elements into a compact byte code and back, so a page can be kept packed while it
 * is not in use. Writer walks the item list, gives each style and format an index in a dictionary,
 * and writes every element, coding grid cells against the cell before; the dictionaries go ahead
 * of the body. writeParkedCode implodes that code behind its unpacked size. readParkedCode
 * explodes it into a thread-local buffer, and Loader rebuilds the elements from the pools, freeing
 * all it made on any error. PageVisit unparks a page for its lifetime and parks it again at the
 * end.
 */
#include "engine/model/ParkedPage.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "baselib/PackedNumber.h"
#include "engine/model/CellFormat.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "platform/Implode.h"

// The format dictionary is written and read as raw bytes with memcpy, which this assertion makes
// valid.
static_assert(std::is_trivially_copyable_v<CellFormat>, "formats are kept as their bytes");

namespace {

// Element tags.
constexpr int kFreeCell = 1;
constexpr int kGrid = 2;

// What a grid cell writes beyond its width (the head byte of each cell).
constexpr int kHasText = 0x01;
constexpr int kLooks = 0x02;  // style and format
constexpr int kKind = 0x04;   // type, flags, row class, indent word
constexpr int kPlace = 0x08;  // left, top and bottom, where not foreseen
constexpr int kMarks = 0x10;

// ---------------------------------------------------------------------------
// Numbers: packed (baselib/PackedNumber.h), zigzag for signed ones.

void putNumber(std::string& out, std::uint64_t v) {
    appendPackedNumber(out, v);
}

void putSigned(std::string& out, std::int64_t v) {
    appendPackedNumber(out, zigzag(v));
}

class Reader {
public:
    explicit Reader(std::string_view code) : m_code(code) {}
    bool failed() const { return m_failed; }
    // Reads one packed number at the read position. On failure it returns 0 and still moves the
    // position on, by up to kPackedNumberBytes but never past the end. m_failed stays set, so
    // callers can read a whole group of fields and check failed() once.
    std::uint64_t number() {
        const char* const at = m_code.data() + m_at;
        std::uint64_t v = 0;
        const char* const after = getPackedNumber(at, m_code.data() + m_code.size(), v);
        if (!after) {
            // Cut short by the end, or longer than a number may be.
            m_failed = true;
            m_at = std::min(m_code.size(), m_at + kPackedNumberBytes);
            return 0;
        }
        m_at += static_cast<std::size_t>(after - at);
        return v;
    }
    std::int64_t signedNumber() { return unzigzag(number()); }
    std::int32_t int32() { return static_cast<std::int32_t>(signedNumber()); }
    int byte() {
        if (m_at >= m_code.size()) {
            m_failed = true;
            return 0;
        }
        return static_cast<unsigned char>(m_code[m_at++]);
    }
    // The position never passes the end, so the remaining count cannot wrap. Asking for more than
    // remains returns an empty view and fails.
    std::string_view bytes(std::size_t n) {
        if (n > m_code.size() - m_at) {
            m_failed = true;
            return {};
        }
        std::string_view s = m_code.substr(m_at, n);
        m_at += n;
        return s;
    }
    bool atEnd() const { return m_at == m_code.size(); }

private:
    std::string_view m_code;
    std::size_t m_at = 0;
    bool m_failed = false;
};

// ---------------------------------------------------------------------------
// Writing.

class Writer {
public:
    // Writes the elements into m_body first, which fills the style and format dictionaries, then
    // builds out as style count and addresses, format count and bytes, then the body. The pictures
    // chain is followed by link and stored as item indexes from 1. A picture outside the item list
    // fails. More pictures than items can only come from a repeat in that chain, which also fails.
    bool page(const ZunaList* items, const ZunaList* pictures, std::string& out) {
        for (const ZunaList* e = items; e; e = e->next()) m_items.push_back(e);
        putNumber(m_body, m_items.size());
        for (const ZunaList* e : m_items)
            if (!element(*e)) return false;
        std::vector<std::size_t> pictureIndexes;
        for (const ZunaList* p = pictures; p; p = p->link()) {
            const std::size_t i = indexOf(p);
            if (i == 0 || i > m_items.size() || pictureIndexes.size() >= m_items.size())
                return false;
            pictureIndexes.push_back(i);
        }
        putNumber(m_body, pictureIndexes.size());
        for (std::size_t i : pictureIndexes) putNumber(m_body, i);

        out.clear();
        putNumber(out, m_styles.size());
        // Styles are stored as their addresses, so the code names the same symbols only while
        // those stay where they are.
        for (const ZunaSymbol* s : m_styles) {
            const auto bits = reinterpret_cast<std::uintptr_t>(s);
            out.append(reinterpret_cast<const char*>(&bits), sizeof bits);
        }
        putNumber(out, m_formats.size());
        for (const CellFormat& f : m_formats)
            out.append(reinterpret_cast<const char*>(&f), sizeof f);
        out += m_body;
        return true;
    }

private:
    // 0 for none, else the element's place in the item list from 1.
    std::size_t indexOf(const ZunaList* e) const {
        if (!e) return 0;
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == e) return i + 1;
        return static_cast<std::size_t>(-1);
    }

    // Equal addresses share one index, given out from 1 in order of first use. The last style is
    // cached, so a run of cells with the same style skips the hash lookup.
    std::size_t styleIndex(const ZunaSymbol* s) {
        if (!s) return 0;
        if (s == m_lastStyle) return m_lastStyleIndex;
        auto [it, added] = m_styleIndexes.emplace(s, m_styles.size() + 1);
        if (added) m_styles.push_back(s);
        m_lastStyle = s;
        return m_lastStyleIndex = it->second;
    }

    // 0 for the default format every new element shares, else a place in the
    // dictionary from 1.
    std::size_t formatIndex(const CellFormat& f) {
        if (&f == &defaultCellFormat()) return 0;
        // Cells in a row mostly share one record, or hold equal copies.
        if (&f == m_lastFormat) return m_lastFormatIndex;
        auto [it, added] = m_formatIndexes.try_emplace(f, m_formats.size() + 1);
        if (added) m_formats.push_back(f);
        m_lastFormat = &f;
        return m_lastFormatIndex = it->second;
    }

    // Writes the length plus one, so 0 means no text and 1 an empty text: "ab" becomes 3, 'a',
    // 'b'. Loader::element reads it back the same way.
    void text(const ZunaList& e) {
        if (!e.hasText()) {
            putNumber(m_body, 0);
            return;
        }
        const std::size_t n = std::strlen(e.textOrEmpty());
        putNumber(m_body, n + 1);
        m_body.append(e.textOrEmpty(), n);
    }

    void rect(const ZunaRect& r) {
        putSigned(m_body, r.left);
        putSigned(m_body, r.top);
        putSigned(m_body, r.right);
        putSigned(m_body, r.bottom);
    }

    // What every element carries.
    bool common(const ZunaList& e) {
        // The field order must match what Loader::element reads.
        putNumber(m_body, static_cast<std::uint32_t>(e.type));
        rect(e.rect);
        putNumber(m_body, styleIndex(e.style));
        putNumber(m_body, formatIndex(e.format()));
        text(e);
        putNumber(m_body, toBits(e.flags()));
        putNumber(m_body, toBits(e.rowClass()));
        const std::size_t link = indexOf(e.link());
        if (link == static_cast<std::size_t>(-1)) return false;  // outside the page
        putNumber(m_body, link);
        return true;
    }

    bool element(const ZunaList& e) {
        // Grids are tested first. Any other element must be a cell without a parent, since grid
        // cells are written only inside their grid.
        if (auto* grid = dynamic_cast<const ZunaCellArray*>(&e)) {
            m_body.push_back(static_cast<char>(kGrid));
            if (!common(*grid)) return false;
            return gridCells(*grid);
        }
        auto* cell = dynamic_cast<const ZunaCell*>(&e);
        if (!cell || cell->parent) return false;
        m_body.push_back(static_cast<char>(kFreeCell));
        if (!common(*cell)) return false;
        putSigned(m_body, cell->indentWord);
        putSigned(m_body, cell->row);
        putSigned(m_body, cell->column);
        return true;
    }

    // Each cell writes a head byte, then only what the reader cannot foresee. Looks and kind
    // repeat from the last cell that wrote them. The place follows the cell before in the row, or,
    // for a row's first cell, sits below the previous row's first cell with the same height. The
    // width is always written. Example: {0,0,50,20} then {50,0,120,20} write a place only for the
    // first, then widths 50 and 70; a next row at {0,20,50,40} writes no place.
    bool gridCells(const ZunaCellArray& grid) {
        const std::int32_t rows = grid.rows(), columns = grid.columns();
        putNumber(m_body, static_cast<std::uint32_t>(rows));
        putNumber(m_body, static_cast<std::uint32_t>(columns));
        // No dictionary index reaches size_t(-1), so the first cell always writes its looks.
        std::size_t lastStyle = static_cast<std::size_t>(-1), lastFormat = lastStyle;
        std::int32_t lastType = -1, lastIndent = 0;
        std::uint32_t lastFlags = 0, lastRowClass = 0;
        ZunaRect row0{0, 0, 0, 0};  // the first cell of the row before
        for (std::int32_t r = 0; r < rows; ++r) {
            ZunaRect before{0, row0.bottom, 0, row0.bottom + (row0.bottom - row0.top)};
            for (std::int32_t c = 0; c < columns; ++c) {
                const ZunaCell& cell = *grid.cell(r, c);
                // The grid links its cells itself; anything else is not ours.
                const ZunaList* next = c + 1 < columns ? grid.cell(r, c + 1) : nullptr;
                const ZunaList* below = r + 1 < rows ? grid.cell(r + 1, c) : nullptr;
                if (cell.parent != &grid || cell.row != r || cell.column != c ||
                    cell.next() != next || cell.link() != below)
                    return false;
                const std::size_t style = styleIndex(cell.style);
                const std::size_t format = formatIndex(cell.format());
                const std::uint32_t flags = toBits(cell.flags());
                const std::uint32_t rowClass = toBits(cell.rowClass());
                const ZunaCellArray::CellMarks* marks = grid.cellMarks(r, c);
                // Marks are taken only as count values followed by a closing 0; only the count
                // values are written, not the 0.
                if (marks && marks->count > 0 &&
                    (marks->values.size() != static_cast<std::size_t>(marks->count) + 1 ||
                     marks->values.back() != 0))
                    return false;
                const bool hasMarks = marks && marks->count > 0;
                const ZunaRect& at = cell.rect;
                const ZunaRect foreseen{c ? before.right : 0, before.top, 0, before.bottom};
                int head = 0;
                if (cell.hasText()) head |= kHasText;
                if (style != lastStyle || format != lastFormat) head |= kLooks;
                if (cell.type != lastType || flags != lastFlags || rowClass != lastRowClass ||
                    cell.indentWord != lastIndent)
                    head |= kKind;
                if (at.left != foreseen.left || at.top != foreseen.top ||
                    at.bottom != foreseen.bottom)
                    head |= kPlace;
                if (hasMarks) head |= kMarks;
                m_body.push_back(static_cast<char>(head));
                if (head & kLooks) {
                    putNumber(m_body, style);
                    putNumber(m_body, format);
                    lastStyle = style;
                    lastFormat = format;
                }
                if (head & kKind) {
                    putNumber(m_body, static_cast<std::uint32_t>(cell.type));
                    putNumber(m_body, flags);
                    putNumber(m_body, rowClass);
                    putSigned(m_body, cell.indentWord);
                    lastType = cell.type;
                    lastFlags = flags;
                    lastRowClass = rowClass;
                    lastIndent = cell.indentWord;
                }
                if (head & kPlace) {
                    putSigned(m_body, at.left);
                    putSigned(m_body, at.top);
                    putSigned(m_body, at.bottom);
                }
                // Right minus left is computed in 64 bits, so the difference cannot overflow 32
                // bits.
                putSigned(m_body, static_cast<std::int64_t>(at.right) - at.left);
                if (head & kHasText) {
                    const std::size_t n = std::strlen(cell.textOrEmpty());
                    putNumber(m_body, n);
                    m_body.append(cell.textOrEmpty(), n);
                }
                if (hasMarks) {
                    putNumber(m_body, static_cast<std::uint32_t>(marks->count));
                    for (std::int32_t i = 0; i < marks->count; ++i)
                        putSigned(m_body, marks->values[static_cast<std::size_t>(i)]);
                }
                // row0 keeps the row's first cell to foresee the next row, and before keeps the
                // cell just written to foresee the next column.
                if (c == 0) row0 = at;
                before = at;
            }
        }
        return true;
    }

    std::vector<const ZunaList*> m_items;
    std::vector<const ZunaSymbol*> m_styles;
    std::unordered_map<const ZunaSymbol*, std::size_t> m_styleIndexes;
    const ZunaSymbol* m_lastStyle = nullptr;
    std::size_t m_lastStyleIndex = 0;
    std::vector<CellFormat> m_formats;
    std::unordered_map<CellFormat, std::size_t, CellFormatHash> m_formatIndexes;
    const CellFormat* m_lastFormat = nullptr;
    std::size_t m_lastFormatIndex = 0;
    std::string m_body;
};

// ---------------------------------------------------------------------------
// Reading.

class Loader {
public:
    explicit Loader(ParkedPools& pools) : m_pools(pools) {}

    // Reads in the order Writer wrote: dictionaries, element count, elements, picture indexes,
    // with no bytes left over. Elements are chained by next as they are made. Links are set only
    // once all elements exist, since a link may point forward. A count above the code's size is
    // refused, because each element takes at least one byte.
    bool page(std::string_view code, ZunaList*& items, ZunaList*& pictures) {
        Reader in(code);
        if (!dictionaries(in)) return false;
        const std::uint64_t count = in.number();
        if (in.failed() || count > code.size()) return false;
        m_links.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            ZunaList* e = element(in);
            if (!e) return fail();
            if (!m_made.empty()) m_made.back()->setNext(e);
            m_made.push_back(e);
        }
        for (std::size_t i = 0; i < m_made.size(); ++i) {
            if (m_links[i] > m_made.size()) return fail();
            m_made[i]->setLink(m_links[i] ? m_made[m_links[i] - 1] : nullptr);
        }
        const std::uint64_t pictureCount = in.number();
        if (in.failed() || pictureCount > m_made.size()) return fail();
        ZunaList* head = nullptr;
        // Only the first picture index becomes the head, because the rest of the chain runs
        // through the links set above; the other indexes are still read and checked.
        for (std::uint64_t i = 0; i < pictureCount; ++i) {
            const std::uint64_t at = in.number();
            if (in.failed() || at == 0 || at > m_made.size()) return fail();
            if (i == 0) head = m_made[at - 1];
        }
        if (!in.atEnd()) return fail();
        items = m_made.empty() ? nullptr : m_made.front();
        pictures = head;
        return true;
    }

private:
    // Frees the elements made so far through their next chain. An element that fails inside
    // element() frees itself there, or was never made.
    bool fail() {
        freeParkedElements(m_made.empty() ? nullptr : m_made.front(), m_pools.cells,
                           m_pools.arrays);
        m_made.clear();
        return false;
    }

    // A dictionary count above 1<<20 is refused. Formats are interned through the table, so
    // elements point to the table's shared copies, not to these bytes.
    bool dictionaries(Reader& in) {
        const std::uint64_t styles = in.number();
        if (in.failed() || styles > 1u << 20) return false;
        for (std::uint64_t i = 0; i < styles; ++i) {
            std::uintptr_t bits = 0;
            std::string_view b = in.bytes(sizeof bits);
            if (in.failed()) return false;
            std::memcpy(&bits, b.data(), sizeof bits);
            m_styles.push_back(reinterpret_cast<ZunaSymbol*>(bits));
        }
        const std::uint64_t formats = in.number();
        if (in.failed() || formats > 1u << 20) return false;
        for (std::uint64_t i = 0; i < formats; ++i) {
            CellFormat f;
            std::string_view b = in.bytes(sizeof f);
            if (in.failed()) return false;
            std::memcpy(static_cast<void*>(&f), b.data(), sizeof f);
            m_formats.push_back(m_pools.table.sharedFormat(f));
        }
        return true;
    }

    // Index 0 means none: a null style, or the default format. An index past the dictionary clears
    // ok and returns the same none or default.
    ZunaSymbol* style(std::uint64_t i, bool& ok) const {
        if (i > m_styles.size()) ok = false;
        return i == 0 || !ok ? nullptr : m_styles[i - 1];
    }
    const CellFormat* format(std::uint64_t i, bool& ok) const {
        if (i > m_formats.size()) ok = false;
        return i == 0 || !ok ? &defaultCellFormat() : m_formats[i - 1];
    }

    void setText(ZunaList& e, std::string_view text) {
        e.setTextInArena(m_pools.strings.copyString(text));
    }

    // All common fields are read before one failure check, relying on the Reader's lasting failure
    // flag. m_links gets an entry even when this fails, since page() stops then anyway. A text
    // size of n+1 reads n bytes.
    ZunaList* element(Reader& in) {
        const int tag = in.byte();
        const auto type = static_cast<std::int32_t>(in.number());
        ZunaRect r;
        r.left = in.int32();
        r.top = in.int32();
        r.right = in.int32();
        r.bottom = in.int32();
        bool ok = true;
        ZunaSymbol* s = style(in.number(), ok);
        const CellFormat* f = format(in.number(), ok);
        const std::uint64_t textSize = in.number();
        std::string_view text = textSize ? in.bytes(textSize - 1) : std::string_view{};
        const auto flags = static_cast<std::uint32_t>(in.number());
        const auto rowClass = static_cast<std::uint32_t>(in.number());
        m_links.push_back(in.number());
        if (in.failed() || !ok) return nullptr;

        ZunaList* e = nullptr;
        // The free-cell extras and the grid's rows and columns are read after the common fields,
        // as Writer wrote them. If these reads run out, the check before returning frees the
        // element.
        if (tag == kFreeCell) {
            ZunaCell* cell = ZunaCell::create(m_pools.cells, r, m_pools.strings, nullptr, type,
                                              nullptr, nullptr);
            if (!cell) return nullptr;
            cell->indentWord = in.int32();
            cell->row = in.int32();
            cell->column = in.int32();
            e = cell;
        } else if (tag == kGrid) {
            const auto rows = static_cast<std::int32_t>(in.number());
            const auto columns = static_cast<std::int32_t>(in.number());
            if (in.failed()) return nullptr;
            ZunaCellArray* grid = ZunaCellArray::create(m_pools.arrays, r, rows, columns, nullptr,
                                                        m_pools.cells, m_pools.strings);
            if (!grid) return nullptr;
            if (!gridCells(in, *grid)) {
                freeParkedElements(grid, m_pools.cells, m_pools.arrays);
                return nullptr;
            }
            e = grid;
        } else {
            return nullptr;
        }
        e->type = type;
        e->style = s;
        e->useSharedFormat(f);
        if (textSize) setText(*e, text);
        e->setFlags(elementFlagsFrom(flags));
        e->setRowClass(rowClassFrom(rowClass));
        if (in.failed()) {
            freeParkedElements(e, m_pools.cells, m_pools.arrays);
            return nullptr;
        }
        return e;
    }

    // Mirrors Writer::gridCells. Style, format and kind carry over from cell to cell and change
    // only when the head byte says so, and each place is foreseen as the writer foresaw it. A
    // cell's fields are set only after all its bytes read cleanly; a failure leaves the grid for
    // the caller to free.
    bool gridCells(Reader& in, ZunaCellArray& grid) {
        ZunaSymbol* s = nullptr;
        const CellFormat* f = &defaultCellFormat();
        std::int32_t type = ZI_TEXT, indent = 0;
        std::uint32_t flags = 0, rowClass = 0;
        ZunaRect row0{0, 0, 0, 0};
        std::vector<std::int32_t> marks;
        for (std::int32_t r = 0; r < grid.rows(); ++r) {
            ZunaRect before{0, row0.bottom, 0, row0.bottom + (row0.bottom - row0.top)};
            for (std::int32_t c = 0; c < grid.columns(); ++c) {
                ZunaCell& cell = *grid.cell(r, c);
                const int head = in.byte();
                bool ok = true;
                if (head & kLooks) {
                    s = style(in.number(), ok);
                    f = format(in.number(), ok);
                }
                if (head & kKind) {
                    type = static_cast<std::int32_t>(in.number());
                    flags = static_cast<std::uint32_t>(in.number());
                    rowClass = static_cast<std::uint32_t>(in.number());
                    indent = in.int32();
                }
                ZunaRect at{c ? before.right : 0, before.top, 0, before.bottom};
                if (head & kPlace) {
                    at.left = in.int32();
                    at.top = in.int32();
                    at.bottom = in.int32();
                }
                at.right = static_cast<std::int32_t>(at.left + in.signedNumber());
                if (head & kHasText) {
                    std::string_view text = in.bytes(in.number());
                    if (!in.failed()) setText(cell, text);
                }
                if (head & kMarks) {
                    const std::uint64_t n = in.number();
                    // A count of 0 is refused because the writer sets kMarks only for a positive
                    // count; more than 1<<16 is refused too.
                    if (in.failed() || n == 0 || n > 1u << 16) return false;
                    marks.clear();
                    for (std::uint64_t i = 0; i < n; ++i) marks.push_back(in.int32());
                    grid.setCellMarks(r, c, static_cast<std::int32_t>(n), marks.data());
                }
                if (in.failed() || !ok) return false;
                cell.type = type;
                cell.style = s;
                cell.useSharedFormat(f);
                cell.setFlags(elementFlagsFrom(flags));
                cell.setRowClass(rowClassFrom(rowClass));
                cell.indentWord = indent;
                cell.rect = at;
                if (c == 0) row0 = at;
                before = at;
            }
        }
        return true;
    }

    ParkedPools& m_pools;
    std::vector<ZunaSymbol*> m_styles;
    std::vector<const CellFormat*> m_formats;
    std::vector<ZunaList*> m_made;
    std::vector<std::uint64_t> m_links;
};

}  // namespace

namespace {

// The code is kept imploded, behind the size it has unpacked: a document
// holds the codes of all its pages, and reads one back only when the page
// is shown or visited. The buffers and the imploder's tables are each
// thread's own, kept from one page to the next.
struct PackingScratch {
    std::string plain;
    std::vector<std::uint8_t> packed;
    platform::Imploder imploder;
};

// One scratch per thread, so threads parking at the same time do not share buffers.
PackingScratch& packingScratch() {
    thread_local PackingScratch scratch;
    return scratch;
}

std::span<const std::uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// When Writer refuses the page this fails and leaves out untouched. Otherwise out holds the packed
// unpacked size followed by the imploded bytes.
bool writeParkedCode(const ZunaList* items, const ZunaList* pictures, std::string& out) {
    PackingScratch& scratch = packingScratch();
    if (!Writer().page(items, pictures, scratch.plain)) return false;
    scratch.packed.resize(platform::implodeBound(scratch.plain.size()));
    const std::size_t n = scratch.imploder.compress(bytesOf(scratch.plain), scratch.packed.data());
    char head[kPackedNumberBytes];
    char* const headEnd = putPackedNumber(head, scratch.plain.size());
    // Into the room out has when the code fits there (a page's code written
    // anew after an edit), else into new room a little larger than the code,
    // where the code of the same page edited again mostly fits: room a code
    // outgrew would be left a hole between codes. Growing out itself would
    // double its room.
    constexpr std::size_t kRoomStep = 64;
    const std::size_t size = static_cast<std::size_t>(headEnd - head) + n;
    if (out.capacity() < size) {
        std::string room;
        // Example: a code of 130 bytes reserves 192. The swap hands out's old buffer to room,
        // which releases it.
        room.reserve((size + kRoomStep - 1) / kRoomStep * kRoomStep);
        out.swap(room);
    }
    out.clear();
    out.append(head, static_cast<std::size_t>(headEnd - head));
    out.append(reinterpret_cast<const char*>(scratch.packed.data()), n);
    return true;
}

// The stated size is capped at 1<<40, and the explode must fill exactly that many bytes. The plain
// code is decoded into the thread's packed buffer, and Loader reads it from there, copying texts
// into the pools' strings.
bool readParkedCode(std::string_view code, ParkedPools& pools, ZunaList*& items,
                    ZunaList*& pictures) {
    items = pictures = nullptr;
    std::uint64_t size = 0;
    const char* const end = code.data() + code.size();
    const char* const stream = getPackedNumber(code.data(), end, size);
    if (!stream || size > (std::uint64_t{1} << 40)) return false;
    std::vector<std::uint8_t>& plain = packingScratch().packed;
    plain.resize(static_cast<std::size_t>(size));
    const platform::ExplodeResult r =
        platform::explode(bytesOf(std::string_view(stream, static_cast<std::size_t>(end - stream))),
                          std::span<std::uint8_t>(plain));
    if (r.status != platform::ExplodeStatus::Ok || r.size != size) return false;
    return Loader(pools).page(
        std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()), items,
        pictures);
}

// Gathers a grid's cell pointers before destroying the grid, because the cells are returned to
// cells only after the grid is destroyed, and the grid then goes back to arrays. next is read
// before each element is freed.
void freeParkedElements(ZunaList* items, FreeList& cells, FreeList& arrays) {
    std::vector<ZunaCell*> gridCells;
    while (items) {
        ZunaList* next = items->next();
        if (auto* grid = dynamic_cast<ZunaCellArray*>(items)) {
            gridCells.clear();
            for (std::int32_t r = 0; r < grid->rows(); ++r)
                for (std::int32_t c = 0; c < grid->columns(); ++c)
                    gridCells.push_back(grid->cell(r, c));
            destroyElement(grid);  // runs its cells' destructors
            for (ZunaCell* cell : gridCells) cells.free(cell);
            arrays.free(grid);
        } else {
            destroyElement(items);
            cells.free(items);
        }
        items = next;
    }
}

// ---------------------------------------------------------------------------

PageVisit::PageVisit(ZunaPage* page, Kind kind) : m_kind(kind) {
    // Only a parked page is visited; otherwise the visit holds nothing and its destructor does
    // nothing. unpark is given m_strings, a fresh arena that the visit owns.
    if (!page || !page->parked()) return;
    m_page = page;
    m_parking = page->parking();
    m_strings = std::make_unique<ZunaStrings>();
    // The page's code is moved out and back: a visit that only reads parks
    // the page again with it, one that edits writes the new code into its
    // room. A walk over every page then leaves no code in new room while the
    // print, export or restyling of each page fills and frees the room
    // around it, which would leave the heap full of holes.
    m_parking->unpark(*page, m_strings.get(), &m_code);
}

PageVisit::~PageVisit() {
    if (!m_parking) return;
    // The page is parked again only when it is not already parked or pinned and, for an editing
    // visit, only when writing the new code succeeds. A reading visit parks it with the code moved
    // out at the start. If any step fails, the page stays unparked and the arena goes to the
    // parking.
    if (!m_page->parked() && !m_page->pinned() &&
        (m_kind == Kind::Reads ||
         writeParkedCode(m_page->heldItems(), m_page->heldPictures(), m_code)) &&
        m_parking->park(*m_page, &m_code))
        return;  // the visit's texts go with its arena
    m_parking->keepStrings(std::move(m_strings));
}
