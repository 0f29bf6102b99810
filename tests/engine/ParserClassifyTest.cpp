// Table tests of the small rules that decide what a piece of TAB text is.

#include <gtest/gtest.h>

#include "engine/tabread/HeadingAnalysis.h"
#include "engine/tabread/LineClassification.h"
#include "engine/tabread/ParserStyleIds.h"
#include "engine/tabread/TabPageParser.h"

using namespace tabstyle;

namespace {

// Each test that classifies figures or stubs declares this guard first, so it is destroyed last:
// deleteParserStrings runs only after the items whose text the test compares have gone out of
// scope.
struct PoolGuard {
    ~PoolGuard() { deleteParserStrings(); }
};

// The cases fix what the rule test accepts: a lone dash or dashes split by blanks is no rule,
// while two dashes or underscores in a row make one. A leading bar or plus may come before them,
// but a bar after them ("-|") spoils it. A letter, digit or equals sign anywhere also spoils it.
TEST(ParserRules, IsRuleLine) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},     {"   ", 0},    {"-", 0},    {"- - -", 0}, {"--", 1},      {"  ----  ----", 1},
        {"__", 1},   {"|-", 1},     {"+_", 1},   {"-|", 0},    {"+--+--+", 1}, {"| | |", 0},
        {"---x", 0}, {"--- 12", 0}, {"====", 0},
    };
    // The text goes out between quotes so a failure on "" can be told from one on "   ".
    for (const Case& c : cases) EXPECT_EQ(isRuleLine(c.text), c.expected) << '"' << c.text << '"';
}

// Each letter of a tag adds its own bit, and letters combine by or-ing: <fib> is 1|2|4 = 7, <tb>
// is 32|4 = 36, <cf> is 16|1 = 17. A repeated letter (<ff>), an unknown one, a missing bracket or
// an empty tag is refused, and so is <fibr>.
TEST(ParserRules, FontTag) {
    struct Case {
        const char* text;
        int expected;
        int bits;
    } cases[] = {
        {"<f>", 1, 1},   {"<i>x", 1, 2},  {"<b>", 1, 4},   {"<r>", 1, 8},    {"<t>", 1, 32},
        {"<c>", 1, 16},  {"<cl>", 1, 16}, {"<cc>", 1, 64}, {"<cr>", 1, 128}, {"<fib>", 1, 7},
        {"<tb>", 1, 36}, {"<bi>", 1, 6},  {"<ff>", 0, 0},  {"<fibr>", 0, 0}, {"<x>", 0, 0},
        {"<fx>", 0, 0},  {"<f", 0, 0},    {"f>", 0, 0},    {"<>", 0, 0},     {"<cf>", 1, 17},
    };
    for (const Case& c : cases) {
        // Starting at -1 makes a call that reports a tag but never writes bits fail; bits are
        // checked only for accepted tags.
        int bits = -1;
        EXPECT_EQ(fontTag(c.text, &bits), c.expected) << c.text;
        if (c.expected) {
            EXPECT_EQ(bits, c.bits) << c.text;
        }
    }
}

