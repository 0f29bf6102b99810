/*
 * Tests the export of table pages to a line-based record file. exportVantel writes the chosen
 * pages into one framed file or, with its last argument 1, one file per page. vantelPageLines
 * gives one page's records for a separator and VantelPageSettings, and writeVantelPage writes that
 * block to the temporary folder. renumberVantelTables makes repeated table texts distinct. Pages
 * are built with the PageFixture helpers, and the output is checked against golden files and
 * expected record lines.
 */
#include "export/VantelExport.h"

#include <gtest/gtest.h>

#include "HtmlPageFixture.h"
#include "export/ExportPageList.h"
#include "platform/TempFolder.h"

using namespace htmltest;

namespace {

using Lines = std::vector<std::string>;

// Each test starts from default Excel export options and a fresh profile, so options changed by an
// earlier test do not shape this one's output.
struct VantelExportTest : PageFixture {
    VantelExportTest() {
        excelExportOptions = ExcelExportOptions{};
        platform::setProfile(std::make_unique<platform::Profile>());
    }

    // Page numbers here count from 1 and reach the file names: pages({2, 4}) gives report-0002 and
    // report-0004. vantelPageLines and writeVantelPage take the page's 0-based index instead.
    ExportPageList pages(std::initializer_list<int> numbers) {
        ExportPageList list;
        for (int n : numbers) list.addPage(n);
        return list;
    }

    // Four pages: three whose table texts all read "12" once the TABLE word
    // is taken off, then table 13 with a label of 1100 characters.
    void buildFourPages() {
        surveyPage("Table 12", "Age by region");
        surveyPage("TABLE: 12", "Age by \"region\", weighted");
        surveyPage("table 12", "Age by region, filtered");
        ZunaPage* p = newPage();
        text(p, 600, 200, 3000, "Table 13", "TableTitle");
        text(p, 4200, 800, 8000, "BASE: Men", "LeftBaseTitle");
        // The 1100-character stub checks that a long label is written as a single quoted RW field
        // and is not wrapped onto further lines.
        grid(p, 600, 1200,
             {{C{std::string(1100, 'L'), "LeftHeading", 0x100}, C{"1.5"}, C{"2.5"}},
              {C{"Short", "LeftHeading", 0x100}, C{"3.5"}, C{"4.5"}}});
    }

    static std::string join(const Lines& lines) {
        std::string s;
        for (const std::string& l : lines) s += l + "\n";
        return s;
    }

    SettingsScope settings;
};

TEST_F(VantelExportTest, OneFileOfPagesMatchesItsGoldenFilesForBothSeparators) {
    buildFourPages();
    struct Case {
        const char* separator;
        const char* golden;
    };
    for (const Case& c :
         {Case{",", "vantel/four-pages-comma.csv"}, Case{";", "vantel/four-pages-semicolon.csv"}}) {
        SeparatorScope scope(c.separator);
        // The output is named .txt, yet the result path ends in .csv, so the exporter replaces the
        // extension it is given.
        const std::string out = (dir / "report.txt").string();
        // Flag 0 puts all four pages into one file, which is why the repeated table text 12 is
        // numbered on here but not in the per-page files of the next test.
        ExportResult r = exportVantel(doc, pages({1, 2, 3, 4}), out.c_str(), 0);
        ASSERT_TRUE(r.ok) << c.golden;
        EXPECT_EQ(r.path, (dir / "report.csv").string());
        expectGolden(r.path, c.golden);

        // Repeated table texts are numbered on; the long row stays one line.
        const std::string written = readFile(r.path);
        // The TB lines are sought with commas under both separators. The record code and its empty
        // trailing fields keep the comma; only the row fields take the chosen separator, as
        // longRow shows.
        for (const char* tb : {"\r\nTB,12,,,,,,,\r\n", "\r\nTB,12_1,,,,,,,\r\n",
                               "\r\nTB,12_2,,,,,,,\r\n", "\r\nTB,13,,,,,,,\r\n"})
            EXPECT_NE(written.find(tb), std::string::npos) << tb;
        const std::string longRow =
            std::string("\r\nRW,\" ") + std::string(1100, 'L') + "\"" + c.separator;
        EXPECT_NE(written.find(longRow), std::string::npos) << c.golden;
        // The 26 and 12 byte counts hold only while kVantelBegin is 24 characters and kVantelEnd
        // is 10, each followed by CRLF.
        EXPECT_EQ(written.substr(0, 26), std::string(kVantelBegin) + "\r\n");
        EXPECT_EQ(written.substr(written.size() - 12), std::string(kVantelEnd) + "\r\n");
    }
}

TEST_F(VantelExportTest, EachPageOfItsOwnIsFramedAndNumbered) {
    buildFourPages();
    const std::string out = (dir / "report.csv").string();
    // Flag 1 writes each listed page to its own file, named with the page number in four digits
    // and an upper-case .CSV. The returned path is the first page's file.
    ExportResult perPage = exportVantel(doc, pages({2, 4}), out.c_str(), 1);
    ASSERT_TRUE(perPage.ok);
    EXPECT_EQ(perPage.path, (dir / "report-0002.CSV").string());
    for (const char* name : {"report-0002.CSV", "report-0004.CSV"}) {
        const std::string written = readFile(dir / name);
        EXPECT_EQ(written.rfind(std::string(kVantelBegin) + "\r\nTB,", 0), 0u) << name;
        EXPECT_EQ(written.substr(written.size() - 24), "TE,,,,,,,,\r\nEN,,,,,,,,\r\n") << name;
    }
    // Not renumbered: each file holds one table.
    EXPECT_NE(readFile(dir / "report-0002.CSV").find("\r\nTB,12,,,,,,,\r\n"), std::string::npos);

    // A single page with flag 0 still gets a page-numbered name, but it keeps the lower-case
    // extension of the path given.
    ExportResult one = exportVantel(doc, pages({3}), out.c_str(), 0);
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.path, (dir / "report-0003.csv").string());  // the output's extension
    EXPECT_NE(readFile(one.path).find("\r\nTE,,,,,,,,\r\nEN,,,,,,,,\r\n"), std::string::npos);
}

