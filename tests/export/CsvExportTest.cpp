/*
 * Checks the CSV exports of report pages, in the plain form and in the smart form whose cells
 * carry bracketed style markers. Pages are built through CsvPageFixture, and their text is
 * compared with golden files, with what an external Python csv reader reads back, and with
 * expected lines. Scope objects swap process-wide state for a test: the profile's list separator,
 * the export options and the message host. csvPageLines renders a single page and is driven case
 * by case through tables of settings. exportCsv, exportSmartCsv and writeCsvPage write files into
 * a per-test folder that mkdtemp makes and the fixture's destructor removes.
 */
#include "export/CsvExport.h"
#include "tests/common/Golden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CsvPageFixture.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportPageList.h"
#include "platform/Host.h"
#include "platform/Profile.h"
#include "platform/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using Grid = std::vector<std::vector<std::string>>;

using testsupport::readFile;

// The profile's list separator for the duration of a test.
struct SeparatorScope {
    // Installs a fresh profile holding only this separator, which decides between comma and
    // semicolon output; the destructor installs another fresh profile rather than the one in place
    // before.
    explicit SeparatorScope(const char* separator) {
        platform::setProfile(std::make_unique<platform::Profile>());
        platform::profile().writeString("Settings", "ListSeparator", separator);
    }
    ~SeparatorScope() { platform::setProfile(std::make_unique<platform::Profile>()); }
};

// The process-wide export settings for the duration of a test.
struct SettingsScope {
    // Copies the global options before overwriting them and copies them back on destruction, so
    // each loop iteration's settings end with that iteration.
    explicit SettingsScope(const ExcelExportOptions& o) : saved(excelExportOptions) {
        excelExportOptions = o;
    }
    ~SettingsScope() { excelExportOptions = saved; }
    ExcelExportOptions saved;
};

// A host that keeps the messages it is shown.
struct RecordingHost : platform::BatchHost {
    // Keeps the message's UTF-8 text and answers OK without showing anything, so failing exports
    // run unattended and their messages can be counted.
    int messageBox(const platform::UserText& text, unsigned) override {
        messages.push_back(text.utf8());
        return platform::IDOK;
    }
    std::vector<std::string> messages;
};

struct CsvExportTest : CsvPageFixture {
    CsvExportTest() {
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/tabvane-csv-test-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    ~CsvExportTest() override { fs::remove_all(dir); }

    // Page 1: titles, a footer and a table of counts, a percentage row and
    // means. Page 2: a heading split over rows, a span, a rule under a heading.
    void buildTwoPages() {
        ZunaPage* p = newPage();
        text(p, 500, 100, "Table 1", "TableTitle");
        text(p, 8000, 100, "Page 1", "PageNumber");
        text(p, 500, 300, "Q1. Gender, by region", "MainTitle");
        text(p, 4000, 500, "Base: all adults", "SubTitle");
        ZunaCellArray* g = grid(
            p, {500, 1000, 8500, 3000}, gender,
            {"Caption", "BaseNormal", "LeftHeading", "LeftHeading", "LeftHeading", "LeftHeading"});
        // The header row gets flag 0x20 and the Caption style, the base row BaseNormal, and the
        // unlabelled row 3 Percent in its figure columns while its stub stays LeftHeading.
        for (int c = 0; c < 4; ++c) {
            g->cell(0, c)->addFlags(elementFlagsFrom(0x20));
            g->cell(0, c)->style = style("Caption");
            g->cell(1, c)->style = style("BaseNormal");
            g->cell(3, c)->style = style(c ? "Percent" : "LeftHeading");
        }
        // Two footers at one height, Weighted the later; the smart output of page 1 ends on a
        // [Footer] Weighted line, as the driver test checks.
        text(p, 500, 3500, "Source: survey 2026", "Footer");
        text(p, 7000, 3500, "Weighted", "Footer");

        ZunaPage* q = newPage();
        text(q, 500, 100, "Table 2", "TableTitle");
        // The column heading is split over three rows, North- and ern, South- and ern, and all
        // three heading rows are flagged and styled as captions.
        ZunaCellArray* h = grid(q, {500, 1000, 8500, 2000},
                                {{"", "Region", "", "Total"},
                                 {"", "North-", "South-", ""},
                                 {"", "ern", "ern", ""},
                                 {"Yes", "55", "65", "120"}},
                                {"Caption", "Caption", "Caption", "LeftHeading"});
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                h->cell(r, c)->addFlags(elementFlagsFrom(0x20));
                h->cell(r, c)->style = style("Caption");
            }
        h->cell(0, 2)->rect.right = h->cell(0, 2)->rect.left;  // under the span of "Region"
        for (int c = 1; c < 4; ++c) h->cell(1, c)->editFormat().border = 0x10;  // a rule above
    }

