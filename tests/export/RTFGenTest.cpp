/*
 * Tests the RTF generator by driving an RTFGen through open, font, colour, style, info, row, cell,
 * shape and picture calls, then comparing its buffered lines(), its pending currentLine() or the
 * file that close() writes against exact RTF text. Helpers make empty temporary folders, pin the
 * clock used for the info times, build packed bitmaps whose bytes show their own offsets, and
 * split picture output into header, info hex and row hex. Lines stay in memory until close(),
 * which writes them with CRLF endings and the document's closing brace.
 */
#include "export/RTFGen.h"
#include "tests/common/Golden.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "windoc/CDib.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Leftovers from an earlier run are removed first, so each test starts with an empty folder.
fs::path freshDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("tabvane-rtfgen-" + std::string(name));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

using testsupport::readFile;

// Fixes the creation time for one test.
class FixedClock {
public:
    // Installs a clock that returns a fixed time and keeps the one it replaced; the destructor
    // puts it back, so later tests see the clock they had before.
    FixedClock() : m_previous(RTFGen::setClock([] { return RtfTime{2024, 3, 7, 9, 5}; })) {}
    ~FixedClock() { RTFGen::setClock(m_previous); }

private:
    RtfClock m_previous;
};

TEST(RTFGen, EmptyDocumentIsTheOpeningLineAndTheClosingBrace) {
    const fs::path dir = freshDir("empty");
    {
        // The inner scope ends before the file is read, so the generator's destructor has already
        // written it.
        RTFGen gen;
        // The last six numbers are paper width and height, left and top margins, then the right
        // and bottom edges of the text area; DocumentHead shows how the margins are derived from
        // them.
        gen.open((dir / "out.rtf").string(), "", "", 11906, 16838, 720, 720, 11186, 16118);
        EXPECT_EQ(gen.path(), (dir / "out.rtf").string());
    }
    // With no content, the file holds only the opening control line and the closing brace, each
    // ending in CRLF.
    EXPECT_EQ(readFile(dir / "out.rtf"),
              "{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang1033\\deflangfe1033\r\n}\r\n");
    fs::remove_all(dir);
}

TEST(RTFGen, DocumentHead) {
    FixedClock clock;
    RTFGen gen;
    // The second argument fills both \author and \operator and the third fills \title; backslashes
    // and braces in each are escaped, and the lone \xA7 byte does not appear in the output.
    gen.open("/nonexistent-folder/x.rtf", "C:\\Docs {A}\xA7", "Q1 \\ {results}", 12240, 15840, 1000,
             1100, 11240, 14840);
    gen.beginFontTable();
    gen.addFont(3, "Arial", Panose{2, 11, 6, 4, 2, 2, 2, 2, 2, 4});
    gen.addFont(4, "Odd}Face", Panose{});
    gen.closeGroup();
    gen.writeColourTable();
    gen.writeStyleSheet();
    gen.writeInfo();
    const std::vector<std::string>& l = gen.lines();
    // The opening line, five font table lines (brace, default font, two added fonts, brace), five
    // colour table lines, one style sheet line and ten info lines: 22 in all, so l[21] is the
    // last.
    ASSERT_EQ(l.size(), 1u + 5 + 5 + 1 + 10);
    EXPECT_EQ(l[1], "{\\fonttbl");
    // beginFontTable puts the default font f0 ahead of the fonts added later.
    EXPECT_EQ(l[2],
              "{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New "
              "Roman;}");
    // Each of the ten Panose bytes becomes two lowercase hex digits, so 11 is written as 0b.
    EXPECT_EQ(l[3], "{\\f3\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}");
    // A '}' in a face name is escaped, and an empty Panose gives twenty zeros.
    EXPECT_EQ(l[4], "{\\f4\\fcharset0\\fprq2{\\*\\panose 00000000000000000000}Odd\\}Face;}");
    EXPECT_EQ(l[5], "}");
    EXPECT_EQ(l[6],
              "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
              "\\red0\\green255\\blue0;\\red255\\green0\\blue255;");
    EXPECT_EQ(l[8],
              "\\red0\\green128\\blue0;\\red128\\green0\\blue128;\\red128\\green128\\blue0;"
              "\\red128\\green128\\blue128;\\red192\\green192\\blue192;");
    EXPECT_EQ(l[10],
              "\\red255\\green255\\blue128;\\red128\\green0\\blue255;\\red0\\green128\\blue255;"
              "\\red128\\green128\\blue255;\\red255\\green128\\blue255;"
              "\\red128\\green255\\blue255;}");
    EXPECT_EQ(l[11].rfind("{\\stylesheet{", 0), 0u);
    EXPECT_EQ(l[12],
              "{\\info{\\title Q1 \\\\ \\{results\\}}{\\author C:\\\\Docs \\{A\\}}"
              "{\\operator C:\\\\Docs \\{A\\}}{\\creatim\\yr2024\\mo3\\dy7\\hr9\\min5}");
    EXPECT_EQ(l[13], "{\\revtim\\yr2024\\mo3\\dy7\\hr9\\min5}");
    // The right and bottom margins are the paper size minus the text edges: 12240 - 11240 = 1000
    // and 15840 - 14840 = 1000.
    EXPECT_EQ(l[15], "\\paperw12240\\paperh15840\\margl1000\\margr1000\\margt1100\\margb1000");
    EXPECT_EQ(l[16].back(), ' ');
    EXPECT_EQ(l[21],
              "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta "
              ")}}\\nosnaplinegrid");
}

