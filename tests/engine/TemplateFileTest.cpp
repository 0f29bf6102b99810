// Style templates: what a template carries and reads back, which first lines
// it accepts, its picture lines, and a save that keeps the old template.

#include "DocFileFixture.h"
#include "baselib/File.h"
#include "engine/StyleSizes.h"
#include "engine/TemplateFile.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/serial/ElementText.h"
#include "engine/serial/FormatCode.h"

using namespace docfiles_test;

namespace {

// Each test starts from reset document defaults, with this fixture's answering host and a fresh
// profile installed and no template reader set. The destructor runs before the members are
// destroyed, so the host is removed while it still exists. Write-failure injection is switched off
// there too, so a test that stops between arming and disarming it cannot make a later test's
// writes fail.
struct TemplateFileTest : ::testing::Test {
    TemplateFileTest() {
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~TemplateFileTest() override {
        File::failWritesAfter(-1);
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }
    // Members are destroyed in reverse order: the scratch folder goes first, then the host, then
    // the private user folder.
    PrivateUserFolder userFolder;
    AnsweringHost host;
    ScratchFolder dir;
};

// Looks the named style up through styleForRecord in the document's symbol table and returns its
// format by reference, so edits made by the caller are what writeTemplate later saves.
CellFormat& defineStyle(CTabvane32Doc& doc, const char* name) {
    ZunaSymbol* s = styleForRecord(*doc.symbolTable, name, false);
    EXPECT_NE(s, nullptr);
    return *s->format;
}

// Builds a ZI_PICTURE cell whose text is the picture's path and adds it to the page. The flags
// decide whether writeTemplate takes the picture: on a two-page document below, 0x8000 is written
// and 0 is left out.
ZunaCell* addPicture(CTabvane32Doc& doc, ZunaPage* page, ZunaRect r, const char* path,
                     std::uint32_t flags) {
    ZunaCell* c =
        ZunaCell::create(*doc.cellPool, r, *doc.strings, path, ZI_PICTURE, nullptr, nullptr);
    c->setFlags(elementFlagsFrom(flags));
    page->addItem(c, 7);
    return c;
}

}  // namespace

TEST_F(TemplateFileTest, PropertiesStylesAndPicturesRoundTripInCrLfLines) {
    CTabvane32Doc saved("*");
    setEveryProperty(saved);
    CellFormat& title = defineStyle(saved, "Title");
    // With a zoom in force, the shown size (-200) and the unscaled size (-140) differ, and so do
    // pointsAfter (12) and unscaledPointsAfter (6); the read further down expects only the
    // unscaled values back.
    title.font.size = -200;  // scaled by a zoom: the unscaled size is stored
    title.font.unscaledSize = -140;
    title.justification = JUSTIFY_CENTER;
    title.border = 0x1111;
    title.pointsAfter = 12;
    title.unscaledPointsAfter = 6;
    CellFormat& body = defineStyle(saved, "Body2");
    body.font.setWeightNibble(7);
    saved.pictureList = std::make_unique<ArgcArgv>();
    // The empty entry checks that a blank picture line survives the round trip and is not dropped,
    // so two entries come back.
    saved.pictureList->add("10,20,110,220,/pictures/logo.png");
    saved.pictureList->add("");

    // writeTemplate reports success as 1, while readTemplate further down reports success as 0.
    ASSERT_EQ(writeTemplate(saved, dir.path("house.dfn"), 1, nullptr), 1);
    const std::string bytes = readBytes(dir.path("house.dfn"));
    // The header line is exactly 19 bytes: 17 characters of text plus CR LF.
    ASSERT_EQ(bytes.substr(0, 19), ";Tabrine Template\r\n");
    // Scanning starts at the first LF, which is at byte 18 after the header, so bytes[i - 1] is
    // always inside the string.
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        ASSERT_EQ(bytes[i - 1], '\r') << "a line without CR at byte " << i;
    // The page is stored with the larger side as H, whatever the document's own orientation.
    EXPECT_NE(bytes.find("\r\nH=16837\r\nW=11905\r\n"), std::string::npos) << "H the larger";
    EXPECT_NE(bytes.find("\r\nM1000,1200,1100,1300\r\n"), std::string::npos);
    // These two property keys must not appear in a template at all.
    EXPECT_EQ(bytes.find("\r\nK50="), std::string::npos);
    EXPECT_EQ(bytes.find("\r\nK16="), std::string::npos);

    // Copied before resetDocumentDefaults so the comparison uses the saved text, not whatever the
    // reset leaves in the shared contents.
    const std::string header = *saved.sharedContentsHeader;
    const std::string dateFormat = *saved.sharedContentsDateFormat;
    resetDocumentDefaults();
    CTabvane32Doc read("*");
    CellFormat& existing = defineStyle(read, "Title");
    existing.font.setFlag(CellFont::Italic, true);  // templateOnly resets a named style first
    // The fourth argument, 1, is templateOnly, which makes the read reset the existing "Title"
    // style before applying the template's lines.
    ASSERT_EQ(readTemplate(read, dir.path("house.dfn"), nullptr, 1, 0), 0);

    // The page comes back portrait-first; the rest as saved.
    EXPECT_EQ(read.pageHeight, 16837);
    EXPECT_EQ(read.pageWidth, 11905);
    // Once the portrait order has been checked, the saved dimensions are copied over so that
    // expectSameProperties compares only the remaining properties.
    read.pageHeight = saved.pageHeight;
    read.pageWidth = saved.pageWidth;
    expectSameProperties(saved, read, 'K');
    EXPECT_EQ(read.sharedContentsHeader->str(), header);
    EXPECT_EQ(read.contentsDateFormat.str(), dateFormat);
    EXPECT_EQ(read.zoom, 1.0) << "templates carry no zoom in force";
    EXPECT_EQ(read.tableLocked, 0);
    // The portrait rule for the printable area, whatever the page's shape.
    EXPECT_EQ(read.printArea.left, 1000);
    EXPECT_EQ(read.printArea.top, 1200);

    ZunaSymbol* t = read.symbolTable->findStyle("Title");
    ASSERT_TRUE(t);
    // The expected format is the saved one with the shown values replaced by the unscaled ones:
    // size -140 instead of -200 and pointsAfter 6 instead of 12. cellFormatEquals returns 1 on a
    // match.
    EXPECT_EQ(cellFormatEquals(*t->format,
                               [&] {
                                   CellFormat f = title;
                                   f.font.size = f.font.unscaledSize;
                                   f.pointsAfter = f.unscaledPointsAfter;
                                   return f;
                               }()),
              1);
    EXPECT_EQ(t->format->border, 0x1111);
    EXPECT_EQ(t->format->font.unscaledSize, -140);
    EXPECT_EQ(t->format->unscaledPointsAfter, 6);
    // The italic flag set before the read is gone, which shows the reset-first path ran.
    EXPECT_FALSE(t->format->font.isItalic());
    ZunaSymbol* b = read.symbolTable->findStyle("Body2");
    ASSERT_TRUE(b);
    EXPECT_EQ(cellFormatEquals(*b->format, body), 1);

    ASSERT_TRUE(read.pictureList);
    ASSERT_EQ(read.pictureList->argc(), 2);
    EXPECT_STREQ(read.pictureList->argv(0), "10,20,110,220,/pictures/logo.png");
    EXPECT_STREQ(read.pictureList->argv(1), "");
}

TEST_F(TemplateFileTest, OnlyTheTemplateLineOpensATemplate) {
    const struct {
        const char* name;
        const char* bytes;  // null: no file
        int result;
    } cases[] = {
        {"crlf", ";Tabrine Template\r\nK21=1\r\n", 0},
        {"bare lf", ";Tabrine Template\nK21=1\n", 0},
        {"blank line first", "\r\n;Tabrine Template\r\nK21=1\r\n", 1},
        {"more text", ";Tabrine Template v2\r\nK21=1\r\n", 1},
        {"other file", "C21=1\n", 1},
        {"empty", "", 1},
        {"missing", nullptr, 1},
    };
    // Every case starts with an old picture entry, and every case, accepted or refused, ends with
    // an empty list. The read therefore clears the pictures before it judges the first line. Only
    // an exact ";Tabrine Template" line, ended by CR LF or a bare LF, returns 0 and sets
    // sideTextFixed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTabvane32Doc doc("*");
        doc.pictureList = std::make_unique<ArgcArgv>();
        doc.pictureList->add("old");
        const std::string path = c.bytes ? dir.write("t.dfn", c.bytes) : dir.path("none.dfn");
        EXPECT_EQ(readTemplate(doc, path, nullptr, 1, 0), c.result);
        EXPECT_EQ(doc.sideTextFixed, c.result == 0 ? 1 : 0);
        EXPECT_EQ(doc.pictureList->argc(), 0);
    }
}

