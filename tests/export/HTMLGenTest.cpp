/*
 * Tests HTMLGen, which builds an HTML page as a list of text lines and writes the file on close or
 * destruction. A page starts with a fixed head and title. Text, font, table, cell and link tags
 * are then added to the current line, and tags still open are ended before the body closes. Lines
 * can also be taken out as strings or as text in pieces, and the file then leaves them out. File
 * tests use a temporary folder per test; the others read currentLine without writing anything.
 */
#include "export/HTMLGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class HTMLGenTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder named after itself, emptied first so leftovers from an earlier
    // run cannot be read back.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tabvane-htmlgen-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads the file as raw bytes, so the CR LF line ends compare exactly.
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
};

// The fixed head each written page starts with; the title line follows it.
const char* const kHead =
    "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">\r\n"
    "<html>\r\n"
    "<head>\r\n"
    "   <meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
    "   <meta name=\"Generator\" content=\"Tabvane4\">\r\n"
    "   <meta name=\"Generator\" content=\"Mozilla/4.7 [en] (Win95; I) [Netscape]\">\r\n";

// The generator is scoped, so its destructor writes the file before the file is read.
TEST_F(HTMLGenTest, EmptyPageIsTheHeadAndTheEnd) {
    {
        HTMLGen gen;
        gen.open("page.htm", dir.string(), "Tables", 0);
        EXPECT_EQ(gen.path(), (dir / "page.htm").string());
    }
    EXPECT_EQ(read("page.htm"), std::string(kHead) +
                                    "   <title>Tables</title>\r\n</head>\r\n<body>\r\n"
                                    "</body>\r\n</html>\r\n");
}

// A font set before open is kept and written at the start of the body. It is closed at the end
// along with the line still open.
TEST_F(HTMLGenTest, FontOpenedBeforeTheHeadLandsAfterBody) {
    {
        HTMLGen gen;
        gen.font(-1, "Arial", 0);
        gen.open("page.htm", dir.string(), "", 0);
        // The first endLine emits the moved font tag; the second finds nothing and adds no blank
        // line.
        gen.endLine(0);
        gen.endLine(0);  // nothing left: no empty line
        gen.text("a <b> & c");
        gen.endLine(1);  // discarded
        // text writes its characters as given, so < and & reach the file unescaped.
        gen.text("x < y & z");
    }
    EXPECT_EQ(read("page.htm"), std::string(kHead) +
                                    "   <title></title>\r\n</head>\r\n<body>\r\n"
                                    "<font face=\"Arial\" size=-1></font>\r\n"
                                    "x < y & z\r\n"
                                    "</body>\r\n</html>\r\n");
}

TEST_F(HTMLGenTest, OpenTagsCloseInOrderAtTheEnd) {
    {
        HTMLGen gen;
        gen.open("page.htm", dir.string(), "T", 1);
        gen.text("before");
        gen.beginTable(75.0);
        gen.beginRow();
        gen.beginCell(33.3, 1, -1);
        gen.boldOn();
        gen.boldOn();
        gen.italicOn();
        gen.beginLink("other page.htm");
        gen.text("cell");
    }
    EXPECT_EQ(read("page.htm"), std::string(kHead) +
                                    "   <title>T</title>\r\n</head>\r\n<body>\r\n"
                                    "before\r\n"
                                    "<table BORDER CELLPADDING=2 CELLSPACING=1>\r\n"
                                    "<tr><td ALIGN=RIGHT WIDTH=\"33%\"><b><i><a "
                                    "href=\"other page.htm\">cell</a></td></tr></table></b>\r\n"
                                    "</body>\r\n</html>\r\n");
}