TEST(RTFGen, CellControlWords) {
    // The size is a percentage of ten points, and \fs counts half-points; a nonzero small takes
    // two points off.
    struct FontCase {
        int number;
        double size;
        int small;
        const char* text;
    };
    // Traced: size 95 gives 9.5 pt, so \fs19, and with small it gives 7.5 pt, so \fs15; a font
    // number of -1 drops \f, and a size of zero or less drops \fs.
    const FontCase fonts[] = {
        {3, 100, 0, "\\f3 \\fs20 "}, {3, 100, 1, "\\f3 \\fs16 "}, {3, 95, 0, "\\f3 \\fs19 "},
        {3, 95, 1, "\\f3 \\fs15 "},  {-1, 100, 0, "\\fs20 "},     {0, 0, 0, "\\f0 "},
        {2, -10, 0, "\\f2 "},
    };
    // setFont leaves its text pending, so each case needs a new generator to read currentLine()
    // cleanly.
    for (const FontCase& c : fonts) {
        RTFGen gen;
        gen.setFont(c.number, c.size, c.small);
        EXPECT_EQ(gen.currentLine(), c.text) << c.number << " " << c.size << " " << c.small;
    }

    RTFGen gen;
    gen.beginCellFormat(0);
    // A width of -1 gives a single border with no \brdrw, 0 gives \brdrnone, and any other width
    // is written as \brdrwN.
    gen.borderLeft(-1);
    gen.borderTop(15);
    gen.borderRight(0);
    gen.borderBottom(2);
    // The first argument is the cell's right edge (\cellx) and the second its width (\clwWidth).
    gen.endCellFormat(3000, 1200);
    // A nonzero argument is written as the cell's \clcbpat shading.
    gen.beginCellFormat(16);
    gen.endCellFormat(4000, 1000);
    gen.beginCell();
    gen.alignRight();
    gen.rightIndent(100);
    gen.bold();
    gen.italic();
    gen.underline();
    // appendText writes raw RTF, so this opens a group that endCell(1) must close together with
    // the cell's own group, giving "\cell}}".
    gen.appendText("{\\cf6 ");
    gen.appendEscaped(
        "a\\b{c}\xA7"
        "d");
    gen.endCell(1);
    gen.beginCell();
    gen.alignCenter();
    // A null pointer adds nothing.
    gen.appendText(static_cast<const char*>(nullptr));
    gen.endCell(0);
    gen.flushLine();  // nothing pending: no line
    gen.endRow();
    EXPECT_EQ(gen.lines(),
              (std::vector<std::string>{
                  "\\cltxlrtb\\clbrdrl\\brdrs\\clbrdrt\\brdrs\\brdrw15\\clbrdrr\\brdrs\\brdrnone"
                  "\\clbrdrb\\brdrs\\brdrw2\\clftsWidth1\\clwWidth1200\\cellx3000",
                  "\\cltxlrtb\\clcbpat16 \\clftsWidth1\\clwWidth1000\\cellx4000",
                  "\\pard\\plain \\keepn\\widctlpar\\intbl{\\qr \\ri100 \\b \\i \\ul {\\cf6 "
                  "a\\\\b\\{c\\}d\\cell}}",
                  "\\pard\\plain \\keepn\\widctlpar\\intbl{\\qc \\cell}",
                  "\\row",
              }));
}

