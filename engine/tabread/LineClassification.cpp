#include "engine/tabread/LineClassification.h"

#include <algorithm>

#include "engine/tabread/ParserStyleIds.h"
#include "engine/tabread/TabMarkup.h"
#include "engine/tabread/TabText.h"

using namespace tabtext;

namespace {

const unsigned char ESC = 0x1B;

// The user style a marker selects for a body cell, or -1.
int markerCellStyle(unsigned char m) {
    switch (m) {
        case 0x02:
            return tabstyle::BaseTextHeading;
        case 0x03:
            return tabstyle::UserDef1;
        case 0x04:
            return tabstyle::UserDef2;
        case 0x05:
            return tabstyle::UserDefinedHeading;
        case 0x08:
            return tabstyle::UserDef3;
        case 0x11:
            return tabstyle::UserDef4;
        case 0x13:
            return tabstyle::UserDef5;
        default:
            return -1;
    }
}

// The style a marker selects for a title line (with 0x4000 for 0x01), or -1.
int markerTitleStyle(unsigned char m, int& firstMain) {
    switch (m) {
        case 0x02:
            return tabstyle::LeftBaseTitle;
        case 0x05:
            return tabstyle::UserDefinedTitle;
        case 0x14:
            return tabstyle::LeftTitle;
        case 0x01: {
            int s = firstMain ? tabstyle::MainTitle : tabstyle::SubTitle;
            firstMain = 0;
            return s | SW_Marker1;
        }
        default:
            return markerCellStyle(m);
    }
}

bool blankThenNonBlank(std::string_view t, size_t at) {
    return tabtext::at(t, at) == ' ' && tabtext::at(t, at + 1) != ' ' &&
           tabtext::at(t, at + 1) != 0;
}
bool blankThenDigit(std::string_view t, size_t at) {
    return tabtext::at(t, at) == ' ' && isDigit(tabtext::at(t, at + 1));
}

// pattern + blank + non-blank at the head of t.
bool patternWord(std::string_view t, const std::string& p) {
    return startsWithPattern(t, p) && blankThenNonBlank(t, p.size());
}
bool patternNumber(std::string_view t, const std::string& p) {
    return startsWithPattern(t, p) && blankThenDigit(t, p.size());
}

bool holdsSplitMark(std::string_view s) {
    return s.find('^') != std::string_view::npos || s.find('>') != std::string_view::npos;
}

// A title or note line split into its parts; shared steps of splitTabLine and
// cleanTabLine.
struct LineParts {
    std::string copy;
    unsigned char marker = 0;
    bool marked = false;
    int k = 0;
};

// Leading ESC, leading marker (titles only), the '<' '^' '>' and marker rules
// at the indentation, and the wide gap.
void prepareLine(LineParts& lp, bool title) {
    std::string& c = lp.copy;
    if (!c.empty() && static_cast<unsigned char>(c[0]) == ESC) {
        c.erase(0, 1);
        lp.marked = true;
    }
    if (title) {
        if (!c.empty() && isMarker(c[0])) {
            lp.marker = static_cast<unsigned char>(c[0]);
            c.erase(0, 1);
            lp.marked = true;
        }
    } else {
        for (char ch : c)
            if (isMarker(ch)) {
                lp.marker = static_cast<unsigned char>(ch);
                lp.marked = true;
                break;
            }
    }
    lp.k = indentOf(c);
    char ck = at(c, lp.k), next = at(c, lp.k + 1);
    bool cond = next != ' ' && next != 0 && !isMarker(at(c, 1));
    if (ck == '<' && cond) {
        c.erase(0, 1);
    } else if ((ck == '^' || ck == '>') && cond) {
        lp.marked = true;
    } else if (title && isMarker(ck)) {
        lp.marker = static_cast<unsigned char>(ck);
        c.erase(0, 1);
        lp.marked = true;
    }
    if (lp.k > static_cast<int>(c.size())) lp.k = static_cast<int>(c.size());
    // Wide gap: a left and a right part far apart make a split title.
    if (lp.k > 9) {
        size_t gap = c.find(std::string(15, ' '), lp.k);
        if (gap != std::string::npos) {
            size_t end = gap;
            while (end < c.size() && c[end] == ' ') ++end;
            c = "^" + c.substr(lp.k, gap - lp.k) + ">" + c.substr(end);
            lp.k = 0;
            lp.marker = 0x01;
            lp.marked = true;
        }
    }
}

bool longAgainstPage(const ParsedPage& page, int len, int k, int slack) {
    return len * 8 < page.maxlen * 7 || k <= page.maxlen - len + slack;
}

}  // namespace

