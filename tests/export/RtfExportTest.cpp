// The RTF export: colour numbers, the group lines of rows, the border and
// underline rules on a small grid built by hand, and whole documents loaded
// from a TAB file compared with golden files written with a frozen clock.
// Set TABVANE_UPDATE_GOLDEN=1 to rewrite the golden files after a deliberate
// change (and read the differences before committing them).

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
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
#include "export/ExcelExportOptions.h"
#include "export/ExportPageList.h"
#include "export/RTFGen.h"
#include "export/RtfExport.h"
#include "export/TableDocumentExport.h"
#include "platform/Host.h"
#include "platform/Profile.h"
#include "platform/TempFolder.h"
#include "platform/TextMeasure.h"
#include "tests/common/Golden.h"
#include "tests/export/RtfTestSupport.h"

namespace fs = std::filesystem;
using rtftest::data;
using rtftest::readFile;

namespace {

// The driver over a table document, read through its export source.
ExportResult exportRtf(CTabvane32Doc& doc, const ExportPageList& pages, const char* fileName,
                       int flag) {
    // The leading :: is needed: unqualified lookup from inside this function stops at this
    // overload, so the call would never reach the driver that takes the export source. The wrapper
    // lets every test pass a CTabvane32Doc and read the ExportResult for its path and ok flag.
    TableDocumentExport source(doc);
    return ::exportRtf(source, pages, fileName, flag);
}

}  // namespace

// Each case pairs a colour and the whiteIsNone switch with the colour-table index expected back,
// so that -1, black, and white with whiteIsNone set all give 0. The same white with the switch off
// gives a real entry. Colours not in the table come back as the entry they snap to.
TEST(RtfColourIndex, FindsTheTableEntryOrTheSnappedColour) {
    struct Case {
        std::int32_t colour;
        int whiteIsNone;
        int index;
    };
    const Case cases[] = {
        {-1, 0, 0},                             // no colour
        {0, 0, 0},                              // black is automatic
        {platform::rgb(255, 255, 255), 1, 0},   // white as no colour
        {platform::rgb(255, 255, 255), 0, 8},   // white text
        {platform::rgb(255, 0, 0), 0, 6},       // exact
        {platform::rgb(128, 255, 255), 0, 28},  // the last entry
        {platform::rgb(192, 192, 192), 1, 16},  // exact, though not a snap level
        {platform::rgb(100, 100, 100), 0, 15},  // snapped to 128, 128, 128
        {platform::rgb(200, 90, 10), 0, 17},    // snapped to 255, 128, 0
        {platform::rgb(85, 86, 170), 0, 25},    // the snap bounds: 0, 128, 255
        {platform::rgb(40, 40, 40), 0, 1},      // snaps to the black entry
    };
    // EXPECT rather than ASSERT, so every failing case is reported; the colour is printed in hex
    // to show which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(rtfColourIndex(c.colour, c.whiteIsNone), c.index) << std::hex << c.colour;
    }
}

// ---- a 3 x 3 grid built by hand ----------------------------------------------

namespace {

// Builds a document by hand with one page holding a 3 x 3 cell array whose rectangle is 6000 wide,
// which gives columns of 2000. The row's \cellx values are therefore 2000, 4000 and 6000 from the
// grid's left edge, as the split-label and totals tests expect. Every cell holds R<row>C<column>,
// so a test finds a cell's content line by that text.
struct GridPage {
    // The frame style goes into the grid's own format as its border word; the tests call it W.
    explicit GridPage(int frameStyle) {
        doc.SetPathName("/tmp/grid.tab");
        doc.printArea = {720, 720, 11186, 16118};
        doc.pageWidth = 11906;
        doc.pageHeight = 16838;
        page = ZunaPage::create(*doc.pagePool, ZunaRect{0, 0, 11906, 16838});
        grid = ZunaCellArray::create(*doc.arrayPool, ZunaRect{1000, 2000, 7000, 2900}, 3, 3,
                                     nullptr, *doc.cellPool, *doc.strings);
        // Cell texts are set after the grid's border, and tests change cells only after
        // construction, so each test's setup overrides these defaults.
        grid->editFormat().border = static_cast<std::uint16_t>(frameStyle);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                setText(r, c, "R" + std::to_string(r) + "C" + std::to_string(c));
        // The grid goes onto the page before the page goes into the document, and write() then
        // exports page index 0, the only page.
        page->appendItem(grid);
        doc.appendPage(page);
    }
    ZunaCell* cell(int r, int c) { return grid->cell(r, c); }
    void setText(int r, int c, const std::string& text) {
        cell(r, c)->setText(text.c_str(), *doc.strings);
    }
    // The page written on its own (no document head).
    std::vector<std::string> write(const RtfSettings& settings = {}) {
        // A fresh RTFGen and RowGroupState on every call means no group or frame state is carried
        // from an earlier write. Each helper below therefore sees the grid exactly as it stands at
        // that moment.
        RTFGen gen;
        RowGroupState groups;
        TableDocumentExport source(doc);
        writeRtfPage(source, gen, 0, 0, 0, settings, groups);
        return gen.lines();
    }
    // The cell definitions of row r.
    std::vector<std::string> definitions(int r, const RtfSettings& settings = {}) {
        // Walks the whole page output and counts \trowd lines to know the current row. Line
        // ordinal 0 is the first row. It keeps the lines that begin with \cltxlrtb, the cell
        // definitions, that belong to row r. rfind(prefix, 0) == 0 is a prefix test.
        std::vector<std::string> rows;
        int row = -1;
        for (const std::string& line : write(settings)) {
            if (line.rfind("\\trowd", 0) == 0) ++row;
            if (row == r && line.rfind("\\cltxlrtb", 0) == 0) rows.push_back(line);
        }
        return rows;
    }
    // The content line that holds a text.
    std::string contentOf(const std::string& text, const RtfSettings& settings = {}) {
        // Returns the first table-content line that contains the text. "R1C1" would also match
        // inside a longer text, but the grid's texts never overlap that way.
        for (const std::string& line : write(settings))
            if (line.find("\\intbl{") != std::string::npos && line.find(text) != std::string::npos)
                return line;
        // A readable sentinel instead of an empty string, so a failed find shows up in the
        // expectation message. The totals test compares against it exactly.
        return "(no line with " + text + ")";
    }

