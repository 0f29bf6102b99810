/*
 * Reads an exported file's bytes into rows of field texts, and a page's cell arrays into rows of
 * the same form, so that the two can be compared. exportedRows picks one of three small parsers by
 * the file's extension: separated values, HTML table rows or RTF table rows. Each parser gathers a
 * row's fields and hands them to addRow, which trims them and drops empty fields and rows with no
 * text. gridRows builds a row-by-column text table for each cell array and feeds its rows through
 * the same addRow, optionally merging stacked heading cells. gridRowsMissing then looks for the
 * grid's rows, in order, among the file's rows and describes the first one it cannot place.
 */
#include "tests/app/ExportedRows.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/model/CellFormat.h"
#include "engine/model/ElementFlags.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"

namespace {

std::string trimmed(const std::string& s) {
    // Bytes reach the test as unsigned char, so isspace gets a value in its defined range; the
    // byte 0xA0 counts as blank alongside isspace's set.
    const auto isBlank = [](unsigned char c) { return std::isspace(c) || c == 0xA0; };
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && isBlank(static_cast<unsigned char>(s[e - 1]))) --e;
    // A string of blanks only leaves b equal to e, giving an empty result.
    return s.substr(b, e - b);
}

// Column positions are not kept: {" a", "", "b "} becomes {"a", "b"}. That is why rows are later
// compared by neighbouring fields and not by column. A row left with no text is not added at all.
void addRow(TextRows& rows, const std::vector<std::string>& fields) {
    std::vector<std::string> row;
    for (const std::string& f : fields)
        if (std::string t = trimmed(f); !t.empty()) row.push_back(std::move(t));
    if (!row.empty()) rows.push_back(std::move(row));
}

// Works byte by byte through std::tolower, so the length never changes and an offset found in the
// lowered copy indexes the original string too.
std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// ---- separated values: a line a row, fields split at ',' or ';' outside
// double quotes (the list separator of the locale), "" a quote inside them.
TextRows csvRows(const std::string& bytes) {
    TextRows rows;
    // One empty field is ready from the start, so the first character always has a field to go
    // into.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, and ++i skips the second: "a""b"
            // reads as a"b.
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"')
                fields.back() += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"') {
            // The opening quote is not stored; it only switches the state, so a,"b,c" gives the
            // two fields a and b,c.
            quoted = true;
        } else if (c == ',' || c == ';') {
            // Both separators split, so a file written with either one reads the same.
            fields.emplace_back();
        } else if (c == '\n') {
            // The smart CSV puts the style of a field before it: "[Normal] 120".
            for (std::string& f : fields)
                if (const std::size_t end = f.find("] ");
                    f.rfind("[", 0) == 0 && end != std::string::npos)
                    f.erase(0, end + 2);
            // A row ends only at a newline outside quotes; a newline inside quotes stays part of
            // the field.
            addRow(rows, fields);
            // Starts the next row with one empty field again.
            fields.assign(1, {});
        } else if (c != '\r' && c != '\f') {
            // Dropping '\r' makes CRLF lines read like LF lines.
            fields.back() += c;
        }
    }
    // The last line needs no trailing newline; a trailing empty line adds nothing, since addRow
    // drops rows without text.
    addRow(rows, fields);
    return rows;
}