int classifyTabLine(std::string& text, const DocumentProperties& doc, int defaultStyle) {
    int result = defaultStyle ? defaultStyle : tabstyle::RightTitle;
    if (patternNumber(text, pattern(doc, 10)))
        result = tabstyle::PageNumber;
    else if (patternNumber(text, pattern(doc, 11)))
        result = tabstyle::TableTitle;
    std::string up = upperCopy(text);
    size_t best = std::string::npos, bestLen = 0;
    for (int k : {2, 4, 3}) {
        const std::string& p = pattern(doc, k);
        if (p.empty()) continue;
        size_t at = up.find(upperCopy(p));
        if (at == std::string::npos) continue;
        if (best == std::string::npos || at > best) {
            best = at;
            bestLen = p.size();
        }
    }
    if (best != std::string::npos) {
        result = tabstyle::TypeTitle;
        if (best + bestLen < text.size() && text[best + bestLen] == ' ')
            text[best + bestLen] = '\t';
    }
    return result;
}

void splitTabLine(ParsedPage& page, std::string& text, uint32_t& word, int& firstLeft,
                  int& firstMain, const DocumentProperties& doc) {
    if (text.empty()) return;
    LineParts lp;
    lp.copy = text;
    prepareLine(lp, true);
    uint32_t w = word & SW_Underlined;
    std::string& c = lp.copy;
    const int k = lp.k;
    const int len = static_cast<int>(c.size());
    std::string kept;
    std::string_view t = std::string_view(c).substr(k);
    if (patternNumber(t, pattern(doc, 10))) {
        int ms = markerTitleStyle(lp.marker, firstMain);
        w |= static_cast<uint32_t>(ms >= 0 ? ms : tabstyle::PageNumber) | SW_Right;
        kept = c.substr(k);
    } else if (k > 8) {
        int ms = markerTitleStyle(lp.marker, firstMain);
        if (longAgainstPage(page, len, k, 1)) {
            int s = ms;
            if (s < 0) {
                s = firstMain ? tabstyle::MainTitle : tabstyle::SubTitle;
                firstMain = 0;
            }
            w |= static_cast<uint32_t>(s) | SW_Centred;
            kept = c.substr(k);
        } else {
            kept = c.substr(k);
            int s = classifyTabLine(kept, doc, 0);
            w |= static_cast<uint32_t>(ms >= 0 ? ms : s) | SW_Right;
        }
    } else {
        int s = -1;
        if (startsWithPattern(t, pattern(doc, 1)) &&
            (at(t, pattern(doc, 1).size()) == ' ' || at(t, pattern(doc, 1).size()) == ':' ||
             at(t, pattern(doc, 1).size()) == 0))
            s = tabstyle::LeftBaseTitle;
        else if (patternNumber(t, pattern(doc, 11)))
            s = tabstyle::TableTitle;
        else if (patternWord(t, pattern(doc, 5)))
            s = tabstyle::FilterTitle;
        else if (patternWord(t, pattern(doc, 6)))
            s = tabstyle::LevelTitle;
        else if (patternWord(t, pattern(doc, 7)))
            s = tabstyle::WeightTitle;
        else if (patternWord(t, pattern(doc, 12)))
            s = tabstyle::UnitsTitle;
        else if (patternWord(t, pattern(doc, 13)))
            s = tabstyle::MeansTitle;
        else if (k == 0 && isRowByColumn(t, doc))
            s = tabstyle::VariableNamesTitle;
        int ms = lp.marker ? markerTitleStyle(lp.marker, firstMain) : -1;
        if (ms >= 0) s = ms;
        uint32_t under = w & SW_Underlined;
        if (s < 0) {
            if (under) {
                s = firstLeft ? tabstyle::LeftUnderlineTitle : tabstyle::LeftUnderlineSubTitle;
                under = 0;
            } else {
                s = firstLeft ? tabstyle::LeftTitle : tabstyle::LeftSubTitle;
            }
            firstLeft = 0;
        }
        w = static_cast<uint32_t>(k) << SW_IndentShift | static_cast<uint32_t>(s) | under;
        if (lp.marked && holdsSplitMark(c)) w |= SW_Split;
        kept = c;
    }
    removeMarkers(kept);
    text = kept;
    word = w;
}

