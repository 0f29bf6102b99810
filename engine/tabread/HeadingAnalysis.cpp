#include "engine/tabread/HeadingAnalysis.h"

#include <algorithm>
#include <cmath>

#include "engine/tabread/ParserStyleIds.h"
#include "engine/tabread/RowItems.h"
#include "engine/tabread/TabMarkup.h"
#include "engine/tabread/TabText.h"

using namespace tabtext;

namespace {

bool hasDashes(std::string_view s) {
    return s.find("----") != std::string_view::npos || s.find("____") != std::string_view::npos;
}
bool isEmptyLine(std::string_view s) {
    return indentOf(s) >= static_cast<int>(s.size());
}
bool hasBar(std::string_view s) {
    return s.find('|') != std::string_view::npos;
}

char maskAt(const std::string& m, int i) {
    return i >= 0 && i < static_cast<int>(m.size()) ? m[i] : ' ';
}

int code(const std::vector<int>& c, int k) {
    return k >= 0 && k < static_cast<int>(c.size()) ? c[k] : 0;
}

// The level a rule fills; keeps the fill inside the levels that were counted.
HeadRow& levelRow(ParsedPage& page, int level) {
    int i = std::clamp(level, 0, static_cast<int>(page.headrows.size()) - 1);
    return page.headrows[i];
}

// The lines after a rule, up to the next rule, become the level's texts.
void readLevelTexts(ParsedPage& page, HeadRow& row, int& lineIndex) {
    int gap = 0;
    int i = lineIndex + 1;
    const int n = page.headlines.argc();
    for (; i < n; ++i) {
        std::string_view t = page.headlines.text(i);
        uint32_t v = page.headlines.value(i);
        if (isRuleLine(t)) break;
        if (isEmptyLine(t)) {
            ++gap;
            continue;
        }
        if (gap > 0) {
            if (!page.stubfixed) break;
            for (; gap > 0; --gap) row.texts.add("", 0);
        }
        row.texts.add(std::string(t), v & 1);
        if ((v & 2) || hasDashes(t)) {
            ++i;
            break;
        }
    }
    lineIndex = i - 1;
}

}  // namespace

int markFigureColumns(int from, int length, std::string_view line, const std::string& special,
                      std::string& A, std::string& C) {
    int marked = 0;
    const int end = std::min(length, static_cast<int>(line.size()));
    for (int c = std::max(0, from - 1); c < end; ++c) {
        char ch = line[c];
        char prev = c > 0 ? line[c - 1] : ' ';
        char next = at(line, c + 1);
        bool mark = false;
        if (ch == ' ' || ch == '%' || ch == '+' || ch == '|' || isLetter(ch)) {
            mark = false;
        } else if (ch == '-' && prev == '%') {
            mark = false;
        } else if (ch == '*') {
            mark = prev == ' ' && (next == ' ' || next == 0);
        } else if (isDigit(ch) || ch == '.' || ch == ',' || ch == ':' ||
                   special.find(ch) != std::string::npos) {
            mark = true;
        }
        if (mark && c < static_cast<int>(A.size())) {
            A[c] = 'x';
            ++marked;
        }
        if (ch != ' ' && next == '%' && c < static_cast<int>(C.size())) C[c] = 'x';
    }
    return marked;
}

int findGaps(int from, int length, const std::string& A, std::vector<Run>& runs) {
    runs.clear();
    int c = std::max(0, from);
    while (c < length) {
        if (maskAt(A, c) != 'x') {
            ++c;
            continue;
        }
        Run r{c, c};
        while (c < length && maskAt(A, c) == 'x') r.last = c++;
        runs.push_back(r);
    }
    return static_cast<int>(runs.size());
}

