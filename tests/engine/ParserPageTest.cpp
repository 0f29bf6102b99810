// Whole pages: fixture TAB files parsed page by page, their dumps compared
// with golden dumps (set TABVANE_UPDATE_GOLDEN=1 to rewrite them).

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "ParserFixture.h"
#include "engine/tabread/ParserStyleIds.h"
#include "tests/engine/KeptCharTables.h"

using namespace parsertest;

namespace {

std::string fixture(const std::string& name) {
    return readFile(std::string(TABVANE_TEST_DATA) + "/engine/data/" + name + ".tab");
}

DocumentProperties smartDoc() {
    DocumentProperties doc;
    doc.smartFooters = 1;
    return doc;
}

struct GoldenCase {
    const char* name;
    const char* shows;
};

// Each fixture shows one rule; its golden dump records what the parser made.
class ParserGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ParserGolden, DumpMatches) {
    const GoldenCase& c = GetParam();
    SCOPED_TRACE(c.shows);
    expectGolden(c.name, dumpAllPages(fixture(c.name), smartDoc()));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ParserGolden,
    ::testing::Values(
        GoldenCase{"directives", "NOZUN, NOZUN<, TITLERIGHT and a second page mark"},
        GoldenCase{"tags", "tag lines change the flags, bold and italic of the next rows"},
        GoldenCase{"rules", "title underline, body underline and subtotal rules"},
        GoldenCase{"footers", "smart footers after the last figure row"},
        GoldenCase{"boxed", "a boxed heading of bars makes its own levels"},
        GoldenCase{"boxlevel", "a box line with bars inside its text is a level of its own"},
        GoldenCase{"multilevel", "a banner of three levels with spans"},
        GoldenCase{"baserows", "base rows by each pattern"},
        GoldenCase{"figures", "significance letters, percentages, star and dash cells"},
        GoldenCase{"stubs", "stub continuation lines and level digits"},
        GoldenCase{"stubmarker", "an at-sign line fixes the stub width"},
        GoldenCase{"fonttags", "alignment marks for the next stub, column font tags"}),
    [](const ::testing::TestParamInfo<GoldenCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

std::string dataPath(const std::string& name) {
    return std::string(TABVANE_TEST_DATA) + "/engine/data/" + name;
}

TEST(ParserPage, BannerIsSkipped) {
    DocumentProperties doc = smartDoc();
    expectGolden("banner", dumpFilePages(dataPath("banner.tab"), doc));
    // An empty first line starts a banner that the first form feed ends.
    std::string empty = dumpFilePages(dataPath("banner_empty.tab"), doc);
    EXPECT_EQ(empty.find("blank first line"), std::string::npos);
    EXPECT_NE(empty.find("=== page 1"), std::string::npos);
    // A banner that never ends gives no page at all.
    // A line "^L" ends a banner too.
    std::string caret = dumpFilePages(dataPath("banner_caret.tab"), doc);
    EXPECT_EQ(caret.find("Job line"), std::string::npos);
    EXPECT_NE(caret.find("TABLE 1"), std::string::npos);
    EXPECT_EQ(dumpFilePages(dataPath("banner_unended.tab"), doc), "open: 1\n");
    EXPECT_EQ(dumpFilePages(dataPath("no_such_file.tab"), doc), "open: 1\n");
}

}  // namespace

namespace {

std::string simpleTable(int bodyRows) {
    std::string t = "TABLE 1\n\n                         TOTAL    MALE  FEMALE\n\n";
    for (int i = 0; i < bodyRows; ++i) t += "Row                        120      50      70\n";
    return t;
}

int parseOne(const std::string& text, ParsedPage& page, const DocumentProperties& doc = {}) {
    size_t pos = 0;
    int r = parseTabPage(memorySource(text, pos), page, doc);
    return r;
}

TEST(ParserPage, RefusedPagesSayWhy) {
    std::string special = "TABLE 1\n";
    for (int i = 0; i < 201; ++i) special += "\x06note\x06\n";
    struct Case {
        std::string text;
        ParseStop why;
    } cases[] = {
        {"", ParseStop::EndOfFile},
        // two non-empty lines, the empty ones at the end not counted
        {"TABLE 1\nRow  1  2\n\n\n\n", ParseStop::EndOfFile},
        {"TABLE 1\nTitle only\nMore title\nAnd more\n", ParseStop::NoHeadingBlock},
        {simpleTable(2001), ParseStop::TooManyLines},
        {special, ParseStop::TooManySpecialLines},
    };
    for (const Case& c : cases) {
        ParsedPage page;
        EXPECT_EQ(parseOne(c.text, page), 1) << c.text.substr(0, 40);
        EXPECT_EQ(page.stop, c.why) << c.text.substr(0, 40);
        deleteParserStrings();
    }
    EXPECT_EQ(parseStopMessage(4, ParseStop::TooManyLines),
              "Page 4 could not be read (the page has more than 2000 lines); the pages after it "
              "are not shown.");
    EXPECT_EQ(parseStopMessage(4, ParseStop::EndOfFile), "");
}

TEST(ParserPage, LongLinesArriveInPieces) {
    // A heading line of 5000 characters comes in a piece of 4095 and the rest;
    // nothing overflows and the page still parses.
    std::string t = "TABLE 1\n\n" + std::string(30, ' ') + std::string(4970, 'H') + "\n" +
                    std::string(25, ' ') + "TOTAL    MALE  FEMALE\n\n" +
                    "Row                        120      50      70      " +
                    std::string(5000, '9') + "\n" +
                    "Row 2                      120      50      70\n";
    ParsedPage page;
    EXPECT_EQ(parseOne(t, page), 0);
    EXPECT_GE(page.collast, 4095);
    deleteParserStrings();
}

TEST(ParserPage, OemLinesKeepTheirMarkers) {
    // With the OEM conversion on, a box-drawing byte becomes a plain sign, the
    // 0x14 marker byte survives (0xB6 is turned back into it) and the page
    // still parses.
    // The loader's tests may leave a chosen mapping behind.
    tabCharTables().mappingChosen = false;
    resetCharMap();
    DocumentProperties doc;
    doc.oemToAnsi = 1;
    std::string t = "\x14Left title \xC4\xC4\n\n" + simpleTable(3);
    ParsedPage page;
    ASSERT_EQ(parseOne(t, page, doc), 0);
    ASSERT_GT(page.titlelines.argc(), 0);
    EXPECT_EQ(page.titlelines.text(0), "Left title --");
    EXPECT_EQ(page.titlelines.value(0) & 0x3F, static_cast<uint32_t>(tabstyle::LeftTitle));
    deleteParserStrings();
}

TEST(ParserPage, CharacterMapAndTrnTable) {
    const KeptCharTables kept;
    DocumentProperties doc;
    std::string t = "Title with # sign\n\n" + simpleTable(3);
    tabCharTables().characterMap[static_cast<unsigned char>('#')] = '&';
    {
        ParsedPage page;
        ASSERT_EQ(parseOne(t, page, doc), 0);
        EXPECT_EQ(page.titlelines.text(0), "Title with & sign");
    }
    resetCharMap();
    // A chosen mapping replaces the OEM conversion with the .trn table.
    doc.oemToAnsi = 1;
    tabCharTables().mappingChosen = true;
    tabCharTables().trnTable[static_cast<unsigned char>('#')] = '+';
    {
        ParsedPage page;
        ASSERT_EQ(parseOne(t, page, doc), 0);
        EXPECT_EQ(page.titlelines.text(0), "Title with + sign");
    }
    tabCharTables().mappingChosen = false;
    tabCharTables().trnTable[static_cast<unsigned char>('#')] = '#';
    deleteParserStrings();
}

// Pages that keep their texts are parsed on one thread and laid out and
// deleted on another: each fixture page so parsed reads the same as when
// parsed on the reading thread, after the parsing thread's pool is gone. The
// fixtures make items that are dropped mid-parse (font tag rows, footer
// rows), stub marks and continued stubs.
TEST(ParserPage, KeptPageOutlivesItsThreadsPool) {
    const DocumentProperties doc = smartDoc();
    for (const char* name : {"fonttags", "footers", "stubs", "tags"}) {
        SCOPED_TRACE(name);
        const std::string text = fixture(name);
        std::string here;
        {
            ParsedPage page;
            ASSERT_EQ(parseOne(text, page, doc), 0);
            here = page.dump();
            deleteParserStrings();
        }
        std::unique_ptr<ParsedPage> kept;
        std::thread([&] {
            kept = std::make_unique<ParsedPage>();
            kept->ownStrings();
            if (parseOne(text, *kept, doc) != 0) kept.reset();
            deleteParserStrings();
        }).join();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->dump(), here);
        EXPECT_GT(kept->heldBytes(), 0u);
        kept.reset();
    }
}

}  // namespace
