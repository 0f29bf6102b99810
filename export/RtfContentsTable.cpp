/*
 * Turns the document's contents list into a bordered RTF table. rtfContentsOf gathers into an
 * RtfContentsTable the column headings and widths, each entry's field texts, the font size, the
 * page-number options, and the first MainTitle and SubTitle texts. writeRtfTable then emits that
 * table through an RTFGen, splitting rows into pages by the line counts pageHeights plans. Each
 * page gets an optional centred heading with the document path and page number, an opening brace,
 * a bold heading row and its rows, and then a page break. rtfFileNameText, romanNumerals and
 * expandTitles are the text helpers used along the way.
 */
#include "export/RtfContentsTable.h"

#include <cstdlib>
#include <cstring>

#include "engine/CTabvane32Doc.h"
#include "engine/model/ContentsObject.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaPage.h"
#include "export/RTFGen.h"
#include "platform/Cp1252.h"

namespace {

// Ends the paragraph, breaks the page, and resets paragraph and character formatting for the next
// page.
constexpr const char kPageBreak[] = "\\par \\page \\pard \\plain";
// Where the contents rows stand on the page, and their border width.
constexpr int kTableX = 720;
constexpr int kTableY = 1440;
constexpr int kBorder = 7;
constexpr int kTagWidth = 360;
constexpr int kContentsFont = 200;
constexpr int kSymbolFont = 201;

// The pane's page list for the nominal page: the height (lines) of every
// page. A row takes its lines plus one; a row that would push a page past
// the limit starts the next page. A row taller than a page gets a page of
// its own.
std::vector<int> pageHeights(const std::vector<RtfContentsRow>& rows) {
    std::vector<int> heights;
    int total = 0;
    bool any = false;
    for (const RtfContentsRow& row : rows) {
        // A row counts its lines, or one if it has none, plus one: rows of 3, 0 and 2 lines take
        // 4, 2 and 3. With a limit of 8 they would plan pages [6, 3].
        const int take = (row.lines > 0 ? row.lines : 1) + 1;
        if (any && total + take > kContentsLinesPerPage) {
            heights.push_back(total);
            total = 0;
        }
        total += take;
        any = true;
    }
    // The last page is always pushed, so no rows still give [0] and heights is never empty.
    heights.push_back(total);
    return heights;
}

void rowDefinition(RTFGen& rtf, const RtfContentsTable& table) {
    rtf.beginRow(kTableX, kTableY);
    auto cellFormat = [&](int right, int width) {
        rtf.beginCellFormat(0);
        rtf.borderLeft(kBorder);
        rtf.borderTop(kBorder);
        rtf.borderRight(kBorder);
        rtf.borderBottom(kBorder);
        rtf.endCellFormat(right, width);
    };
    int right = kTagWidth;
    cellFormat(right, kTagWidth);
    for (const RtfContentsColumn& column : table.columns) {
        // Widths are in pixels at 96 to the inch: 100 pixels give 1500 twips, so the first column
        // after the 360-twip tag cell ends at 1860.
        const int width = column.width * 1440 / 96;
        right += width;
        cellFormat(right, width);
    }
}

void writeHeading(RTFGen& rtf, const RtfContentsTable& table, int page) {
    if (!table.pageNumbers) return;
    std::string pageText = table.roman ? "Page " + romanNumerals(page, table.romanLower)
                                       : "Page " + std::to_string(page);
    pageText = expandTitles(pageText, table.mainTitle, table.subTitle);
    rtf.flushLine();
    rtf.appendText("{");
    rtf.alignCenter();
    rtf.setFont(kContentsFont, table.fontSize, 0);
    // The path goes through rtfFileNameText, unlike the page text, so names outside Windows-1252
    // keep their characters.
    rtf.appendText(rtfFileNameText(table.documentPath));
    rtf.appendText("\\tab ");
    rtf.appendEscaped(pageText);
    rtf.appendText("\\par}");
    rtf.flushLine();
}

// One row of cells: the tag cell, then the columns. A null row is the bold
// heading row.
void writeRow(RTFGen& rtf, const RtfContentsTable& table, const RtfContentsRow* row) {
    // Two tag characters: the first is set when the row is annotated, the second when it is
    // significant; the heading row leaves both blank.
    std::string tags = "  ";
    if (row) {
        tags[0] = row->annotated ? '\xFE' : ' ';
        tags[1] = row->significant ? 'l' : ' ';
    }
    rtf.beginCell();
    // Blank tags use the contents font; any set tag switches the cell to the symbol font.
    rtf.setFont(tags == "  " ? kContentsFont : kSymbolFont, table.fontSize, 0);
    rtf.appendEscaped(tags);
    rtf.endCell(0);
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const RtfContentsColumn& column = table.columns[c];
        rtf.beginCell();
        if (column.format != 0) rtf.alignRight();
        std::string text;
        if (!row) {
            rtf.bold();
            text = " " + column.heading;
        } else {
            text = " " + (c < row->cells.size() ? row->cells[c] : std::string());
        }
        rtf.setFont(kContentsFont, table.fontSize, 0);
        rtf.appendEscaped(text);
        if (column.format != 0) {
            // A tiny blank keeps right-aligned figures off the cell border.
            rtf.setFont(kSymbolFont, 30, 0);
            rtf.appendText(" ");
        }
        rtf.endCell(0);
    }
}

