#include "engine/tabread/RowItems.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "engine/tabread/EdgeTokens.h"
#include "engine/tabread/ParserStyleIds.h"
#include "engine/tabread/TabMarkup.h"
#include "engine/tabread/TabText.h"

using namespace tabtext;

namespace {

bool isNumberChar(char c) {
    return isDigit(c) || c == '.' || c == ',';
}
bool isSuffixChar(char c) {
    return isLetter(c) || c == '%' || c == '*' || c == '+' || c == '-';
}

// What hasFigures (line from p, offset p + shift) gives: the decision of the
// first deciding place at or after p. Asked at places that never go back, so
// each place of the row is looked at once at most, and only as far as the
// questions reach (most rows stop at their first figure).
class FiguresFrom {
public:
    FiguresFrom(const ParsedPage& page, std::string_view line, int shift)
        : page_(page), line_(line), shift_(shift) {}

    bool operator[](size_t p) {
        if (page_.stubwidth == 0) return false;
        // The last search covered [from_, found_]: nothing decided before
        // found_, so any p in that range shares its decision.
        if (searched_ && p >= from_ && p <= found_) return decision_ != 0;
        from_ = p;
        searched_ = true;
        for (size_t q = p; q < line_.size(); ++q) {
            const int at = figureAtPlace(page_, line_, q, shift_);
            if (at >= 0) {
                found_ = q;
                decision_ = at;
                return at != 0;
            }
        }
        found_ = line_.size();
        decision_ = 0;
        return false;
    }

private:
    const ParsedPage& page_;
    std::string_view line_;
    int shift_;
    bool searched_ = false;
    size_t from_ = 0;
    size_t found_ = 0;
    int decision_ = 0;
};

// A row's boundary codes for the columns 0..ncols + 1, 0 where the heading
// level gives none: read by index, without a range check for every look.
void padCodes(std::vector<int>& out, const std::vector<int>* codes, int ncols) {
    out.assign(static_cast<size_t>(ncols) + 2, 0);
    if (!codes) return;
    const size_t n = std::min(codes->size(), out.size());
    std::copy(codes->begin(), codes->begin() + static_cast<std::ptrdiff_t>(n), out.begin());
}

// Where one column's cell lies in the row's text: the cell [begin, end); for a
// figure the figure [figBegin, end) and the suffix read after it
// [sufBegin, sufEnd). keptFrom..keptTo: the text the cell's item holds.
struct CellCut {
    bool takes = false;
    int begin = 0;
    int end = 0;
    int figBegin = 0;
    int sufBegin = 0;
    int sufEnd = 0;
    int keptFrom = 0;
    int keptTo = 0;
};

// The length of the suffix a figure item takes into its text: a percent sign
// first, then a run of letters and signs.
int suffixKept(std::string_view suffix) {
    size_t n = 0;
    if (n < suffix.size() && suffix[n] == '%') ++n;
    while (n < suffix.size() &&
           (isLetter(suffix[n]) || suffix[n] == '*' || suffix[n] == '+' || suffix[n] == '-'))
        ++n;
    return static_cast<int>(n);
}

// Cuts the row along the column starts, left to right: each cell begins
// where the one before it ended.
void cutRow(std::vector<CellCut>& cuts, const ParsedPage& page, const std::string& buf, int textLen,
            bool heading, bool spanning, int firstFigure) {
    const int ncols = page.ncols;
    const int bufLen = static_cast<int>(buf.size());
    auto ch = [&](int i) { return i >= 0 && i < bufLen ? buf[i] : ' '; };
    cuts.assign(static_cast<size_t>(ncols), CellCut{});
    int pos = 0;   // end of the previous cell
    int next = 0;  // first non-blank at or after pos
    bool spanTaken = false;
    for (int k = 0; k < ncols; ++k) {
        CellCut& cut = cuts[static_cast<size_t>(k)];
        const int colBegin = page.colstart[k];
        const int colEnd = page.colstart[k + 1];
        if (next < pos) next = pos;
        next = static_cast<int>(skipBlanks(buf.data(), static_cast<size_t>(next),
                                           static_cast<size_t>(std::max(next, textLen))));
        cut.takes = !spanTaken && next < textLen && (next < colEnd || k == ncols - 1);
        if (!cut.takes) continue;
        int cellBegin = pos;
        int cellEnd = std::max(colEnd, cellBegin);
        if (k == 0) {
            if (spanning) {
                cellEnd = textLen;
                spanTaken = true;
            } else {
                if (firstFigure >= 0 && ncols > 1 && firstFigure >= page.colstart[1] &&
                    firstFigure < page.colstart[2])
                    cellEnd = firstFigure;
                // A number cut by the stub end goes wholly into column 1.
                if (isNumberChar(ch(colEnd - 1)) && isNumberChar(ch(colEnd))) {
                    int ns = colEnd - 1;
                    while (ns > 0 && isNumberChar(ch(ns - 1))) --ns;
                    if (ns >= 2 && ch(ns - 1) == ' ' && ch(ns - 2) == ' ')
                        cellEnd = std::min(cellEnd, ns);
                }
            }
        } else if (k == 1 && isNumberChar(ch(colEnd - 1)) && isNumberChar(ch(colEnd))) {
            int ns = colEnd - 1;
            while (ns > cellBegin && isNumberChar(ch(ns - 1))) --ns;
            if (ns >= cellBegin + 2 && ch(ns - 1) == ' ' && ch(ns - 2) == ' ') {
                while (cellEnd < textLen && isNumberChar(ch(cellEnd))) ++cellEnd;
            }
        }
        if (k == ncols - 1) cellEnd = std::max(cellEnd, cellBegin);
        // A caption reaching past the last figure column is not cut.
        if (heading && k == ncols - 1) cellEnd = std::max(cellEnd, textLen);
        cut.begin = cellBegin;
        cut.end = cellEnd;
        cut.keptFrom = cellBegin;
        cut.keptTo = cellEnd;
        pos = cellEnd;
        if (k == 0 || heading) continue;

        cut.figBegin = std::max(cellBegin, colBegin);
        int sufBegin = cellEnd;
        int sufEnd = sufBegin;
        while (sufEnd < textLen && buf[sufEnd] != ' ') ++sufEnd;
        // " -x", " **", " A": a word after one blank is the suffix.
        if (sufEnd == sufBegin && ch(sufBegin) == ' ') {
            char c1 = ch(sufBegin + 1), c2 = ch(sufBegin + 2);
            if ((c1 == '-' && !isDigit(c2)) || (c1 == '*' && c2 == '*') || isLetter(c1)) {
                sufBegin += 1;
                sufEnd = sufBegin;
                while (sufEnd < textLen && buf[sufEnd] != ' ') ++sufEnd;
            }
        }
        cut.sufBegin = sufBegin;
        cut.sufEnd = sufEnd;
        const std::string_view suffix(buf.data() + sufBegin,
                                      static_cast<size_t>(sufEnd - sufBegin));
        int used = 0;
        while (used < static_cast<int>(suffix.size()) && isSuffixChar(suffix[used])) ++used;
        if (used > 0) pos = sufBegin + used;
        cut.keptFrom = cut.figBegin;
        const int kept = suffixKept(suffix);
        cut.keptTo = kept > 0 ? sufBegin + kept : cellEnd;
    }
}

// A run of non-blanks that the cut leaves wholly or partly outside every
// cell (between the stub and the first figure column, or past the last
// column) would be lost. In such a row every run goes whole to one cell: the
// cell that holds its first character, the cell before it when it starts in
// a gap, the last cell when it starts past the last column. A row that loses
// nothing keeps its cut.
void keepEveryRun(std::vector<CellCut>& cuts, const std::string& buf, int textLen,
                  const ParsedPage& page) {
    const int ncols = static_cast<int>(cuts.size());
    if (ncols == 0) return;
    // The kept ranges of the cells that take text follow one another left to
    // right without overlapping (each cell begins where the one before it
    // ended), so the holder of places read left to right is found by one
    // sweep along them.
    int sweep = 0;
    auto holder = [&](int p) {
        while (sweep < ncols) {
            const CellCut& c = cuts[static_cast<size_t>(sweep)];
            if (c.takes && c.keptFrom < c.keptTo && p < c.keptTo)
                return p >= c.keptFrom ? sweep : -1;
            ++sweep;
        }
        return -1;
    };
    // A row loses text when a non-blank lies outside every kept range: look
    // only in the gaps between them.
    bool loses = false;
    int from = 0;
    for (int k = 0; k <= ncols && !loses; ++k) {
        int to = textLen;
        if (k < ncols) {
            const CellCut& c = cuts[static_cast<size_t>(k)];
            if (!c.takes || c.keptTo <= c.keptFrom) continue;
            to = std::min(c.keptFrom, textLen);
        }
        for (int p = from; p < to; ++p)
            if (buf[static_cast<size_t>(p)] != ' ') {
                loses = true;
                break;
            }
        if (k < ncols) from = std::max(from, cuts[static_cast<size_t>(k)].keptTo);
    }
    if (!loses) return;

    std::vector<int> first(static_cast<size_t>(ncols), -1), last(static_cast<size_t>(ncols), -1);
    int owner = 0;
    for (int p = 0; p < textLen;) {
        if (buf[p] == ' ') {
            ++p;
            continue;
        }
        int e = p;
        while (e < textLen && buf[e] != ' ') ++e;
        int k = holder(p);
        if (k < 0) {
            if (p >= page.colstart[ncols]) {
                k = ncols - 1;
            } else {
                // The nearest cell before the gap; the first cell when none is.
                k = -1;
                for (int j = 0; j < ncols; ++j) {
                    const CellCut& c = cuts[static_cast<size_t>(j)];
                    if (c.takes && c.keptFrom <= p) k = j;
                }
                if (k < 0) k = owner;
            }
        }
        owner = std::max(owner, k);
        if (first[static_cast<size_t>(owner)] < 0) first[static_cast<size_t>(owner)] = p;
        last[static_cast<size_t>(owner)] = e;
        p = e;
    }
    for (int k = 0; k < ncols; ++k) {
        CellCut& c = cuts[static_cast<size_t>(k)];
        const int b = first[static_cast<size_t>(k)];
        // The stub keeps the blanks before its label: they give its indentation.
        c.begin = k == 0 && c.takes ? std::min(c.begin, b < 0 ? c.begin : b) : b;
        c.takes = b >= 0;
        c.figBegin = c.keptFrom = b;
        c.end = c.sufBegin = c.sufEnd = c.keptTo = last[static_cast<size_t>(k)];
    }
}

bool holdsText(const std::string& buf, int from, int to) {
    return from < to && skipBlanks(buf.data(), static_cast<size_t>(from), static_cast<size_t>(to)) <
                            static_cast<size_t>(to);
}

// The cell keeps only its text before x; a cell left with blanks takes none.
void endCellAt(CellCut& c, const std::string& buf, int x) {
    if (!holdsText(buf, c.keptFrom, std::min(c.keptTo, x))) {
        c.takes = false;
        return;
    }
    c.keptTo = std::min(c.keptTo, x);
    c.end = std::min(c.end, x);
    c.sufBegin = std::clamp(c.sufBegin, c.end, x);
    c.sufEnd = std::clamp(c.sufEnd, c.sufBegin, x);
}

// The cell keeps only its text from x on.
void startCellAt(CellCut& c, const std::string& buf, int x) {
    if (!holdsText(buf, std::max(c.keptFrom, x), c.keptTo)) {
        c.takes = false;
        return;
    }
    c.begin = std::max(c.begin, x);
    c.keptFrom = std::max(c.keptFrom, x);
    c.figBegin = std::max(c.figBegin, x);
    c.end = std::max(c.end, x);
    c.sufBegin = std::max(c.sufBegin, x);
    c.sufEnd = std::max(c.sufEnd, c.sufBegin);
}

// The taking cell whose kept text holds place p, or -1.
int cellHolding(const std::vector<CellCut>& cuts, int p) {
    for (int k = 0; k < static_cast<int>(cuts.size()); ++k) {
        const CellCut& c = cuts[static_cast<size_t>(k)];
        if (c.takes && c.keptFrom <= p && p < c.keptTo) return k;
    }
    return -1;
}

// The token that the edge at `edge`, where the cell `left` ends, splits
// when it falls inside a run of non-blanks; none when a blank is on either
// side or the cells do not meet there.
std::optional<EdgeToken> tokenSplitAt(const CellCut& left, int edge, const std::string& buf,
                                      int textLen) {
    if (left.keptTo != edge || edge <= 0 || edge >= textLen || buf[edge - 1] == ' ' ||
        buf[edge] == ' ')
        return std::nullopt;
    int runBegin = edge - 1;
    while (runBegin > left.keptFrom && buf[runBegin - 1] != ' ') --runBegin;
    int runEnd = edge + 1;
    while (runEnd < textLen && buf[runEnd] != ' ') ++runEnd;
    const std::string_view row(buf.data(), static_cast<size_t>(textLen));
    return tokenCutByEdge(row, runBegin, edge, runEnd);
}

// The figure goes whole to the cell of its last character, when that is the
// cell `right` right of the edge or one further on: the cells from `left`
// up to it end before the figure. That cell, or -1 when the cut stays.
int keepFigureWhole(std::vector<CellCut>& cuts, const std::string& buf, int left, int right,
                    const EdgeToken& figure) {
    const int target = cellHolding(cuts, figure.end - 1);
    if (target < right) return -1;
    for (int k = left; k < target; ++k)
        if (cuts[static_cast<size_t>(k)].takes)
            endCellAt(cuts[static_cast<size_t>(k)], buf, figure.begin);
    CellCut& t = cuts[static_cast<size_t>(target)];
    t.begin = std::min(t.begin, figure.begin);
    t.keptFrom = std::min(t.keptFrom, figure.begin);
    t.figBegin = std::min(t.figBegin, figure.begin);
    return target;
}

// The word goes whole to the cell `left` of the edge: the cells from `right`
// on start after it.
void keepWordWhole(std::vector<CellCut>& cuts, const std::string& buf, int left, int right,
                   const EdgeToken& word) {
    for (int k = right; k < static_cast<int>(cuts.size()); ++k) {
        CellCut& c = cuts[static_cast<size_t>(k)];
        if (c.takes && c.keptFrom < word.end) startCellAt(c, buf, word.end);
    }
    // The word ends the cell: what follows it is no suffix of a figure there.
    CellCut& l = cuts[static_cast<size_t>(left)];
    l.keptTo = word.end;
    l.end = std::max(l.end, word.end);
    l.sufBegin = l.sufEnd = l.end;
}

// Departing from the plain cut at the column ends, no figure and no word is
// split between two cells, since a reader would take each half for a value
// of its own ("0.04995992" and "1" for p = 0.049959921, "11" and "7" for
// 117). A figure that an edge would still cut, after the suffix and stub-end
// rules, goes whole to the cell of its last character, as figures stand
// right-aligned under their headings; a word goes whole to the cell of its
// first character, as labels stand left-aligned. So a figure crossing two
// edges lands in the rightmost cell it touches, a word in the leftmost; the
// cells between give up their share and may be left empty. Two figures that
// touch across an edge with no blank (100.0100.0) are two figures and keep
// the cut between them. A row that splits nothing keeps its cut.
void keepFiguresAndWordsWhole(std::vector<CellCut>& cuts, const std::string& buf, int textLen) {
    const int ncols = static_cast<int>(cuts.size());
    int a = -1;  // the taking cell left of the edge looked at
    for (int b = 0; b < ncols; ++b) {
        if (!cuts[static_cast<size_t>(b)].takes) continue;
        const std::optional<EdgeToken> token =
            a < 0 ? std::nullopt
                  : tokenSplitAt(cuts[static_cast<size_t>(a)],
                                 cuts[static_cast<size_t>(b)].keptFrom, buf, textLen);
        if (!token) {
            a = b;
        } else if (!token->figure) {
            keepWordWhole(cuts, buf, a, b, *token);
            // The next edge is the word's end, looked at from this cell.
            b = a;
        } else if (const int target = keepFigureWhole(cuts, buf, a, b, *token); target >= 0) {
            a = target;
            b = target;
        } else {
            a = b;
        }
    }
}

// The base patterns (unweighted, weighted, plain) in upper case, as every
// stub label is matched against them: made again only when the document's
// patterns are not the ones they were made from.
struct BasePatterns {
    std::array<std::string, 3> raw;
    std::array<std::string, 3> upper;
};

const BasePatterns& upperBasePatterns(const DocumentProperties& doc) {
    static constexpr int kPatterns[3] = {28, 29, 1};
    thread_local BasePatterns cached;
    for (size_t i = 0; i < 3; ++i) {
        const std::string& p = pattern(doc, kPatterns[i]);
        if (p != cached.raw[i]) {
            cached.raw[i] = p;
            cached.upper[i] = upperCopy(p);
        }
    }
    return cached;
}

// The working storage of a row, kept from row to row: a page cuts hundreds
// of rows, each of which would otherwise allocate it afresh.
struct RowScratch {
    std::vector<int> bcols;
    std::string buf;
    std::vector<CellCut> cuts;
    std::vector<int> codes;
};

// The columns with a boundary code, then ncols for the end of the table.
void boundaryColumns(std::vector<int>& bcols, const int* code, int ncols) {
    bcols.clear();
    for (int k = 0; k < ncols; ++k)
        if (code[k] != 0) bcols.push_back(k);
    bcols.push_back(ncols);
}

// The row's text over blanks reaching past the last column, bars read as
// blanks: cutting may look a little beyond the text's end.
void layRowText(std::string& buf, std::string_view text, const ParsedPage& page) {
    const int textLen = static_cast<int>(text.size());
    buf.assign(static_cast<size_t>(std::max(page.collast, textLen) + 20), ' ');
    if (textLen == 0) return;
    std::memcpy(buf.data(), text.data(), static_cast<size_t>(textLen));
    for (char* bar = buf.data();
         (bar = static_cast<char*>(std::memchr(bar, '|', buf.data() + textLen - bar))) != nullptr;)
        *bar++ = ' ';
}

// Where a row's figures begin at or after `from`: three blanks, or two blanks
// before a figure. -1 when they never do. `row` is the laid-out row, read as
// blanks beyond its ends, and `textLen` the length of its text.
int figuresBegin(const std::string& row, int textLen, int from, FiguresFrom& figures) {
    const char* const b = row.data();
    const int size = static_cast<int>(row.size());
    auto blank = [b, size](int i) { return i < 0 || i >= size || b[i] == ' '; };
    for (int p = from; p + 2 < textLen; ++p) {
        if (!blank(p) || !blank(p + 1)) continue;
        if (blank(p + 2) || figures[static_cast<size_t>(p)]) return p;
    }
    return -1;
}

// The flags a row's tag word gives its cells: `line`, `under` and `frame` are
// the word's bits for the stub, or for the figures.
uint32_t tagWordFlags(int tagWord, int line, int under, int frame) {
    uint32_t f = 0;
    if (tagWord & (line | TB_LineEvery)) f |= IF_LineTag;
    if (tagWord & (under | TB_UnderEvery)) f |= IF_UnderlineTag;
    if (tagWord & (frame | TB_FrameEvery)) f |= IF_FrameTag;
    if (tagWord & TB_BoxStub) f |= IF_BoxStub;
    if (tagWord & TB_BoxEvery) f |= IF_BoxEvery;
    if (tagWord & TB_BoxFigures) f |= IF_BoxFigures;
    return f;
}

// The base a stub names, by the document's three base patterns (unweighted,
// weighted, plain): that kind's number plus one when the row has figures,
// else 0. The page notes the first row of each kind. Near the body a pattern
// may stand anywhere in the stub; further up only at its head, followed by
// nothing, a blank, ':' or '='.
int baseRowType(std::string_view cell, std::string_view text, ParsedPage& page,
                const DocumentProperties& doc, int bodyDistance) {
    std::string up = upperCopy(cell);
    std::string_view upv(up);
    upv.remove_prefix(static_cast<size_t>(indentOf(upv)));
    static const int kinds[3] = {3, 2, 1};
    const BasePatterns& basePatterns = upperBasePatterns(doc);
    for (int i = 0; i < 3; ++i) {
        const std::string& p = basePatterns.upper[static_cast<size_t>(i)];
        if (p.empty()) continue;
        bool found;
        if (bodyDistance == 0 || bodyDistance == 1) {
            found = up.find(p) != std::string::npos;
        } else {
            char after = at(upv, p.size());
            found = upv.substr(0, p.size()) == p &&
                    (after == 0 || after == ' ' || after == ':' || after == '=');
        }
        if (!found) continue;
        const bool figures = hasFigures(page, text, 0) != 0;
        int& slot = kinds[i] == 3 ? page.unwbaserow : kinds[i] == 2 ? page.wtbaserow : page.baserow;
        if (slot == -1) slot = page.ngroups;
        return figures ? kinds[i] + 1 : 0;
    }
    return 0;
}

// A heading row's caption: its text without markers and blanks. The first
// figure column's caption starting with the total pattern makes it the total
// column, unless another column already is.
void makeHeadingCaption(ItemHeader& item, std::string_view cell, int k, ParsedPage& page,
                        const DocumentProperties& doc) {
    std::string t(cell);
    for (char& c : t)
        if (c == 0x12) c = ' ';
    removeMarkers(t);
    t.erase(0, static_cast<size_t>(indentOf(t)));
    rtrimBlanks(t);
    if (k == 1) {
        const std::string& k0 = pattern(doc, 0);
        char after = at(t, k0.size());
        if (startsWithPattern(t, k0) && (after == 0 || after == ' ' || after == ':'))
            page.totalcol = (page.totalcol != 0 && page.totalcol != 1) ? -1 : 1;
    }
    item.text = saveParserString(t);
    item.kind = 1;
    item.style = k == page.totalcol ? tabstyle::TotalCaption : tabstyle::BottomCaption;
}

// A cell the row's text leaves empty.
void makeEmptyCell(ItemHeader& item, int k, bool heading, const ParsedPage& page) {
    item.text = "";
    if (heading) {
        item.kind = 1;
        item.style = k == 0               ? tabstyle::EmptyLine
                     : k == page.totalcol ? tabstyle::TotalCaption
                                          : tabstyle::BottomCaption;
    } else {
        item.kind = 3;
        item.style = k == page.totalcol && k > 0 ? tabstyle::TotalNormal : tabstyle::Normal;
    }
}

// What the column codes around cell k say of its sides. `bi` follows the
// boundary columns along the row: bcols[bi] is the last at or before k.
void setBoundaryFlags(ItemHeader& item, int k, const int* code, const std::vector<int>& bcols,
                      size_t& bi, int ncols, bool heading, bool textItem, int edgeFlags) {
    const int here = code[k], right = code[k + 1];
    if (here) item.flags |= IF_LeftBoundary;
    bool rightFlag = right != 0 || (heading && k > 0);
    if (heading && k == 0 && textItem) rightFlag = right != 0;
    if (rightFlag) item.flags |= IF_RightBoundary;
    if (!textItem && !rightFlag) item.kind = 4;
    while (bi + 1 < bcols.size() && bcols[bi + 1] <= k) ++bi;
    const int lb = bcols[bi];
    int rb = ncols;
    if (bcols[bi] > k)
        rb = bcols[bi];
    else if (bi + 1 < bcols.size())
        rb = bcols[bi + 1];
    const int lcode = code[lb], rcode = code[rb];
    bool edges = ((here == 0 || right == 0) && ((lcode & 16) || (rcode & 32))) || (lcode & 8);
    if (!textItem && k == 0) edges = false;
    if (edges) {
        item.flags |= static_cast<uint32_t>(edgeFlags);
        if (here == 0 && (!textItem || heading)) item.flags |= IF_NoBoundary;
    }
    if (textItem && k > 0 && (edgeFlags & IF_AfterRule) && !(heading && k == 0)) {
        item.flags |= IF_AfterRule | IF_FirstText;
        item.style = (item.style == tabstyle::TotalPercent || item.style == tabstyle::Percent)
                         ? tabstyle::SubtotPercent
                         : tabstyle::SubtotNormal;
    }
}

// The tag word's and the column font's marks on cell k.
void applyTagsAndColumnFont(ItemHeader& item, int k, uint32_t tagFlags, int tagWord,
                            const ParsedPage& page) {
    item.flags |= tagFlags;
    if (tagWord & TB_Bold) item.bold = 1;
    if (tagWord & TB_Italic) item.italic = 1;
    if (page.colframe[k] & 1) item.flags |= IF_FrameTag;
    if (page.colfont[k] & 2) item.italic = 1;
    if (page.colfont[k] & 4) item.bold = 1;
    if (page.colfont[k] & 8) item.bold = item.italic = 0;
}

// A row of font tags is read for them alone: its items go, and the stub
// held as the row above forgets them.
void dropTagRow(ItemHeader* head, StubState& stub) {
    for (ItemHeader* it = head; it; it = it->next)
        if (stub.above == it) {
            stub.above = nullptr;
            stub.aboveText.clear();
        }
    deleteItems(head);
}

}  // namespace

