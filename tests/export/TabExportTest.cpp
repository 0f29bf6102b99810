// Exports of a TAB file loaded and laid out by the engine: the files a user
// gets, and the figures a spreadsheet reads back from them.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "engine/TabLoader.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "export/CsvExport.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportPageList.h"
#include "export/TableDocumentExport.h"
#include "platform/Profile.h"
#include "platform/TextMeasure.h"
#include "tests/common/Golden.h"

namespace fs = std::filesystem;

namespace {

using Row = std::vector<std::string>;

using testsupport::readFile;

// Fixtures sit under TABVANE_TEST_DATA in export/data; the golden CSV files are read from there
// too.
fs::path data(const char* name) {
    return fs::path(TABVANE_TEST_DATA) / "export/data" / name;
}

struct TabExportTest : ::testing::Test {
    // cars.tab is copied into a fresh temporary folder so every export lands beside it and is
    // removed with it; `all` then lists every loaded page, 1 through pageListSize.
    TabExportTest() {
        platform::setTextMeasurer(&measurer);
        platform::setProfile(std::make_unique<platform::Profile>());
        char pattern[] = "/tmp/tabvane-tab-export-XXXXXX";
        // mkdtemp overwrites the XXXXXX in place, which is why the pattern is a writable array
        // rather than a literal.
        dir = ::mkdtemp(pattern);
        fs::copy_file(data("cars.tab"), dir / "cars.tab");
        status = loadTabFile(doc, (dir / "cars.tab").string(), false, 0);
        // Exports given a null name derive theirs from this path, which is why the tests expect
        // dir/cars.csv.
        doc.SetPathName((dir / "cars.tab").string());
        for (int n = 1; n <= doc.pageListSize(); ++n) all.addPage(n);
    }
    // The measurer pointer and profile are global, so both are put back before the folder goes,
    // leaving nothing for the next test.
    ~TabExportTest() override {
        platform::setTextMeasurer(nullptr);
        platform::setProfile(std::make_unique<platform::Profile>());
        fs::remove_all(dir);
    }

    // The CSV writers take their separator from the profile's Settings/ListSeparator key; ',' and
    // ';' produce different goldens.
    void useSeparator(const char* separator) {
        platform::profile().writeString("Settings", "ListSeparator", separator);
    }

    // The rows a real CSV reader finds in the file, each cell stripped of
    // surrounding blanks.
    std::vector<Row> readWithPython(const std::string& path, const char* separator) {
        fs::path script = dir / "read.py";
        // newline='' lets the csv module keep line breaks inside quoted cells, and cp1252 decodes
        // the bytes the exporter writes.
        std::ofstream(script) << "import csv, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                 "    for row in csv.reader(f, delimiter=sys.argv[2]):\n"
                                 "        print('\\t'.join(cell.strip() for cell in row))\n";
        // Path and separator are wrapped in single quotes for the shell, so a separator such as
        // ';' is not read as a command end.
        std::string command =
            "python3 '" + script.string() + "' '" + path + "' '" + separator + "'";
        std::vector<Row> rows;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return rows;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            Row cells;
            std::size_t from = 0;
            // Cells are split on tabs, the character the script joins with; "BASE\t200" gives
            // {"BASE", "200"}, and a line without a tab gives one cell.
            for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos;
                 from = tab + 1)
                cells.push_back(line.substr(from, tab - from));
            cells.push_back(line.substr(from));
            rows.push_back(cells);
        }
        // A zero status means python3 ran and read the whole file; a failed script shows up here
        // even if some rows were printed.
        EXPECT_EQ(::pclose(pipe), 0);
        return rows;
    }

    platform::FixedWidthTextMeasurer measurer;
    CTabvane32Doc doc{"*"};
    TabLoadStatus status;
    ExportPageList all;
    fs::path dir;
};

}  // namespace

TEST_F(TabExportTest, ExportsOfALoadedFileMatchTheGoldenFiles) {
    ASSERT_EQ(status.result, TabLoadResult::Loaded);
    ASSERT_EQ(doc.pageListSize(), 2);
    TableDocumentExport source(doc);
    struct Case {
        const char* separator;
        bool smart;
        const char* golden;
    };
    // Each separator is tried with plain and smart export, four goldens in all, all written to the
    // same cars.csv.
    for (const Case& c :
         {Case{",", false, "cars-comma.csv"}, Case{";", false, "cars-semicolon.csv"},
          Case{",", true, "cars-smart-comma.csv"}, Case{";", true, "cars-smart-semicolon.csv"}}) {
        useSeparator(c.separator);
        ExportResult r =
            c.smart ? exportSmartCsv(source, all, nullptr, 0) : exportCsv(source, all, nullptr, 0);
        ASSERT_TRUE(r.ok) << c.golden;
        EXPECT_EQ(r.path, (dir / "cars.csv").string());
        EXPECT_EQ(readFile(r.path), readFile(data(c.golden))) << c.golden;
    }
}