    // Six rows of four cells; the reader test expects each row back cell for cell after three
    // heading lines and an empty line.
    const Grid gender = {{"", "Total", "Male", "Female"}, {"Base", "200", "120", "80"},
                         {"Yes", "120", "70", "50"},      {"", "60%", "58%", "62%"},
                         {"No", "80", "50", "30"},        {"Mean", "3.5", "3.2", "3.9"}};
    fs::path dir;
};

// Page numbers are added in the order given and may repeat; the driver test relies on 1, 2, 1
// giving three pages.
ExportPageList pageList(std::initializer_list<int> numbers) {
    ExportPageList pages;
    for (int n : numbers) pages.addPage(n);
    return pages;
}

}  // namespace

// All four pairings of separator and plain or smart output go to the same path, each overwriting
// the last before it is compared.
TEST_F(CsvExportTest, TwoPagesIntoOneFileMatchTheGoldenFiles) {
    buildTwoPages();
    struct Case {
        const char* separator;
        bool smart;
        const char* golden;
    };
    for (const Case& c :
         {Case{",", false, "two-pages-comma.csv"}, Case{";", false, "two-pages-semicolon.csv"},
          Case{",", true, "two-pages-smart-comma.csv"},
          Case{";", true, "two-pages-smart-semicolon.csv"}}) {
        SeparatorScope sep(c.separator);
        std::string out = (dir / "out.csv").string();
        // The last argument 0 writes every listed page into the one named file; 1, used further
        // on, writes one file per page.
        ExportResult r = c.smart ? exportSmartCsv(doc, pageList({1, 2}), out.c_str(), 0)
                                 : exportCsv(doc, pageList({1, 2}), out.c_str(), 0);
        EXPECT_TRUE(r.ok) << c.golden;
        EXPECT_EQ(r.path, out);
        EXPECT_EQ(readFile(out), readFile(fs::path(TABVANE_TEST_DATA) / "export/data" / c.golden))
            << c.golden;
    }
}

TEST_F(CsvExportTest, ASpreadsheetReaderFindsEveryFigureInItsCell) {
    buildTwoPages();
    // The script reads the file as cp1252 with the separator as delimiter and prints each row's
    // cells trimmed and joined by a bar, so the leading spaces the export puts before cells do not
    // count.
    const char* script =
        "import csv, sys\n"
        "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
        "    for row in csv.reader(f, delimiter=sys.argv[2]):\n"
        "        print('|'.join(cell.strip() for cell in row))\n";
    fs::path scriptPath = dir / "read.py";
    std::ofstream(scriptPath) << script;
    for (const char* separator : {",", ";"}) {
        SeparatorScope sep(separator);
        std::string out = (dir / "single.csv").string();
        ExportResult r = exportCsv(doc, pageList({1}), out.c_str(), 0);
        ASSERT_TRUE(r.ok);
        std::string command =
            "python3 '" + scriptPath.string() + "' '" + r.path + "' '" + separator + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::vector<std::vector<std::string>> rows;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            std::vector<std::string> cells;
            std::stringstream ss(line);
            // getline yields nothing for a trailing empty field, so a line ending in a bar gets
            // its last empty cell back here; a leading empty field is kept, as for the empty first
            // cell of the gender heading row.
            for (std::string cell; std::getline(ss, cell, '|');) cells.push_back(cell);
            if (!line.empty() && line.back() == '|') cells.emplace_back();
            rows.push_back(cells);
        }
        // pclose returns the script's exit status; zero means it read the whole file.
        ASSERT_EQ(::pclose(pipe), 0);
        // Three heading lines and an empty line come before the table.
        ASSERT_GE(rows.size(), 4 + gender.size()) << separator;
        for (std::size_t r = 0; r < gender.size(); ++r) {
            std::vector<std::string> expected = gender[r];
            if (*separator == ';')  // decimal commas in the figures, never in the stub
                for (std::size_t c = 1; c < expected.size(); ++c)
                    for (char& ch : expected[c])
                        if (ch == '.') ch = ',';
            EXPECT_EQ(rows[4 + r], expected) << separator << " row " << r;
        }
        // Row 1 is the main title alone: its comma does not split the cell under either separator.
        EXPECT_EQ(rows[1], (std::vector<std::string>{"Q1. Gender, by region"}));
    }
}