// Without open, no file is involved. Each on call adds its tag once, each off ends it once, and
// ends with nothing open add nothing; indent adds six non-breaking spaces.
TEST(HTMLGen, SimpleTagsAppendOnceAndEndsAreIdempotent) {
    HTMLGen gen;
    gen.paragraph();
    gen.lineBreak();
    gen.rule();
    gen.indent();
    gen.italicOn();
    gen.italicOn();
    gen.italicOff();
    gen.italicOff();
    gen.underlineOn();
    gen.underlineOff();
    gen.centerOn();
    gen.centerOff();
    gen.endCell();
    gen.endRow();
    gen.endTable();
    gen.endLink();
    gen.anchor("p3");
    gen.linkTo("p3", "Page 3");
    // A null text adds nothing.
    gen.text(static_cast<const char*>(nullptr));
    EXPECT_EQ(gen.currentLine(),
              "<p><br><hr>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<i></i><u></u><center></center>"
              "<a name=p3></a><a href=#p3>Page 3</a>");
}

TEST(HTMLGen, FontTags) {
    struct Case {
        int size;
        const char* face;
        int colour;
        const char* tag;
    };
    const Case cases[] = {
        {-1, nullptr, 0, "<font size=-1>"},
        {2, "Arial", -5, "<font face=\"Arial\" size=2>"},
        {-1, "Times New Roman", 0xFF0080,
         "<font color=\"#ff0080\" face=\"Times New Roman\" size=-1>"},
        {0, nullptr, 0x12, "<font color=\"#000012\" size=0>"},
    };
    for (const Case& c : cases) {
        HTMLGen gen;
        gen.font(c.size, c.face, c.colour);
        EXPECT_EQ(gen.currentLine(), c.tag);
        // The static fontTag builds the same tag font appends. A colour is written only when above
        // zero, as lower-case #rrggbb. A face is written when given, and a size always.
        EXPECT_EQ(HTMLGen::fontTag(c.size, c.face, c.colour), c.tag);
        gen.endLine(1);
        EXPECT_EQ(gen.currentLine(), "");
    }
    HTMLGen gen;
    gen.font(1, nullptr, 0);
    // A tag opened through openFont is closed by closeFonts together with font's own, innermost
    // first; a second closeFonts finds none open.
    gen.openFont(HTMLGen::fontTag(2, nullptr, 0));  // closed as font() would be
    gen.closeFonts();
    gen.closeFonts();
    EXPECT_EQ(gen.currentLine(), "<font size=1><font size=2></font></font>");
}

TEST(HTMLGen, CellTagForms) {
    struct Case {
        double width;
        int span;
        int colour;
        int widths;
        const char* tag;
    };
    const Case cases[] = {
        {10, 1, -1, 0, "<td ALIGN=RIGHT>"},
        {49.5, 1, -1, 1, "<td ALIGN=RIGHT WIDTH=\"50%\">"},
        {49.4, 0, -1, 1, "<td ALIGN=RIGHT WIDTH=\"49%\">"},
        {10, 3, -1, 0, "<td ALIGN=RIGHT COLSPAN=\"3\">"},
        {10, 3, -1, 1, "<td ALIGN=RIGHT COLSPAN=\"3\" WIDTH=\"10%\">"},
        {10, 1, 0, 0, "<td ALIGN=RIGHT BGCOLOR=\"#000000\">"},
        {10, 1, 0xC0C0C0, 1, "<td ALIGN=RIGHT WIDTH=\"10%\" BGCOLOR=\"#c0c0c0\">"},
        {10, 2, 0xFF, 0, "<td ALIGN=RIGHT COLSPAN=\"2\" BGCOLOR=\"#0000ff\">"},
        {20.5, 2, 0xFF, 1, "<td ALIGN=RIGHT COLSPAN=\"2\" WIDTH=\"21%\" BGCOLOR=\"#0000ff\">"},
    };
    for (const Case& c : cases) {
        HTMLGen gen;
        // WIDTH appears only after open with a last argument of 1. The width rounds to the nearest
        // percent, so 49.5 gives 50 and 49.4 gives 49, and a span of 0 or 1 writes no COLSPAN.
        if (c.widths) gen.open("unused.htm", "/nonexistent-folder", "", 1);
        // endLine(1) empties the current line, so only the cell tag is compared.
        gen.endLine(1);
        gen.beginCell(c.width, c.span, c.colour);
        EXPECT_EQ(gen.currentLine(), c.tag);
        gen.endCell();
        gen.endLine(1);
    }
}

