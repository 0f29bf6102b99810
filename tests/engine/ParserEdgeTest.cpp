// Whole-page cases whose expected results were worked out by hand from the
// parsing rules (not taken from what the parser printed): where the columns
// lie, what each cell of a row becomes, which title lines stay titles.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ParserFixture.h"
#include "engine/tabread/LineClassification.h"
#include "engine/tabread/ParserStyleIds.h"

using namespace parsertest;
using namespace tabstyle;

namespace {

const char* const kHeading = "                         TOTAL    MALE  FEMALE\n";
const char* const kRow = "Row                        120      50      70\n";

struct ParsedText {
    std::string text;  // the source must outlive the page's parse
    ParsedPage page;
    int result = -1;
    explicit ParsedText(std::string t) : text(std::move(t)) {
        size_t pos = 0;
        DocumentProperties doc;
        result = parseTabPage(memorySource(text, pos), page, doc);
    }
    ~ParsedText() { deleteParserStrings(); }

    // The items of the row built from line `line` (the last group of that line,
    // as an empty row built before it shares its index).
    std::vector<const ItemHeader*> row(int line) const {
        std::vector<const ItemHeader*> items;
        for (const ItemHeadHeader* g = page.groups; g; g = g->next)
            if (g->line == line) {
                items.clear();
                for (const ItemHeader* it = g->items; it; it = it->next) items.push_back(it);
            }
        return items;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (int i = 0; i < page.titlelines.argc(); ++i) t.push_back(page.titlelines.text(i));
        return t;
    }
};

TEST(ParserEdge, ThreeFigureColumnsUnderOneHeadingLine) {
    // Figures at 27-29, 36-37 and 44-45; the stub ends one before the first
    // heading text (25); a one-line heading block is a top level bounded at
    // column 1 and at the end only.
    ParsedText p(std::string("TABLE 1\n\n") + kHeading + "\n" + kRow + kRow + kRow);
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.page.ncols, 4);
    EXPECT_EQ(p.page.stubguess, 24);
    EXPECT_EQ(p.page.colstart, (std::vector<int>{0, 24, 30, 38, 46}));
    ASSERT_EQ(p.page.nheadrows, 1);
    EXPECT_EQ(p.page.headrows[0].colmarks, (std::vector<int>{0, 9, 0, 0, 1}));
}

TEST(ParserEdge, RowWithFiguresInColumnsOneAndThree) {
    // Line 7: the stub, the figure of column 1, an empty Normal item for
    // column 2 (no boundary on its right: kind 4), the figure of column 3.
    ParsedText p(std::string("TABLE 1\n\n") + kHeading + "\n" + kRow + kRow + kRow +
                 "Gap                        120              70\n");
    ASSERT_EQ(p.result, 0);
    auto items = p.row(7);
    ASSERT_EQ(items.size(), 4u);
    struct Want {
        int col;
        int style;
        int kind;
        const char* text;
    } want[] = {
        {0, LeftHeading, 0, "Gap"},
        {1, TotalNormal, 3, "120"},  // the TOTAL caption marks column 1
        {2, Normal, 4, ""},
        {3, Normal, 3, "70"},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->col, want[i].col);
        EXPECT_STREQ(name(items[i]->style), name(want[i].style));
        EXPECT_EQ(items[i]->kind, want[i].kind);
        EXPECT_STREQ(items[i]->text, want[i].text);
    }
}

TEST(ParserEdge, UnweightedBaseInAnyCase) {
    // The first body row (line 4) names the unweighted base in mixed case: the
    // group index (heading row 1 + the empty row before it = 2) is kept and
    // the label keeps its own spelling.
    ParsedText p(std::string("TABLE 1\n\n") + kHeading +
                 "\nunweighted Base            480     230     250\n" + kRow + kRow);
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.page.unwbaserow, 2);
    EXPECT_EQ(p.page.baserow, -1);
    auto items = p.row(4);
    ASSERT_FALSE(items.empty());
    EXPECT_STREQ(name(items[0]->style), name(UnwBaseDataHeading));
    EXPECT_STREQ(items[0]->text, "unweighted Base");
}