void cleanTabLine(ParsedPage& page, std::string& text, uint32_t& word, int& firstLeft,
                  int& firstMain, const DocumentProperties& doc) {
    if (text.empty()) return;
    LineParts lp;
    lp.copy = text;
    prepareLine(lp, false);
    uint32_t w = word & (SW_Underlined | SW_AfterRule);
    std::string& c = lp.copy;
    const int k = lp.k;
    const int len = static_cast<int>(c.size());
    const bool bold = lp.marker == 0x06;
    const int ms = markerCellStyle(lp.marker);
    std::string kept;
    std::string_view t = std::string_view(c).substr(k);
    if (patternNumber(t, pattern(doc, 10))) {
        w |= tabstyle::PageNumber | SW_Right;
        kept = c.substr(k);
    } else if (k < 9) {
        int s = ms >= 0 ? ms : bold ? tabstyle::BoldFooter : tabstyle::Footer;
        w |= static_cast<uint32_t>(k) << SW_IndentShift | static_cast<uint32_t>(s);
        if (lp.marked && holdsSplitMark(c)) w |= SW_Split;
        firstLeft = 0;
        kept = c;
    } else if (longAgainstPage(page, len, k, 0)) {
        int s = ms >= 0 ? ms : bold ? tabstyle::BoldCenterFooter : tabstyle::CenterFooter;
        w |= static_cast<uint32_t>(s) | SW_Centred;
        firstMain = 0;
        kept = c.substr(k);
    } else {
        kept = c.substr(k);
        int s =
            classifyTabLine(kept, doc, bold ? tabstyle::BoldRightFooter : tabstyle::RightFooter);
        w |= static_cast<uint32_t>(ms >= 0 ? ms : s) | SW_Right;
    }
    removeMarkers(kept);
    text = kept;
    word = w;
}

// ---------------------------------------------------------------------------

namespace {
bool sigRunChar(char c) {
    return isLetter(c) || c == '*' || c == '+' || c == '-';
}

int figureStyle(bool percent, bool sig, bool totalColumn, int underlined, bool baseRow) {
    using namespace tabstyle;
    if (percent)
        return sig           ? (underlined ? SigPercentU : SigPercent)
               : totalColumn ? (underlined ? TotalPercentU : TotalPercent)
               : baseRow     ? (underlined ? BasePercentU : BasePercent)
                             : (underlined ? PercentU : Percent);
    return sig           ? (underlined ? SigNormalU : SigNormal)
           : totalColumn ? (underlined ? TotalNormalU : TotalNormal)
           : baseRow     ? (underlined ? BaseNormalU : BaseNormal)
                         : (underlined ? NormalU : Normal);
}

// Most figures are a plain number, or a number and a percent sign, set
// right in their column with nothing after them. Those are classified here
// as the full reading below classifies them, without building the text a
// character at a time; false for any other figure.
bool plainFigure(ItemHeader& item, std::string_view figure, std::string_view suffix,
                 bool totalColumn, int underlined, bool baseRow, uint16_t& rowState) {
    if (!suffix.empty()) return false;
    size_t from = 0;
    while (from < figure.size() && figure[from] == ' ') ++from;
    size_t end = figure.size();
    const bool percent = end > from + 1 && figure[end - 1] == '%';
    if (percent) --end;
    bool digit = false;
    for (size_t q = from; q < end; ++q) {
        const char c = figure[q];
        if (isDigit(c))
            digit = true;
        else if (c != '.' && c != ',')
            return false;
    }
    if (!digit) return false;
    const std::string_view number = figure.substr(from, end - from);
    item.kind = 3;
    rowState |= 2;
    if (percent) {
        // The sign is set apart from the number by a TAB, and counts as the
        // one character after it.
        std::string text(number);
        text += "\t%";
        item.text = saveParserString(text);
        item.indent = 1;
    } else {
        item.text = saveParserString(number);
        item.indent = 0;
    }
    const int ms = markerCellStyle(0);
    item.style = ms >= 0 ? ms : figureStyle(percent, false, totalColumn, underlined, baseRow);
    return true;
}
// A figure read out of its column and the suffix after it: the characters
// without the markers and without the blanks before them.
struct FigureReading {
    std::string text;
    unsigned char marker = 0;
    bool had12 = false;   // a 0x12 stood in the figure, read as a TAB
    bool quotes = false;  // smartQuotes has something to look at
    // The blanks before the figure are counted, since a letter or sign that
    // stood after them is still set apart from the figure by a TAB.
    int lead = 0;