// The lines are kept as the file's text: they come back as they were pushed,
// a CR LF inside document text included, and lines taken out of the
// generator are not written again.
TEST_F(HTMLGenTest, LinesTakenOutAreNotWrittenAndComeBackWhole) {
    {
        HTMLGen gen;
        gen.open("page.htm", dir.string(), "", 0);
        gen.escapedText("<a & \"b\">");
        gen.endLine(0);
        gen.text("one\r\ntwo");
        gen.endLine(0);
        // takeLines hands over the finished lines and empties the list, so close writes only what
        // comes after.
        const std::vector<std::string> taken = gen.takeLines();
        ASSERT_GE(taken.size(), 2u);
        // escapedText turns <, &, a double quote and > into entities, unlike text.
        EXPECT_EQ(taken[taken.size() - 2], "&lt;a &amp; &quot;b&quot;&gt;");
        EXPECT_EQ(taken.back(), "one\r\ntwo");
        EXPECT_TRUE(gen.lines().empty());
        gen.text("kept");
        gen.endLine(0);
        EXPECT_EQ(gen.lines(), std::vector<std::string>{"kept"});
    }
    // The file lacks the head too, because the head lines were taken out along with the others.
    EXPECT_EQ(read("page.htm"), "kept\r\n</body>\r\n</html>\r\n");
}

// A file written as it is made: the text taken in pieces, the last by
// closeToText, is what close() writes in one.
TEST_F(HTMLGenTest, TextTakenInPiecesIsTheFileCloseWrites) {
    // Fills a generator the same way each time, calling between after each finished line. It
    // leaves a table, row and cell open for the close to end.
    const auto fill = [&](HTMLGen& gen, const std::function<void()>& between) {
        gen.open("page.htm", dir.string(), "T", 0);
        for (int i = 0; i < 3; ++i) {
            gen.boldOn();
            gen.text("row " + std::to_string(i));
            gen.endLine(0);
            between();
        }
        gen.beginTable(0);
        gen.beginRow();
        gen.beginCell(0, 1, -1);
        gen.text("open at the end");
    };
    {
        HTMLGen whole;
        fill(whole, [] {});
    }
    std::string pieces;
    HTMLGen gen;
    fill(gen, [&] {
        // pendingSize counts text not yet taken; takeText returns that text and resets the count
        // to zero.
        EXPECT_GT(gen.pendingSize(), 0u);
        pieces += gen.takeText();
        EXPECT_EQ(gen.pendingSize(), 0u);
    });
    // closeToText returns the remainder with open tags ended, so the pieces must equal the file
    // the other generator wrote whole.
    pieces += gen.closeToText();
    EXPECT_EQ(gen.closeToText(), "");  // closed once
    EXPECT_EQ(pieces, read("page.htm"));
    EXPECT_NE(pieces.find("open at the end</td></tr></table>\r\n</body>"), std::string::npos);
}

TEST_F(HTMLGenTest, WrittenOnceAndFailuresAreReported) {
    HTMLGen gen;
    gen.open("page.htm", dir.string(), "", 0);
    gen.text("body");
    EXPECT_TRUE(gen.close());
    // A second close (the destructor's) must not overwrite the page.
    EXPECT_TRUE(gen.close());
    EXPECT_NE(read("page.htm").find("body\r\n</body>"), std::string::npos);

    HTMLGen relative;
    relative.open("../up/./page.htm", (dir / "sub").string(), "", 0);
    EXPECT_EQ(relative.path(), (dir / "up" / "page.htm").string());

    HTMLGen bad;
    // A folder that does not exist makes close return false and sets writeFailed.
    bad.open("page.htm", (dir / "no such folder").string(), "", 0);
    EXPECT_FALSE(bad.close());
    EXPECT_TRUE(bad.writeFailed());
}

}  // namespace