    CTabvane32Doc doc{"*"};
    // Both stay null until the constructor creates them in the document's pools.
    ZunaPage* page = nullptr;
    ZunaCellArray* grid = nullptr;
};

// Cuts out what lies between the \cltxlrtb prefix and \clftsWidth1. For example,
// "\cltxlrtb\clbrdrl\brdrs\brdrw1\clftsWidth1..." gives "\clbrdrl\brdrs\brdrw1", and a cell with
// no border words gives "". If the width word were missing, the substring would run to the end of
// the line.
std::string sides(const std::string& definition) {
    // The border words between the cell start and the width.
    const std::size_t from = std::string("\\cltxlrtb").size();
    return definition.substr(from, definition.find("\\clftsWidth1") - from);
}

}  // namespace

// Each case builds a fresh GridPage with frame style W, runs its setup and compares the border
// words of cell (r, c). The positional RtfSettings initialisers depend on the field order of
// RtfSettings; the case names say which switch each one turns on.
TEST(RtfBorders, FrameLinesThenFrameStyleThenTheSidesOwnCode) {
    struct Case {
        const char* what;
        int W;
        int r, c;
        void (*setUp)(GridPage&);
        RtfSettings settings;
        const char* expected;  // border words of the cell
    };
    // A captureless lambda converts to the setUp function pointer, so cases with nothing to change
    // share this one.
    auto none = [](GridPage&) {};
    const Case cases[] = {
        // Frame style 0: a thick outline, thin rules left and top of body cells.
        {"W0 first cell", 0, 0, 0, none, {}, "\\clbrdrl\\brdrs\\brdrw2\\clbrdrt\\brdrs\\brdrw2"},
        {"W0 middle cell", 0, 1, 1, none, {}, "\\clbrdrl\\brdrs\\brdrw1\\clbrdrt\\brdrs\\brdrw1"},
        {"W0 last cell",
         0,
         2,
         2,
         none,
         {},
         "\\clbrdrl\\brdrs\\brdrw1\\clbrdrt\\brdrs\\brdrw1\\clbrdrr\\brdrs\\brdrw2\\clbrdrb\\brdrs"
         "\\brdrw2"},
        {"W0 second body row has no top rule",
         0,
         1,
         1,
         [](GridPage& g) { g.cell(1, 1)->setFlags(elementFlagsFrom(0x4000)); },
         {},
         "\\clbrdrl\\brdrs\\brdrw1"},
        // Frame style 2: the label column stays outside the frame.
        {"W2 label cell", 2, 0, 0, none, {}, ""},
        {"W2 label cell with ShowBorder", 2, 0, 0, none, RtfSettings{0, 0, 0, 0, 1, 0},
         "\\clbrdrl\\brdrs\\brdrw1\\clbrdrt\\brdrs\\brdrw1\\clbrdrr\\brdrs\\brdrw1\\clbrdrb\\brdrs"
         "\\brdrw1"},
        {"W2 first data column",
         2,
         0,
         1,
         none,
         {},
         "\\clbrdrl\\brdrs\\brdrw2\\clbrdrt\\brdrs\\brdrw2"},
        // Frame style 3: body cells get the outline only as heading cells.
        {"W3 body cell with codes 3",
         3,
         1,
         2,
         [](GridPage& g) { g.cell(1, 2)->editFormat().border = 0x3333; },
         {},
         ""},
        {"W3 heading cell with codes 3",
         3,
         1,
         2,
         [](GridPage& g) {
             // The border word 0x3333 alone leaves the body cell bare in style 3 (the case above);
             // only with the 0x20 flag added does the cell get the thick outline.
             g.cell(1, 2)->editFormat().border = 0x3333;
             g.cell(1, 2)->setFlags(elementFlagsFrom(0x20));
         },
         {},
         "\\clbrdrl\\brdrs\\brdrw2\\clbrdrt\\brdrs\\brdrw2\\clbrdrr\\brdrs\\brdrw2\\clbrdrb\\brdrs"
         "\\brdrw2"},
        // Frame style 4: only code 2 reaches the codes; bare sides written
        // empty with WordSP3.
        {"W4 codes with WordSP3", 4, 1, 1,
         [](GridPage& g) { g.cell(1, 1)->editFormat().border = 0x0312; },
         RtfSettings{0, 0, 0, 1, 0, 0},
         "\\clbrdrl\\brdrs\\brdrw1\\clbrdrt\\brdrs\\brdrnone\\clbrdrr\\brdrs\\brdrnone\\clbrdrb\\br"
         "drs\\brdrnone"},
        {"W2 double codes",
         2,
         1,
         0,
         [](GridPage& g) { g.cell(1, 0)->editFormat().border = 0x8765; },
         {},
         "\\clbrdrl\\brdrs\\brdrw1\\clbrdrt\\brdrs\\brdrw2\\clbrdrr\\brdrs\\brdrw2\\clbrdrb\\brdrs"
         "\\brdrw3"},
        // Frame lines of the print-out: tag 0x80 on a row's last cell frames
        // its label (thin left, thin top where the frame starts) and puts the
        // first data column's left rule on.
        {"frame start at the label",
         2,
         1,
         0,
         [](GridPage& g) { g.cell(1, 2)->setFlags(elementFlagsFrom(0x80)); },
         {},
         "\\clbrdrl\\brdrs\\brdrw1\\clbrdrt\\brdrs\\brdrw1"},
        {"frame start at column 1",
         2,
         1,
         1,
         [](GridPage& g) { g.cell(1, 2)->setFlags(elementFlagsFrom(0x80)); },
         {},
         "\\clbrdrl\\brdrs\\brdrw2"},
        {"frame goes on to the last row",
         2,
         2,
         0,
         [](GridPage& g) {
             // Row 1 opens the frame and row 2 carries it on, so the last row's label gets a thin
             // bottom rule as well as its left one.
             g.cell(1, 2)->setFlags(elementFlagsFrom(0x80));
             g.cell(2, 2)->setFlags(elementFlagsFrom(0x80));
         },
         {},
         "\\clbrdrl\\brdrs\\brdrw1\\clbrdrb\\brdrs\\brdrw1"},
        {"frame tag 0x400 closes the right side",
         2,
         1,
         2,
         [](GridPage& g) { g.cell(1, 2)->setFlags(elementFlagsFrom(0x400)); },
         {},
         "\\clbrdrt\\brdrs\\brdrw1\\clbrdrr\\brdrs\\brdrw2"},
    };
    // A new grid per case keeps one case's flags and codes from leaking into the next. The ASSERT
    // on three definitions guards the defs[k.c] index.
    for (const Case& k : cases) {
        GridPage g(k.W);
        k.setUp(g);
        std::vector<std::string> defs = g.definitions(k.r, k.settings);
        ASSERT_EQ(defs.size(), 3u) << k.what;
        EXPECT_EQ(sides(defs[k.c]), k.expected) << k.what;
    }
}