    void take(char ch) {
        if (ch == 0x12) {
            had12 = true;
            ch = '\t';
        }
        if (isMarker(ch)) {
            marker = static_cast<unsigned char>(ch);
            return;
        }
        if (ch == ' ' && text.empty()) {
            ++lead;
            return;
        }
        quotes |= ch == '"' || ch == '\'' || ch == '`';
        text += ch;
    }
};

// Reads the figure with what belongs to it from the suffix; returns how many
// suffix characters it took.
size_t readFigure(FigureReading& r, std::string_view figure, std::string_view suffix) {
    size_t suffixLen = 0;
    // A percent sign printed just past the column belongs to the figure.
    const bool percentAfter = !suffix.empty() && suffix[0] == '%';
    if (percentAfter) {
        suffix.remove_prefix(1);
        suffixLen = 1;
    }
    // Figures stand right-aligned in their columns: most begin with blanks.
    while (r.lead < static_cast<int>(figure.size()) && figure[static_cast<size_t>(r.lead)] == ' ')
        ++r.lead;
    for (char ch : figure.substr(static_cast<size_t>(r.lead))) r.take(ch);
    if (percentAfter) r.take('%');
    if (!suffix.empty() && sigRunChar(suffix[0])) {
        size_t n = 0;
        while (n < suffix.size() && sigRunChar(suffix[n])) ++n;
        r.text.append(suffix.substr(0, n));
        suffixLen += n;
    }
    return suffixLen;
}

// Drops the blanks after the figure and returns how many there were.
int trimTrailingBlanks(std::string& fig) {
    int b = 0;
    while (!fig.empty() && fig.back() == ' ') {
        fig.pop_back();
        ++b;
    }
    return b;
}

// The letters and signs at the end of the figure, and a percent sign or star
// before them, are set apart from the number by a TAB. Returns how many
// characters they count, less those that came from the suffix.
int setSignApart(std::string& fig, int lead, size_t suffixLen, bool& percent) {
    int s = 0;
    size_t i = fig.size();
    while (i > 0 && (isLetter(fig[i - 1]) || fig[i - 1] == '*' ||
                     ((fig[i - 1] == '+' || fig[i - 1] == '-') && i - 1 > 0))) {
        --i;
        ++s;
    }
    if (i > 0 && (fig[i - 1] == '%' || fig[i - 1] == '*')) {
        if (fig[i - 1] == '%') percent = true;
        --i;
        ++s;
    }
    s -= static_cast<int>(suffixLen);
    if (i == 0 && lead == 0 && s != 0 && at(fig, 0) != '%' && at(fig, 0) != '*') {
        s = 0;
    } else if (i < fig.size()) {
        char f = fig[i];
        if (isLetter(f) || f == '%' || f == '*' || f == '+' || f == '-') fig.insert(i, 1, '\t');
    }
    return s;
}

// Kind 2 for a starred significance letter, 1 for a lone percent sign, 3 for
// a number; returns whether it was the starred letter.
bool decideFigureKind(ItemHeader& item, std::string& fig, int& s) {
    const bool starSig = fig.size() >= 3 && fig[0] == '\t' && fig[1] == '*' && isLetter(fig[2]);
    if (starSig) {
        item.kind = 2;
    } else if (fig.size() == 2 && fig[0] == '\t' && fig[1] == '%') {
        fig = "%";
        s = 0;
        item.kind = 1;
    } else {
        item.kind = 3;
        if (!fig.empty() && fig[0] == '\t') --s;
    }
    return starSig;
}

// Whether the figure is a significance result: a lone letter once figures
// have been seen, or a letter or sign after the TAB. Notes in rowState that a
// figure with a digit has been seen.
bool isSignificance(const std::string& fig, int s, bool starSig, uint16_t& rowState,
                    bool& percent) {
    bool digit = false;
    size_t tab = std::string::npos;
    for (size_t q = 0; q < fig.size(); ++q) {
        digit |= isDigit(fig[q]);
        if (fig[q] == '\t' && tab == std::string::npos) tab = q;
    }
    if (digit) rowState |= 2;
    bool sig = false;
    if (!starSig) {
        if (s == 1 && !digit && (rowState & 2) && isLetter(at(fig, 0))) sig = true;
        if (sig && fig.size() >= 3 && fig[0] == '\t' && fig[1] == '*' &&
            (isLetter(fig[2]) || fig[2] == '+' || fig[2] == '-')) {
            sig = false;
            percent = false;
        }
        if (tab != std::string::npos) {
            size_t j = tab + 1;
            if (at(fig, j) == '%') ++j;
            char f = at(fig, j);
            if (f == '+' || f == '-' || isLetter(f)) sig = true;
        }
    } else {
        percent = false;
    }
    return sig;
}
}  // namespace