TEST_F(CsvExportTest, RowsFollowTheExportSettings) {
    struct Case {
        const char* what;
        std::function<void(ExcelExportOptions&)> set;
        Grid texts;
        std::vector<std::string> rowStyles;
        std::function<void(CsvExportTest&, ZunaCellArray*)> adjust;
        const char* separator;
        Lines rows;  // the table rows written
    };
    auto none = [](CsvExportTest&, ZunaCellArray*) {};
    // Puts one mark, 3, on every stub cell; the JoinLeft cases depend on which stub rows are
    // marked.
    auto marks = [](CsvExportTest&, ZunaCellArray* g) {
        const std::int32_t mark[] = {3};
        for (int r = 0; r < g->rows(); ++r) g->cell(r, 0)->setMarks(1, mark);
    };
    // In the expected rows a stub label is quoted with a leading space and a figure has a leading
    // space unquoted. A figure turned into 0 loses the space, as n/a, - and * do under
    // ForceNonnumToZeroInExcel, while 3.1x, an empty cell and a lone dot stay. Under ';' only
    // figures that read as numbers take a decimal comma: 12.5 becomes 12,5 and 0.25% becomes
    // 0,25%, but 12., a.b and the stub's 1.5 litres stay. A figure holding the separator, 1,2, is
    // quoted, and quotes inside text are doubled.
    const std::vector<Case> cases = {
        {"nothing set",
         [](ExcelExportOptions&) {},
         {{"Yes", "12 a", "45%", "-"}},
         {"LeftHeading"},
         none,
         ",",
         {"\" Yes\", 12 a, 45%, -"}},
        {"significance letters dropped",
         [](ExcelExportOptions& o) { o.SuppressSignifInExcel = 1; },
         {{"Yes a", "12 a", "45%B", "-"}},
         {"LeftHeading"},
         none,
         ",",
         {"\" Yes a\", 12, 45%, -"}},
        {"percent signs dropped",
         [](ExcelExportOptions& o) { o.SuppressPercentInExcel = 1; },
         {{"Yes", "45%", "3.1x", "-12.5% a"}},
         {"LeftHeading"},
         none,
         ",",
         {"\" Yes\", 45, 3.1x, -12.5"}},
        {"non-numbers as zero",
         [](ExcelExportOptions& o) { o.ForceNonnumToZeroInExcel = 1; },
         {{"n/a", "-", "n/a", "3.1x", "", ".", "*"}},
         {"LeftHeading"},
         none,
         ",",
         {"\" n/a\",0,0, 3.1x, , .,0"}},
        {"percentages suppressed from the first on",
         [](ExcelExportOptions& o) { o.SuppressPercentagesInExcel = 1; },
         {{"Yes", "120", "45%", "33"}},
         {"LeftHeading"},
         none,
         ",",
         {"\" Yes\", 120,,"}},
        {"decimal comma with ';' in figures only",
         [](ExcelExportOptions&) {},
         {{"1.5 litres", "12.5", "12.", "a.b", "0.25%"}},
         {"LeftHeading"},
         none,
         ";",
         {"\" 1.5 litres\"; 12,5; 12.; a.b; 0,25%"}},
        {"tabs, line feeds and 0x01 cleaned",
         [](ExcelExportOptions&) {},
         {{"a\tb\nc\x01"
           "d",
           "1\t2\n3\n4"}},
         {"LeftHeading"},
         none,
         ",",
         {"\" ab c d\", 12 3 4"}},
        {"a quote in a figure",
         [](ExcelExportOptions&) {},
         {{"Say \"hi\"", "1,2"}},
         {"LeftHeading"},
         none,
         ",",
         {"\" Say \"\"hi\"\"\",\" 1,2\""}},
        {"percentage rows merged under the count row's label",
         [](ExcelExportOptions& o) { o.ExportPercentsOnly = 1; },
         {{"Yes", "120", "80"}, {"", "60%", "40%"}, {"No", "30", "20"}, {"col %", "25%", "20%"}},
         {"LeftHeading", "LeftHeading", "LeftHeading", "LeftHeading"},
         none,
         ";",
         {"\" Yes\"; 60%; 40%", "\" No col %\"; 25%; 20%"}},
        {"a row with EmptyLine in a data cell is dropped",
         [](ExcelExportOptions&) {},
         {{"Yes", "1", "2"}, {"x", "y", "z"}, {"No", "3", "4"}},
         {"LeftHeading", "LeftHeading", "LeftHeading"},
         [](CsvExportTest& t, ZunaCellArray* g) { g->cell(1, 2)->style = t.style("EmptyLine"); },
         ",",
         {"\" Yes\", 1, 2", "\" No\", 3, 4"}},
        {"an EmptyLine row is forced into quotes without settings",
         [](ExcelExportOptions& o) { o.SuppressPercentInExcel = 1; },
         {{"", "x", "45%"}, {"Yes", "45%", "1"}},
         {"EmptyLine", "LeftHeading"},
         none,
         ",",
         {"\" \",\" x\",\" 45%\"", "\" Yes\", 45, 1"}},
        {"totals column only",
         [](ExcelExportOptions& o) { o.TotalsOnly = 1; },
         {{"Yes", "200", "1", "2", "3"}, {"No", "100", "4", "5", "6"}},
         {"LeftHeading", "LeftHeading"},
         [](CsvExportTest&, ZunaCellArray* g) { g->cell(1, 1)->addRowClass(rowClassFrom(0x20)); },
         ",",
         {"\" Yes\", 200,", "\" No\", 100,"}},
        {"totals only without a totals column keeps the labels",
         [](ExcelExportOptions& o) { o.TotalsOnly = 1; },
         {{"Yes", "200", "1"}},
         {"LeftHeading"},
         none,
         ",",
         {"\" Yes\","}},
        {"zero-width cells owe their separators to the next written cell",
         [](ExcelExportOptions&) {},
         {{"Yes", "1", "", "", "2", ""}},
         {"LeftHeading"},
         [](CsvExportTest&, ZunaCellArray* g) {
             // Columns 2, 3 and 5 get no width, so 2 follows 1 directly and the separators the
             // empty cells owe come after it, giving 2,,, at the end.
             for (int c : {2, 3, 5}) g->cell(0, c)->rect.right = g->cell(0, c)->rect.left;
         },
         ",",
         {"\" Yes\", 1, 2,,,"}},
        {"left headings joined over rows without figures",
         [](ExcelExportOptions& o) { o.JoinLeft = 1; },
         {{"Very satisfied", "", ""}, {"with the service", "", ""}, {"Yes", "10", "20"}},
         {"LeftHeading", "LeftHeading", "LeftHeading"},
         marks,
         ",",
         {"\" Very satisfied with the service\", , ", "\" Yes\", 10, 20"}},
        {"a label and its percentage-only rows when percentages are suppressed; figures stop it",
         [](ExcelExportOptions& o) {
             // With percentages suppressed, the 45% row only continues the label, so Brand, aware-
             // and ness join into one stub until the figures of Yes stop it.
             o.JoinLeft = 1;
             o.SuppressPercentagesInExcel = 1;
         },
         {{"Brand", "", ""}, {"aware-", "45%", ""}, {"ness", "", ""}, {"Yes", "10", "20"}},
         {"LeftHeading", "LeftHeading", "LeftHeading", "LeftHeading"},
         marks,
         ",",
         {"\" Brand aware-ness\", , ", "\" Yes\", 10, 20"}},
        {"unmarked stub rows joined upwards first",
         [](ExcelExportOptions& o) { o.JoinLeft = 1; },
         {{"Brand", "", ""}, {"awareness", "", ""}, {"Yes", "10", "20"}},
         {"LeftHeading", "LeftHeading", "LeftHeading"},
         [](CsvExportTest&, ZunaCellArray* g) {
             // Only the Yes row is marked here; the two unmarked rows above it still join into
             // Brand awareness.
             const std::int32_t mark[] = {3};
             g->cell(2, 0)->setMarks(1, mark);
         },
         ",",
         {"\" Brand awareness\", , ", "\" Yes\", 10, 20"}},
        {"a label stopped by another style keeps what it joined",
         [](ExcelExportOptions& o) { o.JoinLeft = 1; },
         {{"Total", "", ""}, {"sample", "", ""}, {"Yes", "10", "20"}},
         {"LeftHeading", "LeftHeading", "LeftSubHeading"},
         marks,
         ",",
         {"\" Total sample\", , ", "\" Yes\", 10, 20"}},
    };
    // Each case gets its own options scope and a new page, so nothing carries over between cases.
    for (const Case& c : cases) {
        ExcelExportOptions o;
        c.set(o);
        SettingsScope settings(o);
        ZunaPage* p = newPage();
        ZunaCellArray* g = grid(p, {0, 1000, 10000, 3000}, c.texts, c.rowStyles);
        c.adjust(*this, g);
        // CsvPageSettings::current() is read after the options scope is in place, so it reflects
        // this case; false asks for plain rather than smart lines.
        Lines lines = csvPageLines(p, doc.table, c.separator, CsvPageSettings::current(), false);
        ASSERT_GE(lines.size(), 2u) << c.what;
        // No headings or footings: an empty line, the rows, an empty line.
        EXPECT_EQ(Lines(lines.begin() + 1, lines.end() - 1), c.rows) << c.what;
        EXPECT_EQ(lines.front(), "") << c.what;
        EXPECT_EQ(lines.back(), "") << c.what;
    }
}