// The frame state lives in the export run. Running the same export twice into two files and
// comparing them shows nothing is left over from the first run's framed last row.
TEST(RtfBorders, TheFrameStateStartsAfreshWithEveryExport) {
    // The last row ends framed; a second export must not start inside that
    // frame, so both files are the same.
    GridPage g(2);
    // Every row's last cell is tagged, so the frame spans the whole grid and is still open when
    // the page ends.
    for (int r = 0; r < 3; ++r) g.cell(r, 2)->setFlags(elementFlagsFrom(0x80));
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array rather than a
    // string literal.
    char pattern[] = "/tmp/tabvane-rtf-frame-XXXXXX";
    fs::path dir = ::mkdtemp(pattern);
    // Pages in an ExportPageList are numbered from 1.
    ExportPageList one;
    one.addPage(1);
    ExportResult first = exportRtf(g.doc, one, (dir / "a.rtf").c_str(), 0);
    ExportResult second = exportRtf(g.doc, one, (dir / "b.rtf").c_str(), 0);
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(readFile(first.path), readFile(second.path));
    // The thin left and top rules right before the width word are the framed label cell that
    // starts the frame. That proves the frame words are really in the file and not merely equal in
    // both.
    EXPECT_NE(
        readFile(first.path).find("\\clbrdrl\\brdrs\\brdrw1\\clbrdrt\\brdrs\\brdrw1\\clftsWidth1"),
        std::string::npos);
    fs::remove_all(dir);
}

