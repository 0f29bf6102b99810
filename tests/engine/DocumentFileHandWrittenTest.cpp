// A template and a document as the program writes them on Windows, spelled
// out by hand from the record lists and code tables: they must read here to
// the properties, styles and cells they name, and what we write from them
// must be the same lines and bytes again.

#include <algorithm>
#include <cstring>

#include "DocFileFixture.h"
#include "ElementCodeFixture.h"
#include "baselib/CmpFile.h"
#include "baselib/PrinterFontList.h"
#include "engine/DocumentFile.h"
#include "engine/TemplateFile.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "platform/TempFolder.h"

using namespace docfiles_test;

namespace {

// Fixture shared by the three tests. Members are constructed before this body runs, so host and
// faces already exist when their addresses are handed out. The body resets document defaults,
// installs the answering host and a fresh profile, and swaps the global printer font list for one
// naming just two faces.
struct HandWrittenFiles : ::testing::Test {
    HandWrittenFiles() {
        // Clearing defaults first keeps properties left by an earlier test from showing through in
        // what these files read.
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
        // The global pointer is saved before it is replaced so that the destructor can put it
        // back. The list it is replaced with is a member, so it lives as long as the test.
        savedFaces = printerFontList;
        faces.add("Arial");
        faces.add("Courier New");
        // While the test runs, this two-face list is the printer font list, and the faces the
        // files name are among its entries.
        printerFontList = &faces;
    }
    // Teardown undoes the setup in reverse order. Members are destroyed only after this body, so
    // the host is still alive when it is unset.
    ~HandWrittenFiles() override {
        printerFontList = savedFaces;
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }
    PrivateUserFolder userFolder;
    AnsweringHost host;
    ScratchFolder dir;
    ArgcArgv faces;
    ArgcArgv* savedFaces = nullptr;
};

// Splits bytes at every CR LF pair and drops the pairs. For example, "a\r\nb\r\n" gives {"a",
// "b"}, with start ending at 6, which is the size. A line ending in a bare LF stays inside its
// neighbour, and trailing text without CR LF is left out and fails the expectation.
std::vector<std::string> crlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each search starts past the previous pair, so start moves by the line's length plus two.
    for (std::size_t lf; (lf = bytes.find("\r\n", start)) != std::string::npos; start = lf + 2)
        lines.push_back(bytes.substr(start, lf - start));
    // start reaches the size only when the bytes are empty or end in CR LF.
    EXPECT_EQ(start, bytes.size()) << "the last line has no CR LF";
    return lines;
}

// Keeps everything from the first '=' on. A style line whose leading part holds a number compares
// equal to another differing only in that number, whichever number each writer gave the style.
std::string withoutNumber(const std::string& styleLine) {
    return styleLine.substr(styleLine.find('='));
}

// The template file written on Windows, read from the test data folder.
const std::string kTemplatePath =
    std::string(TABVANE_TEST_DATA) + "/engine/data/docfiles/house.dfn";

// The default format without a reference: face "Arial", justification 0,
// 8 points, weight 4, italic, underline and strike-out off, escapement 0,
// black text, no background, no added height; the justification code and
// the text colour code are the parameters.
std::string fullFormat(const std::string& justification, int textColour) {
    // Fixed bytes, then the caller's justification bytes, then fixed bytes with the text colour
    // code spliced in. Every use differs only in those two places.
    return bytes({0x8F, 0x85, 'A', 'r', 'i', 'a', 'l'}) + justification +
           bytes({0x7C, 0xD0, 0x84, 0x70, 0x72, 0x74, 0x76, 0x80, textColour, 0x8A, 0x08, 0x80,
                  0x80});
}

// G2 Title: Arial, centred, 12 points, bold, italic, navy text (table entry
// 4), no background.
const std::string kTitleCodes =
    bytes({0x8F, 0x85, 'A',  'r',  'i',  'a',  'l',  0x6D, 0x7C, 0xF8, 0x87,
           0x71, 0x72, 0x74, 0x76, 0x80, 0xA4, 0x8A, 0x08, 0x80, 0x80});