ItemHeader* makeRowItems(std::string_view text, ParsedPage& page, int row,
                         const std::vector<int>* codes, int headingMode, int edgeFlags,
                         uint32_t lineword, int tagWord, const DocumentProperties& doc,
                         uint16_t& rowState, int lineIndex, int bodyDistance, StubState& stub) {
    const int ncols = page.ncols;
    if (ncols <= 0 || static_cast<int>(page.colstart.size()) < ncols + 1) return nullptr;
    const bool heading = headingMode != 0;
    const int textLen = static_cast<int>(text.size());
    const int stubEnd = page.colstart[1];
    const int ind = indentOf(text);
    const bool lineEmpty = ind >= textLen;

    thread_local RowScratch rowScratch;
    padCodes(rowScratch.codes, codes, ncols);
    const int* const code = rowScratch.codes.data();
    std::vector<int>& bcols = rowScratch.bcols;
    boundaryColumns(bcols, code, ncols);
    std::string& buf = rowScratch.buf;
    layRowText(buf, text, page);
    const std::string_view line(buf.data(), static_cast<size_t>(textLen));

    // A label that runs past the stub with no figure after it spans the row.
    bool spanning = false;
    if (!heading && !lineEmpty && ind <= stubEnd - 2 && textLen > stubEnd) {
        FiguresFrom spanFigures(page, line, 0);
        spanning = figuresBegin(buf, textLen, std::max(stubEnd, ind), spanFigures) < 0;
    }
    // The first place where figures begin, when the text starts in the stub.
    const int n = std::min(ind, page.colstart[ncols]);
    int firstFigure = -1;
    if (n < stubEnd) {
        FiguresFrom stubFigures(page, line, -n);
        firstFigure = figuresBegin(buf, textLen, n, stubFigures);
    }

    std::vector<CellCut>& cuts = rowScratch.cuts;
    if (textLen == 0) {
        // An empty line (a page has many) gives no cell any text.
        cuts.assign(static_cast<size_t>(ncols), CellCut{});
    } else {
        cutRow(cuts, page, buf, textLen, heading, spanning, firstFigure);
        if (!heading) {
            keepEveryRun(cuts, buf, textLen, page);
            keepFiguresAndWordsWhole(cuts, buf, textLen);
        }
    }

    const uint32_t stubTagFlags = tagWordFlags(tagWord, TB_LineStub, TB_UnderStub, TB_FrameStub);
    const uint32_t figureTagFlags =
        tagWordFlags(tagWord, TB_LineFigures, TB_UnderFigures, TB_FrameFigures);

    ItemHeader* head = nullptr;
    ItemHeader** tail = &head;
    bool anyTag = false;
    std::vector<int> newMarks;
    ItemHeader* stubItem = nullptr;
    size_t bi = 0;  // bcols[bi]: the last boundary column at or before k

    for (int k = 0; k < ncols; ++k) {
        const CellCut& cut = cuts[static_cast<size_t>(k)];
        auto* item = new ItemHeader;
        item->col = k;
        item->row = row;
        item->style = tabstyle::Normal;
        if (cut.takes) {
            const int cellEnd = cut.end;
            std::string_view cell = std::string_view(buf).substr(
                static_cast<size_t>(cut.begin), static_cast<size_t>(cellEnd - cut.begin));
            while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
            if (readCellFontTags(cell, k, page, newMarks)) anyTag = true;
            if (k == 0) {
                const int baseType = baseRowType(cell, text, page, doc, bodyDistance);
                const int spans = spanning && textLen > stubEnd ? 1 : 0;
                // A heading's stub is classified without moving the body's
                // stub state on.
                if (heading) {
                    StubState headingStub;
                    classifyStub(*item, std::string(cell), baseType, lineword != 0, spans,
                                 headingStub);
                } else {
                    classifyStub(*item, std::string(cell), baseType, lineword != 0, spans, stub);
                }
                stubItem = item;
            } else if (!heading) {
                const std::string_view figure =
                    cut.figBegin < cellEnd
                        ? std::string_view(buf).substr(cut.figBegin, cellEnd - cut.figBegin)
                        : std::string_view();
                const std::string_view suffix =
                    std::string_view(buf).substr(cut.sufBegin, cut.sufEnd - cut.sufBegin);
                classifyFigure(*item, figure, suffix, k == page.totalcol, lineword != 0,
                               page.ngroups == page.baserow, rowState);
            } else {
                makeHeadingCaption(*item, cell, k, page, doc);
            }
        } else {
            makeEmptyCell(*item, k, heading, page);
        }
        setBoundaryFlags(*item, k, code, bcols, bi, ncols, heading, cut.takes, edgeFlags);
        applyTagsAndColumnFont(*item, k, k == 0 ? stubTagFlags : figureTagFlags, tagWord, page);
        item->lineword = lineword;
        if (lineEmpty) item->style = tabstyle::EmptyLine;
        *tail = item;
        tail = &item->next;
    }
    (void)lineIndex;

    if (anyTag) {
        dropTagRow(head, stub);
        if (!newMarks.empty()) page.marks = std::move(newMarks);
        return nullptr;
    }
    if (stubItem && !page.marks.empty()) {
        stubItem->marks = std::move(page.marks);
        page.marks.clear();
    }
    return head;
}