TEST(ParserEdge, TitleRightAboveTheHeadingStaysATitle) {
    // No empty line between the last title and the heading: whether the first
    // figure row finds the heading block by walking up (no rule under it) or
    // the rule under the heading does, the title line right above the heading
    // stays a title, with or without empty lines at the top of the page.
    const std::string titles = "TABLE 1\nTitle text\n";
    const std::string body =
        std::string("\n") + "BASE                       500     240     260\n" + kRow;
    const std::string rule = "                         -----   -----   -----\n";
    const std::string cases[] = {
        titles + kHeading + body,
        "\n" + titles + kHeading + body,
        titles + kHeading + rule + body,
        "\n" + titles + kHeading + rule + body,
        // with the usual empty line between, that line is no title
        titles + "\n" + kHeading + rule + body,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        ParsedText p(text);
        ASSERT_EQ(p.result, 0);
        EXPECT_EQ(p.titles(), (std::vector<std::string>{"TABLE 1", "Title text"}));
        EXPECT_EQ(p.page.headlines.text(0), "                         TOTAL    MALE  FEMALE");
    }
}

TEST(ParserEdge, HeadingsStartPastFalseStarts) {
    // An indented line or rule among the titles starts the headings only when
    // figures come soon under it: four lines with text and no figures drop an
    // indented line; a far indented rule with none is a heading rule unless
    // four or more empty lines follow it.
    const std::string rows = std::string("\n") + kHeading + "\n" + kRow + kRow + kRow;
    const std::string plain = "Note a\nNote b\nNote c\nNote d\n";
    const std::string rule = "                    ----------";
    const std::string heading(kHeading, std::strlen(kHeading) - 1);
    struct Case {
        std::string text;
        std::string firstHeadline;
    } cases[] = {
        {"TABLE 1\n\n                    Indented title text\n" + plain + rows, heading},
        {"TABLE 1\n\n" + rule + "\n\n\n\n" + plain + rows, rule},
        {"TABLE 1\n\n" + rule + "\n\n\n\n\n" + plain + rows, heading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedText p(c.text);
        ASSERT_EQ(p.result, 0);
        ASSERT_GT(p.page.headlines.argc(), 0);
        EXPECT_EQ(p.page.headlines.text(0), c.firstHeadline);
        EXPECT_EQ(p.titles().front(), "TABLE 1");
    }
}

TEST(ParserEdge, BodyEndsWhereTheTableDoes) {
    // Rows on lines 4 and 5; what follows ends the body, and it and the lines
    // after it are notes rather than rows: a line holding a special-line
    // marker, a rule without gaps that is the last line or stands over a line
    // of its width (wider than the row, so it underlines nothing), and four
    // empty lines.
    const std::string table = std::string("TABLE 1\n\n") + kHeading + "\n" + kRow + kRow;
    const std::string source = "Source: the survey of all the people asked in town.";
    const std::string rule(source.size(), '-');
    const std::string row(kRow, std::strlen(kRow) - 1);
    struct Case {
        std::string tail;
        std::vector<std::string> notes;
        bool afterRule;  // the last note follows a rule
    } cases[] = {
        // the marker itself is cleaned out of the note
        {"Note \x06 one\n" + std::string(kRow), {"Note  one", row}, false},
        {rule + "\n", {rule}, false},
        {rule + "\n" + source + "\n", {source}, true},
        {"\n\n\n\n" + source + "\n", {"", source}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        ParsedText p(table + c.tail);
        ASSERT_EQ(p.result, 0);
        int lastRow = -1;
        for (const ItemHeadHeader* g = p.page.groups; g; g = g->next) lastRow = g->line;
        EXPECT_EQ(lastRow, 5);
        std::vector<std::string> notes;
        for (int i = 0; i < p.page.notelines.argc(); ++i) notes.push_back(p.page.notelines.text(i));
        EXPECT_EQ(notes, c.notes);
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ((p.page.notelines.value(p.page.notelines.argc() - 1) & SW_AfterRule) != 0,
                  c.afterRule);
    }
}

}  // namespace

namespace {

TEST(ParserEdge, PageWithoutHeadingBlockHasNoColumns) {
    // Titles only: the reading stops, and the page keeps no column arrays and
    // no heading levels for its destructor to free.
    ParsedText p("TABLE 1\nTitle only\nMore title\nAnd more\n");
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.page.stop, ParseStop::NoHeadingBlock);
    EXPECT_EQ(p.page.ncols, 0);
    EXPECT_TRUE(p.page.colstart.empty());
    EXPECT_TRUE(p.page.colfont.empty());
    EXPECT_TRUE(p.page.headrows.empty());
    EXPECT_EQ(p.page.groups, nullptr);
}

}  // namespace