TEST_F(TemplateFileTest, StyleLinesResetOrAmendByTemplateOnly) {
    const char* text =
        ";Tabrine Template\r\nS3=Normal,J1\r\nK26=1\r\nK200=0\r\nL1=90\r\nL2=310\r\n";
    // templateOnly 1 resets Normal, so the italic flag is cleared; 0 amends it, so italic stays.
    // The J1 justification and the K and L lines apply in both modes.
    for (int templateOnly : {1, 0}) {
        SCOPED_TRACE(templateOnly);
        CTabvane32Doc doc("*");
        CellFormat& normal = defineStyle(doc, "Normal");
        normal.font.setFlag(CellFont::Italic, true);
        ASSERT_EQ(readTemplate(doc, dir.write("s.dfn", text), nullptr, templateOnly, 0), 0);
        EXPECT_EQ(normal.justification, 1);
        EXPECT_EQ(normal.font.isItalic(), templateOnly == 0);
        EXPECT_EQ(doc.noCaptionStretch, 1);
        EXPECT_EQ(doc.noHorizontalStretch, 0);
        EXPECT_EQ(doc.thinLine, 90);
        EXPECT_EQ(doc.thickLine, 310);
    }
}

TEST_F(TemplateFileTest, AStyleLineWithoutANameDefinesNoStyleSoASaveAddsNone) {
    // The second style line's name field is the byte \x01. The test requires that no style with an
    // empty name is created, that G0 is not taken as a name, and that the saved file has no "=,"
    // line for a nameless style.
    const char* text = ";Tabrine Template\r\nS3=Normal,J1\r\nS5=\x01,G0,n16\r\n";
    CTabvane32Doc first("*");
    ASSERT_EQ(readTemplate(first, dir.write("s.dfn", text), nullptr, 1, 0), 0);
    EXPECT_EQ(first.symbolTable->findStyle(""), nullptr);
    // Given a path without an extension, writeTemplate writes "a.DFN", which is the name read back
    // next.
    ASSERT_EQ(writeTemplate(first, dir.path("a"), 1, nullptr), 1);
    CTabvane32Doc second("*");
    ASSERT_EQ(readTemplate(second, dir.path("a.DFN"), nullptr, 1, 0), 0);
    EXPECT_EQ(second.symbolTable->findStyle("G0"), nullptr);
    EXPECT_EQ(readBytes(dir.path("a.DFN")).find("=,"), std::string::npos);
}