std::string ruleUnderHeading(std::string_view h, int index, const ParsedPage& page) {
    (void)index;
    const int end = page.ncols > 0 ? page.colstart[page.ncols] : static_cast<int>(h.size());
    std::string out(static_cast<size_t>(std::max(end, 0)), ' ');
    auto hc = [&](int i) { return at(h, static_cast<size_t>(i)); };
    for (int i = 0; i < end; ++i) {
        char c = hc(i);
        if (c == ' ' || c == 0) continue;
        out[i] = '-';
        if (i > 0 && hc(i - 1) == ' ') out[i - 1] = '-';
        if (hc(i + 1) == ' ' && i + 1 < end && i + 1 < page.maxlen) {
            bool three = (hc(i + 2) == ' ' || hc(i + 2) == 0) &&
                         (hc(i + 3) == ' ' || hc(i + 3) == 0) &&
                         (hc(i + 4) == ' ' || hc(i + 4) == 0);
            if (three) out[i + 1] = '-';
        }
    }
    // Widen the dash runs towards each other while two blanks stand between.
    // Gaps only shrink, so a run that cannot grow never grows again: only the
    // runs still growing are visited, which keeps this linear in the line.
    const int n = static_cast<int>(out.size());
    auto blank = [&](int i) { return i < 0 || i >= n || out[i] == ' '; };
    std::vector<Run> growing;
    for (int i = 1; i < n; ++i) {
        if (out[i] != '-' || out[i - 1] == '-') continue;
        int e = i;
        while (e + 1 < n && out[e + 1] == '-') ++e;
        growing.push_back({i, e});
        i = e;
    }
    while (!growing.empty()) {
        size_t kept = 0;
        for (Run r : growing) {
            if (r.first >= 2 && blank(r.first - 1) && blank(r.first - 2) && r.last + 2 < n &&
                blank(r.last + 1) && blank(r.last + 2)) {
                out[--r.first] = '-';
                out[++r.last] = '-';
                growing[kept++] = r;
            }
        }
        growing.resize(kept);
    }
    rtrimBlanks(out);
    return out;
}

std::string ruleFromBoxLine(std::string_view box) {
    size_t first = box.find_first_of("|+");
    size_t last = box.find_last_of("|+");
    if (first == std::string_view::npos) return std::string();
    std::string out(first, ' ');
    for (size_t i = first; i <= last; ++i) out += (box[i] == '|' || box[i] == '+') ? ' ' : '-';
    return out;
}