// Decodes one UTF-8 character at i; a malformed byte decodes as itself
// read as Windows-1252, so no byte of a name is lost.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // Lead bytes C2-DF, E0-EF and F0-F4 expect 1, 2 and 3 continuation bytes. C0, C1, F5 and
    // above, and continuation bytes on their own, decode alone.
    const int extra = b >= 0xC2 && b < 0xE0   ? 1
                      : b >= 0xE0 && b < 0xF0 ? 2
                      : b >= 0xF0 && b < 0xF5 ? 3
                                              : 0;
    // The whole sequence must fit before the end of s; a truncated one falls back byte by byte.
    if (b >= 0x80 && extra > 0 && i + extra < s.size()) {
        // The lead byte keeps 5, 4 or 3 bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t cp = b & (0x3F >> extra);
        bool whole = true;
        for (int k = 1; k <= extra && whole; ++k) {
            const unsigned char cont = static_cast<unsigned char>(s[i + k]);
            whole = (cont & 0xC0) == 0x80;
            cp = (cp << 6) | (cont & 0x3F);
        }
        if (whole) {
            i += extra + 1;
            return cp;
        }
    }
    ++i;
    return b < 0x80 ? b : platform::cp1252ToUnicode(b);
}

}  // namespace

std::string rtfFileNameText(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, i);
        const int byte = platform::unicodeToCp1252(cp);
        if (byte >= 0 && byte != 0xA7) {
            const char c = static_cast<char>(byte);
            if (c == '\\' || c == '{' || c == '}') out += '\\';
            out += c;
        } else if (cp <= 0xFFFF) {
            // \u takes a signed 16-bit number.
            out += "\\u" + std::to_string(static_cast<std::int16_t>(cp)) + "?";
        } else {
            // Outside the basic plane: as its UTF-16 surrogate pair.
            const char32_t v = cp - 0x10000;
            out += "\\u" + std::to_string(static_cast<std::int16_t>(0xD800 + (v >> 10))) + "?";
            out += "\\u" + std::to_string(static_cast<std::int16_t>(0xDC00 + (v & 0x3FF))) + "?";
        }
    }
    return out;
}

std::string romanNumerals(int n, bool lower) {
    // Zero and negative numbers have no Roman form and come back as decimals.
    if (n < 1) return std::to_string(n);
    static const struct {
        int value;
        const char* upper;
        const char* lower;
    } table[] = {{1000, "M", "m"}, {900, "CM", "cm"}, {500, "D", "d"}, {400, "CD", "cd"},
                 {100, "C", "c"},  {90, "XC", "xc"},  {50, "L", "l"},  {40, "XL", "xl"},
                 {10, "X", "x"},   {9, "IX", "ix"},   {5, "V", "v"},   {4, "IV", "iv"},
                 {1, "I", "i"}};
    std::string out;
    // Greedy from the largest value, with the subtractive pairs listed as values of their own:
    // 1994 is M, CM, XC, IV, giving MCMXCIV.
    for (const auto& t : table) {
        while (n >= t.value) {
            out += lower ? t.lower : t.upper;
            n -= t.value;
        }
    }
    return out;
}

