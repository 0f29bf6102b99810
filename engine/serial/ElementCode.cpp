/*
 * Writes a page's elements as byte code, reads them back, and carries the files that cells name
 * into and out of the document. The writers work through an ElementCodeWriter, found by active(),
 * which holds the style numbers, the embed list and the deferred style references. Each piece
 * reserves room in a CodeBuffer and then sets its end. The readers take a CodeInput line by line,
 * read all of a grid's rows before making the grid, and on a malformed byte set the input's
 * failure and return null or false. A page being read is destroyed when any later element of it
 * fails, and an embedded file is a record of a name, a size and the raw bytes.
 */
#include "engine/serial/ElementCode.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "baselib/BlockHeader.h"
#include "baselib/FileBuff.h"
#include "baselib/FileName.h"
#include "baselib/FreeList.h"
#include "engine/model/CellFormat.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/CodeBuffer.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/Profile.h"
#include "platform/TempFolder.h"

// ---------------------------------------------------------------------------
// Files to embed.

namespace {

// Only the ASCII letters a to z change; every other byte, including those above 127, stays as it
// is.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

std::string EmbedList::add(const std::string& path) {
    // A path already added gets the name it got before, so a file that several cells name is
    // listed once.
    if (auto it = m_byPath.find(path); it != m_byPath.end()) return it->second;
    // The stored name is document text: the file system's name converted.
    std::string name = upperAscii(platform::documentLeafName(platform::fileNameToText(path)));
    // A path with no usable leaf gives "" and is not recorded.
    if (name.empty()) return {};
    if (m_names.count(name)) {
        // A clash takes the first free number from 2, put before the extension: with PIC.PNG taken
        // the next one becomes PIC~2.PNG, then PIC~3.PNG; a name with no dot, or only a leading
        // one such as .RC, gets the suffix at its end, .RC~2.
        std::size_t dot = name.rfind('.');
        std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
        std::string ext = base.size() == name.size() ? "" : name.substr(dot);
        for (int n = 2;; ++n) {
            std::string candidate = base + "~" + std::to_string(n) + ext;
            if (!m_names.count(candidate)) {
                name = candidate;
                break;
            }
        }
    }
    // The three containers are kept in step: the names for clashes, the paths for repeats, and the
    // files in the order they were added.
    m_names.insert(name);
    m_byPath.emplace(path, name);
    m_files.push_back({path, name});
    return name;
}

void EmbedList::clear() {
    m_files.clear();
    m_byPath.clear();
    m_names.clear();
}

// ---------------------------------------------------------------------------
// The writer's state.

namespace {
// The writer installed by the innermost live Use, or null when there is none.
ElementCodeWriter* g_active = nullptr;
}

// The profile setting is read once per writer, when the writer is made.
ElementCodeWriter::ElementCodeWriter()
    : keepBaseRows(platform::profile().getInt("Preferences", "KeepBaseRows", 0) != 0) {}

ElementCodeWriter& ElementCodeWriter::active() {
    static ElementCodeWriter fallback;
    // With no Use in force, every caller shares one default writer.
    return g_active ? *g_active : fallback;
}

// Uses nest: each one notes the writer it replaces and puts it back when destroyed, so they must
// end in the reverse order of their making.
ElementCodeWriter::Use::Use(ElementCodeWriter& writer) : m_previous(g_active) {
    g_active = &writer;
}

ElementCodeWriter::Use::~Use() {
    g_active = m_previous;
}

namespace {

template <class F>
void forEachElementStyle(const ZunaPage* pages, F&& visit) {
    // The list is walked through next() from the first page, and elements that are not pages are
    // skipped.
    for (const ZunaList* p = pages; p; p = p->next()) {
        auto* page = dynamic_cast<const ZunaPage*>(p);
        if (!page) continue;
        // Held while this page's items are walked, as in printing.
        PageVisit parkedAgain(const_cast<ZunaPage*>(page));
        for (const ZunaList* e = page->items(); e; e = e->next()) {
            // A grid's own style is not visited, only each cell style that is set; other elements
            // give their own style when it is set, so visit never receives null.
            if (auto* grid = dynamic_cast<const ZunaCellArray*>(e)) {
                for (std::int32_t r = 0; r < grid->rows(); ++r)
                    for (std::int32_t c = 0; c < grid->columns(); ++c)
                        if (grid->cell(r, c)->style) visit(grid->cell(r, c)->style);
            } else if (e->style) {
                visit(e->style);
            }
        }
    }
}

}  // namespace

bool ElementCodeWriter::numberStyles(const ZunaTable& table, const ZunaPage* pages) {
    std::set<const ZunaSymbol*> used;
    // Neighbouring elements mostly share a style: only a change of style
    // reaches the set, which otherwise sees every element of every page.
    const ZunaSymbol* last = nullptr;
    bool any = false;
    forEachElementStyle(pages, [&](const ZunaSymbol* s) {
        // A style can come back later after a different one; the set keeps it once.
        if (any && s == last) return;
        any = true;
        last = s;
        used.insert(s);
    });
    return numberStyles(table, used);
}

bool ElementCodeWriter::numberStyles(const ZunaTable& table,
                                     const std::set<const ZunaSymbol*>& used) {
    // Numbers start again from 1 on every call.
    m_numbers.clear();
    int next = 0;
    // Used style records are numbered first, in the table's order, then the used styles the table
    // does not hold as style records; only these must fit the 127 limit, and unused table styles
    // are numbered after the check. For example, table styles A, B and C with pages using C and X
    // give C 1, X 2, A 3 and B 4.
    table.forEach([&](BaseSymbol* b) {
        auto* s = static_cast<ZunaSymbol*>(b);
        if (s->type == SY_STYLE_ID && used.count(s)) m_numbers[s] = ++next;
    });
    for (const ZunaSymbol* s : used)
        if (!m_numbers.count(s)) m_numbers[s] = ++next;
    if (next > 127) {
        platform::host().messageBox(
            "The pages of this document use more than 127 different styles, more than a "
            "document file can name. The document was not saved.",
            platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    table.forEach([&](BaseSymbol* b) {
        auto* s = static_cast<ZunaSymbol*>(b);
        if (s->type == SY_STYLE_ID && !m_numbers.count(s)) m_numbers[s] = ++next;
    });
    return true;
}

void ElementCodeWriter::setStyleBase(StyleBase base) {
    // The bases worked out for the previous style base are dropped with it.
    m_styleBase = std::move(base);
    m_bases.clear();
}

int ElementCodeWriter::styleNumber(const ZunaSymbol* style) const {
    // No style gives 0; a style left out of the numbering keeps its own number.
    if (!style) return 0;
    auto it = m_numbers.find(style);
    return it != m_numbers.end() ? it->second : style->number;
}

std::string ElementCodeWriter::embed(std::string_view cellText) {
    // The cell's stored path is first resolved against the document's path; when that gives
    // nothing, its native form is made a full path by FileName.
    std::string real = platform::resolveStoredPath(cellText, documentPath);
    if (real.empty()) {
        FileName f(platform::storedPathToNative(cellText).c_str());
        f.makeFull();
        real = f.path;
    }
    return filesToEmbed.add(real);
}

// ---------------------------------------------------------------------------
// Element writers. Each piece (a cell, a row's head) is written into room
// made for the most bytes it may take.

namespace {

// Keeps the low 16 bits: −1 becomes 0xFFFF and 70000 becomes 4464.
std::uint16_t low16(std::int64_t v) {
    return static_cast<std::uint16_t>(v & 0xFFFF);
}

// The most bytes of a grid cell besides its text and marks: a row class (3),
// the marks' head (3), an indent (3), the cell's head (6), a style reference
// (2) and the format.
constexpr std::size_t kGridCellMost = 3 + 3 + 3 + 6 + 2 + kFormatCodeMost;
// The same for a free cell: an indent (3), the head byte, the rectangle
// (10), the flags (2), a style reference (2), the format and the line feed.
constexpr std::size_t kFreeCellMost = 3 + 1 + 10 + 2 + 2 + kFormatCodeMost + 1;

// Whether a cell's text names a file, which its code carries by the name the
// file is stored under.
bool namesFile(const ZunaCell& cell) {
    // A picture or attachment file whose text is empty names no file and is written as plain text.
    return (cell.type == ZI_PICTURE || cell.type == ZI_ATTACHMENT_FILE) && *cell.textOrEmpty();
}

std::string_view cellText(const ZunaCell& cell) {
    return cell.textOrEmpty();
}

// The style reference, the text and the format of a cell.
[[gnu::always_inline]] inline char* writeCellTail(char* p, const CodeBuffer& out,
                                                  const ZunaCell& cell, std::string_view text,
                                                  ElementCodeWriter& w) {
    // Called inside room already made for the whole piece: nothing here asks for room again, so p
    // and out.data() stay in the same block.
    const CellFormat* base = nullptr;
    if (const ZunaSymbol* style = cell.style) {
        if (w.deferredStyles) {
            // With deferral on, only the offset where the reference belongs and its style are
            // noted, and no reference bytes are written here.
            w.deferredStyles->push_back({static_cast<std::size_t>(p - out.data()), style});
        } else {
            int n = w.styleNumber(style);
            // A number outside 1 to 127 cannot be written, so the reference is left out and
            // styleOverflow tells the caller.
            if (n >= 1 && n <= 127)
                p = writeStyleCode(p, n);
            else
                w.styleOverflow = true;
        }
        // The format is written against the style's base when the writer has one, else against the
        // style's own format; a cell without a style is written against none.
        base = w.styleBaseOf(*style);
        if (!base) base = style->format;
    }
    p = writeCodeString(p, text);
    return writeFormatCode(p, cell.format(), base);
}

void writeFreeCell(CodeBuffer& out, const ZunaCell& cell, ElementCodeWriter& w) {
    std::string stored;
    if (namesFile(cell)) stored = w.embed(cell.textOrEmpty());
    // stored must outlive text, which views it when the cell names a file.
    const std::string_view text = namesFile(cell) ? std::string_view(stored) : cellText(cell);
    // Room covers the fixed parts plus the longest code the text can take, and setEnd then takes
    // only the bytes written.
    char* p = out.room(kFreeCellMost + codeStringMost(text.size()));
    std::uint32_t k = static_cast<std::uint32_t>(cell.indentWord);
    // An indent word whose low 16 bits are zero writes nothing. Bits 0 to 10 are kept and bits 13
    // to 15 move to 11 to 13, so 0x2005 goes out as 0x0805, which readPageCode turns back into
    // 0x2005.
    if (k & 0xFFFF) {
        p = putCodeByte(p, 0x07);
        p = writeCodeNumber(p, static_cast<std::uint16_t>(((k >> 2) & 0x3800) | (k & 0x7FF)));
    }
    std::uint16_t flags = low16(toBits(cell.flags()));
    // The head byte carries the cell's type in bits 2 to 4, which readPageCode reads back as (byte
    // >> 2) & 7, so only types 0 to 7 fit.
    p = putCodeByte(p, 0x20 | (cell.type & 7) << 2 | codeHiBits(flags));
    p = writeCodeRect(p, cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom);
    p = writeCodeNumber(p, flags);
    p = writeCellTail(p, out, cell, text, w);
    // Each free cell ends its line.
    out.setEnd(putCodeByte(p, '\n'));
}

// A grid cell with its marks, null for none, and the text its code carries.
[[gnu::always_inline]] inline void writeGridCell(CodeBuffer& out, const ZunaCell& cell,
                                                 const ZunaCellArray::CellMarks* cellMarks,
                                                 std::string_view text, ElementCodeWriter& w) {
    const std::int32_t count = cellMarks ? cellMarks->count : 0;
    std::size_t n = 0;
    // At most 16383 marks are written, and never more than the vector holds, so n stays within the
    // values.
    if (count > 0)
        n = std::min<std::size_t>(
            {static_cast<std::size_t>(count), cellMarks->values.size(), 16383});
    // Each mark gets two bytes of room on top of the fixed parts and the text.
    char* p = out.room(kGridCellMost + 2 * n + codeStringMost(text.size()));
    // A row class of 0 writes nothing.
    if (std::uint16_t rowClass = low16(toBits(cell.rowClass()))) {
        p = putCodeByte(p, 0x03);
        p = writeCodeNumber(p, rowClass);
    }
    if (count > 0) {
        const std::int32_t* marks = cellMarks->values.data();
        p = putCodeByte(p, 0x04);
        p = writeCodeNumber(p, static_cast<std::uint16_t>(n));
        for (std::size_t i = 0; i < n; ++i) p = writeCodeNumber(p, low16(marks[i]));
    }
    std::uint32_t k = static_cast<std::uint32_t>(cell.indentWord);
    bool indent = (k & 0xFFFF) != 0;
    if (indent) {
        p = putCodeByte(p, 0x06);
        // Bits 0 to 10 are kept and bits 14 and 15 move to 11 and 12, so 0x4003 goes out as
        // 0x0803, which readCellPrefixes turns back into 0x4003.
        p = writeCodeNumber(p, static_cast<std::uint16_t>(((k >> 3) & 0x1800) | (k & 0x7FF)));
    }
    std::uint16_t r = low16(cell.rect.right);
    std::uint16_t f = low16(toBits(cell.flags()));
    // The flags choose the head. No flags give a head with bit 3 set and the right edge alone;
    // flags up to 127 add a second byte, 0x80 | f; flags up to 16383 use a head with bit 2 set and
    // two numbers; larger flags use a pair. readGridCellHead reads each form back.
    if (f == 0) {
        p = putCodeByte(p, 0x68 | codeHiBits(r));
        p = writeCodeNumber(p, r);
    } else if (f <= 127) {
        p = putCodeByte(p, 0x60 | codeHiBits(r));
        p = putCodeByte(p, 0x80 | f);
        p = writeCodeNumber(p, r);
    } else if (f <= 16383) {
        p = putCodeByte(p, 0x64 | codeHiBits(r));
        p = writeCodeNumber(p, f);
        p = writeCodeNumber(p, r);
    } else {
        // After an indent the pair follows at once, and the reader knows it by its lead byte of
        // 0xF0 or more; without an indent, the 0x05 head announces it.
        if (!indent) p = putCodeByte(p, 0x05);
        p = writeCodePair(p, f, r);
    }
    // The tail is written in the same room, so setEnd takes the whole cell at once.
    out.setEnd(writeCellTail(p, out, cell, text, w));
}

// A grid cell that names a file: rare, so apart from the others.
[[gnu::noinline]] void writeFileGridCell(CodeBuffer& out, const ZunaCell& cell,
                                         const ZunaCellArray::CellMarks* cellMarks,
                                         ElementCodeWriter& w) {
    // The stored name is held here so that the text view passed on stays valid while the cell is
    // written.
    const std::string stored = w.embed(cell.textOrEmpty());
    writeGridCell(out, cell, cellMarks, stored, w);
}

void writeGridCell(CodeBuffer& out, const ZunaCell& cell, const ZunaCellArray::CellMarks* cellMarks,
                   ElementCodeWriter& w) {
    if (namesFile(cell))
        writeFileGridCell(out, cell, cellMarks, w);
    else
        writeGridCell(out, cell, cellMarks, cellText(cell), w);
}

void writeGrid(CodeBuffer& out, const ZunaCellArray& grid, ElementCodeWriter& w) {
    // The grid's head is its start byte, its rectangle, and its rows, columns and border.
    char* p = out.room(1 + 10 + 7);
    p = putCodeByte(p, 0x4F);
    p = writeCodeRect(p, grid.rect.left, grid.rect.top, grid.rect.right, grid.rect.bottom);
    out.setEnd(writeCodeTriple(p, low16(grid.rows()), low16(grid.columns()), grid.format().border));
    auto edges = grid.rowEdges();
    // The marks are met in the order the cells are written: few cells have
    // any, and none is looked up.
    const ZunaCellArray::CellMarksMap& marks = grid.allCellMarks();
    auto nextMarks = marks.begin();
    for (std::int32_t r = 0; r < grid.rows(); ++r) {
        // A row takes its top and bottom from the row edges only when the grid has no columns;
        // otherwise its first cell's rectangle decides.
        std::uint16_t top = low16(edges[r]), bottom = low16(edges[r + 1]);
        if (grid.columns() > 0) {
            top = low16(grid.cell(r, 0)->rect.top);
            bottom = low16(grid.cell(r, 0)->rect.bottom);
        }
        // Each row starts on a new line with a start byte built on 0x50, in the range 0x50 to 0x5F
        // that readGridRows accepts.
        p = out.room(2 + 4);
        p = putCodeByte(p, '\n');
        p = putCodeByte(p, 0x50 | codeHiBits(top) << 2 | codeHiBits(bottom));
        p = writeCodeNumber(p, top);
        out.setEnd(writeCodeNumber(p, bottom));
        for (std::int32_t c = 0; c < grid.columns(); ++c) {
            // Marks are found by moving one iterator forward, which needs the map's keys to rise
            // in row-then-column order, the order in which the cells are written.
            const ZunaCellArray::CellMarks* cellMarks = nullptr;
            while (nextMarks != marks.end() && nextMarks->first < std::make_pair(r, c)) ++nextMarks;
            if (nextMarks != marks.end() && nextMarks->first == std::make_pair(r, c))
                cellMarks = &nextMarks->second;
            writeGridCell(out, *grid.cell(r, c), cellMarks, w);
        }
    }
    p = out.room(2);
    // 0x4E ends the grid, and a line feed follows it.
    p = putCodeByte(p, 0x4E);
    out.setEnd(putCodeByte(p, '\n'));
}

void writePage(CodeBuffer& out, const ZunaPage& page, ElementCodeWriter& w) {
    char* p = out.room(1 + 10 + 7);
    p = putCodeByte(p, 0x4C);
    p = writeCodeRect(p, page.rect.left, page.rect.top, page.rect.right, page.rect.bottom);
    // The base rows are written only when the KeepBaseRows preference was set at the time the
    // writer was made.
    if (w.keepBaseRows) {
        p = putCodeByte(p, 0x02);
        p = writeCodeNumber(p, low16(page.baseRow));
        p = writeCodeNumber(p, low16(page.wtBaseRow));
        p = writeCodeNumber(p, low16(page.unwBaseRow));
    }
    out.setEnd(p);
    // The offset where the page's items begin within out; the std::string overload moves it by
    // what the string held before.
    w.pageItemsOffset = out.size();
    // Items are written in list order, the order in which readPageCode appends them again.
    for (const ZunaList* e = page.items(); e; e = e->next()) writeElementCode(out, *e, w);
    p = out.room(2);
    p = putCodeByte(p, 0x4E);
    out.setEnd(putCodeByte(p, '\n'));
}

}  // namespace

void writeElementCode(CodeBuffer& out, const ZunaList& e, ElementCodeWriter& w) {
    // Pages are tested before grids and grids before cells; an element of none of these kinds
    // writes nothing.
    if (auto* page = dynamic_cast<const ZunaPage*>(&e)) {
        writePage(out, *page, w);
    } else if (auto* grid = dynamic_cast<const ZunaCellArray*>(&e)) {
        writeGrid(out, *grid, w);
    } else if (auto* cell = dynamic_cast<const ZunaCell*>(&e)) {
        // A cell inside a grid is written on its own, with its marks, as one grid cell without the
        // grid's head.
        if (const ZunaCellArray* grid = cell->parentArray())
            writeGridCell(out, *cell, grid->cellMarks(cell->row, cell->column), w);
        else
            writeFreeCell(out, *cell, w);
    }
}

void writeElementCode(std::string& out, const ZunaList& e, ElementCodeWriter& w) {
    CodeBuffer code;
    // The deferred references added from here on belong to this element; earlier ones already hold
    // offsets into the string.
    const std::size_t firstReference = w.deferredStyles ? w.deferredStyles->size() : 0;
    writeElementCode(code, e, w);
    // The offsets noted are of the code's own bytes: they move by what the
    // string held before.
    if (const std::size_t at = out.size(); at > 0) {
        // For example, a page written when the string already holds 500 bytes, with its items
        // starting at 18 in its own code, notes 518.
        if (dynamic_cast<const ZunaPage*>(&e)) w.pageItemsOffset += at;
        if (w.deferredStyles)
            for (std::size_t i = firstReference; i < w.deferredStyles->size(); ++i)
                (*w.deferredStyles)[i].offset += at;
    }
    out.append(code.data(), code.size());
}

int writeElementCode(FileBuff& out, const ZunaList& element, ElementCodeWriter& writer) {
    CodeBuffer code;
    writeElementCode(code, element, writer);
    // An element that writes nothing counts as written.
    if (code.empty()) return 1;
    const int size = static_cast<int>(code.size());
    return out.write(code.data(), size) == size ? 1 : 0;
}

bool writeEmbeddedFile(FileBuff& out, const EmbeddedFile& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file.path, ec);
    // A file that cannot be sized, or is not a regular file, is left out, and true lets the save
    // go on.
    if (ec || !std::filesystem::is_regular_file(file.path, ec)) return true;  // left out
    if (size > 0xFFFFFFFFull) return true;  // more than the record's size can say
    FileBuff in(file.path, "rb", 16384);
    if (!in.isOpen()) return true;
    std::string head;
    head.push_back('\n');
    head.push_back(static_cast<char>(0x8C));
    writeCodeString(head, file.storedName);
    // The size goes out as its low and next 16 bits: 70000 becomes the pair 4464 and 1.
    writeCodePair(head, low16(static_cast<std::int64_t>(size)),
                  low16(static_cast<std::int64_t>(size >> 16)));
    head.push_back('\n');
    if (out.write(head) != static_cast<int>(head.size())) return false;
    std::vector<char> buf(16384);
    std::uint64_t left = size;
    while (left > 0) {
        int want = static_cast<int>(std::min<std::uint64_t>(left, buf.size()));
        int got = in.read(buf.data(), want);
        if (got <= 0) return false;  // the file shrank: the record would lie
        if (out.write(buf.data(), got) != got) return false;
        left -= static_cast<std::uint64_t>(got);
    }
    // The record ends with a line feed, and true comes only when that line feed was written.
    return out.putc('\n') == '\n';
}

// ---------------------------------------------------------------------------
// Readers.

namespace {

// A style reference of the file: a style record must have named it.
ZunaSymbol* fileStyle(int n, const ElementReadContext& ctx) {
    // Zero and negative numbers mean no style; a number that names a symbol which is not a style,
    // or a style without a format, also gives null.
    if (n <= 0) return nullptr;
    ZunaSymbol* s = ctx.localStyles.findCode(n);
    return s && s->type == SY_STYLE_ID && s->format ? s : nullptr;
}

// The text naming the copy of a stored file in the temporary folder; "" for
// a name that has no usable last component.
std::string extractedFileText(std::string_view stored) {
    const std::string leaf = platform::documentLeafName(stored);
    const std::string folder = platform::tempFolder();
    // With no temporary folder, the cell's path becomes "" rather than its stored name.
    if (leaf.empty() || folder.empty()) return {};
    return platform::fileNameToText(folder) + "/" + leaf;
}

// What a cell carries after its head.
bool readCellBody(int type, CodeInput& in, ElementReadContext& ctx, bool noBreakMark,
                  CellBody& body) {
    // The order is style reference, then text, then format, the same order in which writeCellTail
    // writes them.
    body.style = fileStyle(readStyleCode(in), ctx);
    bool isPath = type == ZI_PICTURE || type == ZI_ATTACHMENT_FILE;
    // A file name never takes the break mark: it would no longer name the file.
    body.text = readCodeString(in, noBreakMark || isPath);
    // A styled cell starts from its style's format and reads the format code over it; an unstyled
    // cell reads it over the format the body was made with.
    if (body.style) body.format.copyFrom(*body.style->format, 0);
    readFormatCode(body.format, in, ctx.symbolTable, ctx.installedFaces, ctx.knownFacesOnly);
    if (in.failed()) return false;
    // The document's files were extracted into the temporary folder under
    // their last name component; the cell names that copy in document text.
    if (isPath && !body.text.empty()) body.text = extractedFileText(body.text);
    return true;
}

bool validFreeCellType(int type) {
    // Grids and pages have their own readers, and types past the attachment comment are not
    // accepted as free cells.
    return type >= 0 && type <= ZI_ATTACHMENT_COMMENT && type != ZI_CELL_ARRAY && type != ZI_PAGE;
}

bool isCellStart(int b) {
    // A grid cell starts with one of its prefixes, 0x03 to 0x06, or with a head from 0x60 to 0x6F;
    // any other byte ends the row.
    return (b >= 0x03 && b <= 0x06) || (b >= 0x60 && b <= 0x6F);
}

}  // namespace

ZunaCell* readCellCode(int type, const platform::Rect& rect, CodeInput& in, ElementReadContext& ctx,
                       std::int32_t indentWord, bool noBreakMark) {
    CellBody body;
    if (!readCellBody(type, in, ctx, noBreakMark, body)) return nullptr;
    ZunaCell* cell = makeCellFromBody(ctx, type, rect, body);
    // The cell is made only after its whole body was read, so a failure while reading leaves no
    // cell behind; null from making it is reported as no room.
    if (!cell) {
        in.fail("no room for another cell");
        return nullptr;
    }
    // The indent is set after making the cell, since create takes none.
    cell->indentWord = indentWord;
    return cell;
}

ZunaCell* readFreeCellCode(int type, CodeInput& in, ElementReadContext& ctx,
                           std::int32_t indentWord, bool noBreakMark) {
    // The type comes from the caller: readPageCode takes it from bits 2 to 4 of this same byte
    // before calling.
    int h = in.get();
    if (in.failed()) return nullptr;
    if (h < 0x20 || h > 0x3F) {
        in.fail("a free cell without its head byte");
        return nullptr;
    }
    if (!validFreeCellType(type)) {
        in.fail("a free cell of the type of a grid or page");
        return nullptr;
    }
    platform::Rect rect;
    readCodeRect(in, rect.left, rect.top, rect.right, rect.bottom);
    // The head byte goes to readCodeNumber with the flags, as writeFreeCell built it from the
    // flags' codeHiBits.
    std::uint16_t flags = readCodeNumber(in, h);
    if (in.failed()) return nullptr;
    ZunaCell* cell = readCellCode(type, rect, in, ctx, indentWord, noBreakMark);
    // The flags read from the file are added only once the cell exists; a failed cell read drops
    // them.
    if (cell) cell->addFlags(elementFlagsFrom(flags));
    return cell;
}

namespace {

// A grid's head: where it stands, its size and its border.
struct GridHead {
    platform::Rect rect;
    std::uint16_t rows = 0, columns = 0, border = 0;
};

// The row marks the cells carry: the last list read, given to the first
// cell of every row after it.
struct GridMarks {
    bool seen = false;
    std::vector<std::int32_t> last;
};

bool readGridHead(CodeInput& in, GridHead& head) {
    if (in.get() != 0x4F) {
        in.fail("a grid that does not start with 0x4F");
        return false;
    }
    // A failure in the rectangle or the size stays in the input, and readGridRows stops on it at
    // its first step, so true here does not mean the head was read whole.
    readCodeRect(in, head.rect.left, head.rect.top, head.rect.right, head.rect.bottom);
    readCodeTriple(in, head.rows, head.columns, head.border);
    // A list of numbers no writer makes: read and dropped.
    if (!in.failed() && in.peek() >= 0x80) {
        std::uint16_t n = readCodeNumber(in, 0);
        for (std::uint16_t i = 0; i < n && !in.failed(); ++i) readCodeNumber(in, 0);
    }
    return true;
}

// The codes in front of a cell's head: its row class, the row marks, its
// indent. pairNext: the indent is followed straight by the pair of the
// cell's flags and right edge. False when the input failed among them.
bool readCellPrefixes(CodeInput& in, GridCellRecord& cell, GridMarks& marks, bool& pairNext) {
    for (;;) {
        int code = in.peek();
        if (code == 0x03) {
            in.get();
            cell.rowClass = rowClassFrom(readCodeNumber(in, 0));
        } else if (code == 0x04) {
            in.get();
            std::uint16_t n = readCodeNumber(in, 0);
            // A new list replaces the last one, so a row gets the marks of the latest 0x04 before
            // its first cell, even one read on a later cell of the row before.
            marks.last.clear();
            // Fifty marks are kept; more are read and dropped.
            for (std::uint16_t i = 0; i < n && !in.failed(); ++i) {
                std::uint16_t m = readCodeNumber(in, 0);
                if (i < 50) marks.last.push_back(m);
            }
            marks.seen = true;
        } else if (code == 0x06) {
            in.get();
            std::uint32_t v = readCodeNumber(in, 0);
            // 0x0803 becomes 0x4003, the value that writeGridCell turned into 0x0803.
            cell.indentWord = static_cast<std::int32_t>(((v & 0xFC00) << 3 | (v & 0x7FF)) & 0xFFFF);
            // After an indent, a lead byte of 0xF0 or more is the pair of flags and right edge
            // that writeGridCell puts there without the 0x05 head.
            pairNext = in.peek() >= 0xF0;
            if (pairNext) return true;
        } else {
            // Any other byte ends the prefixes and is left for the head.
            return true;
        }
        if (in.failed()) return false;
    }
}

// A cell's head: its flags and right edge, in whichever form the writer
// chose for them.
bool readGridCellHead(CodeInput& in, bool pairNext, std::uint16_t& flags, std::uint16_t& right) {
    int h = in.get();
    if (in.failed()) return false;
    if (pairNext) {
        // The pair's lead byte was already taken as h, and its low four bits go to readCodePair.
        readCodePair(in, flags, right, h & 15);
    } else if (h == 0x05) {
        int p = in.get();
        // 0x05 must be followed by a pair's lead byte, 0xF0 or more.
        if (!in.failed() && p < 0xF0) in.fail("a cell head 0x05 without its pair");
        readCodePair(in, flags, right, p & 15);
    } else if (h >= 0x60 && h <= 0x6F) {
        // Bit 3 means the right edge alone, with the flags left at 0; bit 2 means flags and right
        // edge as a pair; neither means one byte of flags with its top bit dropped, then the right
        // edge.
        if (h & 8) {
            right = readCodeNumber(in, h & 3);
        } else if (h & 4) {
            readCodePair(in, flags, right, h & 3);
        } else {
            flags = static_cast<std::uint16_t>(in.get() & 0x7F);
            right = readCodeNumber(in, h & 3);
        }
    } else {
        in.fail("a grid cell without its head");
    }
    return !in.failed();
}

// One row after its start byte b: its top and bottom, then every cell, each
// starting where the one before it ends.
bool readGridRow(CodeInput& in, ElementReadContext& ctx, int b, std::uint16_t columns,
                 GridMarks& marks, std::vector<GridCellRecord>& row) {
    std::uint16_t top, bottom;
    readCodePair(in, top, bottom, b & 15);
    // The first cell starts at 0 and each later cell at the right edge of the one before, so the
    // code carries right edges only.
    std::int32_t left = 0;
    while (!in.failed() && isCellStart(in.peek())) {
        // Checked before the cell is read, so a row never holds more records than the grid has
        // columns.
        if (row.size() >= columns) {
            in.fail("more cells in a row than the grid has columns");
            return false;
        }
        GridCellRecord cell;
        bool pairNext = false;
        if (!readCellPrefixes(in, cell, marks, pairNext)) return false;
        std::uint16_t flags = 0, right = 0;
        if (!readGridCellHead(in, pairNext, flags, right)) return false;
        cell.flags = elementFlagsFrom(flags);
        cell.rect = platform::Rect{left, top, right, bottom};
        // Grid cell code carries no type: every cell is read as text, with the break mark off.
        if (!readCellBody(ZI_TEXT, in, ctx, true, cell.body)) return false;
        // Only a row's first cell takes the marks, as a copy of the last list read.
        if (row.empty() && marks.seen) {
            cell.setMarks = true;
            cell.marks = marks.last;
        }
        left = right;
        row.push_back(std::move(cell));
    }
    if (in.failed()) return false;
    // A row must have exactly the grid's column count: with 3 columns, a row start followed by 2
    // cells fails here.
    if (row.size() != columns) {
        in.fail("a grid row with fewer cells than the grid has columns");
        return false;
    }
    return true;
}

// The rows up to the grid's end byte, read before the grid is made, so that
// its size is only ever as large as the input that fills it.
bool readGridRows(CodeInput& in, ElementReadContext& ctx, const GridHead& head,
                  std::vector<std::vector<GridCellRecord>>& body) {
    GridMarks marks;
    for (;;) {
        if (in.failed()) return false;
        // A grid may span lines: at a line's end the next line is fetched, and only the end of the
        // file inside the grid fails.
        if (in.atEnd()) {
            if (!in.nextLine()) {
                in.fail("the end of the file inside a grid");
                return false;
            }
            continue;
        }
        int b = in.peek();
        if (b == 0x4E) {
            in.get();
            break;
        }
        if (b < 0x50 || b > 0x5F) {
            in.fail("a byte in a grid that starts no row");
            return false;
        }
        in.get();
        // Checked before the row is read: with a head of 2 rows, a third row start fails at once.
        if (body.size() >= head.rows) {
            in.fail("more rows than the grid has");
            return false;
        }
        if (!readGridRow(in, ctx, b, head.columns, marks, body.emplace_back())) return false;
    }
    // An end byte before the last row fails too, so on true the body holds head.rows rows of
    // head.columns records each.
    if (body.size() != head.rows) {
        in.fail("a grid with fewer rows than its head says");
        return false;
    }
    return true;
}

}  // namespace

ZunaCellArray* readGridCode(CodeInput& in, ElementReadContext& ctx) {
    GridHead head;
    if (!readGridHead(in, head)) return nullptr;
    std::vector<std::vector<GridCellRecord>> body;
    if (!readGridRows(in, ctx, head, body)) return nullptr;
    // The records give makeGridFromRecords exactly rows by columns cells, which its loop indexes
    // directly.
    ZunaCellArray* grid = makeGridFromRecords(ctx, head.rect, head.border, head.columns, body);
    // On failure the records go with body, and no grid exists.
    if (!grid) in.fail("a grid too large to be made");
    return grid;
}

namespace {
void setCellFormat(ElementReadContext& ctx, ZunaCell& cell, const CellFormat& format) {
    // When formats are shared, the cell takes the symbol table's sharedFormat for this format;
    // otherwise the cell's own format is overwritten with it.
    if (ctx.shareFormats)
        cell.useSharedFormat(ctx.symbolTable.sharedFormat(format));
    else
        cell.editFormat() = format;
}
}  // namespace

ZunaCell* makeCellFromBody(ElementReadContext& ctx, int type, const platform::Rect& rect,
                           const CellBody& body) {
    // Null from create is passed on to the caller, which reports it.
    ZunaCell* cell = ZunaCell::create(ctx.cellPool, rect, ctx.strings, body.text.c_str(), type,
                                      body.style, nullptr);
    if (cell) setCellFormat(ctx, *cell, body.format);
    return cell;
}

ZunaCellArray* makeGridFromRecords(ElementReadContext& ctx, const platform::Rect& rect,
                                   std::uint16_t border, std::int32_t columns,
                                   const std::vector<std::vector<GridCellRecord>>& rows) {
    const auto rowCount = static_cast<std::int32_t>(rows.size());
    ZunaCellArray* grid = ZunaCellArray::create(ctx.arrayPool, rect, rowCount, columns, nullptr,
                                                ctx.cellPool, ctx.strings);
    if (!grid) return nullptr;
    grid->editFormat().border = border;
    for (std::int32_t r = 0; r < rowCount; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            // rows[r] must hold columns records, which readGridRows makes sure of.
            const GridCellRecord& rec = rows[r][c];
            ZunaCell* cell = grid->cell(r, c);
            // Every cell is set as text, as readGridRow read it.
            cell->type = ZI_TEXT;
            cell->setText(rec.body.text.c_str(), ctx.strings);
            cell->style = rec.body.style;
            setCellFormat(ctx, *cell, rec.body.format);
            cell->rect = rec.rect;
            cell->indentWord = rec.indentWord;
            cell->addFlags(rec.flags);
            cell->setRowClass(rec.rowClass);
            // Cells with no marks read keep whatever create gave them.
            if (rec.setMarks)
                cell->setMarks(static_cast<std::int32_t>(rec.marks.size()), rec.marks.data());
        }
    }
    return grid;
}

ZunaPage* readPageCode(CodeInput& in, ElementReadContext& ctx) {
    if (in.get() != 0x4C) {
        in.fail("a page that does not start with 0x4C");
        return nullptr;
    }
    platform::Rect rect;
    readCodeRect(in, rect.left, rect.top, rect.right, rect.bottom);
    std::int32_t baseRow = -1;
    // Of the three base rows only the first is kept; the other two are read to move past them.
    if (in.peek() == 0x02) {
        in.get();
        std::uint16_t b = readCodeNumber(in, 0);
        readCodeNumber(in, 0);
        readCodeNumber(in, 0);
        // No base row (-1) goes out as 16383.
        baseRow = b == 16383 ? -1 : b;
    }
    if (in.failed()) return nullptr;
    // The page is made before its items, so every failure from here on must destroy it.
    ZunaPage* page = ZunaPage::create(ctx.pagePool, rect, baseRow, -1, -1);
    if (!page) {
        in.fail("no room for another page");
        return nullptr;
    }
    auto failed = [&]() -> ZunaPage* {
        destroyElement(page);
        return nullptr;
    };
    bool gridSeen = false;
    ZunaList* last = nullptr;
    for (;;) {
        if (in.failed()) return failed();
        // As in a grid, a page's items may go on over several lines, and the end of the file
        // inside the page fails.
        if (in.atEnd()) {
            if (!in.nextLine()) {
                in.fail("the end of the file inside a page");
                return failed();
            }
            continue;
        }
        int b = in.peek();
        if (b == 0x4E) {
            in.get();
            return page;
        }
        ZunaList* e = nullptr;
        // A free cell starts either with the indent code 0x07 or directly with its head byte, 0x20
        // to 0x3F.
        if (b == 0x07 || (b >= 0x20 && b <= 0x3F)) {
            std::int32_t indent = 0;
            if (b == 0x07) {
                in.get();
                std::uint32_t v = readCodeNumber(in, 0);
                // 0x0805 becomes 0x2005, the value that writeFreeCell turned into 0x0805.
                indent = static_cast<std::int32_t>(((v & 0xF800) << 2 | (v & 0x7FF)) & 0xFFFF);
                int h = in.peek();
                if (!in.failed() && (h < 0x20 || h > 0x3F)) in.fail("an indent without its cell");
                if (in.failed()) return failed();
            }
            int type = (in.peek() >> 2) & 7;
            // Type 8 does not fit three bits: an attachment's comment goes out
            // as type 0 and follows its attachment on the Attachments page.
            if (type == ZI_TEXT && ctx.hasAttachments == 1 && last &&
                last->type == ZI_ATTACHMENT_FILE)
                type = ZI_ATTACHMENT_COMMENT;
            // gridSeen: free cells after the page's first grid are read with the break mark off.
            e = readFreeCellCode(type, in, ctx, indent, gridSeen);
        } else if (b == 0x4F) {
            e = readGridCode(in, ctx);
            gridSeen = true;
            // After a grid the input moves on with skipLine; writeGrid ends each grid with 0x4E
            // and a line feed.
            in.skipLine();
        } else {
            in.fail("a byte in a page that starts no element");
            return failed();
        }
        // A null element means its reader failed the input, and the page is destroyed with it.
        if (!e) return failed();
        // Appending after last keeps the file's order, which is the drawing order.
        page->appendAfter(last, e);
        // An annotation links to the element just before it, its line; an attachment comment is
        // linked from the attachment just before it.
        if (e->type == ZI_ANNOTATION) {
            e->setLink(last);
        } else if (e->type == ZI_ATTACHMENT_COMMENT && last) {
            last->setLink(e);
        }
        last = e;
    }
}

bool readEmbeddedFile(CodeInput& in, const std::string& folder, std::string* writtenPath) {
    if (writtenPath) writtenPath->clear();
    // A malformed head returns false through in.fail; after the head, only a missing byte source
    // fails.
    if (in.get() != 0x8C) return in.fail("an embedded file without its code 0x8C");
    std::string name = readCodeString(in, true);
    int lead = in.get();
    if (!in.failed() && lead < 0xF0) return in.fail("an embedded file without its size");
    std::uint16_t lo, hi;
    readCodePair(in, lo, hi, lead & 15);
    if (in.failed()) return false;
    // hi and lo join back into the size, so 1 and 4464 give 70000.
    std::uint64_t size = static_cast<std::uint64_t>(hi) << 16 | lo;
    LineSource* source = in.source();
    if (!source) return in.fail("an embedded file with no input for its bytes");

    // Only the last component of the stored name is used, so the file lands directly in folder.
    std::string leaf = platform::documentLeafName(platform::textToFileName(name));
    std::unique_ptr<FileBuff> out;
    std::string path;
    if (!leaf.empty() && !folder.empty()) {
        path = folder + "/" + leaf;
        out = std::make_unique<FileBuff>(path, "wb", 16384);
        // A file that cannot be opened leaves out null, and its bytes are then only read past.
        if (!out->isOpen()) out.reset();
    }
    // The bytes are consumed whatever happens to them, so that the next
    // record is found.
    std::vector<char> buf(16384);
    bool ok = out != nullptr;
    while (size > 0) {
        int want = static_cast<int>(std::min<std::uint64_t>(size, buf.size()));
        int got = source->readBytes(buf.data(), want);
        if (got <= 0) break;
        if (out && out->write(buf.data(), got) != got) ok = false;
        size -= static_cast<std::uint64_t>(got);
    }
    if (out && out->close() != 0) ok = false;
    // writtenPath is set only when the file opened, every write succeeded and close returned 0;
    // the function itself returns true whenever the head was well formed.
    if (ok && writtenPath) *writtenPath = path;
    return true;
}
