// No figure and no word of a table row is split between two cells: a
// statistic line laid across the figure columns, figures that overhang their
// column's left edge, a column end that falls inside a word. Each case is a
// row of a small TAB page; its cells are read back from the CSV, the HTML and
// the RTF the page is written to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "engine/TabLoader.h"
#include "export/CsvExport.h"
#include "export/ExportPageList.h"
#include "export/HtmlExport.h"
#include "export/RTFGen.h"
#include "export/RtfExport.h"
#include "export/TableDocumentExport.h"
#include "platform/Profile.h"
#include "platform/TextMeasure.h"
#include "tests/common/Golden.h"
#include "tests/common/TestFolder.h"

namespace {

using Cells = std::vector<std::string>;
using Rows = std::vector<Cells>;

// Columns ending at 30, 42, 54 and 66 after a stub of 24 characters.
const char* const kWide = R"(TABLE 1
Q1. Wide columns

                         TOTAL         MEN       WOMEN       OTHER
                         -----         ---       -----       -----

Base                       200         100          90          10
Brand A                     90          50          35           5
Chi-square = 10.072130                 d.f. = 2  p = 0.049959921
Chi-square = 3.5                              d.f. = 11  p = 0.049
Percent                               32.0%H        10          11
Touch                                100.0100.0                 11
Touch sig                              45A100                   11
Further and post-secondary education    45          10          11
Reason                                  Don't know              11
)";

// Two-character columns ending at 22, 24, 26 and 28 after a stub of 19.
const char* const kNarrow = R"(TABLE 2
Q2. Narrow columns

                     A B C D
                     - - - -

Base                 9 8 7 6
Yes                  5 6 4 3
No                   2 1 3 2
New                 117  5 4
Old                    117 4
Mean                   -0.04
Side                   n.a.
)";

// Strips only spaces, not tabs, from both ends. An empty or all-space string returns early as
// empty, so substr is never handed npos.
std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// CR is dropped from each line end, and commas split fields only outside quotes. A doubled quote
// inside quotes gives one quote, so "a ""b""", 3 reads as {a "b", 3}. Each cell is trimmed, and
// the last field is pushed even when empty, so a line ending in a comma gets an empty last cell.
Rows csvRows(const std::string& text) {
    Rows rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Cells cells;
        std::string cell;
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                cells.push_back(trimmed(cell));
                cell.clear();
            } else {
                cell += c;
            }
        }
        cells.push_back(trimmed(cell));
        rows.push_back(cells);
    }
    return rows;
}

// Each row runs from a "<tr" to its "</tr>", and each "<td" before that end gives a cell. A cell
// is the text from the end of its opening tag to "</td>", with inner tags dropped and entities
// turned back into characters.
Rows htmlRows(const std::string& text) {
    Rows rows;
    for (size_t tr = text.find("<tr"); tr != std::string::npos; tr = text.find("<tr", tr + 1)) {
        const size_t end = text.find("</tr>", tr);
        Cells cells;
        for (size_t td = text.find("<td", tr); td < end; td = text.find("<td", td + 1)) {
            const size_t close = text.find("</td>", td);
            const size_t tagEnd = text.find('>', td);
            std::string cell;
            bool inTag = false;
            for (size_t i = tagEnd + 1; i < close; ++i) {
                if (text[i] == '<') inTag = true;
                if (!inTag) cell += text[i];
                if (text[i] == '>') inTag = false;
            }
            // &amp; is replaced last, so an escaped "&amp;lt;" comes out as "&lt;" and not as "<".
            for (const auto& [entity, c] : {std::pair{"&nbsp", " "},
                                            {"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&quot;", "\""},
                                            {"&amp;", "&"}})
                for (size_t at; (at = cell.find(entity)) != std::string::npos;)
                    cell.replace(at, std::string(entity).size(), c);
            // Empty cells at a row's end are joined into one that spans them.
            const size_t span = text.find("COLSPAN=\"", td);
            // The attribute counts only if it lies inside this cell's opening tag, before tagEnd.
            // The number starts 9 characters on, just past COLSPAN=". COLSPAN="3" adds three
            // copies of the cell text; a missing, zero or unreadable span adds one.
            const int n = span < tagEnd ? std::atoi(text.c_str() + span + 9) : 1;
            cells.insert(cells.end(), static_cast<size_t>(std::max(n, 1)), trimmed(cell));
        }
        rows.push_back(cells);
    }
    return rows;
}

// The texts of the cells of each table row (\trowd .. \row): control words
// and groups dropped, each \cell ending one.
Rows rtfRows(const std::vector<std::string>& lines) {
    Rows rows;
    for (const std::string& line : lines) {
        // A line starting with \trowd opens a new row. Lines before the first row, and lines
        // without \intbl, add nothing.
        if (line.rfind("\\trowd", 0) == 0) rows.emplace_back();
        if (rows.empty() || line.find("\\intbl") == std::string::npos) continue;
        std::string cell;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '{' || c == '}') continue;
            if (c != '\\') {
                cell += c;
                continue;
            }
            if (i + 1 < line.size() && !std::isalpha(static_cast<unsigned char>(line[i + 1]))) {
                cell += line[++i];
                continue;
            }
            // A control word is its letters, an optional number that may be negative, and one
            // delimiting space, all dropped. i becomes w - 1 because the loop's ++i steps onto w.
            // Only \cell closes a cell; words such as \fs20 simply vanish.
            size_t w = i + 1;
            while (w < line.size() && std::isalpha(static_cast<unsigned char>(line[w]))) ++w;
            const std::string word = line.substr(i + 1, w - i - 1);
            while (w < line.size() &&
                   (std::isdigit(static_cast<unsigned char>(line[w])) || line[w] == '-'))
                ++w;
            if (w < line.size() && line[w] == ' ') ++w;
            i = w - 1;
            if (word == "cell") {
                rows.back().push_back(trimmed(cell));
                cell.clear();
            }
        }
    }
    return rows;
}