TEST(RtfUnderline, TagsRulesAndTheFrameStyleDecide) {
    struct Case {
        const char* what;
        int W;
        int c;
        std::uint32_t flags;
        int fullUnderline;
        bool underlined;
    };
    const Case cases[] = {
        {"underline tag", 2, 1, 0x1, 1, true},
        {"last heading text inside a frame", 2, 1, 0x2, 1, false},
        {"last heading text, W4", 4, 1, 0x2, 1, true},
        {"last heading text, W3 body cell", 3, 1, 0x2, 1, true},
        {"last heading text, W3 heading cell", 3, 1, 0x22, 1, false},
        {"rule below, W4, data column", 4, 1, 0x8, 1, true},
        {"rule below, W4, label column", 4, 0, 0x8, 1, false},
        {"rule below after a rule, full underline", 4, 1, 0xC, 1, true},
        {"rule below after a rule, no full underline", 4, 1, 0xC, 0, false},
        {"nothing", 4, 1, 0x0, 1, false},
    };
    for (const Case& k : cases) {
        GridPage g(k.W);
        g.cell(1, k.c)->setFlags(elementFlagsFrom(k.flags));
        g.doc.fullUnderline = k.fullUnderline;
        const std::string line = g.contentOf("R1C" + std::to_string(k.c));
        EXPECT_EQ(line.find("\\ul ") != std::string::npos, k.underlined) << k.what << ": " << line;
    }
    // Apart from the tags, an underline set on the cell's font must also be written.
    GridPage g(2);
    g.cell(1, 1)->setUnderline(nullptr, 1);
    EXPECT_NE(g.contentOf("R1C1").find("\\ul "), std::string::npos) << "the font's own underline";
}

// One grid checks several row rules: a label split by a \x01 byte, right alignment with a right
// indent, a '%' tail, a coloured text, and a row with text in its label only.
TEST(RtfRows, SplitLabelsAlignmentColoursAndEmptyEnds) {
    GridPage g(2);
    g.setText(0, 0, "Brand\x01(n=120)");
    g.cell(0, 1)->setHorzAlign(nullptr, JUSTIFY_RIGHT);
    g.cell(0, 2)->setHorzAlign(nullptr, JUSTIFY_RIGHT);
    g.setText(0, 2, "45%");
    g.cell(1, 1)->setTextColor(nullptr, platform::rgb(255, 0, 0));
    g.setText(2, 1, "");
    g.setText(2, 2, "");
    g.doc.cellMargin = 10;

    // Splitting the label narrows column 0 to 1550 and adds a 450-wide tail; 1550 + 450 gives the
    // column's original right edge of 2000. Row 0 therefore has four definitions.
    std::vector<std::string> defs = g.definitions(0);
    ASSERT_EQ(defs.size(), 4u) << "the label and its 450-twip tail";
    EXPECT_NE(defs[0].find("\\clwWidth1550\\cellx1550"), std::string::npos) << defs[0];
    // The label part has no right rule, so the label and its tail read as one cell.
    EXPECT_EQ(defs[0].find("\\clbrdrr\\brdrs\\brdrw"), std::string::npos) << defs[0];
    EXPECT_NE(defs[1].find("\\clwWidth450\\cellx2000"), std::string::npos) << defs[1];

    std::vector<std::string> lines = g.write();
    // Matches whole lines exactly, so each expected string is the complete line for one cell.
    auto has = [&](const std::string& text) {
        for (const std::string& l : lines)
            if (l == text) return true;
        return false;
    };
    // The part before \x01 keeps the label's own alignment, while the part after it is
    // right-aligned in the tail cell.
    EXPECT_TRUE(has("\\pard\\plain \\keepn\\widctlpar\\intbl{\\fs16 Brand\\cell}"));
    EXPECT_TRUE(has("\\pard\\plain \\keepn\\widctlpar\\intbl{\\fs16 \\qr (n=120) \\cell}"));
    // Right: the cell margin as right indent, less the width of a '%' tail.
    EXPECT_TRUE(has("\\pard\\plain \\keepn\\widctlpar\\intbl{\\fs16 \\qr \\ri200 R0C1\\cell}"));
    const std::string percent = g.contentOf("45%");
    // The '%' cell is still right-indented, but by less than the 200 of a plain right-aligned
    // cell.
    EXPECT_NE(percent.find("\\qr \\ri"), std::string::npos) << percent;
    EXPECT_EQ(percent.find("\\ri200 "), std::string::npos) << percent;
    // A coloured text opens a group of its own.
    EXPECT_TRUE(has("\\pard\\plain \\keepn\\widctlpar\\intbl{\\fs16 {\\cf6 R1C1\\cell}}"));
    // A row with text in its label only: empty 1-point cells for the rest.
    const std::string empty =
        "\\pard\\plain \\keepn\\widctlpar\\intbl{\\f27 \\fs2 \\qr \\ri202 \\cell}";
    // Both empty cells of row 2 come out on one single line, which the concatenation matches.
    EXPECT_TRUE(has(empty + empty));

    // RtfCenter turns the right alignment of the data cells into \qc.
    RtfSettings centre;
    centre.RtfCenter = 1;
    EXPECT_NE(g.contentOf("R0C1", centre).find("{\\fs16 \\qc R0C1"), std::string::npos);
}

// ---- documents loaded from a TAB file -----------------------------------------