TEST_F(TemplateFileTest, PicturesOfTheFirstPageBecomeLandscapeFrameLines) {
    CTabvane32Doc doc("*");
    doc.margins = {700, 800, 900, 1000};  // left right top bottom
    doc.pageCount = 2;
    ZunaPage* page = ZunaPage::create(*doc.pagePool, {0, 0, 11905, 16837});
    doc.appendPage(page);
    addPicture(doc, page, {1700, 2900, 2700, 3400}, "/p/on-all.png", 0x8000);
    addPicture(doc, page, {0, 0, 10, 10}, "/p/one-page.png", 0);

    // Portrait A4: horizontal offset times 16837/11905, vertical divided.
    doc.pageHeight = 16837;
    doc.pageWidth = 11905;
    // Tracing the portrait rule: x is about 1.41428, so (1700 - 700) * x gives 1414 and (2900 -
    // 900) / x gives 1414. The width 1000 and height 500 are kept, giving
    // "1414,1414,2414,1914,/p/on-all.png".
    const double x = 16837.0 / 11905.0;
    const int l = static_cast<int>((1700 - 700) * x);
    const int t = static_cast<int>((2900 - 900) / x);
    EXPECT_EQ(templatePictureLine(doc, 1700, 2900, 2700, 3400, "/p/on-all.png"),
              std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(l + 1000) + "," +
                  std::to_string(t + 500) + ",/p/on-all.png");
    ASSERT_EQ(writeTemplate(doc, dir.path("pics"), 0, nullptr), 1);
    std::string bytes = readBytes(dir.path("pics.DFN"));
    // Each picture written to the file becomes an "I=" line carrying the same converted left and
    // top values.
    EXPECT_NE(bytes.find("\r\nI=" + std::to_string(l) + "," + std::to_string(t) + ","),
              std::string::npos);
    EXPECT_EQ(bytes.find("one-page"), std::string::npos);

    // Landscape: offsets from the top and right margins, sizes kept.
    doc.pageHeight = 11905;
    doc.pageWidth = 16837;
    // Tracing the landscape rule: 1700 - 900 (top margin) gives 800 and 2900 - 800 (right margin)
    // gives 2100. Adding the kept width 1000 and height 500 gives 1800 and 2600.
    EXPECT_EQ(templatePictureLine(doc, 1700, 2900, 2700, 3400, "/p/x.png"),
              "800,2100,1800,2600,/p/x.png");

    // A one-page document without placed pictures offers all of its pictures.
    page->items()->setFlags(elementFlagsFrom(0));
    page->items()->next()->setFlags(elementFlagsFrom(0));
    doc.pageCount = 1;
    ASSERT_EQ(writeTemplate(doc, dir.path("pics"), 0, nullptr), 1);
    bytes = readBytes(dir.path("pics.DFN"));
    EXPECT_NE(bytes.find("one-page"), std::string::npos);
    EXPECT_NE(bytes.find("on-all"), std::string::npos);
}