TEST_F(CsvExportTest, SmartCellsCarryTheirStylesAndSpanEnds) {
    struct Case {
        const char* what;
        std::function<void(ExcelExportOptions&)> set;
        Grid texts;
        std::function<void(CsvExportTest&, ZunaCellArray*)> adjust;
        Lines rows;
    };
    auto none = [](ExcelExportOptions&) {};
    auto span = [](CsvExportTest&, ZunaCellArray* g) {
        g->cell(0, 1)->rect.right = g->cell(0, 1)->rect.left;
    };
    const std::vector<Case> cases = {
        {"blank cells stay bare",
         none,
         {{"Yes", "", "45%", "  "}},
         {},
         {"[LeftHeading] Yes, ,[Percent] 45%,   "}},
        {"percent sign dropped after the marker",
         [](ExcelExportOptions& o) { o.SuppressPercentInExcel = 1; },
         {{"Yes", "45%"}},
         {},
         {"[LeftHeading] Yes,[Percent] 45"}},
        {"a span ends after the owed separators",
         none,
         {{"", "", "Male", "x"}},
         span,
         {" ,[Percent] Male,[endspan],[Percent] x"}},
        {"a blank cell after a span gets no span end",
         none,
         {{"", "", " ", "x"}},
         span,
         {" ,  ,,[Percent] x"}},
        {"a merged percentage row's label loses its marker",
         [](ExcelExportOptions& o) { o.ExportPercentsOnly = 1; },
         {{"Yes", "120", "80"}, {"col %", "60%", "40%"}},
         {},
         {"[LeftHeading] Yes col %,[Percent] 60%,[Percent] 40%"}},
        {"a joined label is marked once and not quoted",
         [](ExcelExportOptions& o) { o.JoinLeft = 1; },
         {{"Very satisfied", "", ""}, {"with the service", "", ""}, {"Yes", "10", "20"}},
         [](CsvExportTest&, ZunaCellArray* g) {
             const std::int32_t mark[] = {3};
             for (int r = 0; r < g->rows(); ++r) g->cell(r, 0)->setMarks(1, mark);
         },
         {"[LeftHeading] Very satisfied with the service, , ",
          "[LeftHeading] Yes,[Percent] 10,[Percent] 20"}},
    };
    for (const Case& c : cases) {
        ExcelExportOptions o;
        c.set(o);
        SettingsScope settings(o);
        ZunaPage* p = newPage();
        // Every row is styled LeftHeading and the last argument styles the figure cells, which is
        // where the [Percent] markers come from; blank cells get no marker, so two spaces come out
        // as three.
        ZunaCellArray* g = grid(p, {0, 1000, 10000, 3000}, c.texts,
                                std::vector<std::string>(c.texts.size(), "LeftHeading"), "Percent");
        // Some cases pass an empty adjuster as {}, and calling an empty std::function throws,
        // hence the check.
        if (c.adjust) c.adjust(*this, g);
        Lines lines = csvPageLines(p, doc.table, ",", CsvPageSettings::current(), true);
        // Three lines besides the rows: the [numcol] line, the one after it and the last, which
        // the comparison leaves out.
        ASSERT_EQ(lines.size(), 3 + c.rows.size()) << c.what;
        // Four cells give [numcol] 3: the count is the columns less one, and a page with no table
        // gives -1.
        EXPECT_EQ(lines[0], "[numcol] " + std::to_string(c.texts[0].size() - 1)) << c.what;
        EXPECT_EQ(Lines(lines.begin() + 2, lines.end() - 1), c.rows) << c.what;
    }
}