// The page (0, 0, 11905, 16837), its style references given as the bytes
// for Normal and Title:
//   title "Table 1" (720, 720, 9000, 1000), style Title, nothing of its own;
//   picture LOGO.BMP (12000, 720, 14000, 2000), flags 0x8000, picture id 7;
//   grid (720, 1200, 9000, 1800), 2 x 2, border 0, rows 0-300 and 300-600:
//     "Region" right 4000, Normal | "Total" right 8280, Normal, right-aligned
//     "North" row class 2, flags 5, Normal, bold | "1234" no style, right, red
std::string pageCode(int normal, int title) {
    // The parts are joined in the order the list above gives. The two parameters go wherever a
    // style reference stands, so the same bytes serve both as input to the reader and as the
    // output expected from the writer with whatever numbers it picked.
    return bytes({0x4C, 0x78, 0x80, 0x80, 0xC1, 0x80, 0x80, 0xDD, 0x81, 0x83, 0xC5}) +
           // title
           bytes({0x20, 0x78, 0x85, 0xD0, 0xC0, 0x85, 0xD0, 0xC6, 0xA8, 0x87, 0xE8, 0x80, 0x80,
                  title, 0xC7}) +
           "Table 1\n" +
           // picture: type 1, hi(flags) 2
           bytes({0x26, 0x78, 0xDD, 0xE0, 0xC0, 0x85, 0xD0, 0xED, 0xB0, 0x8F, 0xD0, 0x80, 0x80,
                  0xC8}) +
           "LOGO.BMP" + fullFormat(bytes({0x7E, 0x87}), 0xA0) + "\n" +
           // grid head
           bytes({0x4F, 0x78, 0x85, 0xD0, 0xC0, 0x89, 0xB0, 0xC6, 0xA8, 0x8E, 0x88, 0xC0, 0x80,
                  0x82, 0x80, 0x82, 0x80, 0x80, 0x0A}) +
           // row 0
           bytes({0x50, 0x80, 0x80, 0x82, 0xAC, 0x68, 0x9F, 0xA0, normal, 0xC6}) + "Region" +
           bytes({0x68, 0xC0, 0xD8, normal, 0xC5}) + "Total" + bytes({0x6F, 0x0A}) +
           // row 1
           bytes({0x50, 0x82, 0xAC, 0x84, 0xD8, 0x03, 0x80, 0x82, 0x60, 0x85, 0x9F, 0xA0, normal,
                  0xC5}) +
           "North" + bytes({0x87, 0x68, 0xC0, 0xD8, 0xC4}) + "1234" +
           fullFormat(bytes({0x6F}), 0xA9) + bytes({0x4E, 0x0A}) +
           // page end
           bytes({0x4E, 0x0A});
}

// Ten bytes that hold a line feed and the embedded-file code.
const std::string kLogoBytes("BM\n\x8C\n\x00LOGO", 10);

// The plain document: a first line starting with '@', property lines, two style lines whose codes
// come from fullFormat and kTitleCodes, then the page code and the stored picture record. Lines
// end in LF alone. Because kLogoBytes holds a line feed, the picture's bytes only come out whole
// if they are taken by the count in their record rather than up to a line end. The page references
// 0xE1 and 0xE2 follow the third test's 0xE0 | number, matching G1 and G2.
std::string documentLines() {
    return "@C:\\TABLES\\SURVEY.ZTV\n"
           "C0=GESAMT\n"
           "C11=TABELLE\n"
           "I=16837\n"
           "J=11905\n"
           "M=\n"
           "C14=1134,1440,850,1000\n"
           "A=0\n"
           "B=1\n"
           "C15=1.0000\n"
           "C16=1\n"
           "C17=0\n"
           "C18=4369\n"
           "C21=1\n"
           "C22=2400\n"
           "C25=1000\n"
           "C27=0\n"
           "C28=UNWTD BASE\n"
           "C50=0\n"
           "C51=1\n"
           "C93=2.5\n"
           "C111=0\n"
           "D=30\n"
           "F=12632256\n"
           "G1=Normal," +
           fullFormat(bytes({0x6C}), 0xA0) + "\nG2=Title," + kTitleCodes + "\nH=9\n" +
           pageCode(0xE1, 0xE2) +
           // the stored picture: name, size 10 as (low, high), its bytes
           bytes({0x0A, 0x8C, 0xC8}) + "LOGO.BMP" + bytes({0xF0, 0x80, 0x8A, 0x80, 0x80, 0x0A}) +
           kLogoBytes + "\n";
}

