#include "engine/tabread/TabPageParser.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "baselib/FileBuff.h"
#include "engine/tabread/HeadingAnalysis.h"
#include "engine/tabread/LineClassification.h"
#include "engine/tabread/PageLimits.h"
#include "engine/tabread/ParserStyleIds.h"
#include "engine/tabread/RowItems.h"
#include "engine/tabread/TabText.h"
#include "platform/Cp1252.h"

using namespace tabtext;

namespace {
const char ESC = 0x1B;
}  // namespace

// ---------------------------------------------------------------------------
// Small markup rules

// ---------------------------------------------------------------------------
// The character map

TabCharTables& tabCharTables() {
    static TabCharTables tables = [] {
        TabCharTables t;
        for (int i = 0; i < 256; ++i)
            t.characterMap[i] = t.trnTable[i] = static_cast<unsigned char>(i);
        return t;
    }();
    return tables;
}

void resetCharMap() {
    TabCharTables& t = tabCharTables();
    for (int i = 0; i < 256; ++i) t.characterMap[i] = static_cast<unsigned char>(i);
}

void mapChars(std::string& s) {
    const TabCharTables& t = tabCharTables();
    // Most loads substitute nothing, or one byte (the broken bar read as a
    // bar): the bytes the table changes are counted again only when the
    // table changes, and a line is walked byte by byte only when several do.
    thread_local unsigned char counted[256];
    thread_local int changes = -1;  // bytes the counted table changes
    thread_local unsigned char only = 0;
    if (changes < 0 || std::memcmp(counted, t.characterMap, sizeof counted) != 0) {
        std::memcpy(counted, t.characterMap, sizeof counted);
        changes = 0;
        for (int i = 0; i < 256; ++i)
            if (counted[i] != i) {
                ++changes;
                only = static_cast<unsigned char>(i);
            }
    }
    if (changes == 0 || s.empty()) return;
    if (changes == 1) {
        const char to = static_cast<char>(counted[only]);
        char* const end = s.data() + s.size();
        for (char* p = s.data(); (p = static_cast<char*>(std::memchr(
                                      p, only, static_cast<size_t>(end - p)))) != nullptr;)
            *p++ = to;
        return;
    }
    for (char& c : s) c = static_cast<char>(t.characterMap[static_cast<unsigned char>(c)]);
}

// ---------------------------------------------------------------------------
// The page

namespace {

bool isEmptyText(std::string_view s) {
    return indentOf(s) >= static_cast<int>(s.size());
}
bool hasDashes(std::string_view s) {
    return s.find("----") != std::string_view::npos || s.find("____") != std::string_view::npos;
}

void stripLineEnd(std::string& s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == 0x1A)) s.pop_back();
}

enum TagOp { Set, Clear, Toggle };
struct TagLine {
    const char* text;
    TagOp op;
    int bits;
};
const TagLine kTags[] = {
    {"<ls>", Set, 0x1},      {"<le>", Set, 0x4},      {"<lf>", Set, 0x2},
    {"<us>", Set, 0x8},      {"<ue>", Set, 0x20},     {"<uf>", Set, 0x10},
    {"<uq>", Clear, 0x38},   {"<fs>", Toggle, 0x40},  {"<fe>", Toggle, 0x100},
    {"<ff>", Toggle, 0x80},  {"<bs>", Toggle, 0x200}, {"<be>", Toggle, 0x400},
    {"<bf>", Toggle, 0x800}, {"<bd>", Set, 0x1000},   {"<bi>", Set, 0x2000},
    {"<bdi>", Set, 0x3000},
};

const TagLine* tagLine(std::string_view t) {
    t.remove_prefix(static_cast<size_t>(indentOf(t)));
    for (const TagLine& tl : kTags)
        if (t == tl.text) return &tl;
    return nullptr;
}

// A line of text that stands for the stub's right edge: '@' alone.
bool onlyAtSign(std::string_view t) {
    int k = indentOf(t);
    return at(t, k) == '@' && isEmptyText(t.substr(k + 1));
}

// A table line holding a special-line marker ends the body.
bool hasSpecialMarker(std::string_view t) {
    return t.find('\x06') != std::string_view::npos || t.find('\x07') != std::string_view::npos;
}

// A line with two of the same special-line marker is a special line, read
// into the notes rather than the table.
[[gnu::always_inline]] inline bool hasSpecialPair(const std::string& raw) {
    bool special = false;
    for (char m : {'\x06', '\x07'}) {
        size_t a = raw.find(m);
        if (a != std::string::npos && raw.find(m, a + 1) != std::string::npos) special = true;
    }
    return special;
}

// Marks the line as one for the markup rules, once.
[[gnu::always_inline]] inline void escMark(std::string& raw) {
    if (at(raw, 0) != ESC) raw.insert(0, 1, ESC);
}

// Takes off the line end and empties a line of blanks. A form feed ends a
// page, except the one that opens the file.
[[gnu::always_inline]] inline void trimRead(std::string& raw, bool fileStart) {
    stripLineEnd(raw);
    if (isEmptyText(raw)) raw.clear();
    if (fileStart && !raw.empty() && raw[0] == '\f') raw.erase(0, 1);
}