TEST_F(CsvExportTest, APageWithoutATableHasOnlyFootings) {
    ZunaPage* p = newPage();
    text(p, 500, 0, "At the top edge", "TableTitle");  // neither above nor below
    text(p, 500, 400, "Note", "Footer");
    text(p, 6000, 400, "More", "Footer");
    // An empty footer still yields a line, a single space, in both forms.
    text(p, 500, 900, "", "Footer");
    // Plain output is two empty lines, the two footers on one line, and the empty footer; smart
    // output puts a [numcol] -1 line first, there being no columns.
    EXPECT_EQ(csvPageLines(p, doc.table, ",", {}, false),
              (Lines{"", "", "\" Note\",\" More\"", " "}));
    EXPECT_EQ(csvPageLines(p, doc.table, ",", {}, true),
              (Lines{"[numcol] -1", "", "", "[Footer] Note,[Footer] More", " "}));
}

TEST_F(CsvExportTest, DriversWriteOneFilePerPageOrOneForASinglePage) {
    buildTwoPages();
    SeparatorScope sep(",");
    const std::string out = (dir / "report.csv").string();
    const std::string endfile = kSmartEndOfFile;
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };

    // Pages listed as 2, 1 with one file per page: each file is named after the target with -Page
    // and its number, no path is returned, and the target itself is never made.
    ExportResult perPage = exportSmartCsv(doc, pageList({2, 1}), out.c_str(), 1);
    EXPECT_TRUE(perPage.ok);
    EXPECT_EQ(perPage.path, "");
    for (const char* name : {"report-Page 1.csv", "report-Page 2.csv"}) {
        std::string bytes = readFile(dir / name);
        // Each per-page file stands alone, opening with its own [numcol] line and ending with the
        // end-of-file text, with no page break inside.
        EXPECT_EQ(bytes.rfind("[numcol] 3\r\n", 0), 0u) << name;
        EXPECT_TRUE(endsWith(bytes, endfile)) << name;
        EXPECT_EQ(bytes.find("[pagebreak]"), std::string::npos) << name;
    }
    EXPECT_FALSE(fs::exists(out));

    // A single page in one-file mode still takes the page file's name, which comes back as the
    // path.
    ExportResult single = exportCsv(doc, pageList({2}), out.c_str(), 0);
    EXPECT_TRUE(single.ok);
    EXPECT_EQ(single.path, (dir / "report-Page 2.csv").string());
    EXPECT_EQ(readFile(single.path).rfind("\" Table 2\"\r\n", 0), 0u);

    // Three pages in one file: two page breaks, one end.
    ExportResult three = exportSmartCsv(doc, pageList({1, 2, 1}), out.c_str(), 0);
    EXPECT_EQ(three.path, out);
    const std::string threeBytes = readFile(out);
    auto count = [&](const std::string& what) {
        int n = 0;
        for (auto at = threeBytes.find(what); at != std::string::npos;
             at = threeBytes.find(what, at + 1))
            ++n;
        return n;
    };
    // Between pages comes a page-break line with a form feed and the separators, then the next
    // page's [numcol] line; three pages give two of these.
    EXPECT_EQ(count("\r\n[pagebreak] \f,,,,\r\n[numcol] 3\r\n"), 2);
    EXPECT_EQ(count("[endfile]"), 1);
    EXPECT_TRUE(endsWith(threeBytes, "[Footer] Weighted\r\n" + endfile));
    // The form feed stands 12 bytes after the start of [pagebreak]: its 11 characters and a space.
    EXPECT_EQ(threeBytes.find('\f'), threeBytes.find("[pagebreak]") + 12);

    ExportResult smartSingle = exportSmartCsv(doc, pageList({1}), out.c_str(), 0);
    EXPECT_TRUE(endsWith(readFile(smartSingle.path), "[Footer] Weighted\r\n" + endfile));

    // An empty list in the one-file mode leaves no output behind.
    std::ofstream(out) << "old";
    // The file left from before is removed though nothing is written, and the call still counts as
    // a success.
    ExportResult none = exportCsv(doc, ExportPageList{}, out.c_str(), 0);
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.path, out);
    EXPECT_FALSE(fs::exists(out));
    // A smart file of no pages still ends, and holds only its end.
    ExportResult smartNone = exportSmartCsv(doc, ExportPageList{}, out.c_str(), 0);
    // Even with no pages the smart file is written, holding the end-of-file text alone.
    EXPECT_TRUE(smartNone.ok);
    EXPECT_EQ(smartNone.path, out);
    EXPECT_EQ(readFile(out), endfile);
}