// Checks shared by the plain and compressed reads: the properties, the two styles, then the page's
// three items in order and the grid's four cells.
void expectHandWrittenDocument(CTabvane32Doc& doc) {
    EXPECT_EQ(doc.patterns[PatternTotal].str(), "GESAMT");
    EXPECT_EQ(doc.patterns[PatternTable].str(), "TABELLE");
    EXPECT_EQ(doc.pageHeight, 16837);
    EXPECT_EQ(doc.pageWidth, 11905);
    EXPECT_EQ(doc.margins[MarginLeft], 1134);
    EXPECT_EQ(doc.margins[MarginTop], 1440);
    EXPECT_EQ(doc.margins[MarginRight], 850);
    EXPECT_EQ(doc.margins[MarginBottom], 1000);
    // The print area follows from the page size and margins: right is 11905 - 850 = 11055 and
    // bottom is 16837 - 1000 = 15837.
    EXPECT_EQ(doc.printArea, (ZunaRect{1134, 1440, 11905 - 850, 16837 - 1000}));
    EXPECT_EQ(doc.smartFooters, 1);
    EXPECT_EQ(doc.twoPage, 1);
    EXPECT_EQ(doc.frameBorder, 0);
    EXPECT_EQ(doc.renderBorder, 4369);
    EXPECT_EQ(doc.sideTextFixed, 1);
    EXPECT_EQ(doc.sideTextWidth, 2400);
    EXPECT_EQ(doc.unweightedBasePattern.str(), "UNWTD BASE");
    EXPECT_EQ(doc.tableLocked, 1);
    EXPECT_EQ(doc.rangeBounds[0], 2.5);
    EXPECT_EQ(doc.cellMargin, 30);
    EXPECT_EQ(doc.fillColour, platform::rgb(192, 192, 192));
    EXPECT_EQ(doc.paperSize, 9);
    EXPECT_EQ(doc.pageCount, 1);
    // The single page read gives the contents list its one entry.
    EXPECT_EQ(doc.contents.argc(), 1);

    ZunaSymbol* normal = doc.symbolTable->findStyle("Normal");
    ZunaSymbol* title = doc.symbolTable->findStyle("Title");
    ASSERT_TRUE(normal && title);
    // Built from a default format and given what kTitleCodes holds. Sizes are stored as minus ten
    // times the points, so 12 points is -120, and Normal's 8 points is -80 below.
    CellFormat want;
    want.font.face = doc.symbolTable->fontFaceSymbol("Arial");
    want.justification = 1;
    want.font.size = want.font.unscaledSize = -120;
    // Weight nibble 7 is what bold gives; the plain cells below expect 4.
    want.font.setWeightNibble(7);
    want.font.setFlag(CellFont::Italic, true);
    want.textColour.setRgb(platform::rgb(0, 0, 128));
    want.border = title->format->border;  // a style's border is not in its record
    expectSameFormat(*title->format, want, "Title");
    EXPECT_EQ(normal->format->font.size, -80);
    EXPECT_EQ(normal->format->justification, 0);
    // A background of -1 is how "no background" reads back.
    EXPECT_EQ(normal->format->backColour.rgb(), -1);

    ZunaPage* page = doc.pageAt(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->rect, (ZunaRect{0, 0, 11905, 16837}));
    ZunaList* heading = page->items();
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->rect, (ZunaRect{720, 720, 9000, 1000}));
    EXPECT_EQ(heading->style, title);
    EXPECT_STREQ(heading->textOrEmpty(), "Table 1");
    // The title cell has no format of its own, so it carries the Title style's fields, except that
    // its border comes out 0.
    expectSameFormat(
        heading->format(),
        [&] {
            CellFormat f = want;
            f.border = 0;
            return f;
        }(),
        "title cell");

    ZunaList* picture = heading->next();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->type, ZI_PICTURE);
    // The page's picture pointer is the same object as the item after the heading, not a separate
    // copy.
    EXPECT_EQ(page->pictures(), picture);
    EXPECT_EQ(toBits(picture->flags()), 0x8000u);
    EXPECT_EQ(picture->format().justification, 7);
    // The reader writes the embedded bytes to the temporary folder under their stored name, and
    // the cell names that copy. The next check shows the line feed and NUL inside them survived.
    EXPECT_EQ(std::string(picture->textOrEmpty()), platform::tempFilePath("LOGO.BMP"));
    EXPECT_EQ(readBytes(picture->textOrEmpty()), kLogoBytes);

    // dynamic_cast yields null when the third item is not a cell array, and the assertion stops
    // before it is dereferenced.
    auto* grid = dynamic_cast<ZunaCellArray*>(picture->next());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->next(), nullptr);
    EXPECT_EQ(grid->rect, (ZunaRect{720, 1200, 9000, 1800}));
    ASSERT_EQ(grid->rows(), 2);
    ASSERT_EQ(grid->columns(), 2);
    EXPECT_EQ(grid->format().border, 0);
    // Expected cells. Their rectangles are relative to the grid, so the right column ends at 8280,
    // which is the grid's width of 9000 - 720. A justification of 3 is the right alignment from
    // the page comment, and only "1234", which has no style, keeps a colour of its own.
    const struct {
        int r, c;
        ZunaRect rect;
        const char* text;
        ZunaSymbol* style;
        std::uint32_t flags, rowClass;
        int justification, weight;
        std::int32_t textColour;
    } cells[] = {
        {0, 0, {0, 0, 4000, 300}, "Region", normal, 0, 0, 0, 4, 0},
        {0, 1, {4000, 0, 8280, 300}, "Total", normal, 0, 0, 3, 4, 0},
        {1, 0, {0, 300, 4000, 600}, "North", normal, 5, 2, 0, 7, 0},
        {1, 1, {4000, 300, 8280, 600}, "1234", nullptr, 0, 0, 3, 4, platform::rgb(255, 0, 0)},
    };
    for (const auto& c : cells) {
        // Failures inside the loop are labelled with the cell's text.
        SCOPED_TRACE(c.text);
        const ZunaCell& cell = *grid->cell(c.r, c.c);
        EXPECT_EQ(cell.rect, c.rect);
        EXPECT_STREQ(cell.textOrEmpty(), c.text);
        EXPECT_EQ(cell.style, c.style);
        EXPECT_EQ(toBits(cell.flags()), c.flags);
        EXPECT_EQ(toBits(cell.rowClass()), c.rowClass);
        EXPECT_EQ(cell.format().justification, c.justification);
        EXPECT_EQ(cell.format().font.weightNibble(), static_cast<std::uint32_t>(c.weight));
        EXPECT_EQ(cell.format().textColour.rgb(), c.textColour);
        // Every cell is 8 points, whether its format comes from Normal or from its own codes.
        EXPECT_EQ(cell.format().font.size, -80);
        EXPECT_EQ(cell.format().border, 0);
    }
}

}  // namespace