std::string expandTitles(std::string_view text, std::string_view mainTitle,
                         std::string_view subTitle) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only %M and %S are replaced; any other % and a trailing % are copied as they are.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'M' || text[i + 1] == 'S')) {
            out += text[i + 1] == 'M' ? mainTitle : subTitle;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void writeRtfTable(RTFGen& rtf, const RtfContentsTable& table) {
    const std::vector<int> heights = pageHeights(table.rows);
    std::size_t current = 0;
    int page = 0;
    int lines = 0;
    bool headed = false;
    rtf.flushLine();
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        // A heading starts each page: the page number rises, and the optional heading line and the
        // table's opening brace go out first.
        const bool headingNow = !headed;
        if (headingNow) {
            ++page;
            writeHeading(rtf, table, page);
            rtf.addLine("{");
            headed = true;
        }
        // Every row repeats its row definition, and the heading row gets its own definition before
        // the entry's.
        rowDefinition(rtf, table);
        if (headingNow) {
            writeRow(rtf, table, nullptr);
            rtf.endRow();
            rowDefinition(rtf, table);
        }
        const RtfContentsRow& row = table.rows[i];
        writeRow(rtf, table, &row);
        rtf.endRow();
        lines += (row.lines > 0 ? row.lines : 1) + 1;
        // A break follows the row whose running line count passes the current page's planned
        // height, never after the last row, which the final brace closes instead. current stays on
        // the last plan once the plan runs out.
        if (lines > heights[current] && i + 1 < table.rows.size()) {
            lines = 0;
            if (current + 1 < heights.size()) ++current;
            rtf.addLine("}");
            rtf.addLine(kPageBreak);
            headed = false;
        }
    }
    // A contents without entries still opens its group, so that the closing
    // brace always has its partner.
    if (!headed) {
        writeHeading(rtf, table, page + 1);
        rtf.addLine("{");
    }
    rtf.addLine("}");
}

RtfContentsTable rtfContentsOf(CTabvane32Doc& doc) {
    RtfContentsTable table;
    const FieldTable& fields = doc.contentsColumns.fields;
    int titleColumn = -1, pageColumn = -1;
    const PtrDelList<CColumnInfo>& columns = doc.contentsColumns.columns.columns;
    for (int index = 0; index < columns.argc(); ++index) {
        const CColumnInfo* column = columns[index];
        table.columns.push_back({column->heading, column->width, column->value});
        if (column->heading == "Title" && titleColumn < 0) titleColumn = index;
        if (column->heading == "Page" && pageColumn < 0) pageColumn = index;
    }
    for (int i = 0; i < doc.contents.argc(); ++i) {
        const ContentsObject* entry = doc.contents.object(i);
        RtfContentsRow row;
        // An entry that is null, has annotated -1, or has a negative page index is an attachments
        // row: its Title cell reads Attachments and its Page cell stays blank. A null entry also
        // leaves every other cell blank.
        const bool attachments = !entry || entry->annotated == -1 || entry->pageIndex < 0;
        row.annotated = entry && entry->annotated > 0;
        row.significant = entry && entry->significant > 0;
        for (int c = 0; c < columns.argc(); ++c) {
            if (attachments && c == titleColumn)
                row.cells.emplace_back("Attachments");
            else if (!entry || (attachments && c == pageColumn))
                row.cells.emplace_back();
            else
                row.cells.push_back(fields.fieldText(columns[c]->fieldIndex, entry));
        }
        table.rows.push_back(std::move(row));
    }
    const int height = doc.contentsFont.lfHeight;
    table.fontSize = height < 0 ? -height : height;
    if (table.fontSize == 0) table.fontSize = 90;
    table.pageNumbers = doc.numberContentsPages != 0;
    table.roman = doc.romanPageNumbers != 0;
    table.romanLower = doc.lowerCaseRoman != 0;
    table.documentPath = doc.GetPathName();
    // The first MainTitle and SubTitle texts that have text, over all pages in order, become the
    // titles; a PageVisit is held for each page while its items are read.
    for (ZunaList* page = doc.pageList; page; page = page->next()) {
        PageVisit visit(static_cast<ZunaPage*>(page));
        for (ZunaList* e = static_cast<ZunaPage*>(page)->items(); e; e = e->next()) {
            if (e->type != ZI_TEXT || !e->style || !e->style->name) continue;
            if (table.mainTitle.empty() && std::strcmp(e->style->name, "MainTitle") == 0 &&
                e->hasText())
                table.mainTitle = e->textOrEmpty();
            if (table.subTitle.empty() && std::strcmp(e->style->name, "SubTitle") == 0 &&
                e->hasText())
                table.subTitle = e->textOrEmpty();
        }
    }
    return table;
}