namespace {

// Where column k starts; 0 outside the columns.
int colStart(const ParsedPage& page, int k) {
    return k >= 0 && k <= page.ncols ? page.colstart[k] : 0;
}

// The first rule character: a dash or an underscore, or a bar or corner of a
// box line, whichever comes first; 0 when there is none.
int firstRuleColumn(std::string_view rule) {
    size_t dash = rule.find('-');
    if (dash == std::string_view::npos) dash = rule.find('_');
    // Looked for byte by byte: find_first_of searches the set for each byte.
    size_t bar = 0;
    while (bar < rule.size() && rule[bar] != '|' && rule[bar] != '+') ++bar;
    if (bar == rule.size()) bar = std::string_view::npos;
    size_t first = std::min(dash, bar);
    if (first == std::string_view::npos) first = 0;
    return static_cast<int>(first);
}

// The column a rule segment starting at s stands over, searched on from
// column k: the last one that starts no more than two characters right of s.
int columnUnder(const ParsedPage& page, int k, int s) {
    while (k < page.ncols - 1 && !(colStart(page, k + 1) > s + 2)) ++k;
    return k;
}

// The last column that starts more than one character left of `last`; 0 when
// none does.
int lastColumnBefore(const ParsedPage& page, int last) {
    int kk = 0;
    for (int j = 1; j <= page.ncols; ++j)
        if (colStart(page, j - 1) < last - 1) kk = j;
    return kk;
}

// The top level spans the table from the first column to the last.
HeadRow& markTopLevel(ParsedPage& page) {
    const int ncols = page.ncols;
    HeadRow& row = levelRow(page, 0);
    row.colmarks.assign(ncols + 1, 0);
    if (ncols >= 1) row.colmarks[1] = BC_Begin;
    row.colmarks[ncols] = BC_End;
    return row;
}

// A rule inside the first line: level 1 begins at the column under the rule's
// start and again at the column under its end; the columns outside them keep
// the top level's boundaries.
HeadRow& markFirstLineRule(ParsedPage& page, std::string_view rule, int first) {
    const int ncols = page.ncols;
    HeadRow& row = levelRow(page, 1);
    const std::vector<int>& up = levelRow(page, 0).colmarks;
    std::vector<int>& cm = row.colmarks;
    cm.assign(ncols + 1, 0);
    const int k = columnUnder(page, 1, first);
    if (k <= ncols) cm[k] = BC_Begin;
    for (int j = 0; j < k; ++j)
        if (code(up, j)) cm[j] = BC_Inherited;
    int lastc = static_cast<int>(rule.size()) - 1;
    while (lastc >= 0 && (rule[lastc] == ' ' || rule[lastc] == '|' || rule[lastc] == '+')) --lastc;
    const int kk = lastColumnBefore(page, lastc);
    if (kk > 0) {
        cm[kk] = BC_Begin;
        for (int j = kk + 1; j <= ncols; ++j)
            if (code(up, j)) cm[j] = BC_Inherited;
    }
    if (cm[ncols] == 0) cm[ncols] = BC_Inherited;
    return row;
}

// Each segment of a rule begins a column group at the column under its start
// (a single character ends one); the columns passed on the way keep the
// boundaries of the level above. Returns where the longer segments start.
std::vector<int> markRuleSegments(const ParsedPage& page, std::string_view rule, int first,
                                  const std::vector<int>& up, std::vector<int>& cm) {
    const int ncols = page.ncols;
    std::vector<int> recorded;
    const int len = static_cast<int>(rule.size());
    int p = first;
    // Segments stand left to right, so the column search and the inherited
    // boundaries go on from where the previous segment left them.
    int k = 1;
    int inherited = 0;
    while (p < len) {
        char c = rule[p];
        if (c == ' ' || c == '|' || c == '+') {
            ++p;
            continue;
        }
        int s = p;
        while (p < len && rule[p] != ' ' && rule[p] != '|' && rule[p] != '+') ++p;
        int segLen = p - s;
        if (segLen > 1) recorded.push_back(s);
        k = columnUnder(page, k, s);
        for (; inherited < k; ++inherited)
            if (code(up, inherited) && cm[inherited] == 0) cm[inherited] = BC_Inherited;
        if (k < ncols) cm[k] = segLen == 1 ? BC_End : BC_Begin;
    }
    return recorded;
}

// A rule with a segment over every figure column says where those columns
// start more exactly than the figures did.
void takeSegmentStarts(ParsedPage& page, const std::vector<int>& starts) {
    const int ncols = page.ncols;
    if (ncols >= 2 && static_cast<int>(starts.size()) == ncols - 1)
        for (int k = 2; k <= ncols - 1; ++k) page.colstart[k] = starts[k - 1];
}

// The rule's right end closes the column under it, unless a segment marked
// it already; the columns right of it keep the boundaries of the level above.
void markRuleEnd(const ParsedPage& page, std::string_view rule, const std::vector<int>& up,
                 std::vector<int>& cm) {
    const int ncols = page.ncols;
    int lastNB = static_cast<int>(rule.size()) - 1;
    while (lastNB >= 0 && rule[lastNB] == ' ') --lastNB;
    const int kk = lastColumnBefore(page, lastNB);
    if (kk > 0) {
        if (cm[kk] == 0) cm[kk] = BC_End;
        for (int j = kk + 1; j <= ncols; ++j)
            if (code(up, j) && cm[j] == 0) cm[j] = BC_Inherited;
    }
    if (cm[ncols] == 0) cm[ncols] = BC_Inherited;
}

// The boundary codes of a level from its rule line.
HeadRow& markRuleLevel(ParsedPage& page, int level, std::string_view rule, int first) {
    HeadRow& row = levelRow(page, level);
    static const std::vector<int> none;
    const std::vector<int>& up = level > 0 ? levelRow(page, level - 1).colmarks : none;
    std::vector<int>& cm = row.colmarks;
    cm.assign(page.ncols + 1, 0);
    if (page.ncols >= 1) cm[1] = BC_End;
    takeSegmentStarts(page, markRuleSegments(page, rule, first, up, cm));
    markRuleEnd(page, rule, up, cm);
    return row;
}

}  // namespace

void makeHeadRow(ParsedPage& page, int level, int& lineIndex, std::string_view rule) {
    if (level == -1) {
        HeadRow& row = markTopLevel(page);
        lineIndex -= 1;  // the top level's texts begin on the line itself
        readLevelTexts(page, row, lineIndex);
        return;
    }
    const int first = firstRuleColumn(rule);
    HeadRow& row = level == -2 ? markFirstLineRule(page, rule, first)
                               : markRuleLevel(page, level, rule, first);
    readLevelTexts(page, row, lineIndex);
}