// A carriage return followed by underscores prints them over the line: the
// line keeps its text and is underlined (0x100) instead.
[[gnu::always_inline]] inline uint32_t cutOverprint(std::string& raw) {
    for (size_t cr = raw.find('\r'); cr != std::string::npos; cr = raw.find('\r', cr + 1)) {
        char nx = at(raw, cr + 1);
        if (nx == '_' || (nx == ' ' && raw.find('_', cr + 1) != std::string::npos)) {
            raw.resize(cr);
            return 0x100;
        }
    }
    return 0;
}

[[gnu::always_inline]] inline void dropTrailing(std::string& raw) {
    rtrimBlanks(raw);
    if (raw.find('\x1A') != std::string::npos)
        raw.erase(std::remove(raw.begin(), raw.end(), '\x1A'), raw.end());
}

// What the line marks carry from one line to the next: a marker line that
// is dropped flags the line after it.
struct LineMarks {
    bool flagged = false;
    bool pageMarkSeen = false;
};

// "NOZUN" before a marker becomes the escape; without one it is just dropped.
[[gnu::always_inline]] inline void takeNozun(std::string& raw, LineMarks& m) {
    for (const char* d : {"NOZUN<", "NOZUN"}) {
        size_t n = std::strlen(d);
        if (raw.compare(0, n, d) != 0) continue;
        if (isMarker(at(raw, n)))
            raw.replace(0, n, 1, ESC);
        else
            raw.erase(0, n);
        m.flagged = true;
    }
}

// A caret before a marker, or on a marked or flagged line, flags the line
// and needs the escape.
[[gnu::always_inline]] inline void markCaret(std::string& raw, LineMarks& m) {
    size_t caret = raw.find('^');
    if (caret != std::string::npos && caret + 1 < raw.size()) {
        if (at(raw, 0) == ESC || isMarker(raw[caret + 1]) || m.flagged) {
            m.flagged = true;
            escMark(raw);
        }
    }
}

// A '>' with a marker after it, or on a flagged line, needs the escape too,
// unless the line's first '<' opens a font tag that reads it.
[[gnu::always_inline]] inline void markGreater(std::string& raw, const LineMarks& m) {
    size_t gt = raw.find('>');
    if (gt != std::string::npos && gt + 1 < raw.size()) {
        size_t lt = raw.find('<');
        bool tagFirst = lt != std::string::npos && fontTag(std::string_view(raw).substr(lt));
        if ((isMarker(raw[gt + 1]) || m.flagged) && !tagFirst) escMark(raw);
    }
}

// A vertical tab not before a digit, and a lone marker, print nothing.
[[gnu::always_inline]] inline void dropStrayMarks(std::string& raw) {
    if (at(raw, 0) == '\x0B' && !isDigit(at(raw, 1))) raw.erase(0, 1);
    if (raw.size() == 1 && isMarker(raw[0])) raw.clear();
}

// The character map, then the OEM conversion or, when a mapping is chosen,
// its .trn table.
[[gnu::always_inline]] inline void convertChars(std::string& raw, const DocumentProperties& doc) {
    mapChars(raw);
    if (!doc.oemToAnsi) return;
    const TabCharTables& t = tabCharTables();
    if (!t.mappingChosen) {
        const auto& oem = platform::oemToAnsiTable();
        for (char& c : raw) {
            c = static_cast<char>(oem[static_cast<unsigned char>(c)]);
            if (static_cast<unsigned char>(c) == 0xB6) c = 0x14;
        }
    } else {
        for (char& c : raw) c = static_cast<char>(t.trnTable[static_cast<unsigned char>(c)]);
    }
}

// A line's style word follows the line above it: the line above is marked as
// continued unless it already was part of a run.
void continueAbove(LineList& lines, int i) {
    uint32_t pw = lines.value(i - 1);
    lines.setValue(i, (pw & SW_StyleMask) | SW_Continues);
    if (!(pw & (SW_Continued | SW_Continues))) lines.setValue(i - 1, pw | SW_Continued);
}

// No indent yet found.
constexpr int kNoIndent = 32767;

// What the title scan carries from one line to the next.
struct TitleScan {
    bool textSeen = false;
    bool prevEmpty = false;
    // An indented line after an empty one, from which the headings may
    // start once figures are found below it; -1 for none.
    int candidate = -1;
    bool shortSinceCandidate = false;
    // The line each title line was read from: lines dropped below the
    // heading start (rules under its captions) must not take back title
    // lines above it.
    std::vector<int> source;

    int titlesBefore(int line) const {
        return static_cast<int>(std::lower_bound(source.begin(), source.end(), line) -
                                source.begin());
    }
};

// What the body scan carries from one line to the next.
struct BodyScan {
    int tag = 0;
    int emptyRun = 1;
    bool afterRule = false;
};

// The per-page work of one call.
class PageParser {
public:
    PageParser(const TabLineSource& src, ParsedPage& page, const DocumentProperties& doc,
               const TabParseContext& ctx)
        : src_(src), page_(page), doc_(doc), ctx_(ctx) {}

    int run();

private:
    enum class LineKind { Dropped, Table, Special };

    int read();
    int endOfFile();
    LineKind markLine(std::string& raw, LineMarks& m) const;
    bool dropsAsMarker(std::string& raw, LineMarks& m) const;
    int keepLine(std::string& raw, uint32_t value, LineKind kind);