TEST_F(TabExportTest, ASpreadsheetReaderFindsEveryFigureWhereTheTableHasIt) {
    ASSERT_EQ(status.result, TabLoadResult::Loaded);
    TableDocumentExport source(doc);
    // The tables as the TAB file prints them: column headings, then each row
    // label with its figures.
    const std::vector<std::vector<Row>> tables = {
        {{"", "TOTAL", "MALE", "FEMALE"},
         {"BASE", "200", "120", "80"},
         {"Yes", "120", "70", "50"},
         {"", "60%", "58%", "62%"},
         {"No", "80", "50", "30"},
         {"", "40%", "42%", "38%"},
         {"Mean score", "3.5", "3.2", "3.9"}},
        {{"", "TOTAL", "NORTH", "SOUTH"},
         {"BASE", "200", "110", "90"},
         {"Urban", "150", "80", "70"},
         {"", "75%", "73%", "78%"},
         {"Rural", "50", "30", "20"},
         {"", "25%", "27%", "22%"}},
    };
    for (const char* separator : {",", ";"}) {
        useSeparator(separator);
        ExportResult r = exportCsv(source, all, nullptr, 0);
        ASSERT_TRUE(r.ok);
        std::vector<Row> rows = readWithPython(r.path, separator);
        std::size_t at = 0;
        for (const std::vector<Row>& table : tables) {
            // Each table starts at its column headings, after its titles.
            while (at < rows.size() && rows[at] != table[0]) ++at;
            ASSERT_LT(at, rows.size()) << separator;
            // `expected` is a copy, so the decimal-comma change below doesn't carry into the ','
            // pass that read the same tables.
            for (Row expected : table) {
                // Under ';' figures take a decimal comma: "3.5" is expected as "3,5", while column
                // 0 labels such as "Mean score" stay as they are.
                if (*separator == ';')  // a decimal comma in figures, never in labels
                    for (std::size_t c = 1; c < expected.size(); ++c)
                        for (char& ch : expected[c])
                            if (ch == '.') ch = ',';
                ASSERT_LT(at, rows.size());
                EXPECT_EQ(rows[at++], expected) << separator;
            }
        }
    }
}

TEST_F(TabExportTest, FilesNamedByTheirTitleStyle) {
    ASSERT_EQ(status.result, TabLoadResult::Loaded);
    // With styles on, each page's file is named after its text in the LeftTitle style.
    platform::profile().writeString("Options", "ExportUseStyles", "1");
    platform::profile().writeString("Options", "ExportTitle1", "LeftTitle");
    useSeparator(",");
    TableDocumentExport source(doc);
    // Flag 1 writes one file a page and returns an empty path; the "out/.." in the name still puts
    // the files in dir.
    ExportResult r = exportCsv(source, all, (dir / "out" / ".." / "report.csv").c_str(), 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, "");
    // The '.' and the '?' become blanks; the one at the end stays.
    EXPECT_TRUE(fs::exists(dir / "Q1 Do you own a car .csv"));
    EXPECT_TRUE(fs::exists(dir / "Q2 Region, by sex.csv"));

    // One entry a table, with id 2 and table "2" for the second.
    std::vector<ExportContentsInfo> entries = exportContentsOf(doc);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].id, 2);
    EXPECT_EQ(entries[1].table, "2");
}

TEST_F(TabExportTest, TotalsOnlyAndPercentageRowsOnALoadedTable) {
    ASSERT_EQ(status.result, TabLoadResult::Loaded);
    useSeparator(",");
    // excelExportOptions is global; it is put back before the ASSERT below, because a failing
    // ASSERT returns at once and would leave TotalsOnly set for other tests.
    ExcelExportOptions saved = excelExportOptions;
    excelExportOptions.TotalsOnly = 1;
    excelExportOptions.ExportPercentsOnly = 1;
    TableDocumentExport source(doc);
    ExportPageList first;
    first.addPage(1);
    ExportResult r = exportCsv(source, first, (dir / "first.csv").c_str(), 0);
    excelExportOptions = saved;
    ASSERT_TRUE(r.ok);
    // Only the label and the totals column, and each count row's figures
    // replaced by the percentages of the row below it.
    EXPECT_EQ(readFile(r.path),
              "\" TABLE 1\"\r\n\" Q1. Do you own a car?\"\r\n\r\n"
              "\" \",\" TOTAL\",\r\n\" BASE\", 200,\r\n\" Yes\", 60%,\r\n\" No\", 40%,\r\n"
              "\" Mean score\", 3.5,\r\n\r\n");
}