namespace {

// The columns where a level has a boundary, then the column count, which
// closes the last range.
std::vector<int> boundaryColumns(const std::vector<int>& lower, int ncols) {
    std::vector<int> bounds;
    for (int k = 0; k < ncols; ++k)
        if (code(lower, k)) bounds.push_back(k);
    bounds.push_back(ncols);
    return bounds;
}

// The heading text with its bars blanked, padded with blanks to past the
// heading block's width.
std::string blankBars(std::string_view text, int width) {
    const int tlen = static_cast<int>(text.size());
    std::string buf(static_cast<size_t>(std::max(width, tlen) + 2), ' ');
    for (int i = 0; i < tlen; ++i) buf[i] = text[i] == '|' ? ' ' : text[i];
    return buf;
}

// What a heading text gives one column: its piece of the text, or nothing.
struct ColumnText {
    int col;
    std::string text;
    bool isText;
};

// Cuts the text along the boundaries: a piece that begins inside a range goes
// to the range's last column, every other column gets an empty entry.
std::vector<ColumnText> cutAtBoundaries(const ParsedPage& page, const std::string& buf, int tlen,
                                        const std::vector<int>& bounds) {
    std::vector<ColumnText> parts;
    int given = 0;  // columns below this have an entry
    int tp = indentOf(buf);
    for (size_t b = 0; b + 1 < bounds.size(); ++b) {
        const int lo = page.colstart[bounds[b]], hi = page.colstart[bounds[b + 1]];
        if (tp >= tlen || tp < lo || tp >= hi) continue;
        // The last range takes the text to its end: nothing stands beyond it.
        const bool lastRange = b + 2 == bounds.size();
        int end = lastRange ? tlen : std::min(hi, tlen);
        std::string part = buf.substr(tp, std::max(0, end - tp));
        rtrimBlanks(part);
        if (!lastRange && hi < tlen && buf[hi] != ' ') {
            part = buf.substr(tp, hi + 1 - tp);
            end = hi + 1;
        }
        const int lastCol = bounds[b + 1] - 1;
        for (; given < lastCol; ++given) parts.push_back({given, "", false});
        if (given == lastCol) {
            parts.push_back({lastCol, part, true});
            ++given;
        }
        tp = end;
        while (tp < tlen && buf[tp] == ' ') ++tp;
    }
    for (; given < page.ncols; ++given) parts.push_back({given, "", false});
    return parts;
}

// Font tags in the pieces: a text with any tag yields no items, and the
// marks the tags set go to the page. Every piece is read, tag or not.
bool takeFontTags(const std::vector<ColumnText>& parts, ParsedPage& page) {
    bool anyTag = false;
    std::vector<int> marks;
    for (const ColumnText& p : parts)
        if (p.isText && readCellFontTags(p.text, p.col, page, marks)) anyTag = true;
    if (anyTag && !marks.empty()) page.marks = std::move(marks);
    return anyTag;
}

// What every item of one heading text shares.
struct HeadingLine {
    int rowNumber;
    int edgeFlags;
    int style;
    int textFlag;
    bool wholeEmpty;
};

// The boundary and edge flags of column k's item, from the boundary codes
// of the level above (upper) and of the item's own level (lower).
uint32_t headingItemFlags(int k, const std::vector<int>& upper, const std::vector<int>& lower,
                          int edgeFlags) {
    uint32_t flags = 0;
    const int l0 = code(upper, k), r0 = code(upper, k + 1);
    const int l1 = code(lower, k), r1 = code(lower, k + 1);
    if (l1) flags |= IF_LeftBoundary;
    if (r1) flags |= IF_RightBoundary;
    bool differs = ((l0 != 0) != (l1 != 0)) || ((r0 != 0) != (r1 != 0));
    if (k != 0 && differs && ((l0 & BC_UsedLeft) || (r0 & BC_UsedRight) || (l1 & 8)))
        flags |= static_cast<uint32_t>(edgeFlags);
    if ((edgeFlags & IF_LastText) && (l1 & 1) && (r1 & 1)) flags |= IF_LastText;
    return flags;
}

// A text's boundaries count as used from here on, and so do those the level
// above used.
void markUsedBoundaries(int k, const std::vector<int>& upper, std::vector<int>& lower) {
    const int l0 = code(upper, k), r0 = code(upper, k + 1);
    const int l1 = code(lower, k), r1 = code(lower, k + 1);
    if (l1 || (l0 & BC_UsedLeft)) lower[k] |= BC_UsedLeft;
    if (r1 || (r0 & BC_UsedRight)) lower[k + 1] |= BC_UsedRight;
}

// One item a column, in column order. Each text marks its boundaries used
// before the next column's flags are read.
ItemHeader* makeColumnItems(const std::vector<ColumnText>& parts, const HeadingLine& line,
                            const std::vector<int>& upper, std::vector<int>& lower) {
    ItemHeader* head = nullptr;
    ItemHeader** tail = &head;
    for (const ColumnText& p : parts) {
        const int k = p.col;
        auto* it = new ItemHeader;
        it->col = k;
        it->row = line.rowNumber;
        it->text = p.isText ? saveParserString(p.text) : "";
        it->style = (k == 0 || line.wholeEmpty) ? tabstyle::EmptyLine : line.style;
        it->kind = p.isText ? 1 : (code(lower, k + 1) ? 0 : 4);
        it->lineword = static_cast<uint32_t>(line.textFlag);
        it->flags |= headingItemFlags(k, upper, lower, line.edgeFlags);
        if (p.isText) markUsedBoundaries(k, upper, lower);
        *tail = it;
        tail = &it->next;
    }
    return head;
}

}  // namespace

