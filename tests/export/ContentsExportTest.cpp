// The contents pane's exports: the CSV of its columns, the RTF table with the
// pane's line counts, the files written whole, and the RTF export's contents
// taken from the pane when there is one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/CTabvane32Doc.h"
#include "engine/ContentsGrid.h"
#include "engine/model/DocumentObserver.h"
#include "export/ContentsExport.h"
#include "export/RTFGen.h"
#include "export/TableDocumentExport.h"
#include "tests/common/Golden.h"
#include "tests/export/RtfTestSupport.h"

namespace {

// Golden files for the contents exports live under the test data root, in export/data/contents,
// with the name appended as given.
std::filesystem::path golden(const char* name) {
    return std::filesystem::path(TABVANE_TEST_DATA) / "export/data/contents" / name;
}

// Ten tenfold units a byte: the Title column (369 pixels) holds 35 bytes a line.
int byteWidth(std::string_view s) {
    // At this rate the 71-byte title used below is more than twice 35 bytes, so measureRows gives
    // it three lines, which the tests assert before relying on it.
    return static_cast<int>(s.size()) * 100;
}

struct ContentsExportTest : ::testing::Test {
    CTabvane32Doc doc{"*"};
    ContentsExportTest() {
        // The path's stem gives export file names their prefix, as in wave3-Contents.CSV.
        doc.SetPathName("/data/wave3.tab");
        // The page is set portrait, width below height, yet the RTF file written further on
        // carries paperw15840 and paperh12240, so it comes out landscape.
        doc.pageWidth = 12240;
        doc.pageHeight = 15840;
    }
    // The line's number is the zero-based page plus one and its table is T and that number; the
    // count text holds a comma.
    void addEntry(int page, const char* title, int annotated = 0, int significant = 0) {
        const std::string number = std::to_string(page + 1);
        const std::string table = "T" + number;
        doc.contents.add(
            nullptr, new ContentsObject(number.c_str(), table.c_str(), title, "All adults", "1,024",
                                        annotated, significant, page));
    }
    // Runs the table through a fresh generator and ends each line with a line feed, giving one
    // text to compare with golden files and to count page breaks in.
    std::string rtfOf(const RtfContentsTable& t) {
        RTFGen gen;
        writeRtfTable(gen, t);
        std::string out;
        for (const std::string& line : gen.lines()) out += line + "\n";
        return out;
    }
};

TEST_F(ContentsExportTest, CsvQuotesEveryFieldInContentsOrder) {
    doc.hasAttachments = 1;
    // An entry of empty strings with -1 for the annotated count and page comes first, then a title
    // with quotes and a carriage return and one with a comma, so the golden files fix how each is
    // written.
    doc.contents.add(nullptr, new ContentsObject("", "", "", "", "", -1, 0, -1));
    addEntry(0, "Say \"when\"\rplease", 1, 0);
    addEntry(1, "Brand, first choice", 0, 1);
    ContentsGrid grid(doc);
    grid.refresh();
    grid.sortContents(grid.titleColumn(), 1);  // the pane's order is not the file's
    testsupport::expectGoldenFile(golden("wave3-comma.csv").string(), contentsCsvText(grid, ','));
    testsupport::expectGoldenFile(golden("wave3-semicolon.csv").string(),
                                  contentsCsvText(grid, ';'));
}

TEST_F(ContentsExportTest, RtfPagesBreakWhereThePaneBreaks) {
    // Rows of three lines count four: 13 rows fill a page of 50.
    const std::string title =
        "Overall satisfaction with the service received at the branch last month";
    // Thirty rows at 13 a page split as 13, 13 and 4, hence the two page breaks expected.
    for (int i = 0; i < 30; ++i) addEntry(i, title.c_str());
    ContentsGrid grid(doc);
    grid.refresh();
    grid.measureRows(byteWidth);
    ASSERT_EQ(grid.rows().rowLines(0), 3);
    // The pane's table carries each row's measured line count, while rtfContentsOf(doc), used at
    // the end, knows nothing of the grid and gives every row one line.
    const RtfContentsTable table = paneRtfContentsOf(grid);
    const std::string rtf = rtfOf(table);
    EXPECT_EQ(rtftest::count(rtf, "\\page"), 2);
    EXPECT_EQ(rtftest::braceBalance(rtf), 0);
    testsupport::expectGoldenFile(golden("three-line-rows.rtf").string(), rtf);
    // One line a row would have broken once only.
    EXPECT_EQ(rtftest::count(rtfOf(rtfContentsOf(doc)), "\\page"), 1);
}

// A pane stand-in offering its table to the document's RTF export.
struct FakePane : DocumentObserver, PaneContentsTable {
    explicit FakePane(ContentsGrid& g) : grid(g) {}
    // Changes are ignored; the pane only has to hand over the grid's table.
    void documentChanged(DocumentChange, int) override {}
    RtfContentsTable paneRtfContents() override { return paneRtfContentsOf(grid); }
    ContentsGrid& grid;
};

TEST_F(ContentsExportTest, TheRtfExportTakesThePanesTableWhenThereIsOne) {
    addEntry(0, "Overall satisfaction with the service received at the branch last month");
    ContentsGrid grid(doc);
    grid.refresh();
    grid.measureRows(byteWidth);
    TableDocumentExport source(doc);
    // With no contents view on the document, the export builds its own table, one line a row.
    EXPECT_EQ(source.rtfContents().rows.at(0).lines, 1);
    FakePane pane(grid);
    doc.contentsView = &pane;
    EXPECT_EQ(source.rtfContents().rows.at(0).lines, 3);
    // Cleared before the test ends, since the pane is a local destroyed before the fixture's
    // document.
    doc.contentsView = nullptr;
}

TEST_F(ContentsExportTest, FilesAreWrittenWholeOrReported) {
    addEntry(0, "One");
    ContentsGrid grid(doc);
    grid.refresh();
    const auto dir = std::filesystem::temp_directory_path() / "contents-export-test";
    // The folder is emptied first so that the file count checked at the end sees only this test's
    // files.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string csv = contentsExportName(doc.GetPathName(), dir.string(), "CSV");
    EXPECT_EQ(std::filesystem::path(csv).filename(), "wave3-Contents.CSV");
    ASSERT_TRUE(writeContentsCsvFile(grid, csv, ',').ok);
    EXPECT_EQ(testsupport::readFile(csv), contentsCsvText(grid, ','));

    const std::string rtfPath = contentsExportName(doc.GetPathName(), dir.string(), "rtf");
    ASSERT_TRUE(writeContentsRtfFile(grid, rtfPath).ok);
    const std::string rtf = testsupport::readFile(rtfPath);
    EXPECT_EQ(rtftest::braceBalance(rtf), 0);
    EXPECT_NE(rtf.find("\\paperw15840\\paperh12240"), std::string::npos) << "always landscape";

    const std::string missing = (dir / "no-such-folder" / "x.CSV").string();
    const ContentsExportResult r = writeContentsCsvFile(grid, missing, ',');
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("Can't write '" + missing + "'.", 0), 0u) << r.error;
    // Exactly two entries remain, the CSV and RTF files, so the failed write made neither the
    // missing folder nor any other file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