// Reads the hand-written template and checks nearly every property it sets. It then writes the
// template back and requires every Windows line again, in the same order, apart from the named
// exceptions.
TEST_F(HandWrittenFiles, ATemplateWrittenOnWindowsReadsAndIsWrittenBackLineForLine) {
    CTabvane32Doc doc("*");
    // Set before reading so that the later check can show the template's folder line leaves it
    // alone.
    doc.templateFolder = "/kept";
    ASSERT_EQ(readTemplate(doc, kTemplatePath, nullptr, 1, 0), 0);

    EXPECT_EQ(doc.pageHeight, 16837);
    EXPECT_EQ(doc.pageWidth, 11905);
    EXPECT_EQ(doc.substitutions, (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(doc.margins[MarginLeft], 1134);
    EXPECT_EQ(doc.margins[MarginTop], 1440);
    EXPECT_EQ(doc.margins[MarginRight], 850);
    EXPECT_EQ(doc.margins[MarginBottom], 1000);
    EXPECT_EQ(doc.printArea, (ZunaRect{1134, 1440, 11905 - 850, 16837 - 1000}));
    EXPECT_EQ(doc.oemToAnsi, 1);
    EXPECT_EQ(doc.smartFooters, 1);
    EXPECT_EQ(doc.patterns[PatternTotal].str(), "GESAMT");
    EXPECT_EQ(doc.patterns[PatternTableOfMeans].str(), "Table of means for numeric variable");
    EXPECT_EQ(doc.paperSize, 9);
    EXPECT_EQ(doc.sideTextFixed, 1);
    EXPECT_EQ(doc.sideTextWidth, 2400);
    EXPECT_EQ(doc.fixedScale, 1);
    // The zoom comes from decimal text, so it is compared with a floating-point tolerance.
    EXPECT_DOUBLE_EQ(doc.zoomFactor, 0.85);
    EXPECT_EQ(doc.noCaptionStretch, 1);
    EXPECT_EQ(doc.orientation, 2);
    EXPECT_EQ(doc.weightedBasePattern.str(), "WTD BASE");
    EXPECT_EQ(doc.noHorizontalStretch, 0);
    EXPECT_EQ(doc.breakBoxing, 1);
    EXPECT_EQ(doc.titleStyles[2].str(), "");
    EXPECT_EQ(doc.baseColumn, 1);
    EXPECT_EQ(doc.carriedText.str(), "Carried text");
    EXPECT_EQ(doc.templateFolder.str(), "/kept") << "K54 is written, never read";
    EXPECT_EQ(doc.contentsFont.lfHeight, 100);
    EXPECT_EQ(doc.contentsFont.lfWeight, 700);
    EXPECT_EQ(doc.contentsFont.lfItalic, 1);
    EXPECT_EQ(doc.contentsFont.lfOutPrecision, 3);
    EXPECT_EQ(doc.sharedContentsHeader->str(), "Survey 2026 contents");
    EXPECT_EQ(doc.sharedContentsFooter->str(), "Page %p");
    EXPECT_EQ(doc.contentsDateFormat.str(), "%d.%m.%Y");
    EXPECT_EQ(doc.contentsFooter.str(), "Footer text");
    EXPECT_EQ(doc.noDuplicates, 1);
    EXPECT_EQ(doc.rangeColours[2], platform::rgb(255, 0, 255));
    EXPECT_EQ(doc.rangeBounds[0], 2.5);
    EXPECT_EQ(doc.rangeBounds[2], 0.125);
    EXPECT_EQ(doc.useRange[2], 1);
    EXPECT_EQ(doc.logoBorder, 500);
    EXPECT_EQ(doc.logoBorderOn, 1);
    EXPECT_EQ(doc.hideBorder, 1);
    EXPECT_EQ(doc.absoluteShadingColour, platform::rgb(255, 255, 255));
    EXPECT_EQ(doc.shadeFollowPercent, 1);
    EXPECT_EQ(doc.thinLine, 100);
    EXPECT_EQ(doc.thickLine, 300);
    EXPECT_EQ(doc.cellMargin, 30);
    EXPECT_EQ(doc.fillColour, platform::rgb(224, 224, 224));
    EXPECT_EQ(doc.renderBorder, 4369);
    EXPECT_EQ(doc.frameBorder, 0);
    EXPECT_EQ(doc.twoPage, 1);
    ASSERT_TRUE(doc.pictureList);
    ASSERT_EQ(doc.pictureList->argc(), 1);
    // A picture entry stays one text line: four coordinates, then the path.
    EXPECT_STREQ(doc.pictureList->argv(0), "100,200,1100,700,C:\\LOGOS\\LOGO.BMP");

    // Styles, each reset to the default format and then given its fields.
    const struct {
        const char* name;
        const char* face;
        std::uint16_t border;
        int justification, size, weight, pointsAfter, flags, escapement;
        std::int32_t text, back;
    } styles[] = {
        {"Normal", "Arial", 0, 0, -80, 4, 0, 0, 0, 0, -1},
        {"Title", "Courier New", 0, 1, -120, 7, 0, 0, 0, platform::rgb(0, 0, 128), -1},
        {"Caption", "Arial", 0x1111, 0, -80, 4, 20, CellFont::Italic | CellFont::Underline, 0,
         platform::rgb(255, 0, 0), platform::rgb(255, 255, 255)},
        {"Footnote", "Arial", 0, 0, -60, 4, 0, 0, 45, platform::rgb(8, 16, 24),
         platform::rgb(192, 192, 192)},
    };
    for (const auto& s : styles) {
        SCOPED_TRACE(s.name);
        ZunaSymbol* symbol = doc.symbolTable->findStyle(s.name);
        ASSERT_TRUE(symbol);
        const CellFormat& f = *symbol->format;
        EXPECT_STREQ(f.font.faceName(), s.face);
        EXPECT_EQ(f.border, s.border);
        EXPECT_EQ(f.justification, s.justification);
        // A style read from a template keeps its stored size in both size fields.
        EXPECT_EQ(f.font.size, s.size);
        EXPECT_EQ(f.font.unscaledSize, s.size);
        EXPECT_EQ(f.font.weightNibble(), static_cast<std::uint32_t>(s.weight));
        EXPECT_EQ(f.pointsAfter, s.pointsAfter);
        // Only the bits under 0x70 are compared. They must hold the italic and underline flags the
        // Caption row expects.
        EXPECT_EQ(f.font.flags & 0x70u, static_cast<std::uint32_t>(s.flags));
        EXPECT_EQ(f.font.escapement, s.escapement);
        EXPECT_EQ(f.textColour.rgb(), s.text);
        EXPECT_EQ(f.backColour.rgb(), s.back);
    }

    // Written back: every line of the Windows file again and in its order,
    // but for the contents pane's layout (no pane here) and the template
    // folder (ours) and the date format; style lines by name and fields (the numbers are this
    // document's own, their order the table's).
    ASSERT_EQ(writeTemplate(doc, dir.path("again.dfn"), 1, nullptr), 1);
    // Both files must end every line in CR LF, or crlfLines flags them.
    const std::vector<std::string> want = crlfLines(readBytes(kTemplatePath));
    const std::vector<std::string> got = crlfLines(readBytes(dir.path("again.dfn")));
    // Our style lines with their numbers cut off, so they can be matched by name and fields alone.
    std::vector<std::string> gotStyles;
    for (const std::string& line : got)
        if (line[0] == 'S') gotStyles.push_back(withoutNumber(line));
    // Index just past the last matched line of ours. Each Windows line must be found at or after
    // it, so the order must agree, though our file may hold extra lines in between.
    std::size_t at = 0;
    for (const std::string& line : want) {
        // rfind with a start of 0 is a starts-with test.
        if (line.rfind("K53=", 0) == 0 || line.rfind("K54=", 0) == 0) continue;
        // The date format is written from the process-wide text and read
        // into the document's own copy.
        if (line.rfind("K78=", 0) == 0) continue;
        // Style lines are matched anywhere, since their order in our file follows the table, not
        // the Windows file.
        if (line[0] == 'S') {
            EXPECT_NE(std::find(gotStyles.begin(), gotStyles.end(), withoutNumber(line)),
                      gotStyles.end())
                << line;
            continue;
        }
        const auto found =
            std::find(got.begin() + static_cast<std::ptrdiff_t>(at), got.end(), line);
        ASSERT_NE(found, got.end()) << "missing or out of order: " << line;
        // Moving past the match means a repeated line must match a later copy, not the same one
        // twice.
        at = static_cast<std::size_t>(found - got.begin()) + 1;
    }
}

// The same document lines are read once as plain text and once behind the compressed header, and
// both reads must give the same model.
TEST_F(HandWrittenFiles, ADocumentWrittenOnWindowsReadsPlainAndCompressed) {
    const std::string lines = documentLines();
    {
        CTabvane32Doc doc("*");
        platform::UserText error;
        ASSERT_TRUE(readDocument(doc, dir.write("plain.ztv", lines), nullptr, 0, &error))
            << error.utf8();
        expectHandWrittenDocument(doc);
    }

    // The same lines behind the header, through the block compressor.
    const std::string compressed = dir.path("compressed.ztv");
    {
        CmpFile out(compressed, "wb");
        ASSERT_TRUE(out.isOpen());
        // The header is written uncompressed. Its 19 bytes include the CR LF.
        ASSERT_EQ(out.rawWrite("ZTV COMPRESSED: 1\r\n", 19), 19);
        // Content written through the compressor reports the uncompressed byte count.
        ASSERT_EQ(out.write(lines), static_cast<int>(lines.size()));
        // Closing inside the block flushes the compressed stream before the file is read.
        ASSERT_EQ(out.close(), 0);
    }
    ::unlink(platform::tempFilePath("LOGO.BMP").c_str());
    CTabvane32Doc doc("*");
    platform::UserText error;
    ASSERT_TRUE(readDocument(doc, compressed, nullptr, 0, &error)) << error.utf8();
    expectHandWrittenDocument(doc);
}

// Reads the document, then writes its page and the Title format with our encoders. The result must
// equal the hand-written bytes, with style references built from the numbers our writer assigns.
TEST_F(HandWrittenFiles, OurPageAndStyleCodesForThatDocumentAreTheWindowsBytes) {
    CTabvane32Doc doc("*");
    platform::UserText error;
    ASSERT_TRUE(readDocument(doc, dir.write("plain.ztv", documentLines()), nullptr, 0, &error))
        << error.utf8();
    ZunaSymbol* normal = doc.symbolTable->findStyle("Normal");
    ZunaSymbol* title = doc.symbolTable->findStyle("Title");
    ASSERT_TRUE(normal && title);
    title->format->border = 0;  // the record of a style without a border

    ElementCodeWriter writer;
    writer.keepBaseRows = false;
    // Numbers are assigned to the styles the page uses, and Normal and Title need not get 1 and 2.
    // The expected bytes are therefore built from n and t rather than fixed.
    ASSERT_TRUE(writer.numberStyles(*doc.symbolTable, doc.pageAt(0)));
    const int n = writer.styleNumber(normal);
    const int t = writer.styleNumber(title);
    // The expected reference byte is 0xE0 | number, which matches only numbers from 1 to 31.
    ASSERT_TRUE(n >= 1 && n < 32 && t >= 1 && t < 32);

    std::string page;
    writeElementCode(page, *doc.pageAt(0), writer);
    EXPECT_BYTES(page, pageCode(0xE0 | n, 0xE0 | t));
    // Writing the page also collects the picture it names for embedding, under its upper-case
    // stored name.
    ASSERT_EQ(writer.filesToEmbed.files().size(), 1u);
    EXPECT_EQ(writer.filesToEmbed.files()[0].storedName, "LOGO.BMP");

    std::string codes;
    writeFormatCode(codes, *title->format, nullptr);
    EXPECT_BYTES(codes, kTitleCodes);
}