    int titles();
    void markedStub(int line, int indent);
    enum class TitleRule { Heading, Underline, Stub };
    TitleRule titleRule(int i, int indent, TitleScan& scan);
    bool ruleLeadsToHeading(int i);
    bool headingAboveRule(int i, TitleScan& scan);
    void stubFromHeadingIndent(int s);
    void noteCandidate(int i, int indent, TitleScan& scan);
    bool leftLine(int i, std::string& line, int indent, TitleScan& scan);
    void stubFromFigureGap(const std::string& line);
    bool headingAboveFirstRow(int row, TitleScan& scan);
    bool candidateConfirmed(int i);
    void dropCandidate(TitleScan& scan);
    void narrowStub(int indent);
    void startHeading(int s, const TitleScan& scan);
    bool aboveHasText(int s) const;
    void keepTitle(int i, std::string& line, bool empty, TitleScan& scan);
    // Calls visit on the next `count` lines with text from `from` on, empty
    // lines not counting, until it returns true. The empty lines passed.
    template <class Visit>
    int scanTextLines(int from, int count, Visit visit);

    void titleStyles();
    int headingBlock();
    void keepHeadingsAsTitles();

    void body();
    void applyTagLine(const TagLine& tl, int i, BodyScan& scan);
    void takeUnderline(int i);
    bool closingRule(int i);
    bool ruleOverRow(int i) const;
    void addRow(int i, BodyScan& scan);

    void smartFooterCut();
    void notes();
    void noteStyles();
    void takeTitlesBackTo(int n) { page_.titlelines.truncate(std::max(0, n)); }
    void analyse(int lineIndex);
    void analyseOnNextFigures(int from);
    void emptyRow(int lineIndex, int tag);
    void addGroup(ItemHeader* items, int lineIndex);
    // hasFigures of body line j, remembered until the stub width changes.
    bool lineFigures(int j);
    // The first line from `from` on that has figures, or -1.
    int nextFigures(int from);
    const std::vector<int>* lastCodes() const {
        return page_.headrows.empty() ? nullptr : &page_.headrows.back().colmarks;
    }

    const TabLineSource& src_;
    ParsedPage& page_;
    const DocumentProperties& doc_;
    const TabParseContext& ctx_;

    int headStart_ = -1;
    int bodyStart_ = 0;
    int bodyEnd_ = 0;
    bool endedAtSpecial_ = false;
    bool pending_ = true;
    uint16_t rowState_ = 0;
    StubState stub_;
    ItemHeadHeader* groupTail_ = nullptr;
    std::vector<signed char> figs_;  // -1 not yet known
    int figsStub_ = -1;              // the stub width figs_ was computed with
};

bool PageParser::lineFigures(int j) {
    if (figsStub_ != page_.stubwidth || static_cast<int>(figs_.size()) != page_.nlines) {
        figs_.assign(static_cast<size_t>(page_.nlines), -1);
        figsStub_ = page_.stubwidth;
    }
    if (figs_[j] < 0) figs_[j] = hasFigures(page_, page_.lines.text(j), 0) ? 1 : 0;
    return figs_[j] != 0;
}

int PageParser::nextFigures(int from) {
    for (int j = std::max(from, 0); j < page_.nlines; ++j)
        if (lineFigures(j)) return j;
    return -1;
}

int PageParser::run() {
    if (int r = read()) return r;
    if (int r = titles()) return r;
    if (int r = headingBlock()) return r;
    if (bodyStart_ >= page_.nlines) keepHeadingsAsTitles();
    titleStyles();
    if (page_.noTable) return 0;
    body();
    notes();
    noteStyles();
    return 0;
}

// ---------------------------------------------------------------------------
// Reading the page's lines

int PageParser::read() {
    LineMarks marks;
    std::string raw;
    int dropped = 0;
    for (;;) {
        raw.clear();
        if (!src_(raw)) return endOfFile();
        trimRead(raw, ctx_.pagesSoFar == 0 && page_.lines.argc() == 0);
        const uint32_t value = cutOverprint(raw);
        dropTrailing(raw);
        if (raw.find('\f') != std::string::npos) return 0;
        page_.maxlen = std::max(page_.maxlen, static_cast<int>(raw.size()));
        const LineKind kind = markLine(raw, marks);
        if (kind == LineKind::Dropped) {
            // Dropped lines are read all the same: a page of nothing else ends too.
            if (++dropped + page_.lines.argc() + page_.notelines.argc() > kMaxPageReads) {
                page_.stop = ParseStop::TooManyLines;
                return 1;
            }
            continue;
        }
        dropStrayMarks(raw);
        convertChars(raw, doc_);
        marks.flagged = false;
        if (int r = keepLine(raw, value, kind)) return r;
    }
}

// Trailing empty lines do not count; a page of two lines or fewer is none.
int PageParser::endOfFile() {
    ParsedPage& pg = page_;
    while (pg.nlines > 1 && isEmptyText(pg.lines.text(pg.nlines - 1))) --pg.nlines;
    pg.lines.truncate(pg.nlines);
    if (pg.nlines <= 2) {
        pg.stop = ParseStop::EndOfFile;
        return 1;
    }
    return 0;
}

// Puts the escape in front of lines the markup rules must read, and tells
// whether the line is dropped, a table line or a special line.
[[gnu::always_inline]] inline PageParser::LineKind PageParser::markLine(std::string& raw,
                                                                        LineMarks& m) const {
    if (dropsAsMarker(raw, m)) return LineKind::Dropped;
    takeNozun(raw, m);
    const bool special = hasSpecialPair(raw);
    if (special) {
        m.flagged = true;
        escMark(raw);
    }
    markCaret(raw, m);
    markGreater(raw, m);
    return special ? LineKind::Special : LineKind::Table;
}