// ---- HTML: a <tr> a row, a <td> or <th> a cell; tags go, entities are
// read.
std::string htmlText(const std::string& markup) {
    std::string out;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        const char c = markup[i];
        if (c == '<') {
            // A tag is skipped up to its '>'; a '<' with no '>' after it ends the text there.
            const std::size_t end = markup.find('>', i);
            if (end == std::string::npos) break;
            i = end;
        } else if (c == '&') {
            // A named entity, its ';' left out at times ("&nbsp"), or a
            // number.
            static const std::pair<const char*, const char*> kNamed[] = {
                {"amp", "&"},   {"lt", "<"},   {"gt", ">"},
                {"quot", "\""}, {"nbsp", " "}, {"apos", "'"}};
            // With end equal to i and decoded equal to "&", an unknown entity is written as a
            // literal '&' and reading goes on after it.
            std::size_t end = i;
            std::string decoded = "&";
            // For "&amp;" the match gives decoded "&" and end at i + 3; the ';' at i + 4 is taken
            // at the check below.
            for (const auto& [n, v] : kNamed)
                if (markup.compare(i + 1, std::strlen(n), n) == 0)
                    decoded = v, end = i + std::strlen(n);
            // For "&#160;" strtol reads decimal from i + 2; for "&#xA0;" it reads hex from i + 3.
            // It stops at the ';' either way.
            if (markup.compare(i + 1, 1, "#") == 0) {
                char* stop = nullptr;
                const bool hex = markup.compare(i + 2, 1, "x") == 0;
                const long code =
                    std::strtol(markup.c_str() + i + (hex ? 3 : 2), &stop, hex ? 16 : 10);
                // Code 0xA0 becomes a plain space, as the nbsp entry does, so trimmed and the
                // comparisons see an ordinary blank.
                decoded = code == 0xA0 ? std::string(" ") : std::string(1, static_cast<char>(code));
                // end is left on the last digit, so the ';' check and the loop's ++i step past the
                // number.
                end = static_cast<std::size_t>(stop - markup.c_str()) - 1;
            }
            // The ';' is optional and is consumed only when it is there.
            if (end + 1 < markup.size() && markup[end + 1] == ';') ++end;
            out += decoded;
            i = end;
        } else if (c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

TextRows htmlRows(const std::string& bytes) {
    // Tags are searched in a lowered copy for case. Because the lengths match, cell text is cut
    // from the original bytes and keeps its case.
    const std::string lower = lowered(bytes);
    TextRows rows;
    for (std::size_t at = lower.find("<tr"); at != std::string::npos;
         at = lower.find("<tr", at + 3)) {
        // A row with no closing tag runs to the end of the input.
        std::size_t end = lower.find("</tr", at);
        if (end == std::string::npos) end = lower.size();
        std::vector<std::string> cells;
        // Starting at at + 3 skips the row's own "<tr".
        for (std::size_t c = lower.find("<t", at + 3); c != std::string::npos && c < end;
             c = lower.find("<t", c + 2)) {
            // Other "<t" tags, such as "<tbody" or "<title", are passed over.
            if (lower.compare(c, 3, "<td") != 0 && lower.compare(c, 3, "<th") != 0) continue;
            const std::size_t open = lower.find('>', c);
            std::size_t close = lower.find("</t", open);
            // A cell tag that is not closed by '>' before the row ends stops this row's cells.
            if (open == std::string::npos || open > end) break;
            // A cell with no closing tag of its own ends where the row ends.
            if (close == std::string::npos || close > end) close = end;
            // A table inside the cell has rows of its own.
            const std::size_t inner = lower.find("<table", open);
            // The outer row stops collecting at a cell that holds a table. The outer loop then
            // finds the inner table's "<tr" as rows of their own.
            if (inner != std::string::npos && inner < close) break;
            // The cell's content is everything between its tag's '>' and the next "</t".
            cells.push_back(htmlText(bytes.substr(open + 1, close - open - 1)));
        }
        addRow(rows, cells);
    }
    return rows;
}

// ---- RTF: a table row ends in \row, a cell in \cell; control words,
// groups' braces and the destinations of fonts and colours go.
TextRows rtfRows(const std::string& bytes) {
    TextRows rows;
    // One empty cell is ready, so text before any \cell has somewhere to go.
    std::vector<std::string> cells(1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\' && i + 1 < bytes.size()) {
            const char n = bytes[i + 1];
            // An escaped backslash or brace is literal text.
            if (n == '\\' || n == '{' || n == '}') {
                cells.back() += n;
                ++i;
                continue;
            }
            // \'hh is one byte given by two hex digits; i += 3 plus the loop's ++i step over all
            // four characters.
            if (n == '\'' && i + 3 < bytes.size()) {
                cells.back() +=
                    static_cast<char>(std::strtol(bytes.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 3;
                continue;
            }
            // A control word is its letters, an optional '-' or digit and more digits, and one
            // space that belongs to it. For example, "\fs24 Hi" gives the word "fs", and the next
            // character read is 'H'.
            std::size_t j = i + 1;
            while (j < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes[j]))) ++j;
            const std::string word = bytes.substr(i + 1, j - i - 1);
            if (j < bytes.size() &&
                (bytes[j] == '-' || std::isdigit(static_cast<unsigned char>(bytes[j]))))
                ++j;
            while (j < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[j]))) ++j;
            if (j < bytes.size() && bytes[j] == ' ') ++j;
            // Set to j - 1 because the loop's ++i follows. After a backslash and a non-letter not
            // handled above, the word is empty and that character is read as text.
            i = j - 1;
            // Each \cell closes the current cell and opens the next.
            if (word == "cell") {
                cells.emplace_back();
            } else if (word == "row") {
                // Each \row hands its cells to addRow and starts afresh.
                addRow(rows, cells);
                cells.assign(1, {});
            } else if (word == "par" || word == "trowd" || word == "pard") {
                // Text outside a table's cells is no cell's.
                if (word != "pard") cells.assign(1, {});
            } else if (word == "tab") {
                // A tab inside a cell becomes a blank.
                cells.back() += ' ';
            }
        } else if (c != '{' && c != '}' && c != '\r' && c != '\n') {
            cells.back() += c;
        }
    }
    // Text after the last \row, with no \row of its own, never becomes a row.
    return rows;
}

// True when want appears as a run of neighbouring fields anywhere in row. For example, {"A1",
// "Total", "41%"} holds {"Total", "41%"} at position 1.
bool holdsSideBySide(const std::vector<std::string>& row, const std::vector<std::string>& want) {
    if (want.size() > row.size()) return false;
    for (std::size_t at = 0; at + want.size() <= row.size(); ++at)
        if (std::equal(want.begin(), want.end(), row.begin() + static_cast<long>(at))) return true;
    return false;
}