TEST_F(TemplateFileTest, SavingKeepsOneBackupAndAFailedSaveTouchesNothing) {
    CTabvane32Doc doc("*");
    // Before the save, t.DFN holds "first" and t.DBK holds "older". After the save, the old
    // template has become the only backup and the older backup is gone.
    const std::string target = dir.write("t.DFN", "first");
    dir.write("t.DBK", "older");
    ASSERT_EQ(writeTemplate(doc, dir.path("t"), 1, nullptr), 1);
    EXPECT_EQ(readBytes(dir.path("t.DBK")), "first");
    const std::string second = readBytes(target);

    // From here, writes through File fail once the count of 30 is passed. The failed save must
    // return 0, fill in the error, and leave the target, the backup and the folder listing as they
    // were, with no extra file.
    File::failWritesAfter(30);
    std::string error;
    EXPECT_EQ(writeTemplate(doc, target, 1, nullptr, &error), 0);
    // Disarmed at once so the reads that follow are not affected.
    File::failWritesAfter(-1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readBytes(target), second);
    EXPECT_EQ(readBytes(dir.path("t.DBK")), "first");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"t.DBK", "t.DFN"}));
}

TEST_F(TemplateFileTest, PageLinesAreReadOnlyWhenAskedForAndMustBeWhole) {
    CTabvane32Doc source("*");
    ZunaPage* page = ZunaPage::create(*source.pagePool, {0, 0, 11905, 16837});
    source.appendPage(page);
    page->appendItem(ZunaCell::create(*source.cellPool, {720, 720, 5000, 1000}, *source.strings,
                                      "Table 1", ZI_TEXT, nullptr, nullptr));
    std::string pageText;
    // The page is serialised in the same element text form the reader parses, then placed between
    // two property lines.
    writeElementText(pageText, *page);
    // K22 comes after the page block, so reading 77 shows the reader resumed in the right place
    // both when it took the page and when it skipped it.
    const std::string text = ";Tabrine Template\r\nK21=1\r\n" + pageText + "K22=77\r\n";

    for (int templateOnly : {1, 0}) {
        SCOPED_TRACE(templateOnly);
        CTabvane32Doc doc("*");
        ASSERT_EQ(readTemplate(doc, dir.write("p.dfn", text), nullptr, templateOnly, 0), 0);
        EXPECT_EQ(doc.sideTextWidth, 77) << "the line after the page was not found";
        // With templateOnly 1 the page lines are skipped: no pages and no contents entries. With
        // 0, one page and one contents entry come back.
        EXPECT_EQ(doc.pageCount, templateOnly ? 0 : 1);
        EXPECT_EQ(doc.contents.argc(), templateOnly ? 0 : 1);
        if (!templateOnly) {
            ASSERT_TRUE(doc.pageList && doc.pageList->items());
            EXPECT_STREQ(doc.pageList->items()->textOrEmpty(), "Table 1");
        }
    }

    // A page cut short fails the read instead of leaving half a page.
    CTabvane32Doc doc("*");
    std::string error;
    // Cutting the serialised page in half leaves a block with no proper end. The read must return
    // 1, report an error and leave pageList null.
    const std::string cut = ";Tabrine Template\r\n" + pageText.substr(0, pageText.size() / 2);
    EXPECT_EQ(readTemplate(doc, dir.write("cut.dfn", cut), nullptr, 0, 0, &error), 1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(doc.pageList, nullptr);
}
