/*
 * Tests the HTML export on documents that PageFixture builds in memory. The tests cover the three
 * output modes against golden files, value-range colouring and row shading, column widths and
 * spans, joined labels, heading slots, write failures, the escaping helpers, and how contents
 * entries find their pages. Whole-file tests call exportHtml and then read or compare the files it
 * writes. Cell-level tests instead run writeHtmlPage through an HTMLGen with pageLines, then
 * search the returned lines for the one cell they check.
 */
#include "export/HtmlExport.h"

#include <gtest/gtest.h>

#include "HtmlPageFixture.h"
#include "export/ExportPageList.h"
#include "export/HTMLGen.h"
#include "export/HtmlEscape.h"

using namespace htmltest;

namespace {

// Global export options and the profile are reset in the constructor, so a value left behind by an
// earlier test cannot change this test's output or its golden comparison.
struct HtmlExportTest : PageFixture {
    HtmlExportTest() {
        excelExportOptions = ExcelExportOptions{};
        platform::setProfile(std::make_unique<platform::Profile>());
    }

    // Both pages have titles and contents texts holding <, > and &, so the golden files fix how
    // each of them is escaped; the third field of each contents entry is the page index, 0 and 1.
    void buildTwoPages() {
        surveyPage("Table 12", "Age by region");
        surveyPage("Table 13", "Region <by> age & sex");
        doc.contents = {{1, "Age by region", 0}, {2, "Q2 <Brands> & more", 1}};
    }

    // Pages are added in the order given, and exportHtml receives them in that order.
    ExportPageList pages(std::initializer_list<int> numbers) {
        ExportPageList list;
        for (int n : numbers) list.addPage(n);
        return list;
    }

    // The lines a page writer pushes after the generator's head, the line
    // under construction last when it is not empty.
    std::vector<std::string> pageLines(int pageIndex, const HtmlPageSettings& settings = {}) {
        HTMLGen gen;
        // The same ColWidth goes to open and to writeHtmlPage, so the generator and the page
        // writer work from one setting.
        gen.open("page.htm", dir.string(), "", settings.ColWidth);
        writeHtmlPage(doc, gen, pageIndex, settings);
        std::vector<std::string> out = gen.lines();
        if (!gen.currentLine().empty()) out.push_back(gen.currentLine());
        return out;
    }

    // A newline ends each line, so one find can match text across a line break, as the filler-cell
    // check below does.
    static std::string joined(const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines) s += l + "\n";
        return s;
    }

    SettingsScope settings;
};

// One page in mode 0 writes only that page, named after the output with "-Page 2" added. Mode 1
// writes an index plus one file per page and returns the index path. Several pages in mode 0 write
// a single file with anchors, at exactly the given path.
TEST_F(HtmlExportTest, ThreeModesMatchTheirGoldenFiles) {
    buildTwoPages();
    const std::string out = (dir / "report.htm").string();

    ExportResult one = exportHtml(doc, pages({2}), out.c_str(), 0);
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.path, (dir / "report-Page 2.htm").string());
    expectGolden(one.path, "html/single-page.htm");
    // Removed so that the second single-page export below, which writes the same file name, cannot
    // pass on a file left by the first.
    fs::remove(one.path);
    // The dialog's output carries the format word; the page keeps "htm".
    ExportResult upper = exportHtml(doc, pages({2}), (dir / "report.HTML").c_str(), 0);
    EXPECT_EQ(upper.path, (dir / "report-Page 2.htm").string());
    fs::remove(upper.path);

    ExportResult perPage = exportHtml(doc, pages({1, 2}), out.c_str(), 1);
    ASSERT_TRUE(perPage.ok);
    EXPECT_EQ(perPage.path, (dir / "report-Index.htm").string());
    expectGolden(perPage.path, "html/per-page-index.htm");
    expectGolden(dir / "report-Page 1.htm", "html/per-page-1.htm");
    expectGolden(dir / "report-Page 2.htm", "html/per-page-2.htm");

    ExportResult anchors = exportHtml(doc, pages({1, 2}), out.c_str(), 0);
    ASSERT_TRUE(anchors.ok);
    EXPECT_EQ(anchors.path, out);
    expectGolden(anchors.path, "html/anchors.htm");
}

}  // namespace