TEST(RTFGen, RowDefinitionPlacedOnlyWithAnX) {
    RTFGen unplaced;
    // With x = 0 there is no positioning line, so the y value is not written at all.
    unplaced.beginRow(0, 1440);
    ASSERT_EQ(unplaced.lines().size(), 2u);
    EXPECT_EQ(unplaced.lines()[1], "\\trftsWidth1\\trpaddl20\\trpaddr20\\trpaddfl3\\trpaddfr3");
    RTFGen placed;
    placed.beginRow(720, 1440);
    ASSERT_EQ(placed.lines().size(), 3u);
    EXPECT_EQ(placed.lines()[0], unplaced.lines()[0]);
    // A nonzero x inserts the page-relative position line between the two other row lines.
    EXPECT_EQ(placed.lines()[1], "\\tpvpg\\tphpg\\tposx720\\tposy1440");
}

TEST(RTFGen, ShapesCloseTheirThreeGroups) {
    for (int behind : {0, 1}) {
        RTFGen gen;
        // beginShape drops pending text, so "stale" appears nowhere in the shape.
        gen.appendText("stale");
        gen.beginShape(10, 20, 300, 400, behind);
        EXPECT_EQ(gen.currentLine(), "");
        gen.appendEscaped("Title");
        gen.endShape();
        const std::vector<std::string>& l = gen.lines();
        // Placing the shape behind the text adds two property lines; l[11] is one of them.
        ASSERT_EQ(l.size(), behind ? 15u : 13u);
        EXPECT_EQ(l[0],
                  "{\\shp{\\*\\shpinst\\shpleft10\\shptop20\\shpright300\\shpbottom400\\shpfhdr0"
                  "\\shpbxcolumn\\shpbypara\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz0\\shplid1026");
        EXPECT_EQ(l[10], "{\\sp{\\sn fLine}{\\sv 0}}");
        if (behind) {
            EXPECT_EQ(l[11], "{\\sp{\\sn fBehindDocument}{\\sv 1}}");
        }
        EXPECT_EQ(l[l.size() - 2], "{\\shptxt \\pard\\plain ");
        // The three closing braces end the text, instance and shape groups that beginShape opened.
        EXPECT_EQ(l.back(), "Title}}}");
    }
}

// ------------------------------------------------------------ pictures

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    // Writes v little-endian, low byte first, as the bitmap header expects.
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// A packed bitmap: 40-byte header, `entries` colour-table entries, then
// `bits` bytes of rows (each byte its own offset, so the dump can be checked).
Bytes packedDib(int w, int h, int bpp, std::uint32_t clrUsed, std::uint32_t sizeImage,
                std::size_t entries, std::size_t bits) {
    // Header offsets used: 0 header size, 4 width, 8 height, 12 planes, 14 bits per pixel, 20
    // image size, 32 colours used.
    Bytes b(40 + entries * 4 + bits, 0);
    put32(b, 0, 40);
    put32(b, 4, std::uint32_t(w));
    put32(b, 8, std::uint32_t(h));
    b[12] = 1;
    b[14] = std::uint8_t(bpp);
    put32(b, 20, sizeImage);
    put32(b, 32, clrUsed);
    // Each byte after the header is its own offset times 7, truncated to a byte, so a misplaced or
    // dropped byte changes the hex dump.
    for (std::size_t i = 40; i < b.size(); ++i) b[i] = std::uint8_t(i * 7);
    return b;
}