TEST_F(CsvExportTest, AFileThatCannotBeWrittenIsAFailureToldToTheUser) {
    buildTwoPages();
    SeparatorScope sep(",");
    RecordingHost host;
    // The host is set only around the three export calls and cleared before any assertion, since
    // an ASSERT returning early would otherwise leave the global pointing at this local.
    platform::setHost(&host);
    const std::string missing = (dir / "no-such-folder" / "report.csv").string();
    ExportResult oneFile = exportCsv(doc, pageList({1, 2}), missing.c_str(), 0);
    ExportResult perPage = exportSmartCsv(doc, pageList({1, 2}), missing.c_str(), 1);
    ExportResult single = writeCsvPage(doc, 0, missing.c_str());
    platform::setHost(nullptr);
    EXPECT_FALSE(oneFile.ok);
    EXPECT_EQ(oneFile.path, missing);
    EXPECT_FALSE(perPage.ok);
    EXPECT_FALSE(single.ok);
    // Three calls, three messages: the per-page export of two pages gives only one.
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_NE(host.messages[0].find(missing), std::string::npos);
}

TEST_F(CsvExportTest, RelativePageFileNamesLandInThePrivateTemporaryFolder) {
    buildTwoPages();
    ExportResult r = writeCsvPage(doc, 5, "page.txt");  // past the end: the last page
    ASSERT_TRUE(r.ok);
    // A relative name is placed in the program's temporary folder, and its extension becomes .csv.
    EXPECT_EQ(fs::path(r.path).parent_path(), fs::path(platform::tempFolder()));
    EXPECT_EQ(fs::path(r.path).filename(), "page.csv");
    // Index 5 lies past the two pages, so the text is that of page 2, whose title is Table 2.
    EXPECT_NE(readFile(r.path).find("Table 2"), std::string::npos);
    fs::remove(r.path);
}