namespace {

// A host that records the UTF-8 text of every yes/no question and always gives the same answer, so
// a test can count the questions and steer the shrink choice.
class AnsweringHost : public platform::BatchHost {
public:
    explicit AnsweringHost(int answer) : m_answer(answer) {}
    int askYesNo(const platform::UserText& text, int) override {
        questions.push_back(text.utf8());
        return m_answer;
    }
    std::vector<std::string> questions;

private:
    int m_answer;
};

// The setup order matters. The fixed-width measurer is set before loading, so the layout and the
// golden files do not depend on installed fonts. The clock is frozen for the RTF head's time,
// keeping the previous clock to restore. The TAB file is copied into a fresh temporary folder and
// loaded from there. The path is then set to that copy.
struct RtfDocumentTest : ::testing::Test {
    RtfDocumentTest() {
        platform::setTextMeasurer(&measurer);
        platform::setProfile(std::make_unique<platform::Profile>());
        previousClock = RTFGen::setClock([] { return RtfTime{2026, 3, 9, 14, 5}; });
        char pattern[] = "/tmp/tabvane-rtf-export-XXXXXX";
        dir = ::mkdtemp(pattern);
        fs::copy_file(data("survey.tab"), dir / "survey.tab");
        status = loadTabFile(doc, (dir / "survey.tab").string(), false, 0);
        doc.SetPathName((dir / "survey.tab").string());
        // The layout is measured with fixed widths, so the golden files do
        // not move with the fonts; the export measures with the real ones.
        platform::setTextMeasurer(nullptr);
        // All loaded pages, numbered from 1, for the tests that export the whole document.
        for (int n = 1; n <= doc.pageListSize(); ++n) all.addPage(n);
    }
    // Undoes every global change a test may make: the clock, the measurer, profile entries (by
    // installing a fresh profile), the host, and the global TotalsOnly option. Then it removes the
    // temporary folder, so no test sees another's settings.
    ~RtfDocumentTest() override {
        RTFGen::setClock(previousClock);
        platform::setTextMeasurer(nullptr);
        platform::setProfile(std::make_unique<platform::Profile>());
        platform::setHost(nullptr);
        excelExportOptions.TotalsOnly = 0;
        fs::remove_all(dir);
    }

    // The first cell array in the page's item list, or null if the page has none.
    ZunaCellArray* gridOf(int pageIndex) {
        for (ZunaList* e = doc.pageAt(pageIndex)->items(); e; e = e->next())
            if (e->type == ZI_CELL_ARRAY) return static_cast<ZunaCellArray*>(e);
        return nullptr;
    }
    // Exact match on column 0 text; -1 when no row has that label, which decorate() guards
    // against.
    int rowOf(ZunaCellArray* a, const char* label) {
        for (int r = 0; r < a->rows(); ++r)
            if (std::string(a->cell(r, 0)->textOrEmpty()) == label) return r;
        return -1;
    }
    // A picture is a cell of type ZI_PICTURE whose text is the image path.
    void addPicture(int pageIndex, const std::string& path, ZunaRect rect) {
        ZunaCell* picture = ZunaCell::create(*doc.cellPool, rect, *doc.strings, path.c_str(),
                                             ZI_PICTURE, nullptr, nullptr);
        doc.pageAt(pageIndex)->appendItem(picture);
    }

    // What the golden documents show beyond the plain loaded file: a split
    // label, coloured cells, a framed block of rows, an underline tag, a
    // grid in frame style 4 with codes of its own, and two pictures, one
    // found only in the temporary folder under its stored name.
    void decorate() {
        ZunaCellArray* first = gridOf(0);
        ASSERT_NE(first, nullptr);
        const int brand = rowOf(first, "Brand A");
        const int other = rowOf(first, "{Other}");
        const int mean = rowOf(first, "Mean score");
        ASSERT_GE(brand, 0);
        ASSERT_GE(other, 0);
        ASSERT_GE(mean, 0);
        first->cell(brand, 0)->setText("Brand A\x01(n=120)", *doc.strings);
        first->cell(other, 1)->setTextColor(nullptr, platform::rgb(255, 0, 0));
        first->cell(other, 2)->setBackColor(nullptr, platform::rgb(100, 100, 100));
        // Tagging the last cell of every row from Brand A up to, but not including, Mean score
        // gives the framed block of rows.
        for (int r = brand; r < mean; ++r)
            first->cell(r, first->columns() - 1)->addFlags(elementFlagsFrom(0x80));
        first->cell(mean, 0)->addFlags(elementFlagsFrom(0x1));

        ZunaCellArray* second = gridOf(1);
        ASSERT_NE(second, nullptr);
        second->editFormat().border = 4;
        const int urban = rowOf(second, "Urban");
        ASSERT_GE(urban, 0);
        second->cell(urban, 1)->editFormat().border = 0x5132;
        second->cell(urban, 2)->addFlags(elementFlagsFrom(0x8));

        // A footing below the grid, coloured on a highlight.
        ZunaList* heading = doc.pageAt(0)->items();
        while (heading && heading->type != ZI_TEXT) heading = heading->next();
        ASSERT_NE(heading, nullptr);
        ZunaCell* footing =
            ZunaCell::create(*doc.cellPool,
                             ZunaRect{first->rect.left, first->rect.bottom + 300,
                                      first->rect.left + 4000, first->rect.bottom + 500},
                             *doc.strings, "Note:\t{weighted} base", ZI_TEXT,
                             static_cast<ZunaSymbol*>(heading->style), nullptr);
        footing->editFormat() = heading->format();
        footing->setTextColor(nullptr, platform::rgb(0, 0, 128));
        footing->setBackColor(nullptr, platform::rgb(255, 255, 0));
        footing->setItalic(nullptr, 1);
        doc.pageAt(0)->appendItem(footing);

        fs::copy_file(data("logo.bmp"), dir / "logo.bmp");
        addPicture(0, (dir / "logo.bmp").string(), ZunaRect{9000, 100, 10500, 850});
        // The PNG exists only in the temporary folder under LOGO.PNG. The picture refers to it by
        // a path that does not exist here, so it can be found only by its stored name.
        const std::string stored = platform::tempFilePath("LOGO.PNG");
        fs::copy_file(data("logo.png"), stored, fs::copy_options::overwrite_existing);
        addPicture(0, "C:\\LOGOS\\LOGO.PNG", ZunaRect{11000, 100, 11450, 400});
    }