std::string hexOf(const std::uint8_t* p, std::size_t n) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        // Uppercase digits, to match the picture hex the generator writes.
        s += kDigits[p[i] >> 4];
        s += kDigits[p[i] & 15];
    }
    return s;
}

struct Dump {
    std::string headerLine;
    std::string infoHex;  // header and colour table
    std::string bitsHex;
    bool linesFull = true;  // every hex line but the last of each part has 128 digits
};

Dump dumpOf(const RTFGen& gen) {
    const std::vector<std::string>& l = gen.lines();
    Dump d;
    d.headerLine = l.at(0);
    std::size_t i = 1;
    std::string* part = &d.infoHex;
    for (; i < l.size(); ++i) {
        *part += l[i];
        if (l[i].size() != 128) {
            if (part == &d.bitsHex) break;
            part = &d.bitsHex;
        }
    }
    EXPECT_EQ(i + 1, l.size());
    return d;
}

TEST(RTFGen, PictureOfTwoHundredByHundredAtScaleHundred) {
    // 200 pixels at 24 bits is 600 bytes per row, already a multiple of 4, so 100 rows make 60000
    // bytes, matching \wbmwidthbytes600.
    const Bytes dib = packedDib(200, 100, 24, 0, 0, 0, 600 * 100);
    RTFGen gen;
    ASSERT_TRUE(gen.writePicture(dib.data(), dib.size(), 3000, 1500));
    const Dump d = dumpOf(gen);
    EXPECT_EQ(d.headerLine,
              "{\\*\\shppict {\\pict\\dibitmap0\\picscalex100\\picscaley100\\piccropl0\\piccropr0"
              "\\piccropt0\\piccropb0\\picw200\\pich100\\wbmbitspixel24\\wbmplanes1"
              "\\wbmwidthbytes600\\picwgoal3000\\pichgoal1500");
    // At 24 bits there is no colour table, so the info part is just the 40-byte header.
    EXPECT_EQ(d.infoHex, hexOf(dib.data(), 40));
    EXPECT_EQ(d.bitsHex, hexOf(dib.data() + 40, 60000));
    EXPECT_EQ(gen.currentLine(), "}}");
}