// Brackets each field so that field boundaries and blanks show in messages: {"a", "b c"} gives
// "[a][b c]".
std::string rowText(const std::vector<std::string>& row) {
    std::string out;
    for (const std::string& f : row) out += "[" + f + "]";
    return out;
}

}  // namespace

TextRows exportedRows(const std::string& path, const std::string& bytes) {
    // The extension is lowered, so ".HTM" matches. Any other extension, or none, is read as
    // separated values.
    const std::string ext = lowered(std::filesystem::path(path).extension().string());
    if (ext == ".htm" || ext == ".html") return htmlRows(bytes);
    if (ext == ".rtf") return rtfRows(bytes);
    return csvRows(bytes);
}

TextRows gridRows(const ZunaPage& page, bool joinHeadings) {
    TextRows rows;
    // PageVisit takes a non-const page pointer, hence the const_cast. It is held for the whole
    // walk.
    PageVisit visit(const_cast<ZunaPage*>(&page));
    // Only cell arrays count; each grid's rows follow those of the grids before it on the page.
    for (const ZunaList* e = page.heldItems(); e; e = e->next()) {
        if (e->type != ZI_CELL_ARRAY) continue;
        const auto& grid = static_cast<const ZunaCellArray&>(*e);
        const auto columns = static_cast<std::size_t>(grid.columns());
        // The whole grid's texts are kept until the end, so an upper heading cell can still be
        // emptied after it has been stored. Cells that are null stay empty strings.
        std::vector<std::vector<std::string>> texts(static_cast<std::size_t>(grid.rows()),
                                                    std::vector<std::string>(columns));
        for (int r = 0; r < grid.rows(); ++r)
            for (int c = 0; c < grid.columns(); ++c) {
                const ZunaCell* cell = grid.cell(r, c);
                if (!cell) continue;
                // A tab parts a number from its sign for the alignment:
                // "41\t%" shows as 41%.
                std::string text = cell->textOrEmpty();
                // Every tab goes, so "41\t%" compares as "41%".
                text.erase(std::remove(text.begin(), text.end(), '\t'), text.end());
                const ZunaCell* above = r > 0 ? grid.cell(r - 1, c) : nullptr;
                // A heading of words over two lines, the lines not parted by
                // a top border, is one heading of its lowest cell.
                if (joinHeadings && above && cell->hasFlag(ElementFlag::Heading) &&
                    above->hasFlag(ElementFlag::Heading) &&
                    BorderSpec::side(cell->format().border, BorderSpec::Top) == 0) {
                    std::string& upper =
                        texts[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)];
                    if (const std::string top = trimmed(upper); !top.empty())
                        text = top + " " + trimmed(text);
                    // The upper cell is emptied even when it held no text.
                    upper.clear();
                }
                texts[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = std::move(text);
            }
        // addRow drops the emptied upper cells, so a joined heading appears only once, in its
        // lower row.
        for (const auto& cells : texts) addRow(rows, cells);
    }
    return rows;
}

std::string gridRowsMissing(const TextRows& grid, const TextRows& rows, std::size_t* found) {
    // found reports every row unless the search below fails and overwrites it.
    if (found) *found = grid.size();
    // An empty grid counts as found.
    if (grid.empty()) return {};
    // The most rows found in order, and the row that failed the next one.
    std::size_t bestFound = 0, bestNext = rows.size();
    // Each file row that holds the first grid row is tried as a start.
    for (std::size_t at = 0; at < rows.size(); ++at) {
        if (!holdsSideBySide(rows[at], grid[0])) continue;
        std::size_t k = 1, next = at + 1;
        // A row holding the next grid row advances k. A row with more than one field that does not
        // hold it ends this attempt. A row with one field, or none, is stepped over. For example,
        // grid rows G0 and G1 are found in file rows [G0], [R12], [G1].
        while (k < grid.size() && next < rows.size()) {
            if (holdsSideBySide(rows[next], grid[k]))
                ++k;
            else if (rows[next].size() > 1)
                break;  // a row of text between: not this grid's
            ++next;     // a record's code alone, or an empty line's
        }
        // The whole grid has matched.
        if (k == grid.size()) return {};
        // Only a longer partial match replaces the best, so on a tie the earlier start wins.
        // bestNext is the file row where matching stopped, or rows.size() when the file ran out.
        if (k > bestFound) bestFound = k, bestNext = next;
    }
    if (found) *found = bestFound;
    // A full match has already returned, so grid[bestFound] is in range. With two of three rows
    // found, the message reads "grid row 3 of 3 [...] is not in the file after the rows before it;
    // there: [...]". When the first row is nowhere, only the first part is given.
    return "grid row " + std::to_string(bestFound + 1) + " of " + std::to_string(grid.size()) +
           " " + rowText(grid[bestFound]) + " is not in the file" +
           (bestFound == 0
                ? std::string()
                : " after the rows before it; there: " +
                      (bestNext < rows.size() ? rowText(rows[bestNext]) : std::string("the end")));
}