    // The file with the test folder's name made constant.
    std::string normalised(const std::string& path) {
        std::string text = readFile(path);
        const std::string folder = dir.string();
        for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
            text.replace(at, folder.size(), "@DIR@");
        return text;
    }

    void expectGolden(const std::string& path, const char* golden) {
        testsupport::expectGoldenFile(data(golden), normalised(path));
    }

    platform::FixedWidthTextMeasurer measurer;
    RtfClock previousClock;
    CTabvane32Doc doc{"*"};
    TabLoadStatus status;
    ExportPageList all;
    fs::path dir;
};

}  // namespace

// The export is given a .doc name but writes report.rtf. RtfTOC and RtfLogos are switched on so
// the golden file holds the contents and both pictures.
TEST_F(RtfDocumentTest, OneFileWithContentsAndPicturesMatchesTheGoldenFile) {
    ASSERT_EQ(status.result, TabLoadResult::Loaded);
    ASSERT_EQ(doc.pageListSize(), 2);
    decorate();
    platform::profile().writeInt("Options", "RtfTOC", 1);
    platform::profile().writeInt("Options", "RtfLogos", 1);
    ExportResult r = exportRtf(doc, all, (dir / "report.doc").c_str(), 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, (dir / "report.rtf").string());
    expectGolden(r.path, "survey-all.rtf");

    const std::string text = readFile(r.path);
    EXPECT_NE(text.find("\\picscalex"), std::string::npos);
    // Brace balance 0 means every group that opens also closes, with escaped braces ignored.
    EXPECT_EQ(rtftest::count(text, "{\\*\\shppict"), 2) << "the BMP and the PNG";
    EXPECT_EQ(rtftest::braceBalance(text), 0);
}

TEST_F(RtfDocumentTest, OneFilePerPageMatchesTheGoldenFiles) {
    ASSERT_EQ(status.result, TabLoadResult::Loaded);
    decorate();
    platform::profile().writeInt("Setting", "WordSP3", 1);
    platform::profile().writeInt("Settings", "ShowBorder", 1);
    // With flag 1, each page goes to its own file named <stem>-Page N.rtf, and the result path is
    // the folder that holds them.
    ExportResult r = exportRtf(doc, all, (dir / "report.rtf").c_str(), 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, dir.string()) << "the folder of the page files";
    expectGolden((dir / "report-Page 1.rtf").string(), "survey-page1.rtf");
    expectGolden((dir / "report-Page 2.rtf").string(), "survey-page2.rtf");
    for (const char* name : {"report-Page 1.rtf", "report-Page 2.rtf"}) {
        const std::string text = readFile(dir / name);
        // Each page file must be a complete RTF document on its own, starting with its own head
        // and with no page breaks inside.
        EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u) << name << " has a head of its own";
        EXPECT_EQ(text.find("\\page"), std::string::npos) << name;
        EXPECT_EQ(rtftest::braceBalance(text), 0) << name;
    }
}

// With flag 0 but only page 2 chosen, the file takes the page's own name, report-Page 2.rtf,
// rather than the name given.
TEST_F(RtfDocumentTest, OnePageGoesToItsOwnNameInTheOutputsFolder) {
    ExportPageList second;
    second.addPage(2);
    ExportResult r = exportRtf(doc, second, (dir / "report.rtf").c_str(), 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, (dir / "report-Page 2.rtf").string());
    const std::string text = readFile(r.path);
    EXPECT_NE(text.find("Q2. Region, by sex"), std::string::npos);
    EXPECT_EQ(text.find("Q1."), std::string::npos);
}

