// The contents table in RTF: page numbers, title escapes, file names in the
// document's code page, and the rows, headings and pages of the table.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "engine/TabLoader.h"
#include "export/RTFGen.h"
#include "export/RtfContentsTable.h"
#include "platform/Profile.h"
#include "platform/TextMeasure.h"
#include "tests/export/RtfTestSupport.h"

// Subtractive pairs give IV, IX, XL and so on; lower switches to lowercase, and 0 is written in
// decimal digits.
TEST(RtfContentsTable, RomanNumerals) {
    struct Case {
        int n;
        bool lower;
        const char* text;
    };
    const Case cases[] = {{1, false, "I"},    {4, true, "iv"},          {9, false, "IX"},
                          {14, false, "XIV"}, {49, false, "XLIX"},      {203, false, "CCIII"},
                          {300, true, "ccc"}, {1994, false, "MCMXCIV"}, {0, false, "0"}};
    for (const Case& c : cases) EXPECT_EQ(romanNumerals(c.n, c.lower), c.text) << c.n;
}

TEST(RtfContentsTable, TitleEscapes) {
    // %M is replaced by the first string and %S by the second; any other % sequence, or a lone %,
    // stays as it is.
    EXPECT_EQ(expandTitles("%M - %S", "Wave 3", "Adults"), "Wave 3 - Adults");
    EXPECT_EQ(expandTitles("100% %m %", "T", "S"), "100% %m %");
    EXPECT_EQ(expandTitles("%M%M", "a", ""), "aa");
}

