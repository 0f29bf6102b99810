/*
 * Implements the shared TAB markup text rules: reading a font tag at the head of a string into
 * bits, applying the tags heading a cell to the page or to stub alignment marks, pairing quotes
 * into typographic ones, and recognising rule lines, title lines and lines with figures. fontTag
 * underlies both applyCellFontTags and figureAtPlace. hasFigures tries each place with
 * figureAtPlace until one decides, and isTitleLine reads its patterns from the document
 * properties.
 */
#include "engine/tabread/TabMarkup.h"

#include <cstring>

#include "engine/tabread/TabText.h"

using namespace tabtext;

// The first letter gives one bit, and up to two more letters from f, i, b, r may follow, each only
// once, before the '>'; for example "<ib>" gives 2|4 = 6, while "<ii>" gives 0 because the bit
// repeats.
int fontTag(std::string_view s, int* bits) {
    if (at(s, 0) != '<') return 0;
    int b = 0;
    switch (at(s, 1)) {
        case 'f':
            b = 1;
            break;
        case 'i':
            b = 2;
            break;
        case 'b':
            b = 4;
            break;
        case 'r':
            b = 8;
            break;
        case 't':
            b = 32;
            break;
        case 'c':
            b = 16;
            break;
        default:
            return 0;
    }
    // Checked before the letter loop, which would reject 'l' or 'c', so "<cl>", "<cc>" and "<cr>"
    // yield only their alignment bit (16, 64, 128).
    if (at(s, 1) == 'c' && at(s, 3) == '>') {
        char c2 = at(s, 2);
        int a = c2 == 'l' ? 16 : c2 == 'c' ? 64 : c2 == 'r' ? 128 : 0;
        if (a) {
            if (bits) *bits = a;
            return 1;
        }
    }
    size_t p = 2;
    // n runs over 1 and 2 only, so a tag holds at most three letters.
    for (int n = 1; n < 3 && at(s, p) != '>'; ++n, ++p) {
        int add = 0;
        switch (at(s, p)) {
            case 'f':
                add = 1;
                break;
            case 'i':
                add = 2;
                break;
            case 'b':
                add = 4;
                break;
            case 'r':
                add = 8;
                break;
            default:
                return 0;
        }
        if (b & add) return 0;
        b |= add;
    }
    if (at(s, p) != '>') return 0;
    if (bits) *bits = b;
    return 1;
}

namespace {

// Of a font tag's bits: whether it aligns (<cl>, <cc>, <cr>), and the
// alignment a stub mark carries for it.
bool isAlignTag(int bits) {
    return (bits & (16 | 64 | 128)) != 0;
}

int alignCode(int bits) {
    if (bits & 16) return 1;
    if (bits & 64) return 4;
    if (bits & 128) return 8;
    return 0;
}

}  // namespace

bool applyCellFontTags(std::string_view cell, std::size_t lead, int col, ParsedPage& page,
                       std::vector<int>& marks) {
    int bits = 0;
    if (!fontTag(cell.substr(lead), &bits)) return false;
    if (!isAlignTag(bits)) {
        if (bits & 32) {
            // The t tag makes this column the total column; any other non-aligning tag sets the
            // column font, and its f bit sets the frame.
            page.totalcol = col;
        } else {
            page.colfont[col] = bits;
            page.colframe[col] = bits & 1;
        }
    } else if (col == 0) {
        const std::size_t before = marks.size();
        size_t p = lead;
        while (fontTag(cell.substr(p), &bits) && isAlignTag(bits)) {
            // For example, "<cc>" at offset 2 gives the mark 2*16+4 = 36.
            marks.push_back(static_cast<int>(p) * 16 + alignCode(bits));
            p = cell.find('>', p) + 1;
            while (p < cell.size() && cell[p] == ' ') ++p;
        }
        // A mark with alignment 0 at the start of column 1 closes the aligned span, and is added
        // only when some mark was added.
        if (marks.size() != before) marks.push_back(page.colstart[1] * 16);
    }
    return true;
}