TEST_F(VantelExportTest, RowCodesFollowStylesAndPercentages) {
    ZunaPage* p = newPage();
    // The stub styles choose the row codes. The first percentage row is PV and the next PH.
    // LeftBoldHeading gives RH, the two base headings give RT and RU, and the three caption styles
    // give CI, CH and CL. A plain LeftHeading row with figures is RW.
    grid(p, 600, 1000,
         {{C{"Counts", "LeftHeading", 0x100}, C{"1.5"}, C{"12.5"}},
          {C{"", "LeftHeading", 0x100}, C{"10%"}, C{"12.5%"}},
          {C{"", "LeftHeading", 0x100}, C{"20%"}, C{""}},
          {C{"Bold", "LeftBoldHeading", 0x100}, C{"30%"}, C{""}},
          {C{"Weighted", "WtBaseDataHeading", 0x100}, C{"1000"}, C{""}},
          {C{"Unweighted", "UnwBaseDataHeading", 0x100}, C{"990"}, C{""}},
          {C{""}, C{"", "TotalCaption"}, C{"Region", "TopCaption"}},
          {C{""}, C{""}, C{"All", "Caption"}},
          {C{""}, C{""}, C{"Sum", "BottomCaption"}}});
    // SZ, JH, JF and VT always follow TB before any row. TE closes the block, and a single page's
    // lines carry no begin or end marker.
    const Lines lines = vantelPageLines(doc, 0, ";", VantelPageSettings{});
    const Lines expected{
        "TB,1,,,,,,,",   // no TableTitle: the page's position
        "SZ,4,2,,,,,,",  // the first record and the R rows
        "JH, ,,,,,,,",
        "JF, ,,,,,,,",
        "VT,,,,,,,,",
        "RW,\" Counts\"; 1.5; 12,5",  // a decimal comma from column 2 on
        "PV,\" \"; 10%; 12,5%",
        "PH,\" \"; 20%; ",
        "RH,\" Bold\"; 30%; ",
        "RT,\" Weighted\"; 1000; ",
        "RU,\" Unweighted\"; 990; ",
        "CI,\" \"; ; Region",
        "CH,\" \"; ; All",
        "CL,\" \"; ; Sum",
        "TE,,,,,,,,",
    };
    EXPECT_EQ(lines, expected) << join(lines);

    // The page writer puts the same block into the private temporary folder.
    SeparatorScope scope(";");
    // The file goes into the platform temporary folder, and its extension is lowered: TEST.CSV
    // becomes TEST.csv. It holds exactly the lines of vantelPageLines, each ended by CRLF, with
    // the separator taken from SeparatorScope.
    ExportResult scratch = writeVantelPage(doc, 0, "TEST.CSV");
    ASSERT_TRUE(scratch.ok);
    EXPECT_EQ(fs::path(scratch.path).parent_path(), fs::path(platform::tempFolder()));
    EXPECT_EQ(fs::path(scratch.path).filename(), "TEST.csv");
    std::string block;
    for (const std::string& l : expected) block += l + "\r\n";
    EXPECT_EQ(readFile(scratch.path), block);
    fs::remove(scratch.path);
}