TEST(RTFGen, PictureSizesComeFromTheHeaderAndAreChecked) {
    struct Case {
        const char* name;
        Bytes dib;
        std::size_t tableBytes;  // colour table written after the header
        std::size_t bitsAt;      // where the rows start in the bitmap
        std::size_t bitsBytes;   // how many row bytes are written
    };
    // 3 pixels at 24 bits is 9 bytes, padded to 12 per row, so 2 rows make 24; the two-entry table
    // is skipped and the rows start at 40 + 8 = 48.
    Bytes withTable24 = packedDib(3, 2, 24, 2, 0, 2, 24);
    const Case good[] = {
        {"8 bit, 3 colours, image size 0", packedDib(5, 2, 8, 3, 0, 3, 16), 12, 52, 16},
        {"4 bit, full table", packedDib(3, 3, 4, 0, 12, 16, 12), 64, 104, 12},
        {"1 bit, image size larger than needed", packedDib(9, 2, 1, 0, 12, 2, 12), 8, 48, 12},
        {"32 bit", packedDib(2, 2, 32, 0, 0, 0, 16), 0, 40, 16},
        {"24 bit with a colour table", withTable24, 0, 48, 24},
    };
    for (const Case& c : good) {
        RTFGen gen;
        ASSERT_TRUE(gen.writePicture(c.dib.data(), c.dib.size(), 1440, 1440)) << c.name;
        const Dump d = dumpOf(gen);
        Bytes header(c.dib.begin(), c.dib.begin() + 40);
        // For 24 and 32 bits the header is written with its colour count set to zero.
        if (c.dib[14] >= 24) put32(header, 32, 0);  // no colour table for 24 and 32 bits
        EXPECT_EQ(d.infoHex, hexOf(header.data(), 40) + hexOf(c.dib.data() + 40, c.tableBytes))
            << c.name;
        EXPECT_EQ(d.bitsHex, hexOf(c.dib.data() + c.bitsAt, c.bitsBytes)) << c.name;
    }

    auto patched = [](Bytes b, std::size_t at, std::uint32_t v) {
        put32(b, at, v);
        return b;
    };
    const Bytes base = packedDib(5, 2, 8, 3, 0, 3, 16);
    const Case damaged[] = {
        {"rows short by one byte", Bytes(base.begin(), base.end() - 1), 0, 0, 0},
        {"image size past the end", patched(base, 20, 17), 0, 0, 0},
        {"image size below the rows", patched(base, 20, 15), 0, 0, 0},
        {"more colours than 8 bits hold", patched(base, 32, 257), 0, 0, 0},
        {"colour count past the end", patched(packedDib(2, 2, 16, 0, 0, 0, 8), 32, 0x40000000), 0,
         0, 0},
        {"V5 header", patched(base, 0, 124), 0, 0, 0},
        {"run-length rows", patched(base, 16, 1), 0, 0, 0},
        {"width 0", patched(base, 4, 0), 0, 0, 0},
        {"height 0", patched(base, 8, 0), 0, 0, 0},
        {"2 planes", patched(base, 12, 2), 0, 0, 0},
        {"huge", patched(patched(base, 4, 0x7FFFFFFF), 8, 0x7FFFFFFF), 0, 0, 0},
        {"header cut", Bytes(base.begin(), base.begin() + 39), 0, 0, 0},
    };
    // A rejected bitmap writes no line and leaves the pending text as it was.
    for (const Case& c : damaged) {
        RTFGen gen;
        gen.appendText("kept");
        EXPECT_FALSE(gen.writePicture(c.dib.data(), c.dib.size(), 1440, 1440)) << c.name;
        EXPECT_TRUE(gen.lines().empty()) << c.name;
        EXPECT_EQ(gen.currentLine(), "kept") << c.name;
    }
    RTFGen gen;
    // A CDib with nothing loaded is rejected.
    EXPECT_FALSE(gen.writePicture(CDib(), 1440, 1440));
}

TEST(RTFGen, PictureFromALoadedBitmap) {
    // A 2 x 1 BMP, 24 bits, blue then red.
    Bytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
    Bytes info(40, 0);
    put32(info, 0, 40);
    put32(info, 4, 2);
    put32(info, 8, 1);
    info[12] = 1;
    info[14] = 24;
    bmp.insert(bmp.end(), info.begin(), info.end());
    // Two 3-byte pixels in blue, green, red order, then two padding bytes that round the row up to
    // 8.
    bmp.insert(bmp.end(), {0xFF, 0, 0, 0, 0, 0xFF, 0, 0});
    CDib dib;
    ASSERT_TRUE(dib.loadFromMemory(bmp.data(), bmp.size()));
    RTFGen gen;
    ASSERT_TRUE(gen.writePicture(dib, 60, 30));
    const Dump d = dumpOf(gen);
    EXPECT_NE(d.headerLine.find("\\picscalex200\\picscaley200"), std::string::npos);
    // The padding bytes are dumped along with the pixels.
    EXPECT_EQ(d.bitsHex, "FF00000000FF0000");
}