// A printable height of only 1000 makes the grid too tall. The export must ask once and, on Yes,
// shrink every font; the No run is the baseline.
TEST_F(RtfDocumentTest, TheShrinkQuestionAsksOnceAndYesShrinksEveryFont) {
    ExportPageList first;
    first.addPage(1);
    // Room for less than the grid: 77 % of the printable height is too little.
    doc.printArea.bottom = doc.printArea.top + 1000;

    AnsweringHost yes(platform::IDYES);
    platform::setHost(&yes);
    ExportResult shrunk = exportRtf(doc, first, (dir / "shrunk.rtf").c_str(), 0);
    ASSERT_EQ(yes.questions.size(), 1u);
    EXPECT_EQ(yes.questions[0], "The page may be too big in RTF. Do you want to shrink the fonts?");

    platform::setHost(nullptr);  // the batch host answers No
    ExportResult plain = exportRtf(doc, first, (dir / "plain.rtf").c_str(), 0);
    ASSERT_TRUE(shrunk.ok && plain.ok);
    const std::string small = readFile(shrunk.path), normal = readFile(plain.path);
    EXPECT_EQ(rtftest::count(normal, "\\fs13 "), 0);
    // Worked number: 8-point text is \fs16, 80 % of 16 is 12.8, and it is written as \fs13. Every
    // \fs16 of the plain file must therefore become an \fs13 in the shrunk one.
    EXPECT_EQ(rtftest::count(small, "\\fs13 "), rtftest::count(normal, "\\fs16 "))
        << "8-point text becomes 80 % of 16 half-points";

    // With every page exported, the question is still asked only once, in its plural wording.
    AnsweringHost several(platform::IDNO);
    platform::setHost(&several);
    exportRtf(doc, all, (dir / "several.rtf").c_str(), 0);
    ASSERT_EQ(several.questions.size(), 1u);
    EXPECT_EQ(several.questions[0],
              "One or more pages may be too big in RTF. Do you want to shrink the fonts?");
}

// A damaged file and a missing one, both at the same place, must each give no picture data. Only
// the damaged one still leaves an empty picture box.
TEST_F(RtfDocumentTest, PicturesThatAreMissingOrDamagedLeaveNoPictureData) {
    platform::profile().writeInt("Options", "RtfLogos", 1);
    fs::copy_file(data("damaged.png"), dir / "damaged.png");
    addPicture(0, (dir / "damaged.png").string(), ZunaRect{9000, 100, 10500, 850});
    addPicture(0, (dir / "nowhere.png").string(), ZunaRect{9000, 100, 10500, 850});
    ExportPageList first;
    first.addPage(1);
    ExportResult r = exportRtf(doc, first, (dir / "pictures.rtf").c_str(), 0);
    ASSERT_TRUE(r.ok);
    const std::string text = readFile(r.path);
    EXPECT_EQ(rtftest::count(text, "\\shptxt"), 3) << "two heading boxes and one empty picture box";
    EXPECT_EQ(text.find("\\shppict"), std::string::npos);
    EXPECT_EQ(rtftest::braceBalance(text), 0);
}

TEST_F(RtfDocumentTest, AFileThatCannotBeWrittenIsReported) {
    ExportPageList first;
    first.addPage(1);
    // The folder does not exist, so the file cannot be opened and ok must be false.
    ExportResult r = exportRtf(doc, first, (dir / "no-such-folder" / "x.rtf").c_str(), 0);
    EXPECT_FALSE(r.ok);
}