void classifyFigure(ItemHeader& item, std::string_view figure, std::string_view suffix,
                    bool totalColumn, int underlined, bool baseRow, uint16_t& rowState) {
    if (plainFigure(item, figure, suffix, totalColumn, underlined, baseRow, rowState)) return;
    FigureReading r;
    const size_t suffixLen = readFigure(r, figure, suffix);
    std::string& fig = r.text;
    const int trailing = trimTrailingBlanks(fig);
    bool percent = false;
    int s = setSignApart(fig, r.lead, suffixLen, percent);
    const bool starSig = decideFigureKind(item, fig, s);
    item.indent = s + trailing;
    if (r.had12) item.kind = 2;
    const bool sig = isSignificance(fig, s, starSig, rowState, percent);
    if (r.quotes) smartQuotes(fig);
    item.text = saveParserString(fig);

    const int style = figureStyle(percent, sig, totalColumn, underlined, baseRow);
    int ms = markerCellStyle(r.marker);
    item.style = ms >= 0 ? ms : style;
}

// ---------------------------------------------------------------------------

namespace {

// What the head of a row label says before its text.
struct StubLead {
    int level = -1;  // given outright, or -1
    unsigned char marker = 0;
    int indentation = 0;
};

// "\x0B" and a digit give the label's level outright.
bool takeLevelPrefix(std::string& text, StubLead& lead) {
    if (text.size() < 2 || text[0] != 0x0B || !isDigit(text[1])) return false;
    lead.level = text[1] - '0';
    text.erase(0, 2);
    return true;
}

// A marker before the indentation or at it selects the label's style; the
// indentation is counted without it. A 0x05 opens or closes a run of user
// headings, and an unmarked label inside an open run is one of them.
void takeMarkerAndIndentation(std::string& text, StubLead& lead, StubState& state) {
    bool markerGiven = false;
    size_t pos = 0;
    if (!text.empty() && isMarker(text[0])) {
        lead.marker = static_cast<unsigned char>(text[0]);
        markerGiven = true;
        pos = 1;
        if (lead.marker == 0x05) {
            // A 0x05 opens the run, or closes the one that is open.
            state.userRun = !state.userRun;
            if (state.userRun && text.find('\x05', 1) != std::string::npos) state.userRun = false;
        }
    }
    size_t p = pos;
    while (p < text.size() && text[p] == ' ') ++p;
    lead.indentation = static_cast<int>(p - pos);
    text.erase(0, pos);
    size_t at = static_cast<size_t>(lead.indentation);
    if (at < text.size() && isMarker(text[at])) {
        if (!markerGiven) {
            lead.marker = static_cast<unsigned char>(text[at]);
            if (lead.marker == 0x05 && state.userRun) state.userRun = false;
        }
        text.erase(at, 1);
    } else if (state.userRun && !markerGiven) {
        lead.marker = 0x05;
        for (size_t j = 0; j < text.size(); ++j)
            if (isMarker(text[j])) {
                if (text[j] == 0x05) state.userRun = false;
                text.erase(j, 1);
                break;
            }
    }
}

// The indent word: the level with 0x2000, or the indentation. A label
// indented to where a word of the unindented label above begins continues
// it: this one gets 0x4000 and the one above 0x8000.
int stubIndent(const StubLead& lead, StubState& state) {
    if (lead.level >= 0) return lead.level | 0x2000;
    int indent = lead.indentation;
    if (lead.indentation > 0 && state.above) {
        const std::string& a = state.aboveText;
        size_t ix = static_cast<size_t>(lead.indentation);
        if (ix <= a.size() && a[ix - 1] == ' ' && ix < a.size() && a[ix] != ' ') {
            indent |= 0x4000;
            state.above->indent |= 0x8000;
        }
    }
    return indent;
}

// baseType: 0 none, 1 base text, 2 base, 3 weighted base, 4 unweighted base.
int stubStyle(const StubLead& lead, int baseType, int underlined) {
    using namespace tabstyle;
    int style = (lead.indentation > 0) ? LeftSubHeading : LeftHeading;
    switch (baseType) {
        case 1:
            style = BaseTextHeading;
            break;
        case 2:
            style = BaseDataHeading;
            break;
        case 3:
            style = WtBaseDataHeading;
            break;
        case 4:
            style = UnwBaseDataHeading;
            break;
    }
    if (underlined && baseType != 2 && baseType != 3 && baseType != 4)
        style = baseType == 0 ? LeftBoldHeading : BaseTextHeading;
    int ms = markerCellStyle(lead.marker);
    if (ms >= 0) style = ms;
    return style;
}

// "Label (12.5%)": mark where the bracketed figure begins.
void markBracketedFigure(std::string& text) {
    if (text.empty() || text.back() != ')') return;
    size_t open = text.rfind('(');
    if (open == std::string::npos) return;
    size_t j = open + 1;
    while (j < text.size() && text[j] == ' ') ++j;
    size_t blanksEnd = j;
    bool ok = j + 1 < text.size();
    for (size_t q = j; q + 1 < text.size(); ++q)
        if (std::string_view("0123456789.+-%,:").find(text[q]) == std::string_view::npos)
            ok = false;
    if (ok) {
        text.erase(open + 1, blanksEnd - open - 1);
        text.insert(open, 1, '\x01');
    }
}

// Only an unindented label with no level can be continued by the next one.
void passOnAbove(ItemHeader& item, const std::string& text, const StubLead& lead,
                 StubState& state) {
    if (lead.level < 0 && lead.indentation == 0) {
        state.above = &item;
        state.aboveText = text;
    } else {
        state.above = nullptr;
        state.aboveText.clear();
    }
}

}  // namespace

void classifyStub(ItemHeader& item, std::string text, int baseType, int underlined, int spans,
                  StubState& state) {
    StubLead lead;
    if (!takeLevelPrefix(text, lead)) takeMarkerAndIndentation(text, lead, state);
    const int indent = stubIndent(lead, state);
    item.kind = 0;
    item.style = stubStyle(lead, baseType, underlined);

    removeMarkers(text);
    markBracketedFigure(text);
    std::string shown = text.substr(std::min(text.size(), static_cast<size_t>(lead.indentation)));
    if (lead.level >= 0) shown = text;
    smartQuotes(shown);
    item.text = saveParserString(shown);
    item.indent = indent;
    item.stubspan = spans;
    passOnAbove(item, text, lead, state);
}