// "TITLERIGHT" lines and every page mark after the first only flag the line
// after them; the first page mark becomes a marked line.
[[gnu::always_inline]] inline bool PageParser::dropsAsMarker(std::string& raw, LineMarks& m) const {
    if (raw.find("TITLERIGHT") != std::string::npos) {
        m.flagged = true;
        return true;
    }
    if (at(raw, 0) == '>' &&
        startsWithPattern(std::string_view(raw).substr(1, 4), pattern(doc_, 10)) &&
        raw.size() >= 5) {
        if (m.pageMarkSeen) {
            m.flagged = true;
            return true;
        }
        m.pageMarkSeen = true;
        raw[0] = ESC;
        m.flagged = true;
    }
    return false;
}

// Special lines go to the notes, the rest to the page; either list past its
// limit refuses the page.
[[gnu::always_inline]] inline int PageParser::keepLine(std::string& raw, uint32_t value,
                                                       LineKind kind) {
    ParsedPage& pg = page_;
    if (kind == LineKind::Special) {
        smartQuotes(raw);
        pg.notelines.add(raw, value);
    } else {
        pg.lines.add(raw, value);
        ++pg.nlines;
    }
    if (pg.lines.argc() > kMaxPageLines) {
        pg.stop = ParseStop::TooManyLines;
        return 1;
    }
    if (pg.notelines.argc() > kMaxPageSpecialLines) {
        pg.stop = ParseStop::TooManySpecialLines;
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The title lines, and where the headings start

int PageParser::titles() {
    ParsedPage& pg = page_;
    LineList& L = pg.lines;
    const int n = pg.nlines;
    pg.pagelines = n;
    TitleScan scan;
    for (int i = 0; i < n; ++i) {
        std::string& line = L.text(i);
        const bool empty = isEmptyText(line);
        const int k = indentOf(line);
        pg.maxlen = std::max(pg.maxlen, static_cast<int>(line.size()));
        bool consumed = false;
        if (!empty && onlyAtSign(line)) {
            markedStub(i, k);
            return 0;
        }
        if (!empty && isRuleLine(line)) {
            const TitleRule what = titleRule(i, k, scan);
            if (what == TitleRule::Heading) return 0;
            consumed = what == TitleRule::Underline;
        } else if (!empty && k > 9 && scan.prevEmpty && line.find('@') == std::string::npos) {
            noteCandidate(i, k, scan);
        }
        if (!consumed && !empty && k <= 9 && leftLine(i, line, k, scan)) return 0;
        if (!consumed) keepTitle(i, line, empty, scan);
        scan.prevEmpty = empty;
    }
    pg.stop = ParseStop::NoHeadingBlock;
    return 1;
}

// The '@' line sets the stub; the headings start under it. The title lines
// stay as read, the empty line above the marker included.
void PageParser::markedStub(int line, int indent) {
    page_.stubwidth = indent;
    page_.stubmarked = page_.stubfixed = 1;
    headStart_ = line + 1;
}

// A rule among the titles. Far indented, it may top the headings. Otherwise
// a dashed rule right under a title underlines it and is not kept, and any
// other rule narrows the stub.
PageParser::TitleRule PageParser::titleRule(int i, int indent, TitleScan& scan) {
    ParsedPage& pg = page_;
    const int oldStub = pg.stubwidth;
    if (indent > 9) {
        // The look below reads figures against the rule's own indent.
        pg.stubwidth = indent;
        if (ruleLeadsToHeading(i) && headingAboveRule(i, scan)) return TitleRule::Heading;
    }
    if (!scan.prevEmpty && hasDashes(pg.lines.text(i))) {
        if (pg.titlelines.argc() > 0) pg.titlelines.setValue(pg.titlelines.argc() - 1, 0x100);
        pg.stubwidth = oldStub;
        return TitleRule::Underline;
    }
    narrowStub(indent);
    return TitleRule::Stub;
}

// Among the next four lines with text under the rule, figures before any
// title or far indented '@' line make it the rule over the headings; when
// neither comes, it is one unless four or more empty lines follow it.
bool PageParser::ruleLeadsToHeading(int i) {
    bool decided = false, toHeading = false;
    const int empties = scanTextLines(i + 1, 4, [&](int j) {
        std::string& lj = page_.lines.text(j);
        int kj = indentOf(lj);
        if ((kj > 9 && onlyAtSign(lj)) || isTitleLine(lj, kj, doc_)) {
            decided = true;
            return true;
        }
        if (hasFigures(page_, lj, 0)) {
            decided = toHeading = true;
            return true;
        }
        return false;
    });
    return decided ? toHeading : empties < 4;
}

// The headings start at the candidate, or else below the indented lines
// right above the rule; the first lines of the page, up to NoAutoFirstSpan,
// are not taken that way.
bool PageParser::headingAboveRule(int i, TitleScan& scan) {
    const LineList& L = page_.lines;
    const int span = ctx_.noAutoFirstSpan;
    int r = i - 1;
    while (r > span && !isEmptyText(L.text(r)) && L.text(r)[0] == ' ') --r;
    if (r < 0 || !(r > span || isEmptyText(L.text(r)) || L.text(r)[0] != ' ')) return false;
    const int s = scan.candidate >= 1 ? scan.candidate : r + 1;
    startHeading(s, scan);
    stubFromHeadingIndent(s);
    return true;
}

// The stub ends where the least indented heading line from s on starts,
// among the lines indented 9 or more before the first one that is not.
void PageParser::stubFromHeadingIndent(int s) {
    const LineList& L = page_.lines;
    int best = kNoIndent;
    for (int j = s; j < page_.nlines; ++j) {
        const std::string& lj = L.text(j);
        int kj = indentOf(lj);
        if (kj >= static_cast<int>(lj.size())) continue;
        if (kj < 9) break;
        best = std::min(best, kj);
    }
    page_.stubwidth = best == kNoIndent ? page_.stubwidth : best;
}

// An indented line after an empty one, with a short line since the last
// candidate, may start the headings.
void PageParser::noteCandidate(int i, int indent, TitleScan& scan) {
    if (scan.candidate < 0 && scan.shortSinceCandidate) {
        scan.candidate = i;
        scan.shortSinceCandidate = false;
    }
    if (scan.candidate >= 0) narrowStub(indent);
}

// A line indented 9 or less: a title drops the candidate; without a
// candidate, a line with figures is the first body row; with one, figures
// soon below confirm it. True when the headings start.
bool PageParser::leftLine(int i, std::string& line, int indent, TitleScan& scan) {
    if (isTitleLine(line, indent, doc_)) {
        dropCandidate(scan);
    } else if (line[0] == ESC) {
        // a marked line is simply kept
    } else if (scan.candidate < 0) {
        if (indent < 9) stubFromFigureGap(line);
        if (hasFigures(page_, line, 0) && headingAboveFirstRow(i, scan)) return true;
        scan.shortSinceCandidate = true;
    } else if (candidateConfirmed(i)) {
        startHeading(scan.candidate, scan);
        return true;
    } else {
        dropCandidate(scan);
    }
    if (line[0] != ESC && scan.candidate < 0) scan.shortSinceCandidate = true;
    return false;
}

// Three blanks before a number put the stub's edge at the number.
void PageParser::stubFromFigureGap(const std::string& line) {
    for (size_t p = 0; p + 4 < line.size(); ++p) {
        if (line[p] != ' ' || line[p + 1] != ' ' || line[p + 2] != ' ') continue;
        char a = line[p + 3], b = line[p + 4];
        if ((isDigit(a) && (isDigit(b) || b == '.')) || (a == '.' && isDigit(b))) {
            page_.stubwidth = static_cast<int>(p) + 3;
            break;
        }
    }
}

// The first body row: the headings lie above it, up to a line indented 9 or
// less or two empty lines. Their least indent sets the stub. True when their
// top was found.
bool PageParser::headingAboveFirstRow(int row, TitleScan& scan) {
    const LineList& L = page_.lines;
    int minInd = kNoIndent;
    int end = -1;
    bool lastEmpty = false;
    for (int r = row - 1; r >= 1; --r) {
        const std::string& lr = L.text(r);
        bool e = isEmptyText(lr);
        int kr = indentOf(lr);
        if (r >= row - 2) {
            if (!e && kr > 9) minInd = std::min(minInd, kr);
            lastEmpty = e;
            continue;
        }
        if (e) {
            if (lastEmpty) {
                end = r + 2;
                break;
            }
            lastEmpty = true;
            continue;
        }
        lastEmpty = false;
        if (kr <= 9) {
            end = r + 1;
            break;
        }
        minInd = std::min(minInd, kr);
    }
    if (minInd != kNoIndent) page_.stubwidth = minInd;
    if (end <= 0) return false;
    int s = end;
    while (s < row && isEmptyText(L.text(s))) ++s;
    // Counted in lines of the page: after empty lines at its top, the empty
    // line above the headings stays.
    headStart_ = s;
    takeTitlesBackTo(aboveHasText(s) ? scan.titlesBefore(s) : s - 1);
    return true;
}

// Figures within four lines with text from line i confirm the candidate; a
// title, a far indented '@' or rule, or the end of the page first do not.
bool PageParser::candidateConfirmed(int i) {
    bool confirmed = false;
    scanTextLines(i, 4, [&](int j) {
        std::string& lj = page_.lines.text(j);
        int kj = indentOf(lj);
        if ((kj > 9 && lj.find('@') != std::string::npos) || (kj > 9 && isRuleLine(lj)) ||
            isTitleLine(lj, kj, doc_))
            return true;
        if (hasFigures(page_, lj, 0)) {
            confirmed = true;
            return true;
        }
        return false;
    });
    return confirmed;
}

template <class Visit>
int PageParser::scanTextLines(int from, int count, Visit visit) {
    int empties = 0;
    for (int j = from; count > 0 && j < page_.nlines; ++j) {
        if (isEmptyText(page_.lines.text(j))) {
            ++empties;
            continue;
        }
        if (visit(j)) break;
        --count;
    }
    return empties;
}

void PageParser::dropCandidate(TitleScan& scan) {
    scan.candidate = -1;
    page_.stubwidth = 0;
}

void PageParser::narrowStub(int indent) {
    page_.stubwidth = page_.stubwidth == 0 ? indent : std::min(page_.stubwidth, indent);
}

// The heading block starts at line s; the title lines end before it. The
// line right above s is taken back with the headings only when it is the
// empty line between them: a title printed right above the headings stays.
void PageParser::startHeading(int s, const TitleScan& scan) {
    headStart_ = s;
    takeTitlesBackTo(scan.titlesBefore(aboveHasText(s) ? s : s - 1));
}

bool PageParser::aboveHasText(int s) const {
    return s >= 1 && !isEmptyText(page_.lines.text(s - 1));
}

// Title lines start at the first line with text.
void PageParser::keepTitle(int i, std::string& line, bool empty, TitleScan& scan) {
    if (!empty || scan.textSeen) {
        scan.textSeen = true;
        smartQuotes(line);
        page_.titlelines.add(line, page_.lines.value(i));
        scan.source.push_back(i);
    }
}

void PageParser::titleStyles() {
    ParsedPage& pg = page_;
    LineList& T = pg.titlelines;
    int firstLeft = 1, firstMain = 1;
    for (int i = 0; i < T.argc(); ++i) {
        std::string copy = T.text(i);
        uint32_t word = T.value(i);
        splitTabLine(pg, copy, word, firstLeft, firstMain, doc_);
        const std::string& own = T.text(i);
        const int style = static_cast<int>(word & SW_StyleMask);
        const uint32_t align = word & SW_Split;
        bool cont = false;
        if (i > 0 && !T.text(i - 1).empty() && at(own, 0) == ' ') {
            using namespace tabstyle;
            bool mine = ((style == MainTitle || style == SubTitle) && align == SW_Centred) ||
                        ((style == LeftTitle || style == LeftSubTitle) && align == 0) ||
                        (style == RightTitle && align == SW_Right);
            const uint32_t pw = T.value(i - 1);
            const int ps = static_cast<int>(pw & SW_StyleMask);
            bool before = ps == LeftSubTitle || ps == LeftTitle || ps == FilterTitle;
            if (mine && before) {
                const std::string& prev = T.text(i - 1);
                const int p = indentOf(own);
                const int len = static_cast<int>(prev.size());
                cont = p > 0 && at(prev, 0) != ' ' && at(prev, p - 1) == ' ' &&
                       at(prev, p) != ' ' && at(prev, p) != 0 && len > p + 1;
                if (!cont && (pw & (SW_Continued | SW_Continues)) && p > 0 && len == p) cont = true;
            }
        }
        if (cont) {
            continueAbove(T, i);
        } else {
            T.setValue(i, word);
            if (!own.empty() && !copy.empty()) T.set(copy, i);
        }
    }
}

int PageParser::headingBlock() {
    ParsedPage& pg = page_;
    const LineList& L = pg.lines;
    int i = std::max(0, headStart_);
    bool lastEmpty = false;
    for (; i < pg.nlines; ++i) {
        const std::string& t = L.text(i);
        bool text10 = false;
        for (size_t c = 0; c < 10 && c < t.size(); ++c) text10 |= t[c] != ' ';
        if (text10) break;
        bool e = isEmptyText(t);
        if (e && lastEmpty) continue;
        lastEmpty = e;
        std::string h = t;
        smartQuotes(h);
        pg.headlines.add(h, L.value(i));
    }
    bodyStart_ = i;
    if (pg.headlines.argc() == 0) {
        pg.stop = ParseStop::NoHeadingBlock;
        return 1;
    }
    return 0;
}

// A heading block that takes every line leaves no table: its lines follow the
// title lines as text, so nothing the page prints is lost.
void PageParser::keepHeadingsAsTitles() {
    ParsedPage& pg = page_;
    const LineList& L = pg.lines;
    for (int i = std::max(0, headStart_); i < pg.nlines; ++i) {
        std::string t = L.text(i);
        if (isEmptyText(t) && (pg.titlelines.argc() == 0 ||
                               isEmptyText(pg.titlelines.text(pg.titlelines.argc() - 1))))
            continue;
        smartQuotes(t);
        pg.titlelines.add(t, L.value(i));
    }
    pg.headlines.truncate(0);
    pg.noTable = true;
}

void PageParser::analyse(int lineIndex) {
    if (!pending_) return;
    pending_ = false;
    analyseHeadings(page_, page_.lines.text(lineIndex), doc_, lineIndex);
}

void PageParser::analyseOnNextFigures(int from) {
    if (!pending_) return;
    int j = nextFigures(from);
    if (j >= 0) analyse(j);
}

void PageParser::addGroup(ItemHeader* items, int lineIndex) {
    auto* g = new ItemHeadHeader;
    g->items = items;
    g->line = lineIndex;
    if (groupTail_)
        groupTail_->next = g;
    else
        page_.groups = g;
    groupTail_ = g;
    ++page_.ngroups;
}

void PageParser::emptyRow(int lineIndex, int tag) {
    ItemHeader* items = makeRowItems("", page_, page_.pagelines, lastCodes(), 0, 0, 0, tag & ~0x3F,
                                     doc_, rowState_, lineIndex, lineIndex - bodyStart_, stub_);
    if (items) addGroup(items, lineIndex);
}

// ---------------------------------------------------------------------------
// The body rows

void PageParser::body() {
    ParsedPage& pg = page_;
    const LineList& L = pg.lines;
    BodyScan scan;
    bodyEnd_ = pg.nlines;
    for (int i = bodyStart_; i < pg.nlines; ++i) {
        // Only lines after i are ever taken out of the list, which leaves
        // line i where it is.
        const std::string& t = L.text(i);
        const bool empty = isEmptyText(t);
        if (const TagLine* tl = tagLine(t)) {
            applyTagLine(*tl, i, scan);
            continue;
        }
        if (!empty && hasSpecialMarker(t)) {
            bodyEnd_ = i;
            endedAtSpecial_ = true;
            return;
        }
        if (!empty) takeUnderline(i);
        const bool figures = lineFigures(i);
        if (!figures && pending_) analyseOnNextFigures(i + 1);
        const bool rule = !empty && isRuleLine(t);
        if (rule && closingRule(i)) {
            bodyEnd_ = i;
            return;
        }
        if (empty) {
            if (++scan.emptyRun > 3) {
                bodyEnd_ = i;
                return;
            }
            continue;
        }
        if (scan.emptyRun != 0) {
            analyse(i);
            emptyRow(i, scan.tag);
            scan.emptyRun = 0;
        }
        if (rule && i != pg.nlines - 1) {
            scan.afterRule = ruleOverRow(i);
            continue;
        }
        addRow(i, scan);
    }
    // Underline rules may have been taken out of the lines on the way.
    bodyEnd_ = pg.nlines;
}

// A tag line sets, clears or toggles the tags of the rows after it. One that
// turns a tag on after empty lines ends them with an empty row of the tags
// before it.
[[gnu::always_inline]] inline void PageParser::applyTagLine(const TagLine& tl, int i,
                                                            BodyScan& scan) {
    int old = scan.tag;
    if (tl.op == Set)
        scan.tag |= tl.bits;
    else if (tl.op == Clear)
        scan.tag &= ~tl.bits;
    else
        scan.tag ^= tl.bits;
    if (i != bodyStart_ && scan.emptyRun != 0 && (scan.tag & ~old) != 0) {
        analyseOnNextFigures(i + 1);
        emptyRow(i, old);
        scan.tag &= ~(TB_Bold | TB_Italic);
        scan.emptyRun = 0;
    }
}

// A rule right under a line underlines it: the line is marked and the rule
// taken out, unless the rule does not fit the line or, starting at the left
// edge, is as wide as the line under it (a box).
[[gnu::always_inline]] inline void PageParser::takeUnderline(int i) {
    ParsedPage& pg = page_;
    LineList& L = pg.lines;
    if (i + 1 >= pg.nlines || !isRuleLine(L.text(i + 1))) return;
    const std::string& t = L.text(i);
    const std::string& r = L.text(i + 1);
    int p0 = std::min(indentOf(t), indentOf(r));
    bool dashes = true;
    for (size_t c = static_cast<size_t>(p0); c < r.size(); ++c)
        dashes &= r[c] == '-' || r[c] == '_';
    bool fits = (r.size() < t.size() && at(t, r.size()) == ' ' && at(t, r.size() + 1) == ' ') ||
                r.size() == t.size();
    bool excluded = p0 == 0 && i + 2 < pg.nlines && L.text(i + 2).size() == r.size();
    if (dashes && fits && !excluded) {
        L.setValue(i, 1);
        L.remove(i + 1);
        --pg.nlines;
        if (static_cast<int>(figs_.size()) > i + 1) figs_.erase(figs_.begin() + i + 1);
    }
}

// A rule without gaps that is the page's last line, or tops a line of its
// width, closes the table when no figures follow.
[[gnu::always_inline]] inline bool PageParser::closingRule(int i) {
    const LineList& L = page_.lines;
    const std::string& t = L.text(i);
    if (t.find("  ") != std::string::npos) return false;
    bool last = i == page_.nlines - 1;
    bool sameNext = !last && !isEmptyText(L.text(i + 1)) && L.text(i + 1).size() == t.size();
    return (last || sameNext) && nextFigures(i + 1) < 0;
}

// An indented rule of three-character runs right of the stub, each ending
// where the line under it ends or has a blank, rules off the row under it.
[[gnu::always_inline]] inline bool PageParser::ruleOverRow(int i) const {
    const std::string& t = page_.lines.text(i);
    if (t[0] == '-' || t[0] == '_') return false;
    const std::string& nx = page_.lines.text(i + 1);
    bool any = false, ok = true;
    for (size_t c = static_cast<size_t>(std::max(0, page_.stubwidth)); c < t.size();) {
        if (t[c] == ' ') {
            ++c;
            continue;
        }
        size_t e = c;
        while (e < t.size() && t[e] != ' ') ++e;
        any = true;
        if (e - c != 3 || nx.size() < e || (e < nx.size() && nx[e] != ' ')) ok = false;
        c = e;
    }
    return any && ok;
}

// A row with its items; the one-row tags end with it, and the line tags
// once it made items.
[[gnu::always_inline]] inline void PageParser::addRow(int i, BodyScan& scan) {
    ParsedPage& pg = page_;
    analyse(i);
    ItemHeader* items = makeRowItems(pg.lines.text(i), pg, pg.pagelines, lastCodes(), 0,
                                     scan.afterRule ? IF_AfterRule : 0, pg.lines.value(i), scan.tag,
                                     doc_, rowState_, i, i - bodyStart_, stub_);
    scan.afterRule = false;
    scan.tag &= ~(TB_Bold | TB_Italic);
    if (items) {
        addGroup(items, i);
        scan.tag &= ~(TB_LineStub | TB_LineFigures | TB_LineEvery);
    }
}

void PageParser::smartFooterCut() {
    ParsedPage& pg = page_;
    bodyEnd_ = std::min(bodyEnd_, pg.nlines);
    const LineList& L = pg.lines;
    auto empty = [&](int j) { return j >= pg.nlines || isEmptyText(L.text(j)); };
    for (int r = bodyEnd_ - 1; r > bodyStart_; --r) {
        const std::string& t = L.text(r);
        if (isEmptyText(t)) continue;
        if (at(t, 0) == '<' && at(t, 3) == '>') return;
        if (!hasFigures(pg, t, 0)) continue;
        int last = r;
        if (!empty(r + 1) && r + 2 < pg.nlines &&
            (isRuleLine(L.text(r + 2)) ||
             (empty(r + 2) && r + 3 < pg.nlines && isRuleLine(L.text(r + 3)))))
            last = r + 1;
        int e = last;
        bool spacer = false;
        for (int j = last; j < bodyEnd_; ++j)
            if (isEmptyText(L.text(j))) {
                e = j;
                spacer = true;
                break;
            }
        ItemHeadHeader* keep = nullptr;
        if (spacer) {
            // The empty row after the last figure row stays as its spacer.
            for (ItemHeadHeader* g = pg.groups; g; g = g->next)
                if (g->line >= e) {
                    keep = g;
                    break;
                }
        } else {
            // No empty line follows: the rows of the last figure line stay
            // (the empty row built before it shares its line index).
            for (ItemHeadHeader* g = pg.groups; g && g->line <= e; g = g->next) keep = g;
        }
        if (keep) {
            int dropped = 0;
            for (ItemHeadHeader* g = keep->next; g; g = g->next) ++dropped;
            deleteGroups(keep->next);
            keep->next = nullptr;
            groupTail_ = keep;
            pg.ngroups -= dropped;
        }
        bodyEnd_ = std::min(bodyEnd_, e + 1);
        return;
    }
}

void PageParser::notes() {
    ParsedPage& pg = page_;
    if (doc_.smartFooters && !endedAtSpecial_) smartFooterCut();
    const LineList& L = pg.lines;
    for (int i = bodyEnd_; i < pg.nlines; ++i) {
        std::string t = L.text(i);
        uint32_t v = L.value(i);
        bool afterRule = i > 0 && isRuleLine(L.text(i - 1));
        if (isRuleLine(t)) {
            if (i == pg.nlines - 1) {
                if (pg.notelines.argc() > 0) {
                    int last = pg.notelines.argc() - 1;
                    pg.notelines.setValue(last, pg.notelines.value(last) | 0x100);
                } else {
                    smartQuotes(t);
                    pg.notelines.add(t, v | (afterRule ? SW_AfterRule : 0));
                }
                break;
            }
            const std::string& nx = L.text(i + 1);
            size_t end = std::min(t.size(), static_cast<size_t>(std::max(pg.maxlen, 0)));
            bool covers = nx.size() >= end;
            for (size_t c = 0; covers && c < end; ++c)
                if (t[c] == ' ' && nx[c] != ' ') covers = false;
            if (covers) continue;
        }
        smartQuotes(t);
        pg.notelines.add(t, v | (afterRule ? SW_AfterRule : 0));
    }
    while (pg.notelines.argc() > 0 && isEmptyText(pg.notelines.text(pg.notelines.argc() - 1)))
        pg.notelines.remove(pg.notelines.argc() - 1);
}

void PageParser::noteStyles() {
    ParsedPage& pg = page_;
    LineList& N = pg.notelines;
    int firstLeft = 1, firstMain = 1;
    for (int i = 0; i < N.argc(); ++i) {
        std::string copy = N.text(i);
        uint32_t word = N.value(i);
        cleanTabLine(pg, copy, word, firstLeft, firstMain, doc_);
        const std::string& own = N.text(i);
        const int style = static_cast<int>(word & SW_StyleMask);
        const uint32_t align = word & SW_Split;
        bool cont = false;
        if (i > 0 && !N.text(i - 1).empty() && at(own, 0) == ' ') {
            using namespace tabstyle;
            bool mine =
                ((style == BoldCenterFooter || style == CenterFooter) && align == SW_Centred) ||
                ((style == BoldFooter || style == Footer) && align == 0) ||
                ((style == RightFooter || style == BoldRightFooter) && align == SW_Right);
            const uint32_t pw = N.value(i - 1);
            const int ps = static_cast<int>(pw & SW_StyleMask);
            if (mine && (ps == BoldFooter || ps == Footer)) {
                const std::string& prev = N.text(i - 1);
                const int p = indentOf(own);
                const int len = static_cast<int>(prev.size());
                cont = (pw & (SW_Continued | SW_Continues)) ||
                       (p > 0 && at(prev, 0) != ' ' && at(prev, p - 1) == ' ' &&
                        at(prev, p) != ' ' && at(prev, p) != 0 && len > p + 1);
            }
        }
        if (cont) {
            continueAbove(N, i);
        } else {
            N.setValue(i, word);
            if (!copy.empty()) N.set(copy, i);
        }
    }
}

}  // namespace

int parseTabPage(const TabLineSource& source, ParsedPage& page, const DocumentProperties& doc,
                 const TabParseContext& context) {
    ParsedPageScope scope(page);
    PageParser parser(source, page, doc, context);
    int r = parser.run();
    if (r == 0) page.stop = ParseStop::None;
    return r;
}

int parseTabPage(FileBuff& file, ParsedPage& page, const DocumentProperties& doc,
                 const TabParseContext& context) {
    // Lines arrive in pieces of at most kTabLinePiece bytes, every LF ending one.
    TabLineSource source = [&file](std::string& line) {
        return file.readLine(line, kTabLineSize, true, false);
    };
    return parseTabPage(source, page, doc, context);
}