void smartQuotes(std::string& s) {
    const size_t n = s.size();
    // Most lines have no quote at all: found so far faster than by the walk.
    if (!std::memchr(s.data(), '"', n) && !std::memchr(s.data(), '\'', n) &&
        !std::memchr(s.data(), '`', n))
        return;
    // Only one quote is open at a time. An opener stands at the line start or after a blank, with
    // a non-blank after it; later quotes that do not close it are skipped.
    size_t open = std::string::npos;
    bool openDouble = false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c != '"' && c != '\'' && c != '`') continue;
        char prev = i > 0 ? s[i - 1] : 0;
        char next = i + 1 < n ? s[i + 1] : 0;
        if (open == std::string::npos) {
            bool opens = next != ' ' && next != 0 && (i == 0 || prev == ' ');
            if (opens) {
                open = i;
                openDouble = c == '"';
            }
            continue;
        }
        // A backtick opener is closed by an apostrophe; a digit before a quote, as in 12", keeps
        // it from closing.
        bool sameKind = openDouble ? c == '"' : c == '\'';
        if (sameKind && prev != ' ' && !isDigit(prev) && (next == ' ' || next == 0)) {
            // Bytes 0x91 to 0x94 are the Windows-1252 curly quotes.
            s[open] = static_cast<char>(openDouble ? 0x93 : 0x91);
            s[i] = static_cast<char>(openDouble ? 0x94 : 0x92);
            open = std::string::npos;
        }
    }
}

int isRuleLine(std::string_view s) {
    if (s.empty()) return 0;
    bool pair = false;
    // Every non-blank must be a rule character, and at least one adjacent pair such as "--", "__",
    // "|-" or "+_" must occur: "+--+" is a rule, "- - -" is not.
    for (size_t i = 0; (i = skipBlanks(s.data(), i, s.size())) < s.size(); ++i) {
        char c = s[i];  // a blank starts no pair
        if (c != '-' && c != '_' && c != '|' && c != '+') return 0;
        char nx = at(s, i + 1);
        if ((c == '-' && nx == '-') || (c == '_' && nx == '_') ||
            ((c == '|' || c == '+') && (nx == '-' || nx == '_')))
            pair = true;
    }
    return pair ? 1 : 0;
}

int isTitleLine(std::string& line, int indent, const DocumentProperties& doc) {
    // An indent outside the line means no title.
    if (indent < 0 || indent > static_cast<int>(line.size())) return 0;
    std::string_view t = std::string_view(line).substr(indent);
    auto word = [&](int k) {
        const std::string& p = pattern(doc, k);
        // A word pattern needs one blank and then text after it; a number pattern needs a digit
        // after the blank.
        return startsWithPattern(t, p) && at(t, p.size()) == ' ' && at(t, p.size() + 1) != ' ' &&
               at(t, p.size() + 1) != 0;
    };
    auto number = [&](int k) {
        const std::string& p = pattern(doc, k);
        return startsWithPattern(t, p) && at(t, p.size()) == ' ' && isDigit(at(t, p.size() + 1));
    };
    bool title = word(5) || number(11) || word(6) || word(7) || word(12) || word(13) ||
                 isRowByColumn(t, doc);
    if (title) smartQuotes(line);
    return title ? 1 : 0;
}

int figureAtPlace(const ParsedPage& page, std::string_view line, size_t i, int offset) {
    static const char kFigure[] = "-_*%<>0123456789.,";
    // -1 lets hasFigures try the next place.
    if (i + 2 >= line.size() || line[i] != ' ' || line[i + 1] != ' ') return -1;
    const char c = line[i + 2];
    if (c == ' ' || c == 0 || !std::strchr(kFigure, c)) return -1;
    const size_t p = i + 2;
    // A font tag after the gap ends the scan with no figures.
    if (fontTag(line.substr(p))) return 0;
    // Places more than four columns left of the stub edge are skipped: with stubwidth 20 and
    // offset 0, p = 15 is skipped and p = 16 is read.
    if (static_cast<int>(p) + offset < page.stubwidth - 4) return -1;
    std::string_view rest = line.substr(p);
    if (rest.substr(0, 4) == "----" || rest.substr(0, 4) == "____") return 0;
    // A star counts only when three blanks follow it.
    if (c == '*' || c == '#')
        return at(line, p + 1) == ' ' && at(line, p + 2) == ' ' && at(line, p + 3) == ' ';
    return 1;
}

int hasFigures(const ParsedPage& page, std::string_view line, int offset) {
    // Without a stub width, no line has figures.
    if (line.empty() || page.stubwidth == 0) return 0;
    for (size_t i = 0; i + 2 < line.size(); ++i) {
        int d = figureAtPlace(page, line, i, offset);
        if (d >= 0) return d;
    }
    return 0;
}