// Removing spaces makes the comparison ignore how the padding of the printed row is shared between
// cells.
std::string nonBlanks(const std::string& s) {
    std::string out;
    std::copy_if(s.begin(), s.end(), std::back_inserter(out), [](char c) { return c != ' '; });
    return out;
}

// page points at kWide or kNarrow and is matched by address, not by text, when the test picks
// which written output to search.
struct Case {
    const char* page;
    Cells cells;  // the stub, then one cell a figure column
    const char* shows;
};

// The decision for a run that crosses two edges follows the two rules: a
// figure lands in the cell of its last character (the rightmost it
// touches), a word in the cell of its first (the leftmost).
const Case kCases[] = {
    {kWide,
     {"Chi-square = 10.072130", "", "d.f.", "= 2  p =", "0.049959921"},
     "a statistic line across three figure columns: d.f|. and 0|.049959921"},
    {kWide, {"Chi-square = 3.5", "", "", "d.f. =", "11  p = 0.049"}, "d.f. = 1|1"},
    {kWide, {"Percent", "", "32.0%H", "10", "11"}, "a suffix past the column's end stays"},
    {kWide, {"Touch", "", "100.0", "100.0", "11"}, "two percentages touching are two"},
    {kWide, {"Touch sig", "", "45A", "100", "11"}, "a significance letter, then a count"},
    {kWide,
     {"Further and post-secondary", "education", "45", "10", "11"},
     "a label cut mid-word at the stub's end"},
    {kWide, {"Reason", "", "Don't", "know", "11"}, "two words across an edge: Don|'t know"},
    {kNarrow, {"New", "", "117", "5", "4"}, "a count overhanging its column: 11|7"},
    {kNarrow, {"Old", "", "", "117", "4"}, "a count overhanging its column: 1|17"},
    {kNarrow, {"Mean", "", "", "", "-0.04"}, "a negative decimal across two edges"},
    {kNarrow, {"Side", "", "n.a.", "", ""}, "a word across two edges"},
};

// Installs the fixture's own text measurer and a fresh profile. The destructor clears the measurer
// pointer before the member it points to is destroyed, and installs a new profile so no setting
// carries into the next test.
struct WholeFiguresTest : ::testing::Test {
    WholeFiguresTest() {
        platform::setTextMeasurer(&measurer);
        platform::setProfile(std::make_unique<platform::Profile>());
    }
    ~WholeFiguresTest() override {
        platform::setTextMeasurer(nullptr);
        platform::setProfile(std::make_unique<platform::Profile>());
    }

    struct Written {
        Rows csv, html, rtf;
    };

    // Loads the page and expects exactly one page from it. It then writes that page three ways:
    // CSV by page index 0, HTML through a page list numbered from 1, and RTF into an in-memory
    // generator whose lines are parsed directly.
    Written write(const char* page) {
        Written out;
        CTabvane32Doc doc{"*"};
        const std::string path = folder.write("page.tab", page);
        EXPECT_EQ(loadTabFile(doc, path, false, 0).result, TabLoadResult::Loaded);
        doc.SetPathName(path);
        EXPECT_EQ(doc.pageListSize(), 1);
        TableDocumentExport source(doc);
        const ExportResult csv = writeCsvPage(source, 0, folder.file("page.csv").c_str(), 0);
        EXPECT_TRUE(csv.ok);
        out.csv = csvRows(testsupport::readFile(csv.path));
        ExportPageList one;
        one.addPage(1);
        const ExportResult html = exportHtml(source, one, folder.file("page.htm").c_str(), 0);
        EXPECT_TRUE(html.ok);
        out.html = htmlRows(testsupport::readFile(html.path));
        RTFGen gen;
        RowGroupState frame;
        writeRtfPage(source, gen, 0, 0, 0, RtfSettings{}, frame);
        out.rtf = rtfRows(gen.lines());
        return out;
    }

    platform::FixedWidthTextMeasurer measurer;
    TestFolder folder;
};

TEST_F(WholeFiguresTest, EachWriterGetsEveryFigureAndWordWholeInOneCell) {
    // Each page is loaded and written once, and every case then only looks up its row in these
    // results.
    const Written wide = write(kWide);
    const Written narrow = write(kNarrow);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shows);
        const Written& w = c.page == kWide ? wide : narrow;
        // The row as the page prints it: every character reaches a cell.
        std::string line;
        std::istringstream in(c.page);
        // The loop stops at the first source line beginning with the case's stub. This works for
        // "Touch" only because its line comes before "Touch sig" in kWide.
        while (std::getline(in, line) && line.rfind(c.cells[0], 0) != 0) {
        }
        for (const auto& [writer, rows] :
             {std::pair{"CSV", &w.csv}, {"HTML", &w.html}, {"RTF", &w.rtf}}) {
            // The written row is found by an exact match on its first cell, so "Touch" does not
            // pick up the "Touch sig" row here.
            const auto row = std::find_if(rows->begin(), rows->end(), [&](const Cells& r) {
                return !r.empty() && r[0] == c.cells[0];
            });
            ASSERT_NE(row, rows->end()) << writer;
            EXPECT_EQ(*row, c.cells) << writer;
            std::string joined;
            for (const std::string& cell : *row) joined += cell;
            // Every non-space character of the printed line must reach a cell, once and in order.
            // For "Reason" the cells join to "ReasonDon'tknow11", which is the source line without
            // its spaces.
            EXPECT_EQ(nonBlanks(joined), nonBlanks(line)) << writer;
        }
    }
}

}  // namespace