ItemHeader* makeHeadingItems(std::string_view text, ParsedPage& page, int rowNumber, int level,
                             int edgeFlags, int style, int textFlag) {
    const int ncols = page.ncols;
    if (ncols <= 0 || level < 1 || level >= static_cast<int>(page.headrows.size())) return nullptr;
    std::vector<int>& lower = page.headrows[level].colmarks;
    const std::vector<int>& upper = page.headrows[level - 1].colmarks;
    const std::vector<int> bounds = boundaryColumns(lower, ncols);
    const std::string buf = blankBars(text, page.collast);
    const std::vector<ColumnText> parts =
        cutAtBoundaries(page, buf, static_cast<int>(text.size()), bounds);
    if (takeFontTags(parts, page)) return nullptr;
    const HeadingLine line{rowNumber, edgeFlags, style, textFlag, isEmptyLine(buf)};
    return makeColumnItems(parts, line, upper, lower);
}

namespace {

// The width of the heading block, a stub width from its indentation when the
// page has none, and its last non-empty line; false when every line is empty.
bool measureHeading(ParsedPage& page) {
    const LineList& hl = page.headlines;
    const int nh = hl.argc();
    page.collast = 0;
    int minIndent = 32767;
    for (int i = 0; i < nh; ++i) {
        std::string_view t = hl.text(i);
        page.collast = std::max(page.collast, static_cast<int>(t.size()));
        int k = indentOf(t);
        if (k < static_cast<int>(t.size()) && k > 9) minIndent = std::min(minIndent, k);
    }
    if (minIndent != 32767 && (minIndent < page.stubwidth || page.stubwidth == 0))
        page.stubwidth = minIndent;
    page.headlast = -1;
    for (int i = nh - 1; i >= 0; --i)
        if (!isEmptyLine(hl.text(i))) {
            page.headlast = i;
            break;
        }
    return page.headlast >= 0;
}

// The first figure inside the stub width that stands after two blanks: a
// figure column that starts left of the stub width moves the search's start.
int firstFigureColumn(const ParsedPage& page, std::string_view figureLine,
                      const std::string& special) {
    for (int p = 11; p < page.stubwidth && p < static_cast<int>(figureLine.size()); ++p) {
        char c = figureLine[p];
        if (figureLine[p - 1] == ' ' && figureLine[p - 2] == ' ' && c != ' ' &&
            (isDigit(c) || special.find(c) != std::string::npos))
            return p;
    }
    return page.stubwidth;
}

// Column masks, one character a column of the heading block's width.
struct ColumnMasks {
    std::string figures;       // 'x' where a figure stands, widened under the headings
    std::string heading;       // 'x' where the last heading text block has a character
    std::string percent;       // 'x' before a percent sign
    std::string plainFigures;  // the figure marks as printed, before the widening
};

// Marks the figure columns of the first figure line and of the two lines after
// it that hold figures.
void markFigureMasks(const ParsedPage& page, std::string_view figureLine, int figureLineIndex,
                     int from, const std::string& special, ColumnMasks& m) {
    const int L = page.collast;
    markFigureColumns(from, L, figureLine, special, m.figures, m.percent);
    m.plainFigures = m.figures;
    for (int j = 1; j <= 2; ++j) {
        int li = figureLineIndex + j;
        if (li < 0 || li >= page.lines.argc()) continue;
        std::string_view t = page.lines.text(li);
        if (!hasFigures(page, t, 0)) continue;
        markFigureColumns(from, L, t, special, m.figures, m.percent);
        markFigureColumns(from, L, t, special, m.plainFigures, m.percent);
    }
}

void markHeadingText(std::string& heading, std::string_view t, int L) {
    for (int c = 0; c < static_cast<int>(t.size()) && c < L; ++c)
        if (t[c] != ' ' && t[c] != '|' && t[c] != '+') heading[c] = 'x';
}

// Heading mask over the last text block of the heading; the block's first
// line becomes headfirst.
void markLastHeadingBlock(ParsedPage& page, std::string& heading) {
    const LineList& hl = page.headlines;
    const int L = page.collast;
    int i = page.headlast;
    markHeadingText(heading, hl.text(i), L);
    for (--i; i >= 0; --i) {
        std::string_view t = hl.text(i);
        if (isEmptyLine(t) || isRuleLine(t) || hasBar(t)) break;
        markHeadingText(heading, t, L);
    }
    page.headfirst = i + 1;
}

// Widen the figure columns under headings that reach further right, then cut
// the masks to the block's width with their blank ends marked 'X'.
void widenUnderHeadings(ColumnMasks& m, int from, int L) {
    std::string& A = m.figures;
    const std::string& B = m.heading;
    const std::string& D = m.plainFigures;
    for (int c = std::max(1, from); c < L; ++c) {
        if (!(maskAt(D, c - 1) == 'x' && maskAt(D, c) != 'x')) continue;
        int j = c;
        while (j + 1 < L && B[j] == 'x' && B[j + 1] == 'x') A[j++] = 'x';
        if (B[j] == ' ') {
            A[j] = ' ';
        } else {
            A[j] = 'x';
            if (j + 1 < static_cast<int>(A.size())) A[j + 1] = ' ';
        }
    }
    if (L >= 2 && maskAt(D, L - 2) == 'x' && A[L - 1] == ' ') A[L - 1] = 'x';
    A.resize(L);
    m.heading.resize(L);
    for (int c = L - 1; c >= 0 && A[c] == ' '; --c) A[c] = 'X';
    for (int c = L - 1; c >= 0 && m.heading[c] == ' '; --c) m.heading[c] = 'X';
}

bool blankAt(const std::string& m, int c) {
    return maskAt(m, c) == ' ' || maskAt(m, c) == 'X';
}

// The first column from `from` on where a figure, a heading or the figure
// line has anything.
int firstMarkedColumn(const ColumnMasks& m, int from, int L, std::string_view figureLine) {
    int v = from;
    while (v < L && blankAt(m.figures, v) && blankAt(m.heading, v) && blankAt(m.plainFigures, v) &&
           at(figureLine, v) == ' ')
        ++v;
    return v;
}

// The stub width guessed from the figure columns' pitch, and one column for
// the stub and each run of figure marks from column v on.
void placeColumns(ParsedPage& page, int v, const std::string& figures) {
    const int L = page.collast;
    std::vector<Run> runs;
    const int n = findGaps(v, L, figures, runs);
    page.stubguess = 0;
    if (page.stubfixed) {
        page.stubguess = page.stubwidth;
    } else {
        // With no figure column there is no pitch to divide by.
        int pitch =
            n > 0 ? static_cast<int>(std::floor(static_cast<double>(L - (v - 1) - 1) / n + 0.5))
                  : 4;
        if (pitch <= 3 && n > 0) page.stubguess = runs[0].last - pitch;
        if (page.stubwidth == 0) page.stubwidth = page.stubguess;
        if (page.stubguess == 0) page.stubguess = page.stubwidth;
    }
    if (v - 1 < page.stubguess) page.stubguess = v - 1;
    if (page.stubguess < 0) page.stubguess = 0;
    page.ncols = n + 1;
    const int nc = page.ncols;
    page.colstart.assign(nc + 1, 0);
    page.colsaved.assign(nc + 1, 0);
    page.colfont.assign(nc + 1, 0);
    page.colframe.assign(nc + 1, 0);
    page.colstart[1] = page.stubguess;
    for (int k = 2; k <= nc; ++k) page.colstart[k] = runs[k - 2].last + 1;
    for (int k = 2; k <= nc; ++k)
        if (page.colstart[k] < page.colstart[k - 1]) page.colstart[k] = page.colstart[k - 1];
}

// A box line is a level of its own when a column start falls inside its
// text: it then draws that level's boundaries.
bool boxLineCutsColumns(const ParsedPage& page, std::string_view t) {
    for (int k = 2; k <= page.ncols - 1; ++k) {
        int c = page.colstart[k];
        if (c > 0 && at(t, c - 1) != ' ' && at(t, c - 1) != 0 && at(t, c) != ' ' && at(t, c) != 0)
            return true;
    }
    return false;
}

// Heading levels, counted from the bottom up above the last text block. An
// empty line under a text block stands for a rule that is drawn under it
// here, unless a rule was met already or the stub width is fixed. Box lines
// that are levels get value bit 2.
int countLevelsAboveLastBlock(ParsedPage& page) {
    LineList& hl = page.headlines;
    const int nh = hl.argc();
    int levels = 0;
    bool ruleMet = false;
    for (int li = page.headfirst - 1; li >= 0; --li) {
        std::string_view t = hl.text(li);
        if (isEmptyLine(t)) {
            int above = li - 1;
            while (above >= 0 && isEmptyLine(hl.text(above))) --above;
            if (above < 0) continue;
            if (isRuleLine(hl.text(above))) {
                li = above + 1;  // the loop steps onto the rule
                continue;
            }
            if (!ruleMet && !page.stubfixed) {
                hl.set(ruleUnderHeading(hl.text(above), above, page), above + 1);
                hl.setValue(above + 1, 0);
                ++levels;
            }
            li = above + 1;
            continue;
        }
        if (isRuleLine(t)) {
            ++levels;
            ruleMet = true;
            continue;
        }
        if (hasBar(t) && li + 1 < nh && !isRuleLine(hl.text(li + 1)) && li < page.headlast - 1 &&
            boxLineCutsColumns(page, t)) {
            hl.setValue(li, hl.value(li) | 2);
            ++levels;
        }
    }
    return levels;
}

// The levels the top line adds when it is no rule, on top of those counted
// below it; never fewer than one level in all.
int countHeadingLevels(const LineList& hl, int levelsBelow, bool firstIsRule) {
    int levels = levelsBelow;
    if (!firstIsRule) {
        ++levels;
        // A box line on top draws the level below it itself (see the fill).
        if (hasDashes(hl.text(0)) && !(hl.value(0) & 2)) ++levels;
    }
    return levels == 0 ? 1 : levels;
}

void makeHeadRows(ParsedPage& page, int levels) {
    page.nheadrows = levels;
    page.headrows.assign(levels, HeadRow{});
    for (HeadRow& h : page.headrows) h.colmarks.assign(page.ncols + 1, 0);
}

// The top level from the first line when it is no rule: the line may also
// hold the rule of the level below it, as dashes or as a box line. Returns
// the next level to fill; li becomes the last line read.
int fillTopLevel(ParsedPage& page, int levels, std::string_view t, int& li) {
    const LineList& hl = page.headlines;
    int idx = 0;
    makeHeadRow(page, -1, idx, t);
    int level = 1;
    if (hasDashes(t) && !(hl.value(0) & 2)) {
        int idx2 = 0;
        makeHeadRow(page, -2, idx2, t);
        level = 2;
        li = std::max(idx, idx2);
    } else if ((hl.value(0) & 2) && level < levels) {
        // A box line on top is the top level's text and, like every
        // box line, draws the boundaries of the level below it.
        int idx2 = 0;
        makeHeadRow(page, level, idx2, ruleFromBoxLine(t));
        ++level;
        li = std::max(idx, idx2);
    } else {
        li = idx;
    }
    return level;
}

// Fill the levels from the top.
// The top level is filled also when the heading block is one text block
// (headfirst 0): its texts are then read up to the rule under them, so
// that rule is not taken for a caption row.
void fillHeadingLevels(ParsedPage& page, int levels, bool firstIsRule) {
    const LineList& hl = page.headlines;
    int level = 0;
    for (int li = 0; li < std::max(page.headfirst, firstIsRule ? 0 : 1); ++li) {
        std::string_view t = hl.text(li);
        if (li == 0 && !firstIsRule) {
            level = fillTopLevel(page, levels, t, li);
            continue;
        }
        if (isRuleLine(t)) {
            if (level < levels) {
                makeHeadRow(page, level, li, t);
                ++level;
            }
            continue;
        }
        if (hl.value(li) & 2) {
            std::string dash = ruleFromBoxLine(t);
            if (level < levels) {
                makeHeadRow(page, level, li, dash);
                ++level;
            }
            continue;
        }
        if (!isEmptyLine(t)) levelRow(page, level - 1).texts.add(std::string(t), hl.value(li) & 1);
    }
    HeadRow& last = page.headrows.back();
    if (last.texts.argc() == 0)
        for (int li = page.headfirst; li <= page.headlast; ++li)
            last.texts.add(hl.text(li), hl.value(li) & 1);
}

void appendGroup(ParsedPage& page, ItemHeadHeader**& tail, ItemHeader* items) {
    auto* g = new ItemHeadHeader;
    g->items = items;
    *tail = g;
    tail = &g->next;
    ++page.ngroups;
}

// Items of the caption levels, every level above the bottom one; returns the
// next row number.
int makeCaptionGroups(ParsedPage& page, int levels) {
    int rowNumber = 0;
    for (int lv = 0; lv + 1 < levels; ++lv) {
        HeadRow& hr = page.headrows[lv];
        ItemHeadHeader** gtail = &hr.groups;
        const int nt = hr.texts.argc();
        for (int ti = 0; ti < nt; ++ti) {
            int edge = (ti == 0 ? IF_FirstText : 0) | (ti == nt - 1 ? IF_LastText : 0) |
                       (lv == 0 ? IF_TopLevel : 0);
            ItemHeader* items = makeHeadingItems(hr.texts.text(ti), page, rowNumber++, lv + 1, edge,
                                                 lv == 0 ? tabstyle::TopCaption : tabstyle::Caption,
                                                 static_cast<int>(hr.texts.value(ti) & 1));
            if (!items) continue;
            appendGroup(page, gtail, items);
        }
    }
    return rowNumber;
}

// Items of the bottom level, read like body rows; a text that yields none is
// dropped from the level.
void makeBottomLevelGroups(ParsedPage& page, const DocumentProperties& doc, int rowNumber) {
    HeadRow& last = page.headrows.back();
    uint16_t rowState = 0;
    StubState scratch;
    ItemHeadHeader** gtail = &last.groups;
    for (int ti = 0; ti < last.texts.argc();) {
        ItemHeader* items = makeRowItems(last.texts.text(ti), page, rowNumber, &last.colmarks, 2,
                                         ti == 0 ? IF_FirstText : 0, last.texts.value(ti), 0, doc,
                                         rowState, 0, -1, scratch);
        if (!items) {
            last.texts.remove(ti);
            continue;
        }
        appendGroup(page, gtail, items);
        ++ti;
    }
}

}  // namespace

void analyseHeadings(ParsedPage& page, std::string_view figureLine, const DocumentProperties& doc,
                     int figureLineIndex) {
    const std::string& special = specialNumberChars(doc);
    if (!measureHeading(page)) return;

    // Columns.
    const int s = firstFigureColumn(page, figureLine, special);
    const int L = page.collast;
    ColumnMasks masks{std::string(L + 2, ' '), std::string(L + 2, ' '), std::string(L + 2, ' '),
                      std::string()};
    markFigureMasks(page, figureLine, figureLineIndex, s, special, masks);
    markLastHeadingBlock(page, masks.heading);
    const int from = std::max(0, s - 1);
    widenUnderHeadings(masks, from, L);
    placeColumns(page, firstMarkedColumn(masks, from, L, figureLine), masks.figures);

    // Heading levels.
    const int below = countLevelsAboveLastBlock(page);
    const bool firstIsRule = isRuleLine(page.headlines.text(0));
    const int levels = countHeadingLevels(page.headlines, below, firstIsRule);
    makeHeadRows(page, levels);
    fillHeadingLevels(page, levels, firstIsRule);

    // Heading items.
    const int rowNumber = makeCaptionGroups(page, levels);
    makeBottomLevelGroups(page, doc, rowNumber);
}
