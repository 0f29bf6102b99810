/*
 * Reads and writes page elements as lines of text, which the byte-code readers' building functions
 * turn back into elements. A page is "P" with its rectangle and "{", then one line per free cell
 * ("C" for text, "T<type>," otherwise) and per grid ("A"), then "}". A grid line gives its
 * rectangle, rows, columns and border, then "{", one "R<top>,<bottom>" per row followed by ";"-led
 * cells, and "}". TextInput keeps the current line with its line ends cut off, pulls further lines
 * from its LineSource, and keeps the first failure, after which it gives no more lines.
 */
#include "engine/serial/ElementText.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "baselib/BlockHeader.h"
#include "baselib/FileBuff.h"
#include "engine/model/CellFormat.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/FormatText.h"

namespace {
// The length without trailing carriage returns and line feeds: "ab\r\n" gives 2, and an empty line
// or one of line ends only gives 0.
std::size_t strippedEnd(const std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
    return end;
}
}  // namespace

// p points into m_line, so every change to m_line must set p again, as nextLine does.
TextInput::TextInput(std::string_view line, LineSource* more) : m_line(line), m_source(more) {
    m_line.resize(strippedEnd(m_line));
    p = m_line.c_str();
}

// After a failure, with no source, or at the end of the source, the line is emptied, so readers
// see *p == 0 and a false result.
bool TextInput::nextLine() {
    if (m_failed || !m_source || !m_source->nextLine(m_line)) {
        m_line.clear();
        p = m_line.c_str();
        return false;
    }
    m_line.resize(strippedEnd(m_line));
    p = m_line.c_str();
    return true;
}

// Only the first reason is kept; the false result lets a reader return in.fail(...) directly.
bool TextInput::fail(const char* what) {
    if (!m_failed) {
        m_failed = true;
        m_error = what;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Writers.

namespace {

// snprintf cuts off anything past 31 characters; one long and a short prefix fit.
void appendf(std::string& out, const char* format, long a) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, a);
    out += buf;
}

// Four numbers separated by commas with none in front, e.g. "0,0,100,20"; readTextRect reads them
// back in this order.
void appendRect(std::string& out, const platform::Rect& r) {
    appendf(out, "%ld", r.left);
    appendf(out, ",%ld", r.top);
    appendf(out, ",%ld", r.right);
    appendf(out, ",%ld", r.bottom);
}

// Text goes between double quotes with line feeds dropped and any double quote turned into a
// single quote, so the text can never end its own quoting. Empty text writes nothing, and the
// format is written as a difference from the style's format when the style has one.
void writeCellTail(std::string& out, const ZunaList& cell) {
    if (cell.style) appendf(out, ",S%ld", cell.style->number);
    const char* text = cell.textOrEmpty();
    if (*text) {
        out += ",\"";
        for (const char* t = text; *t; ++t) {
            if (*t == '\n') continue;
            out += *t == '"' ? '\'' : *t;
        }
        out += '"';
    }
    writeFormatText(out, cell.format(),
                    cell.style && cell.style->format ? cell.style->format : nullptr);
}

// Tried as page, then grid, then cell; an element of any other kind writes nothing.
void writeText(std::string& out, const ZunaList& e) {
    if (auto* page = dynamic_cast<const ZunaPage*>(&e)) {
        out += 'P';
        appendRect(out, page->rect);
        out += '{';
        for (const ZunaList* c = page->items(); c; c = c->next()) writeText(out, *c);
        out += "}\n";
    } else if (auto* grid = dynamic_cast<const ZunaCellArray*>(&e)) {
        out += 'A';
        appendRect(out, grid->rect);
        appendf(out, ",%ld", grid->rows());
        appendf(out, ",%ld", grid->columns());
        appendf(out, ",%ld", grid->format().border);
        out += '{';
        // A row's edges come from rowEdges, but a grid with columns takes them from the row's
        // first cell instead.
        auto edges = grid->rowEdges();
        for (std::int32_t r = 0; r < grid->rows(); ++r) {
            long top = edges[r], bottom = edges[r + 1];
            if (grid->columns() > 0) {
                top = grid->cell(r, 0)->rect.top;
                bottom = grid->cell(r, 0)->rect.bottom;
            }
            appendf(out, "\nR%ld", top);
            appendf(out, ",%ld", bottom);
            for (std::int32_t c = 0; c < grid->columns(); ++c) writeText(out, *grid->cell(r, c));
        }
        out += "}\n";
    } else if (auto* cell = dynamic_cast<const ZunaCell*>(&e)) {
        // Only the low 16 bits of the flags are written, and the reader masks them the same way.
        auto flags = static_cast<long>(toBits(cell->flags()) & 0xFFFF);
        // A grid cell writes only ";<right>,<flags>" and its tail, with no line feed: its top and
        // bottom come from the row, and its left from the cell before it.
        if (cell->parentArray()) {
            appendf(out, ";%ld", cell->rect.right);
            appendf(out, ",%ld", flags);
            writeCellTail(out, *cell);
            return;
        }
        if (cell->type == ZI_TEXT) {
            out += 'C';
        } else {
            appendf(out, "T%ld,", cell->type);
        }
        appendRect(out, cell->rect);
        appendf(out, ",%ld", flags);
        writeCellTail(out, *cell);
        out += '\n';
    }
}

}  // namespace