namespace {

// One body row: a labelled count row (stub "Men"), a percentage row under it
// and, for the look at the row above, a row under that.
struct RangeCase {
    const char* name;
    std::uint32_t stubClass;  // of the row written (row 1 of three)
    const char* value;        // the cell of row 1, column 1
    const char* above;        // the same column in row 0
    const char* below;        // ... and in row 2
    int absolutes;            // K104
    int foreground;           // K108
    const char* expected;     // attribute expected in the cell, or "" for none
};

TEST_F(HtmlExportTest, ValueRangesColourTheCellsTheirValuesFall) {
    doc.props.valueRangesOn = 1;
    doc.props.useRange = {1, 1, 0};
    doc.props.rangeBounds = {10, 12.5, 0, 1, 0, 0};
    doc.props.rangeColours = {platform::rgb(0x11, 0x22, 0x33), platform::rgb(0x44, 0x55, 0x66),
                              platform::rgb(0x77, 0x88, 0x99)};
    const std::uint32_t body = 0x100 | 0x200 | 4;
    const RangeCase cases[] = {
        {"upper bound is inclusive", body, "12.5", "", "", 0, 0, "BGCOLOR=\"#112233\""},
        {"past the upper bound", body, "12.6", "", "", 0, 0, ""},
        {"second range", body, "0.5", "", "", 0, 0, "BGCOLOR=\"#445566\""},
        {"a star counts as 0", body, "*", "", "", 0, 0, "BGCOLOR=\"#445566\""},
        {"other non-numbers never", body, "a", "", "", 0, 0, ""},
        {"foreground instead", body, "11", "", "", 0, 1, "color=\"#112233\""},
        {"count row reads the percentage below", body | 8 | 1, "99", "", "11", 0, 0,
         "BGCOLOR=\"#112233\""},
        {"absolutes: percentage row reads the count above", 0x100 | 0x10, "99", "11", "", 1, 0,
         "BGCOLOR=\"#112233\""},
        {"absolutes only: a percentage row of its own is not coloured", body, "11", "", "", 1, 0,
         ""},
        {"not a body row", 0x200 | 4, "11", "", "", 0, 0, ""},
    };
    // Each case builds a fresh three-row page, so cells from the previous case cannot match the
    // line search or lend a neighbour row.
    for (const RangeCase& rc : cases) {
        doc.props.rangesApplyToAbsolutes = rc.absolutes;
        doc.props.colourForeground = rc.foreground;
        // The pages are destroyed before the list is cleared, because clearing the pointer list
        // alone would not destroy them.
        for (ZunaPage* p : doc.pages) destroyElement(p);
        doc.pages.clear();
        ZunaPage* p = newPage();
        grid(p, 600, 1000,
             {{C{"Above", "LeftHeading", 0}, C{rc.above}},
              {C{"Men", "LeftHeading", rc.stubClass}, C{rc.value}},
              {C{"Below", "LeftHeading", 0}, C{rc.below}}});
        const std::vector<std::string> lines = pageLines(0);
        std::string cellLine;
        for (const std::string& l : lines)
            if (l.find(std::string(">") + rc.value + "<") != std::string::npos) cellLine = l;
        ASSERT_FALSE(cellLine.empty()) << rc.name << "\n" << joined(lines);
        // When no attribute is expected, the line must hold no '#' at all, which rules out both a
        // background colour and a font colour.
        if (*rc.expected)
            EXPECT_NE(cellLine.find(rc.expected), std::string::npos) << rc.name << ": " << cellLine;
        else
            EXPECT_EQ(cellLine.find("#"), std::string::npos) << rc.name << ": " << cellLine;
    }

    // In the font colour the range colour leaves the cell its own background.
    doc.props.rangesApplyToAbsolutes = 0;
    doc.props.colourForeground = 1;
    for (ZunaPage* p : doc.pages) destroyElement(p);
    doc.pages.clear();
    ZunaCellArray* g = grid(newPage(), 600, 1000, {{C{"Men", "LeftHeading", body}, C{"11"}}});
    // The own background goes on row 0, column 1, the figure cell, not the stub.
    g->cell(0, 1)->setBackColor(nullptr, platform::rgb(0x08, 0x10, 0x18));
    std::string cellLine;
    for (const std::string& l : pageLines(0))
        if (l.find(">11<") != std::string::npos) cellLine = l;
    EXPECT_NE(cellLine.find("BGCOLOR=\"#081018\""), std::string::npos) << cellLine;
    EXPECT_NE(cellLine.find("color=\"#112233\""), std::string::npos) << cellLine;
}

// In range terms the value 5 lies inside 0 to 100, yet neither row may be coloured. With absolutes
// on, a percentage row in the first row has no row above to read. With absolutes off, a count row
// in the last row has no row below.
TEST_F(HtmlExportTest, RowsNextToTheGridEdgeGetNoRangeColour) {
    doc.props.valueRangesOn = 1;
    doc.props.useRange = {1, 0, 0};
    doc.props.rangeBounds = {0, 100, 0, 0, 0, 0};
    ZunaPage* p = newPage();
    // A count row that asks for the row below as the last row, and a
    // percentage row that asks for the row above as the first.
    grid(p, 600, 1000, {{C{"First", "LeftHeading", 0x100 | 0x10}, C{"5"}}});
    // Set after the grid is built but before pageLines, which is the only step that reads it.
    doc.props.rangesApplyToAbsolutes = 1;
    EXPECT_EQ(joined(pageLines(0)).find("BGCOLOR"), std::string::npos);
    destroyElement(p);
    doc.pages.clear();
    p = newPage();
    grid(p, 600, 1000, {{C{"Last", "LeftHeading", 0x100 | 8 | 1}, C{"5"}}});
    doc.props.rangesApplyToAbsolutes = 0;
    EXPECT_EQ(joined(pageLines(0)).find("BGCOLOR"), std::string::npos);
}

// Labelled rows take the two shading colours in turn, odd ones first: One gets #010203 and Two
// gets #040506. The percentage row under One has an empty stub and keeps One's shade, because
// shadeFollowAbsolute is on.
TEST_F(HtmlExportTest, LabelledRowsAreShadedInTurnUntilAnOwnBackground) {
    doc.props.shadePercent = 1;
    doc.props.shadeFollowAbsolute = 1;  // a percentage row keeps the shade of its label
    doc.props.percentShadingColour = platform::rgb(1, 2, 3);   // odd labelled rows
    doc.props.absoluteShadingColour = platform::rgb(4, 5, 6);  // even ones
    const std::uint32_t labelled = 0x100 | 0x200 | 4;
    ZunaPage* p = newPage();
    ZunaCellArray* g = grid(p, 600, 1000,
                            {{C{"One", "LeftHeading", labelled}, C{"1"}},
                             {C{"", "LeftHeading", 0x100 | 0x10, 0x2000}, C{"10%"}},
                             {C{"Two", "LeftHeading", labelled}, C{"2"}},
                             {C{"Three", "LeftHeading", labelled}, C{"3"}},
                             {C{"Plain", "LeftHeading", 0x100}, C{"4"}}});
    // Row 3, column 0 is the stub cell "Three"; giving it its own background is what stops the
    // shading checked below.
    g->cell(3, 0)->setBackColor(nullptr, platform::rgb(0x08, 0x10, 0x18));
    const std::vector<std::string> lines = pageLines(0);
    // An absent line is returned as a "missing" text instead of failing, so the find fails and the
    // message shows what was looked for.
    auto lineOf = [&](const char* text) {
        for (const std::string& l : lines)
            if (l.find(std::string(">") + text + "<") != std::string::npos) return l;
        return std::string("missing ") + text;
    };
    EXPECT_NE(lineOf("1").find("#010203"), std::string::npos) << lineOf("1");
    EXPECT_NE(lineOf("10%").find("#010203"), std::string::npos) << lineOf("10%");
    EXPECT_NE(lineOf("2").find("#040506"), std::string::npos) << lineOf("2");
    // Its own background stays, and turns shading off for the rest of the row.
    EXPECT_NE(lineOf("Three").find("#081018"), std::string::npos) << lineOf("Three");
    EXPECT_EQ(lineOf("3").find("BGCOLOR"), std::string::npos) << lineOf("3");
    // Plain's stub has a different class from the labelled rows, and its row gets no shade either.
    EXPECT_EQ(lineOf("4").find("BGCOLOR"), std::string::npos) << lineOf("4");
}

TEST_F(HtmlExportTest, CellsSpanAndShareTheTableWidth) {
    ZunaPage* p = newPage();
    // The five columns are 2000, 1000 for Tot, 0, 1000 and 1000 twips wide, 5000 in all, which is
    // where 40% and 20% come from; the third column is collapsed to width 0.
    grid(p, 600, 1000,
         {{C{"Label", "LeftHeading", 0, 0, 2000}, C{"Tot", "Normal", 0x20},
           C{"", "Normal", 0, 0, 0}, C{"A", "Normal", 0, 0, 1000}, C{"B"}},
          {C{"Only a label", "LeftHeading", 0, 0, 2000}, C{""}, C{"", "Normal", 0, 0, 0}, C{""},
           C{""}},
          {C{"", "LeftHeading", 0, 0, 2000}, C{" "}, C{"", "Normal", 0, 0, 0}, C{"x"}, C{""}},
          {C{"Totals alone", "LeftHeading", 0, 0, 2000}, C{"9"}, C{"", "Normal", 0, 0, 0}, C{""},
           C{""}}});
    HtmlPageSettings widths;
    // With ColWidth set, each cell carries a WIDTH percentage of the table width.
    widths.ColWidth = 1;
    std::string all = joined(pageLines(0, widths));
    // Table width 5000 twips: 2000 is 40%; the cell after a collapsed one spans two.
    EXPECT_NE(all.find("<td ALIGN=RIGHT WIDTH=\"40%\"><font face=\"Arial\" size=1>Label<"),
              std::string::npos)
        << all;
    EXPECT_NE(
        all.find("<td ALIGN=RIGHT COLSPAN=\"2\" WIDTH=\"20%\"><font face=\"Arial\" size=1>A<"),
        std::string::npos)
        << all;
    // The last cell spans only itself; a label alone spans the whole table.
    EXPECT_NE(all.find("<td ALIGN=RIGHT WIDTH=\"20%\"><font face=\"Arial\" size=1>B<"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("COLSPAN=\"5\" WIDTH=\"100%\"><font face=\"Arial\" size=1>Only a label<"),
              std::string::npos)
        << all;
    // Empty and single-blank strings are written as "&nbsp"; a figure keeps
    // its own column and the empty rest of the row is one filler cell, so a
    // right-aligned letter stays under the column it belongs to.
    EXPECT_NE(
        all.find("<tr><td ALIGN=RIGHT WIDTH=\"40%\"><font face=\"Arial\" size=1>&nbsp</font>"
                 "</td>\n<td ALIGN=RIGHT WIDTH=\"20%\"><font face=\"Arial\" size=1>&nbsp"
                 "</font></td>\n<td ALIGN=RIGHT COLSPAN=\"2\" WIDTH=\"20%\"><font "
                 "face=\"Arial\" size=1>x</font></td><td ALIGN=RIGHT WIDTH=\"20%\">&nbsp</td>\n"
                 "</tr>"),
        std::string::npos)
        << all;

    // With totals only, the table narrows to Label and Tot, 3000 twips: Label's 2000 is 67% and
    // Tot's 1000 is 33%.
    HtmlPageSettings totals = widths;
    totals.TotalsOnly = 1;
    all = joined(pageLines(0, totals));
    EXPECT_NE(all.find("WIDTH=\"67%\"><font face=\"Arial\" size=1>Label<"), std::string::npos)
        << all;
    EXPECT_NE(all.find("WIDTH=\"33%\"><font face=\"Arial\" size=1>Tot<"), std::string::npos) << all;
    EXPECT_EQ(all.find(">A<"), std::string::npos) << all;
    EXPECT_EQ(all.find(">x<"), std::string::npos) << all;
    // The totals figure ends its row: no filler for the columns left out.
    EXPECT_NE(all.find("size=1>9</font></td>\n</tr>"), std::string::npos) << all;
}

// With JoinLeft, the continuation row's stub "the service" is appended to the label above it after
// a space. It must not appear as a cell of its own, while the figure 12 of the first row stays.
TEST_F(HtmlExportTest, JoinedLabelsKeepTheirContinuationText) {
    ZunaPage* p = newPage();
    grid(p, 600, 1000,
         {{C{"Satisfied with", "LeftHeading", 0x100 | 0x200 | 4}, C{"12"}},
          {C{"the service", "LeftHeading", 0x100 | 0x200}, C{""}},
          {C{"Other", "LeftBoldHeading", 0x100 | 0x200 | 4}, C{"3"}}});
    HtmlPageSettings join;
    join.JoinLeft = 1;
    const std::string all = joined(pageLines(0, join));
    EXPECT_NE(all.find("size=-2>Satisfied with the service</font>"), std::string::npos) << all;
    EXPECT_EQ(all.find(">the service<"), std::string::npos) << all;
    EXPECT_NE(all.find(">12<"), std::string::npos) << all;
}

// Left and Far right share the value 500 and fill one heading line; Centre, at 800, gets a line of
// its own with the whole width.
TEST_F(HtmlExportTest, HeadingLinesPutTextsInSlotsByPosition) {
    ZunaPage* p = newPage();
    grid(p, 600, 3000, {{C{"x", "LeftHeading"}}});
    text(p, 600, 500, 2000, "Left", "SubTitle");
    text(p, 10000, 500, 11900, "Far right <b>", "RightTitle");
    text(p, 5000, 800, 7000, "Centre", "SubTitle");
    const std::string all = joined(pageLines(0));
    // Widths follow the lengths of the unescaped texts: 4 and 13 characters.
    EXPECT_NE(all.find("<td width=\"23%\"><font face=\"Arial\" size=2>Left</font></td>"
                       "<td align=right width=\"76%\"><font face=\"Arial\" size=2>Far right "
                       "&lt;b&gt;</font></td>\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("<td align=center width=\"100%\"><font face=\"Arial\" size=2>Centre<"),
              std::string::npos)
        << all;
}

// The folder "missing" is never created, so every write fails. In both modes the host must get
// exactly one message, not one per file that fails.
TEST_F(HtmlExportTest, AFileThatCannotBeWrittenIsReported) {
    buildTwoPages();
    RecordingHost host;
    HostScope scope(host);
    const std::string out = (dir / "missing" / "report.htm").string();
    for (int flag : {0, 1}) {
        host.messages.clear();
        ExportResult r = exportHtml(doc, pages({1, 2}), out.c_str(), flag);
        EXPECT_FALSE(r.ok) << flag;
        ASSERT_EQ(host.messages.size(), 1u) << flag;
        EXPECT_NE(host.messages[0].find("Cannot write the file"), std::string::npos);
    }
    // A single page in mode 0 goes to its own file, and that export must fail as well.
    EXPECT_FALSE(exportHtml(doc, pages({1}), out.c_str(), 0).ok);
}

TEST(HtmlText, EscapesAndLinks) {
    EXPECT_EQ(htmlEscape("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
    EXPECT_EQ(htmlFileLink("/out/report-Page 1.htm"), "report-Page%201.htm");
    // Only the file name is kept. Every byte that is not a letter, a digit or one of - . _ ~
    // becomes %XX, so a space becomes %20, and the UTF-8 bytes of ö become %C3%B6.
    EXPECT_EQ(htmlFileLink("/out/a&b\"<c>#?%~_.htm"), "a%26b%22%3Cc%3E%23%3F%25~_.htm");
    EXPECT_EQ(htmlFileLink("Gr\xC3\xB6\xC3\x9F"
                           "e.htm"),
              "Gr%C3%B6%C3%9Fe.htm");
    // The byte order is reversed, 0x00332211 giving 0x112233, and -1 passes through unchanged.
    EXPECT_EQ(htmlColour(0x00332211), 0x112233);
    EXPECT_EQ(htmlColour(-1), -1);
}

// Entries find their pages by the page index they record: printed numbers
// that do not start at 1, an Attachments page before the tables, and a
// merged duplicate whose second page has no entry of its own.
TEST_F(HtmlExportTest, EntriesFindTheirPagesByIndexNotByPrintedNumber) {
    struct Case {
        const char* what;
        bool attachments;
        std::vector<ExportContentsEntry> contents;
        std::vector<std::string> indexRows;   // -h: the row's number and linked file
        std::vector<std::string> anchorRows;  // -h1: the row's number and anchor
    };
    // Each entry is placed by its recorded page index. After an Attachments page, entry 11 at
    // index 0 links to Page 2 in the index file, yet its anchor is still #0001. The merged
    // duplicate leaves page 2 without a row, but its anchor is still written.
    const Case cases[] = {
        {"numbered from 11",
         false,
         {{11, "A", 0}, {12, "B", 1}, {13, "C", 2}},
         {"11: |report-Page%201.htm", "12: |report-Page%202.htm", "13: |report-Page%203.htm"},
         {"11: |#0001", "12: |#0002", "13: |#0003"}},
        {"after an Attachments page",
         true,
         {{-1, "Attachments", -1}, {11, "A", 0}, {12, "B", 1}},
         {"11: |report-Page%202.htm", "12: |report-Page%203.htm"},
         {"11: |#0001", "12: |#0002"}},
        {"a merged duplicate",
         false,
         {{11, "A", 0}, {13, "C", 2}},
         {"11: |report-Page%201.htm", "13: |report-Page%203.htm"},
         {"11: |#0001", "13: |#0003"}},
    };
    const std::string out = (dir / "report.htm").string();
    for (const char* table : {"Table 1", "Table 2", "Table 3"}) surveyPage(table, "Title");
    for (const Case& c : cases) {
        doc.props.hasAttachments = c.attachments ? 1 : 0;
        doc.contents = c.contents;
        // Each "size=-1>" font text that ends in ": " is taken as an entry number and paired with
        // the link that follows it, up to linkEnd. The index file quotes its hrefs and the anchor
        // file does not, hence the two different starts and ends.
        auto rows = [](const std::string& text, const char* linkStart, char linkEnd) {
            std::vector<std::string> found;
            for (std::size_t at = text.find("size=-1>"); at != std::string::npos;
                 at = text.find("size=-1>", at + 1)) {
                const std::size_t numberEnd = text.find("</font>", at);
                const std::size_t link = text.find(linkStart, numberEnd);
                const std::string number = text.substr(at + 8, numberEnd - at - 8);
                // Font texts of the same size that are not entry numbers are skipped.
                if (number.size() < 2 || number.substr(number.size() - 2) != ": ") continue;
                const std::size_t start = link + std::string(linkStart).size();
                found.push_back(number + "|" +
                                text.substr(start, text.find(linkEnd, start) - start));
            }
            return found;
        };
        ASSERT_TRUE(exportHtml(doc, pages({1, 2, 3}), out.c_str(), 1).ok) << c.what;
        EXPECT_EQ(rows(readFile(dir / "report-Index.htm"), "<a href=\"", '"'), c.indexRows)
            << c.what;
        ASSERT_TRUE(exportHtml(doc, pages({1, 2, 3}), out.c_str(), 0).ok) << c.what;
        const std::string anchors = readFile(out);
        EXPECT_EQ(rows(anchors, "<a href=", '>'), c.anchorRows) << c.what;
        // Every page of the list has its anchor by position.
        const std::string shifted = c.attachments ? "<a name=0002>" : "<a name=0003>";
        EXPECT_NE(anchors.find(shifted), std::string::npos) << c.what;
    }
}

}  // namespace