// Each case rewrites a copy of the input in place and compares it with the expected bytes; the
// cases that come back unchanged pin down when quotes must stay as typed.
TEST(ParserRules, SmartQuotes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\"word\"", "\x93word\x94"},
        {"say \"hi there\" now", "say \x93hi there\x94 now"},
        {"'a' and 'b'",
         "\x91"
         "a\x92 and \x91"
         "b\x92"},
        {"`quoted'", "\x91quoted\x92"},
        {"5\" tall", "5\" tall"},          // inch mark: opens nothing
        {"\"open only", "\"open only"},    // never closed: unchanged
        {"it's \"x\"", "it's \x93x\x94"},  // apostrophe inside a word stays
        {"\"12\" x", "\"12\" x"},          // closes only after a non-digit
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        smartQuotes(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

// Each case feeds a figure, the suffix printed past its column, and the total, underline and base
// flags. The expected style shows how the flags pick a variant: "  24%" is Percent alone,
// TotalPercent with total, PercentU when underlined, BasePercent with base. The expected text
// shows a tab put between the number and any percent sign or letters.
TEST(ParserRules, ClassifyFigure) {
    PoolGuard pool;
    struct Case {
        const char* figure;
        const char* suffix;
        bool total;
        int underlined;
        bool base;
        uint16_t stateIn;
        int style;
        int kind;
        int indent;
        const char* text;
    } cases[] = {
        {"   120", "", false, 0, false, 0, Normal, 3, 0, "120"},
        {"  24.5%", "", false, 0, false, 0, Percent, 3, 1, "24.5\t%"},
        {"  24", "%", false, 0, false, 0, Percent, 3, 0, "24\t%"},
        {"  24%", "", true, 0, false, 0, TotalPercent, 3, 1, "24\t%"},
        {"  24%", "", false, 1, false, 0, PercentU, 3, 1, "24\t%"},
        {"  24%", "", false, 0, true, 0, BasePercent, 3, 1, "24\t%"},
        {"  500", "", false, 0, true, 0, BaseNormal, 3, 0, "500"},
        {"  500", "", true, 1, false, 0, TotalNormalU, 3, 0, "500"},
        {"  500  ", "", false, 0, false, 0, Normal, 3, 2, "500"},
        {"  1,234", "", false, 0, false, 0, Normal, 3, 0, "1,234"},
        {"  .%", "", false, 0, false, 0, Percent, 3, 1, ".\t%"},
        {"  5%%", "", false, 0, false, 0, Percent, 3, 1, "5%\t%"},
        // significance letters under figures, and figures with letters
        {"      A", "", false, 0, false, 2, SigNormal, 3, 0, "\tA"},
        {"     AB", "", false, 1, false, 2, SigNormalU, 3, 1, "\tAB"},
        {"   23A", "", false, 0, false, 0, SigNormal, 3, 1, "23\tA"},
        {"   23%a", "", false, 0, false, 0, SigPercent, 3, 2, "23\t%a"},
        // dashes, stars and lone percent signs
        {"      -", "", false, 0, false, 0, Normal, 3, 0, "-"},
        {"     -%", "", false, 0, false, 0, Percent, 3, 1, "-\t%"},
        {"      *", "", false, 0, false, 0, Normal, 3, 0, "\t*"},
        {"     *a", "", false, 0, false, 0, Normal, 2, 2, "\t*a"},
        {"      %", "", false, 0, false, 0, Percent, 1, 0, "%"},
        {"%", "", false, 0, false, 0, Percent, 1, 0, "%"},
        // a suffix printed past the column
        {"  12", "A", false, 0, false, 0, SigNormal, 3, 0, "12\tA"},
        // user style markers and the 0x12 byte
        {"\x03  12", "", false, 0, false, 0, UserDef1, 3, 0, "12"},
        {"  1\x12"
         "2",
         "", false, 0, false, 0, Normal, 2, 0, "1\t2"},
        // a word standing alone is no significance
        {"Yes", "", false, 0, false, 2, Normal, 3, 0, "Yes"},
        // quotes around a cell's text become typographic ones
        {"  \"Yes\"", "", false, 0, false, 0, Normal, 3, 0, "\x93Yes\x94"},
        {"\x03  'n'", "", false, 0, false, 0, UserDef1, 3, 0, "\x91n\x92"},
    };
    for (const Case& c : cases) {
        ItemHeader item;
        // A copy of stateIn, so every case starts from its own state; the state a call leaves is
        // checked only in the next test.
        uint16_t state = c.stateIn;
        classifyFigure(item, c.figure, c.suffix, c.total, c.underlined, c.base, state);
        // Names are compared rather than ids so a failure prints readable style names.
        EXPECT_EQ(name(item.style), std::string(name(c.style))) << c.figure << '|' << c.suffix;
        EXPECT_EQ(item.kind, c.kind) << c.figure << '|' << c.suffix;
        EXPECT_EQ(item.indent, c.indent) << c.figure << '|' << c.suffix;
        EXPECT_STREQ(item.text, c.text) << c.figure << '|' << c.suffix;
    }
}

// The order matters: the dash figure leaves the state at 0, and only the digit figure after it
// sets bit 2. Bit 2 is also the value the stateIn = 2 cases above start from, where a lone "A"
// becomes SigNormal but "Yes" stays Normal.
TEST(ParserRules, ClassifyFigureRemembersDigits) {
    PoolGuard pool;
    uint16_t state = 0;
    ItemHeader a, b;
    classifyFigure(a, "  -", "", false, 0, false, state);
    EXPECT_EQ(state, 0);
    classifyFigure(b, "  7", "", false, 0, false, state);
    EXPECT_NE(state & 2, 0);
}

// Base types 1 to 4 choose among the base headings, leading blanks give LeftSubHeading with the
// blank count as indent, and underlining turns "Total" into LeftBoldHeading. A parenthesised
// number gets a 0x01 byte before it and loses a leading blank ("( 3)" becomes "(3)"). "( 3 )" and
// "(n)" are left alone.
TEST(ParserRules, ClassifyStub) {
    PoolGuard pool;
    struct Case {
        const char* text;
        int baseType;
        int underlined;
        int style;
        int indent;
        const char* out;
    } cases[] = {
        {"Very satisfied", 0, 0, LeftHeading, 0, "Very satisfied"},
        {"  Subgroup", 0, 0, LeftSubHeading, 2, "Subgroup"},
        {"Total", 0, 1, LeftBoldHeading, 0, "Total"},
        {"BASE", 2, 0, BaseDataHeading, 0, "BASE"},
        {"BASE", 1, 1, BaseTextHeading, 0, "BASE"},
        {"Weighted base", 3, 0, WtBaseDataHeading, 0, "Weighted base"},
        {"Unweighted base", 4, 1, UnwBaseDataHeading, 0, "Unweighted base"},
        {"\x0b"
         "3Level three",
         0, 0, LeftHeading, 0x2003, "Level three"},
        {"\x03Own style", 0, 0, UserDef1, 0, "Own style"},
        {"  \x13Indented own", 0, 0, UserDef5, 2, "Indented own"},
        {"Mean (12.5)", 0, 0, LeftHeading, 0, "Mean \x01(12.5)"},
        {"Mean ( 3)", 0, 0, LeftHeading, 0, "Mean \x01(3)"},
        {"Mean ( 3 )", 0, 0, LeftHeading, 0, "Mean ( 3 )"},
        {"Mean (n)", 0, 0, LeftHeading, 0, "Mean (n)"},
    };
    for (const Case& c : cases) {
        // A fresh StubState for each case, so no continuation or user run started by one case
        // reaches the next; the test below relies on that state carrying over.
        StubState st;
        ItemHeader item;
        classifyStub(item, c.text, c.baseType, c.underlined, 0, st);
        EXPECT_EQ(name(item.style), std::string(name(c.style))) << c.text;
        EXPECT_EQ(item.indent, c.indent) << c.text;
        EXPECT_EQ(item.kind, 0) << c.text;
        EXPECT_STREQ(item.text, c.out) << c.text;
    }
}

// One StubState runs through all six calls, since both the continuation and the 0x05 run depend on
// earlier lines. The continued line's indent keeps its 10 leading blanks with 0x4000 added, while
// the line it continues is marked 0x8000.
TEST(ParserRules, ClassifyStubContinuationAndUserRun) {
    PoolGuard pool;
    StubState st;
    ItemHeader a, b, c, d, e, f;
    // "Very long label" continued by a line indented to its second word.
    classifyStub(a, "Satisfied with service", 0, 0, 0, st);
    classifyStub(b, "          overall", 0, 0, 0, st);
    EXPECT_EQ(a.indent, 0x8000);
    EXPECT_EQ(b.indent, 10 | 0x4000);
    // A 0x05 run gives every stub the user heading style until a second 0x05.
    classifyStub(c, "\x05Start", 0, 0, 0, st);
    classifyStub(d, "Inside", 0, 0, 0, st);
    // The literal is split because a hex escape runs on through hex digits, and "\x05End" would
    // swallow the E; "\x0b" "3Level" and "\x1b\x06" "Bold" are split for the same reason.
    classifyStub(e,
                 "\x05"
                 "End",
                 0, 0, 0, st);
    classifyStub(f, "After", 0, 0, 0, st);
    EXPECT_EQ(c.style, UserDefinedHeading);
    EXPECT_EQ(d.style, UserDefinedHeading);
    EXPECT_EQ(e.style, UserDefinedHeading);
    EXPECT_EQ(f.style, LeftHeading);
}

// Runs splitTabLine on a copy of text with fresh document properties and a page of the given
// maxlen. The copy in out is rewritten in place, the first-title flags are updated through the
// references, and the returned word starts from `in`, so callers can seed bits such as 0x100.
uint32_t titleWord(const char* text, int maxlen, std::string& out, int& firstLeft, int& firstMain,
                   uint32_t in = 0) {
    DocumentProperties doc;
    ParsedPage page;
    page.maxlen = maxlen;
    out = text;
    uint32_t w = in;
    splitTabLine(page, out, w, firstLeft, firstMain, doc);
    return w;
}

// Expected words are a style id or-ed with flag bits, as splitTabLine returns them. With firstLeft
// 0, a title that would be LeftTitle becomes LeftSubTitle, and with firstMain 0 a MainTitle
// becomes SubTitle. "BASE" is a base title only as a word of its own, so "BASELINE" stays
// LeftTitle.
TEST(ParserRules, SplitTabLine) {
    struct Case {
        const char* text;
        int maxlen;
        uint32_t in;
        int firstLeft, firstMain;
        uint32_t word;
        const char* out;
    } cases[] = {
        {"Q1. How satisfied", 72, 0, 1, 1, LeftTitle, "Q1. How satisfied"},
        {"Q1. How satisfied", 72, 0, 0, 1, LeftSubTitle, "Q1. How satisfied"},
        {"Q1. How satisfied", 72, 0x100, 1, 1, LeftUnderlineTitle, "Q1. How satisfied"},
        {"  Indented", 72, 0, 1, 1, 0x2000 | LeftTitle, "  Indented"},
        {"BASE: ALL", 72, 0, 1, 1, LeftBaseTitle, "BASE: ALL"},
        {"BASE", 72, 0, 1, 1, LeftBaseTitle, "BASE"},
        {"BASELINE", 72, 0, 1, 1, LeftTitle, "BASELINE"},
        {"TABLE 12", 72, 0, 1, 1, TableTitle, "TABLE 12"},
        {"table 12", 72, 0, 1, 1, TableTitle, "table 12"},
        {"FILTER: Men", 72, 0, 1, 1, FilterTitle, "FILTER: Men"},
        {"LEVEL: 2", 72, 0, 1, 1, LevelTitle, "LEVEL: 2"},
        {"WEIGHT: w1", 72, 0, 1, 1, WeightTitle, "WEIGHT: w1"},
        {"Q1 by Region", 72, 0, 1, 1, VariableNamesTitle, "Q1 by Region"},
        {"Q1  X Q2", 72, 0, 1, 1, VariableNamesTitle, "Q1  X Q2"},
        {"                                   PAGE 3", 72, 0, 1, 1, 0x400 | PageNumber, "PAGE 3"},
        {"                    Centred heading", 72, 0, 1, 1, 0x200 | MainTitle, "Centred heading"},
        {"                    Centred heading", 72, 0, 1, 0, 0x200 | SubTitle, "Centred heading"},
        // far right and long: a right title
        {"                                        Right title text here", 64, 0, 1, 1,
         0x400 | RightTitle, "Right title text here"},
        // a wide gap makes a split title from the 0x01 marker
        {"            Left part                    Right part", 72, 0, 1, 1,
         0x600 | 0x4000 | MainTitle, "^Left part>Right part"},
        // markers choose user styles
        {"\x14Marked left", 72, 0, 1, 1, LeftTitle, "Marked left"},
        {"\x05User title", 72, 0, 1, 1, UserDefinedTitle, "User title"},
        {"\x1bLeft^Right", 72, 0, 1, 1, 0x600 | LeftTitle, "Left^Right"},
    };
    for (const Case& c : cases) {
        std::string out;
        // Copies, so one case's cleared flags never reach the next case.
        int fl = c.firstLeft, fm = c.firstMain;
        uint32_t w = titleWord(c.text, c.maxlen, out, fl, fm, c.in);
        // The low six bits (w & 0x3F) hold the style id, so masking prints the style's name next
        // to the whole word in hex.
        EXPECT_EQ(w, c.word) << c.text << " got " << name(w & 0x3F) << std::hex << " 0x" << w;
        EXPECT_EQ(out, c.out) << c.text;
    }
}

// The first left title clears only firstLeft; firstMain stays 1 until a centred heading clears it.
TEST(ParserRules, SplitTabLineClearsFirstFlags) {
    std::string out;
    int fl = 1, fm = 1;
    titleWord("Left one", 72, out, fl, fm);
    EXPECT_EQ(fl, 0);
    EXPECT_EQ(fm, 1);
    titleWord("                    Centred heading", 72, out, fl, fm);
    EXPECT_EQ(fm, 0);
}

TEST(ParserRules, CleanTabLine) {
    DocumentProperties doc;
    struct Case {
        const char* text;
        uint32_t in;
        uint32_t word;
        const char* out;
    } cases[] = {
        {"Source: survey", 0x800, 0x800 | Footer, "Source: survey"},
        {"  Note", 0x100, 0x2000 | 0x100 | Footer, "  Note"},
        {"\x1b\x06"
         "Bold note\x06",
         0, BoldFooter, "Bold note"},
        {"                     Centred note", 0, 0x200 | CenterFooter, "Centred note"},
        {"                                   PAGE 3", 0, 0x400 | PageNumber, "PAGE 3"},
    };
    // Bits passed in survive into the result: 0x800 stays beside Footer, and 0x100 stays with
    // 0x2000 added for the leading blanks of "  Note", as "  Indented" got in splitTabLine.
    for (const Case& c : cases) {
        ParsedPage page;
        page.maxlen = 72;
        std::string s = c.text;
        uint32_t w = c.in;
        int fl = 1, fm = 1;
        cleanTabLine(page, s, w, fl, fm, doc);
        EXPECT_EQ(w, c.word) << c.text << " got " << name(w & 0x3F) << std::hex << " 0x" << w;
        EXPECT_EQ(s, c.out) << c.text;
    }
}

// A recognised type word gets a tab after it, splitting it from the text that follows. Text
// matching nothing falls back to RightTitle, or to the style passed in as the last argument.
// Nothing follows ROW PERCENTS, and that string comes back unchanged.
TEST(ParserRules, ClassifyTabLineTypeWordGetsTab) {
    DocumentProperties doc;
    std::string t = "Table 3 COL PERCENTS of all";
    EXPECT_EQ(classifyTabLine(t, doc, 0), TypeTitle);
    EXPECT_EQ(t, "Table 3 COL PERCENTS\tof all");
    std::string p = "page 4";
    EXPECT_EQ(classifyTabLine(p, doc, 0), PageNumber);
    std::string r = "Some text";
    EXPECT_EQ(classifyTabLine(r, doc, 0), RightTitle);
    EXPECT_EQ(classifyTabLine(r, doc, RightFooter), RightFooter);
    // the match furthest right wins
    std::string both = "ABSOLUTES and ROW PERCENTS";
    EXPECT_EQ(classifyTabLine(both, doc, 0), TypeTitle);
    EXPECT_EQ(both, "ABSOLUTES and ROW PERCENTS");
}

// Only a few ids are checked, each by the name its constant must map to.
TEST(ParserRules, StyleIdsMatchDefaultStyleNames) {
    // The parser's constants and the document's default style list must agree.
    EXPECT_STREQ(name(TotalPercent), "TotalPercent");
    EXPECT_STREQ(name(EmptyLine), "EmptyLine");
    EXPECT_STREQ(name(UnwBaseDataHeading), "UnwBaseDataHeading");
    EXPECT_STREQ(name(SigPercentU), "SigPercentU");
    EXPECT_STREQ(name(TotalNormalU), "TotalNormalU");
}

}  // namespace

namespace {

TEST(ParserRules, RuleUnderHeadingWidensTowardsNeighbours) {
    // The rule line is built for a page 40 characters wide.
    ParsedPage page;
    page.maxlen = 40;
    // GENDER gets its dash run, widened while two blanks separate it from
    // the run under AGE; AGE ends the line and cannot grow to the right.
    EXPECT_EQ(ruleUnderHeading("          GENDER          AGE", 0, page),
              "  " + std::string(22, '-') + " " + std::string(4, '-'));
    // A word followed by fewer than three blanks gets no dash after it.
    EXPECT_EQ(ruleUnderHeading("  AB  C", 0, page), " --- --");
}

// Worked columns: the bars sit at 3, 11 and 19. Everything before the first bar and each bar turn
// into blanks, columns 4-10 and 12-18 into dashes, and the output ends at column 19, dropping "
// x". With no bar at all the result is empty.
TEST(ParserRules, RuleFromBoxLine) {
    // Bars become blanks, everything between them dashes, up to the last bar.
    EXPECT_EQ(ruleFromBoxLine("   | NORTH | SOUTH |  x"), "    ------- ------- ");
    EXPECT_EQ(ruleFromBoxLine("no bars"), "");
}

}  // namespace