void writeElementText(std::string& out, const ZunaList& element) {
    writeText(out, element);
}

// Empty text, from an element of no kind written here, counts as success; otherwise 1 only when
// every byte was written.
int writeElementText(FileBuff& out, const ZunaList& element) {
    std::string text;
    writeText(text, element);
    if (text.empty()) return 1;
    return out.write(text) == static_cast<int>(text.size()) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Readers.

namespace {

// A style name is the run of ASCII letters and digits starting at "S", the "S" included, looked up
// in the file's style numbers. The format starts as a copy of the style's, so the format text that
// follows is read as a difference from it, matching writeCellTail.
void readCellBody(TextInput& in, ElementReadContext& ctx, CellBody& body) {
    const char*& p = in.p;
    if (*p == ',') ++p;
    if (*p == 'S') {
        const char* start = p;
        while (*p && static_cast<unsigned char>(*p) < 0x80 &&
               std::isalnum(static_cast<unsigned char>(*p)))
            ++p;
        // A name the template never declared gives the cell no style.
        ZunaSymbol* s =
            ctx.localStyles.find(std::string_view(start, static_cast<std::size_t>(p - start)));
        body.style = s && s->type == SY_STYLE_ID && s->format ? s : nullptr;
    }
    body.text = readQuoted(p);
    if (body.style) body.format.copyFrom(*body.style->format, 0);
    readFormatText(body.format, p, ctx.symbolTable, ctx.installedFaces);
}

// Types 0..ZI_ATTACHMENT_COMMENT, apart from the grid and page types, which have their own lines.
bool validFreeCellType(int type) {
    return type >= 0 && type <= ZI_ATTACHMENT_COMMENT && type != ZI_CELL_ARRAY && type != ZI_PAGE;
}

}  // namespace

namespace {
// Four numbers: left, top, right, bottom.
platform::Rect readTextRect(const char*& p) {
    platform::Rect rect;
    rect.left = readNumber(p);
    rect.top = readNumber(p);
    rect.right = readNumber(p);
    rect.bottom = readNumber(p);
    return rect;
}
}  // namespace

// The input fails when the pool cannot make the cell.
ZunaCell* readCellText(int type, const platform::Rect& rect, TextInput& in,
                       ElementReadContext& ctx) {
    CellBody body;
    readCellBody(in, ctx, body);
    ZunaCell* cell = makeCellFromBody(ctx, type, rect, body);
    if (!cell) in.fail("no room for another cell");
    return cell;
}

ZunaCell* readFreeCellText(int type, TextInput& in, ElementReadContext& ctx) {
    if (!validFreeCellType(type)) {
        in.fail("a free cell of a type cells cannot have");
        return nullptr;
    }
    // After the "C", or the "T" and its type, come the rectangle, the flags and then the body; the
    // flags are added only once the cell exists.
    const platform::Rect rect = readTextRect(in.p);
    auto flags = static_cast<std::uint32_t>(readNumber(in.p));
    ZunaCell* cell = readCellText(type, rect, in, ctx);
    if (cell) cell->addFlags(elementFlagsFrom(flags));
    return cell;
}

ZunaCellArray* readGridText(TextInput& in, ElementReadContext& ctx) {
    if (*in.p != 'A') {
        in.fail("a grid line that does not start with A");
        return nullptr;
    }
    ++in.p;
    const platform::Rect rect = readTextRect(in.p);
    std::int32_t rows = readNumber(in.p);
    std::int32_t columns = readNumber(in.p);
    auto border = static_cast<std::uint16_t>(readNumber(in.p));
    if (*in.p != '{') {
        in.fail("a grid head not followed by {");
        return nullptr;
    }
    ++in.p;
    // This is checked only after the "{" is consumed; a negative count would break the size
    // comparisons below.
    if (rows < 0 || columns < 0) {
        in.fail("a grid of a negative size");
        return nullptr;
    }

    // As in the byte-code: the rows are read first, and the grid is made only
    // as large as the input that fills it.
    std::vector<std::vector<GridCellRecord>> body;
    // At the end of a line the next line is fetched, and any byte other than "R" or "}" is
    // skipped.
    for (;;) {
        char c = *in.p;
        if (!c) {
            if (!in.nextLine()) {
                in.fail("the end of the file inside a grid");
                return nullptr;
            }
            continue;
        }
        if (c == '}') {
            ++in.p;
            break;
        }
        if (c != 'R') {
            ++in.p;
            continue;
        }
        ++in.p;
        // Rows are counted against the head before each one is read, so the records never outgrow
        // the stated size.
        if (body.size() >= static_cast<std::size_t>(rows)) {
            in.fail("more rows than the grid has");
            return nullptr;
        }
        std::int32_t top = readNumber(in.p);
        std::int32_t bottom = readNumber(in.p);
        auto& row = body.emplace_back();
        // Each row's first cell starts at left 0, and every later cell starts at the previous
        // cell's right: ";40,0;90,0" gives cells 0..40 and 40..90.
        std::int32_t left = 0;
        while (*in.p == ';') {
            ++in.p;
            if (row.size() >= static_cast<std::size_t>(columns)) {
                in.fail("more cells in a row than the grid has columns");
                return nullptr;
            }
            GridCellRecord& cell = row.emplace_back();
            std::int32_t right = readNumber(in.p);
            cell.flags = elementFlagsFrom(static_cast<std::uint32_t>(readNumber(in.p)) & 0xFFFF);
            cell.rect = platform::Rect{left, top, right, bottom};
            readCellBody(in, ctx, cell.body);
            left = right;
        }
        // Every row must hold exactly as many cells as the head gives columns.
        if (row.size() != static_cast<std::size_t>(columns)) {
            in.fail("a grid row with fewer cells than the grid has columns");
            return nullptr;
        }
    }
    if (body.size() != static_cast<std::size_t>(rows)) {
        in.fail("a grid with fewer rows than its head says");
        return nullptr;
    }
    ZunaCellArray* grid = makeGridFromRecords(ctx, rect, border, columns, body);
    if (!grid) in.fail("a grid too large to be made");
    return grid;
}

ZunaPage* readPageText(TextInput& in, ElementReadContext& ctx) {
    if (*in.p != 'P') {
        in.fail("a page line that does not start with P");
        return nullptr;
    }
    ++in.p;
    const platform::Rect rect = readTextRect(in.p);
    if (*in.p != '{') {
        in.fail("a page head not followed by {");
        return nullptr;
    }
    ++in.p;
    // The page is made before its items, so each element read can be appended to it at once.
    ZunaPage* page = ZunaPage::create(ctx.pagePool, rect, -1, -1, -1);
    if (!page) {
        in.fail("no room for another page");
        return nullptr;
    }
    ZunaList* last = nullptr;
    for (;;) {
        char c = *in.p;
        if (!c) {
            if (!in.nextLine()) {
                in.fail("the end of the file inside a page");
                destroyElement(page);
                return nullptr;
            }
            continue;
        }
        ZunaList* e = nullptr;
        if (c == '}') {
            ++in.p;
            return page;
        } else if (c == 'A') {
            e = readGridText(in, ctx);
            // Whatever follows the grid's "}" on its line is skipped, since the writer ends a grid
            // with "}" and a line feed.
            if (e) in.p += std::char_traits<char>::length(in.p);
        } else if (c == 'C') {
            ++in.p;
            e = readFreeCellText(ZI_TEXT, in, ctx);
        } else if (c == 'T') {
            ++in.p;
            // Only the low 16 bits are taken as the type; readFreeCellText rejects a type cells
            // cannot have.
            int type = readNumber(in.p) & 0xFFFF;
            e = readFreeCellText(type, in, ctx);
        } else {
            // Any byte that starts no element is skipped.
            ++in.p;
            continue;
        }
        // Any failing element destroys the page, and the failure reason stays in the input.
        if (!e) {
            destroyElement(page);
            return nullptr;
        }
        // Elements are appended in input order: last starts null for the first, and each new one
        // follows the previous.
        page->appendAfter(last, e);
        last = e;
    }
}