// Converts the full export to PDF with LibreOffice and reads its text, to check that a real word
// processor shows the contents page, both table pages and the decorated texts.
TEST_F(RtfDocumentTest, AWordProcessorShowsThePagesAndTheContents) {
    if (!rtftest::haveLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-writer, which "
                        "scripts/install-deps.sh installs): the RTF is not opened in a word "
                        "processor";
    decorate();
    platform::profile().writeInt("Options", "RtfTOC", 1);
    platform::profile().writeInt("Options", "RtfLogos", 1);
    ExportResult r = exportRtf(doc, all, (dir / "report.rtf").c_str(), 0);
    ASSERT_TRUE(r.ok);
    rtftest::PdfText pdf = rtftest::convertToPdf(r.path, dir);
    ASSERT_TRUE(pdf.converted) << pdf.log;
    EXPECT_EQ(pdf.pages, 3) << "the contents and two table pages";
    for (const char* expected :
         {"Q1. Which brand {first choice}?", "{Other}", "Source: panel wave 3",
          "Q2. Region, by sex", "(n=1", "Brand A", "Note: {weighted} base", "Page I", "Title"})
        EXPECT_NE(pdf.text.find(expected), std::string::npos) << expected << "\n" << pdf.text;
}

// panoseText gives the PANOSE bytes as hex text. WingDings is given its own fixed value instead of
// one from the font layer.
TEST(RtfPanose, ComesFromTheFontLayerExceptForWingDings) {
    // Arial is measured as its metric-compatible substitute.
    EXPECT_EQ(RTFGen::panoseText(rtfPanose("Arial")), "020b0604020202020204");
    EXPECT_EQ(RTFGen::panoseText(rtfPanose("WingDings")), "05000000000000000000");
}

// Shading is switched on with two colours. Row 1 is a labelled data row and row 2 holds its
// percentages, so both take the first shading colour, index 23. Row 0 is unshaded, and a cell's
// own blue background, index 2, wins over the shading.
TEST(RtfRows, ShadingOfLabelledRowsAndValueRangeColours) {
    GridPage g(2);
    g.doc.shadePercent = 1;
    g.doc.percentShadingColour = platform::rgb(255, 255, 128);   // 23, odd labelled rows
    g.doc.absoluteShadingColour = platform::rgb(128, 255, 255);  // 28, even ones
    g.cell(1, 0)->setRowClass(rowClassFrom(0x200 | 0x4));        // a labelled data row
    g.cell(2, 0)->setRowClass(rowClassFrom(0x10 | 0x4));         // its percentages follow
    g.cell(2, 2)->setBackColor(nullptr, platform::rgb(0, 0, 255));
    for (const std::string& d : g.definitions(0)) EXPECT_EQ(d.find("\\clcbpat"), std::string::npos);
    for (const std::string& d : g.definitions(1))
        EXPECT_NE(d.find("\\clcbpat23 "), std::string::npos);
    std::vector<std::string> third = g.definitions(2);
    EXPECT_NE(third[1].find("\\clcbpat23 "), std::string::npos);
    EXPECT_NE(third[2].find("\\clcbpat2 "), std::string::npos) << "a background of its own stays";

    // Value ranges: only the first range is in use, with bounds 10 and 20 and the colour red
    // (index 6). The 15 falls inside it and gets red shading; the 25 falls outside and gets none.
    GridPage v(2);
    v.cell(1, 0)->setRowClass(rowClassFrom(0x100));  // a body row of figures
    v.setText(1, 1, "15");
    v.setText(1, 2, "25");
    v.doc.valueRangesOn = 1;
    v.doc.useRange = {1, 0, 0};
    v.doc.rangeBounds = {10, 20, 0, 0, 0, 0};
    v.doc.rangeColours = {platform::rgb(255, 0, 0), 0, 0};
    std::vector<std::string> defs = v.definitions(1);
    EXPECT_NE(defs[1].find("\\clcbpat6 "), std::string::npos) << defs[1];
    EXPECT_EQ(defs[2].find("\\clcbpat"), std::string::npos) << defs[2];
    // colourForeground moves the range colour from the cell's shading to its text.
    v.doc.colourForeground = 1;
    EXPECT_NE(v.contentOf("15").find("{\\cf6 15\\cell}}"), std::string::npos);
    EXPECT_EQ(v.contentOf("25").find("\\cf"), std::string::npos);
}

// With TotalsOnly, only the label and the column whose class marks it as totals remain. That
// column keeps its right edge at 6000 and the thick outline on its right.
TEST(RtfRows, TotalsOnlyKeepsTheLabelAndTheTotalsColumn) {
    GridPage g(2);
    g.cell(1, 2)->setRowClass(rowClassFrom(0x20));  // the totals column
    RtfSettings totals;
    totals.TotalsOnly = 1;
    std::vector<std::string> defs = g.definitions(0, totals);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_NE(defs[1].find("\\clbrdrr\\brdrs\\brdrw2"), std::string::npos) << defs[1];
    EXPECT_NE(defs[1].find("\\cellx6000"), std::string::npos) << defs[1];
    EXPECT_NE(g.contentOf("R0C2", totals).find("R0C2"), std::string::npos);
    EXPECT_EQ(g.contentOf("R0C1", totals), "(no line with R0C1)");
}

// A label cell whose style is the symbol EmptyLine centres every cell of its row; row 0, without
// it, is not centred.
TEST(RtfRows, AnEmptyLineRowIsCentred) {
    GridPage g(2);
    ZunaTable& symbols = *g.doc.symbolTable;
    g.cell(1, 0)->style = symbols.numbered(symbols.intern("EmptyLine"));
    EXPECT_NE(g.contentOf("R1C0").find("\\qc R1C0"), std::string::npos);
    EXPECT_NE(g.contentOf("R1C1").find("\\qc R1C1"), std::string::npos);
    EXPECT_EQ(g.contentOf("R0C0").find("\\qc"), std::string::npos);
}

// The output folder's name has a UTF-8 é and braces. The \author entry must carry é as the single
// byte 0xE9 and escape the braces as \{ and \}.
TEST_F(RtfDocumentTest, TheAuthorIsTheOutputFolderInTheDocumentsCodePage) {
    const fs::path folder = dir / "caf\xC3\xA9 {1}";
    fs::create_directory(folder);
    ExportPageList first;
    first.addPage(1);
    ExportResult r = exportRtf(doc, first, (folder / "x.rtf").c_str(), 0);
    ASSERT_TRUE(r.ok);
    const std::string expected = "{\\author " + dir.string() + "/caf\xE9 \\{1\\}}";
    EXPECT_NE(readFile(r.path).find(expected), std::string::npos);
}