TEST(RtfContentsTable, FileNamesInTheDocumentsCodePage) {
    // UTF-8 é (C3 A9) becomes the single byte E9, and braces and backslashes are escaped.
    EXPECT_EQ(rtfFileNameText("/data/caf\xC3\xA9 {1}\\x.tab"), "/data/caf\xE9 \\{1\\}\\\\x.tab");
    // Characters Windows-1252 lacks as \u with a '?' for older readers.
    EXPECT_EQ(rtfFileNameText("/d/\xE2\x82\xAC\xD0\x96"), "/d/\x80\\u1046?");
    // U+1F600 is written as its UTF-16 surrogate pair D83D DE00, each as a signed 16-bit number:
    // 55357 - 65536 = -10179 and 56832 - 65536 = -8704.
    EXPECT_EQ(rtfFileNameText("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?");
    EXPECT_EQ(rtfFileNameText("bad\xFF"), "bad\xFF")
        << "a stray byte is kept as its 1252 character";
}

namespace {

// Column widths times 15 give the cell widths (30 to 450, 200 to 3000), which come after a
// 360-wide tag column; the third field 2 gives the right-aligned \qr heading.
RtfContentsTable contents(int rows) {
    RtfContentsTable t;
    t.columns = {{"Page", 30, 2}, {"Title", 200, 0}};
    for (int i = 0; i < rows; ++i) {
        RtfContentsRow row;
        row.cells = {std::to_string(i + 1), "Table {" + std::to_string(i + 1) + "}"};
        // The first entry is annotated and the second significant, so each tag glyph is written
        // once.
        row.annotated = i == 0;
        row.significant = i == 1;
        t.rows.push_back(row);
    }
    // 90 percent of ten points is 9 pt, written as \fs18.
    t.fontSize = 90;
    t.documentPath = "/data/wave3.tab";
    return t;
}

std::vector<std::string> written(const RtfContentsTable& t) {
    RTFGen gen;
    // writeRtfTable emits the whole table into the generator's buffered lines, which are then
    // returned.
    writeRtfTable(gen, t);
    return gen.lines();
}

int countLines(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    // Counts only lines equal to the whole text, not lines that contain it.
    for (const std::string& l : lines) n += l == text;
    return n;
}

}  // namespace

TEST(RtfContentsTable, RowsCellsAndTags) {
    const std::vector<std::string> lines = written(contents(2));
    const std::vector<std::string> expected = {
        "{",
        "\\trowd\\trgaph10\\trleft-10\\trbrdrt\\brdrs\\brdrw5 \\trbrdrl\\brdrs\\brdrw5 "
        "\\trbrdrb\\brdrs\\brdrw5 \\trbrdrr\\brdrs\\brdrw5 \\trbrdrh\\brdrs\\brdrw5 "
        "\\trbrdrv\\brdrs\\brdrw5",
        "\\tpvpg\\tphpg\\tposx720\\tposy1440",
        "\\trftsWidth1\\trpaddl20\\trpaddr20\\trpaddfl3\\trpaddfr3",
        "\\cltxlrtb\\clbrdrl\\brdrs\\brdrw7\\clbrdrt\\brdrs\\brdrw7\\clbrdrr\\brdrs\\brdrw7"
        "\\clbrdrb\\brdrs\\brdrw7\\clftsWidth1\\clwWidth360\\cellx360",
        "\\cltxlrtb\\clbrdrl\\brdrs\\brdrw7\\clbrdrt\\brdrs\\brdrw7\\clbrdrr\\brdrs\\brdrw7"
        "\\clbrdrb\\brdrs\\brdrw7\\clftsWidth1\\clwWidth450\\cellx810",
        "\\cltxlrtb\\clbrdrl\\brdrs\\brdrw7\\clbrdrt\\brdrs\\brdrw7\\clbrdrr\\brdrs\\brdrw7"
        "\\clbrdrb\\brdrs\\brdrw7\\clftsWidth1\\clwWidth3000\\cellx3810",
        // The heading row: bold, a blank before each heading.
        "\\pard\\plain \\keepn\\widctlpar\\intbl{\\f200 \\fs18   \\cell}",
        "\\pard\\plain \\keepn\\widctlpar\\intbl{\\qr \\b \\f200 \\fs18  Page\\f201 \\fs6  \\cell}",
        "\\pard\\plain \\keepn\\widctlpar\\intbl{\\b \\f200 \\fs18  Title\\cell}",
        "\\row",
    };
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
    // The entries: tag glyphs in WingDings, braces in titles escaped.
    EXPECT_EQ(
        countLines(lines, "\\pard\\plain \\keepn\\widctlpar\\intbl{\\f201 \\fs18 \xFE \\cell}"), 1);
    EXPECT_EQ(countLines(lines, "\\pard\\plain \\keepn\\widctlpar\\intbl{\\f201 \\fs18  l\\cell}"),
              1);
    EXPECT_EQ(
        countLines(lines,
                   "\\pard\\plain \\keepn\\widctlpar\\intbl{\\f200 \\fs18  Table \\{2\\}\\cell}"),
        1);
    // The heading row plus the two entries.
    EXPECT_EQ(countLines(lines, "\\row"), 3);
    EXPECT_EQ(lines.back(), "}");
    // Two entries fit on one page, so no page break is written.
    EXPECT_EQ(countLines(lines, "\\par \\page \\pard \\plain"), 0);
}

TEST(RtfContentsTable, PagesOfFiftyLinesEachWithHeadingRowAndPageText) {
    RtfContentsTable t = contents(60);
    t.rows[3].lines = 3;  // a taller row takes more of the page
    t.pageNumbers = true;
    t.roman = true;
    t.romanLower = true;
    const std::vector<std::string> lines = written(t);
    // Sixty entries fill three pages, so there are two breaks, and the heading row and the page
    // text appear once on each page.
    EXPECT_EQ(countLines(lines, "\\par \\page \\pard \\plain"), 2);
    EXPECT_EQ(countLines(lines, "{\\qc \\f200 \\fs18 /data/wave3.tab\\tab Page i\\par}"), 1);
    EXPECT_EQ(countLines(lines, "{\\qc \\f200 \\fs18 /data/wave3.tab\\tab Page ii\\par}"), 1);
    EXPECT_EQ(countLines(lines, "{\\qc \\f200 \\fs18 /data/wave3.tab\\tab Page iii\\par}"), 1);
    EXPECT_EQ(countLines(lines,
                         "\\pard\\plain \\keepn\\widctlpar\\intbl{\\b \\f200 \\fs18  Title\\cell}"),
              3);
    // 60 entries plus 3 heading rows.
    EXPECT_EQ(countLines(lines, "\\row"), 63);
    // The break comes after the row that passes the page's 50 lines: with
    // the taller fourth row that is the 25th entry (the heading row aside).
    std::size_t firstBreak = 0;
    while (lines[firstBreak] != "\\par \\page \\pard \\plain") ++firstBreak;
    int rowsBefore = 0;
    for (std::size_t i = 0; i < firstBreak; ++i) rowsBefore += lines[i] == "\\row";
    EXPECT_EQ(rowsBefore, 1 + 25);
    // All lines joined together must keep their braces balanced.
    EXPECT_EQ(rtftest::braceBalance([&] {
                  std::string all;
                  for (const std::string& l : lines) all += l + "\n";
                  return all;
              }()),
              0);

    t.pageNumbers = false;
    const std::vector<std::string> plain = written(t);
    for (const std::string& l : plain) EXPECT_EQ(l.find("\\tab Page"), std::string::npos);
}

TEST(RtfContentsTable, AnEmptyContentsStillBalancesItsGroups) {
    const std::vector<std::string> lines = written(contents(0));
    // With no rows there is no heading row either; only the enclosing group is written.
    EXPECT_EQ(lines, (std::vector<std::string>{"{", "}"}));
}

namespace {

struct RtfContentsOfDocument : ::testing::Test {
    // Installs a fixed-width text measurer and a new profile, then loads a copy of survey.tab from
    // a new temporary folder. Success is stored in loaded so each test can assert on it.
    RtfContentsOfDocument() {
        platform::setTextMeasurer(&measurer);
        platform::setProfile(std::make_unique<platform::Profile>());
        char pattern[] = "/tmp/tabvane-rtf-contents-XXXXXX";
        dir = ::mkdtemp(pattern);
        std::filesystem::copy_file(rtftest::data("survey.tab"), dir / "survey.tab");
        loaded = loadTabFile(doc, (dir / "survey.tab").string(), false, 0).result ==
                 TabLoadResult::Loaded;
        // Sets the path so the contents report the copied file's path as documentPath.
        doc.SetPathName((dir / "survey.tab").string());
    }
    ~RtfContentsOfDocument() override {
        // The measurer is a member of this fixture, so it is unset here before the fixture is
        // destroyed.
        platform::setTextMeasurer(nullptr);
        platform::setProfile(std::make_unique<platform::Profile>());
        std::filesystem::remove_all(dir);
    }
    // Finds a column by its heading text, or returns -1 when no column has that heading.
    int column(const RtfContentsTable& t, const char* heading) {
        for (std::size_t c = 0; c < t.columns.size(); ++c)
            if (t.columns[c].heading == heading) return static_cast<int>(c);
        return -1;
    }

    platform::FixedWidthTextMeasurer measurer;
    CTabvane32Doc doc{"*"};
    bool loaded = false;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(RtfContentsOfDocument, ThePanesColumnsEntriesAndTheAttachmentsEntry) {
    ASSERT_TRUE(loaded);
    // Adding an attachment puts an Attachments entry first in the contents, with an empty page
    // cell.
    ASSERT_EQ(addAttachment(doc, "notes.txt", "field notes"), 0);
    const RtfContentsTable t = rtfContentsOf(doc);
    const int title = column(t, "Title"), page = column(t, "Page");
    ASSERT_GE(title, 0);
    ASSERT_GE(page, 0);
    ASSERT_EQ(t.rows.size(), 3u) << "the Attachments entry and two tables";
    EXPECT_EQ(t.rows[0].cells[title], "Attachments");
    EXPECT_EQ(t.rows[0].cells[page], "");
    EXPECT_EQ(t.rows[1].cells[title], "Q1. Which brand {first choice}?");
    EXPECT_EQ(t.rows[2].cells[page], "2");
    EXPECT_EQ(t.documentPath, (dir / "survey.tab").string());

    RTFGen gen;
    writeRtfTable(gen, t);
    bool attachments = false;
    for (const std::string& line : gen.lines())
        attachments |= line.find("\\fs18  Attachments\\cell}") != std::string::npos;
    EXPECT_TRUE(attachments) << "written with the leading blank";
}