TEST_F(VantelExportTest, SettingsShapeTheRows) {
    ZunaPage* p = newPage();
    text(p, 600, 200, 3000, "Table 7", "TableTitle");
    ZunaCellArray* g = grid(p, 600, 1000,
                            {{C{"Satisfied with", "LeftHeading", 0x100}, C{"12 a", "Normal", 0x20},
                              C{"", "Normal", 0, 0, 0}, C{"7"}},
                             {C{"the service", "LeftHeading", 0x100}, C{"", "Normal", 0x20},
                              C{"", "Normal", 0, 0, 0}, C{""}},
                             {C{"Other", "LeftHeading", 0x100}, C{"3.5**", "Normal", 0x20},
                              C{"", "Normal", 0, 0, 0}, C{"1"}}});
    // Rows with figures carry the alignment marks of their stub; the label's
    // continuation line has none.
    const std::int32_t stubMarks[] = {0x21, 0x140};
    g->cell(0, 0)->setMarks(2, stubMarks);
    g->cell(2, 0)->setMarks(2, stubMarks);
    struct Case {
        const char* name;
        VantelPageSettings settings;
        Lines rows;
    };
    // The third column is built from C{"", "Normal", 0, 0, 0} cells and gives no field of its own.
    // Of the four settings values, the first joins left, the third keeps totals only and the
    // fourth cuts significance marks.
    const Case cases[] = {
        {"plain: a collapsed cell writes its separator after the next field",
         {},
         {"RW,\" Satisfied with\", 12 a, 7,", "RW,\" the service\", , ,",
          "RW,\" Other\", 3.5**, 1,"}},
        {"join left takes the label's continuation into the row of its figures",
         {1, 0, 0, 0},
         {"RW,\" Satisfied with the service\", 12 a, 7,", "RW,\" Other\", 3.5**, 1,"}},
        {"totals only keeps the label and the total column",
         {0, 0, 1, 0},
         {"RW,\" Satisfied with\", 12 a,", "RW,\" the service\", ,", "RW,\" Other\", 3.5**,"}},
        {"significance marks are cut from the figures",
         {0, 0, 0, 1},
         {"RW,\" Satisfied with\", 12, 7,", "RW,\" the service\", , ,", "RW,\" Other\", 3.5, 1,"}},
    };
    for (const Case& c : cases) {
        const Lines lines = vantelPageLines(doc, 0, ",", c.settings);
        // Rows are the lines between the five heading records (TB to VT) and the closing TE. Six
        // lines is a page with no row at all, and the plain case with three rows gives nine.
        ASSERT_GE(lines.size(), 6u) << c.name;
        EXPECT_EQ(lines[0], "TB,7,,,,,,,") << c.name;
        const Lines rows(lines.begin() + 5, lines.end() - 1);
        EXPECT_EQ(rows, c.rows) << c.name << "\n" << join(lines);
    }
}

// Only TB lines change. A quoted text keeps its comma, and the suffix goes inside its quotes. The
// first of each text stays as it is, and texts that differ only in case count apart, so "Q1, age"
// and "Q1, AGE" are each numbered from _1 on their own.
TEST_F(VantelExportTest, RenumberingKeepsQuotedTextsWhole) {
    Lines lines{kVantelBegin,
                "TB,\"Q1, age\",,,,,,,",
                "RW,\" a\",1",
                "TB,\"Q1, age\",,,,,,,",
                "TB,\"Q1, AGE\",,,,,,,",
                "TB,\"Q1, AGE\",,,,,,,",
                kVantelEnd};
    renumberVantelTables(lines);
    EXPECT_EQ(lines, (Lines{kVantelBegin, "TB,\"Q1, age\",,,,,,,", "RW,\" a\",1",
                            "TB,\"Q1, age_1\",,,,,,,", "TB,\"Q1, AGE\",,,,,,,",
                            "TB,\"Q1, AGE_1\",,,,,,,", kVantelEnd}));
}

TEST_F(VantelExportTest, AFileThatCannotBeWrittenIsReported) {
    buildFourPages();
    RecordingHost host;
    HostScope scope(host);
    const std::string out = (dir / "missing" / "report.csv").string();
    for (int flag : {0, 1}) {
        // Cleared for each flag, so exactly one message is expected from each export rather than
        // from both together.
        host.messages.clear();
        ExportResult r = exportVantel(doc, pages({1, 2}), out.c_str(), flag);
        EXPECT_FALSE(r.ok) << flag;
        ASSERT_EQ(host.messages.size(), 1u) << flag;
        EXPECT_NE(host.messages[0].find("Cannot write the file"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