TEST(RTFGen, HexLinesCarryOverBetweenCalls) {
    RTFGen gen;
    const Bytes bytes(70, 0xAB);
    // 40 bytes make 80 digits, fewer than a full line, so nothing is emitted yet.
    gen.appendPictureHex(bytes.data(), 40);
    EXPECT_TRUE(gen.lines().empty());
    gen.appendPictureHex(bytes.data(), 30);  // 140 digits: one full line
    ASSERT_EQ(gen.lines().size(), 1u);
    std::string full;
    for (int i = 0; i < 64; ++i) full += "AB";
    EXPECT_EQ(gen.lines()[0], full);
    // Flushing writes the 12 leftover digits (140 - 128) as a short line; a second flush has
    // nothing left to write.
    gen.flushPictureHex();
    ASSERT_EQ(gen.lines().size(), 2u);
    EXPECT_EQ(gen.lines()[1], "ABABABABABAB");
    gen.flushPictureHex();
    EXPECT_EQ(gen.lines().size(), 2u);
}

// Groups opened minus groups closed, escaped braces not counted; negative
// as soon as a group closes that was never opened.
int openGroups(const std::vector<std::string>& lines) {
    int depth = 0;
    for (const std::string& line : lines)
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\') {
                ++i;
            } else if (line[i] == '{') {
                ++depth;
            } else if (line[i] == '}' && --depth < 0) {
                // A large negative value, so a later opening brace cannot bring the count back to
                // a plausible number.
                return -1000;
            }
        }
    return depth;
}

TEST(RTFGen, WholeDocumentKeepsItsGroupsBalanced) {
    FixedClock clock;
    const fs::path dir = freshDir("balanced");
    RTFGen gen;
    gen.open((dir / "out.rtf").string(), "/home/me {x}", "T", 11906, 16838, 720, 720, 11186, 16118);
    gen.beginFontTable();
    gen.addFont(1, "Face {odd}", Panose{});
    gen.closeGroup();
    gen.writeColourTable();
    gen.writeStyleSheet();
    gen.writeInfo();
    // A raw group is opened here and closed by the addLine("}") below; the escaped text in between
    // must not change the count.
    gen.addLine("{");
    gen.beginShape(0, 0, 100, 100, 0);
    gen.appendEscaped("Heading {with} braces \\ and \\}");
    gen.endShape();
    const Bytes dib = packedDib(2, 2, 8, 2, 0, 2, 8);
    gen.beginShape(0, 0, 100, 100, 1);
    ASSERT_TRUE(gen.writePicture(dib.data(), dib.size(), 100, 100));
    gen.endShape();
    gen.beginRow(0, 0);
    gen.beginCellFormat(0);
    gen.endCellFormat(1000, 1000);
    gen.beginCell();
    gen.appendText("{\\cf2 ");
    gen.appendEscaped("}{");
    gen.endCell(1);
    gen.endRow();
    gen.addLine("}");
    // Only the document's outer group is still open before close().
    EXPECT_EQ(openGroups(gen.lines()), 1);  // the document's own group, closed by close()
    ASSERT_TRUE(gen.close());
    std::vector<std::string> written;
    std::ifstream in(dir / "out.rtf", std::ios::binary);
    // Each written line must end in CR before the LF that getline removes.
    for (std::string line; std::getline(in, line);) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        written.push_back(line);
    }
    EXPECT_EQ(openGroups(written), 0);
    fs::remove_all(dir);
}

TEST(RTFGen, WrittenOnceAndFailuresAreReported) {
    const fs::path dir = freshDir("once");
    RTFGen gen;
    gen.open((dir / "out.rtf").string(), "", "", 0, 0, 0, 0, 0, 0);
    gen.addLine("body");
    EXPECT_TRUE(gen.close());
    // A second close() reports success and must leave the file as the first call wrote it.
    EXPECT_TRUE(gen.close());  // the destructor's close must not overwrite it
    EXPECT_NE(readFile(dir / "out.rtf").find("body\r\n}\r\n"), std::string::npos);

    RTFGen bad;
    // The folder does not exist, so writing fails; close() returns false and writeFailed() records
    // it.
    bad.open((dir / "missing" / "out.rtf").string(), "", "", 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(bad.close());
    EXPECT_TRUE(bad.writeFailed());
    fs::remove_all(dir);
}

}  // namespace
