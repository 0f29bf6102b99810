// A whole document through a .ztv file and back: an Attachments page and two
// table pages with every kind of element, 40 styles, pictures with real
// files, and every property away from its default. Compared by meaning.
//
// What does not read back, by design:
// - the template folder (C54) is written and never read; the contents pane's
//   split layout (C53) needs a contents pane; C27=0 leaves the orientation as
//   it was; the style zoom (C25) keeps thousandths and the zoom in force
//   (C15) four decimals; string properties are cut to their member's size
//   less one (see setEveryProperty);
// - line feeds inside texts are removed; a text colour of none reads back
//   black; a face that is not installed becomes "Arial";
// - picture and attachment cells come back naming their copies in the
//   temporary folder, under their stored (upper-case, unique) names.

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "DocFileFixture.h"
#include "ElementCodeFixture.h"
#include "baselib/PrinterFontList.h"
#include "engine/DocumentFile.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/serial/FormatCode.h"
#include "platform/TempFolder.h"

using namespace docfiles_test;

namespace {

// Same global setup as the hand-written tests, with a third installed face. The helpers build a
// polished document and compare a read copy with it, allowing the losses listed at the top.
struct DocumentRoundTrip : ::testing::Test {
    DocumentRoundTrip() {
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        savedFaces = printerFontList;
        faces.add("Arial");
        faces.add("Courier New");
        faces.add("Times New Roman");
        printerFontList = &faces;
    }
    ~DocumentRoundTrip() override {
        printerFontList = savedFaces;
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }

    // An empty text becomes a null text pointer. Pictures are added through addItem with 11; every
    // other element is appended in call order.
    ZunaCell* freeCell(CTabvane32Doc& d, ZunaPage* page, ZunaRect r, const std::string& text,
                       int type, ZunaSymbol* style) {
        ZunaCell* c = ZunaCell::create(*d.cellPool, r, *d.strings,
                                       text.empty() ? nullptr : text.c_str(), type, style, nullptr);
        if (type == ZI_PICTURE)
            page->addItem(c, 11);
        else
            page->appendItem(c);
        return c;
    }

    // The document as a user leaves it after polishing it.
    void build(CTabvane32Doc& d) {
        setEveryProperty(d);
        // Four decimals exactly, so the zoom survives the four-decimal property line.
        d.zoom = 0.8765;
        d.hasAttachments = 1;
        ZunaTable& t = *d.symbolTable;
        // Forty styles whose fields all differ by index. For example, Style1 gets justification 1,
        // size -85, one point after, weight 7 and navy text, while Style5 gets the colour (1, 2,
        // 3) instead of navy.
        for (int i = 1; i <= 40; ++i) {
            CellFormat& f = *styleForRecord(t, "Style" + std::to_string(i), false)->format;
            f.justification = i % 4;
            f.font.size = f.font.unscaledSize = -(80 + 5 * i);
            f.pointsAfter = f.unscaledPointsAfter = static_cast<std::int16_t>(i % 3);
            f.font.setWeightNibble(i % 2 ? 7 : 4);
            f.textColour.setRgb(i % 5 ? platform::rgb(0, 0, 128) : platform::rgb(1, 2, 3));
        }
        // Sizes were set with both fields equal. Scaling them by the document's zoom gives the
        // saved styles the values a reader derives from the zoom it reads.
        d.scaleStyleSizes();
        auto style = [&](int i) { return t.findStyle(("Style" + std::to_string(i)).c_str()); };

        // Attachments page: its title, an attached file and its comment.
        ZunaPage* attachments = ZunaPage::create(*d.pagePool, {0, 0, 16837, 11905});
        d.appendPage(attachments);
        freeCell(d, attachments, {100, 100, 5000, 400}, "Attachments", ZI_TEXT, style(1));
        freeCell(d, attachments, {100, 500, 5000, 800}, pictureA, ZI_ATTACHMENT_FILE, nullptr);
        freeCell(d, attachments, {100, 800, 5000, 1100}, "the comment", ZI_ATTACHMENT_COMMENT,
                 nullptr);

        // Two table pages. The first names pictureA and the second pictureB, files whose names
        // differ only in case, so the writer must store them under distinct names.
        for (int p = 0; p < 2; ++p) {
            ZunaPage* page = ZunaPage::create(*d.pagePool, {0, 0, 16837, 11905});
            d.appendPage(page);
            // Text lengths 31 and 32, also in the grid's length list, cover both sides of 32.
            ZunaCell* title =
                freeCell(d, page, {720, 720, 9000, 1000}, std::string(31, 'T'), ZI_TEXT, style(2));
            title->indentWord = 0xE7FF;
            // The flags are compared later through a 16-bit mask, and 0xABCD fits within it.
            title->setFlags(elementFlagsFrom(0xABCD));
            freeCell(d, page, {720, 1000, 9000, 1300}, std::string(32, 'S'), ZI_TEXT, style(3));
            freeCell(d, page, {720, 1300, 9000, 1600}, "two\nlines", ZI_TEXT, style(4));
            freeCell(d, page, {720, 1600, 9000, 1900}, "", ZI_TEXT, nullptr);
            freeCell(d, page, {0, 0, 16837, 11905}, "", ZI_FRAME, nullptr);
            ZunaCell* box =
                freeCell(d, page, {2000, 2000, 4000, 2600}, "a note", ZI_ANNOTATION, style(5));
            box->editFormat().border = 0x1111;
            freeCell(d, page, {2000, 2600, 2100, 3000}, "", ZI_ANNOTATION_LINE, nullptr);
            ZunaCell* odd =
                freeCell(d, page, {720, 9000, 9000, 9300}, "odd face", ZI_TEXT, nullptr);
            odd->editFormat().font.face = t.fontFaceSymbol("Not Installed Face");
            odd->editFormat().textColour.setRgb(-1);
            odd->editFormat().backColour.setRgb(-1);
            freeCell(d, page, {12000, 720, 14000, 2000}, p == 0 ? pictureA : pictureB, ZI_PICTURE,
                     nullptr)
                ->setFlags(elementFlagsFrom(0x8000));

            // A 4 by 12 grid. k below counts its 48 cells row by row, so k is r * 12 + c.
            ZunaCellArray* grid = ZunaCellArray::create(*d.arrayPool, {720, 2000, 15000, 8000}, 4,
                                                        12, nullptr, *d.cellPool, *d.strings);
            grid->editFormat().border = 0x2222;
            // Values either side of 128 and 16384, plus 0 and 0xFFFF.
            const std::uint32_t flagClasses[] = {0, 1, 127, 128, 16383, 16384, 0xFFFF};
            const std::size_t lengths[] = {0, 1, 31, 32, 200};
            int k = 0;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 12; ++c, ++k) {
                    ZunaCell* cell = grid->cell(r, c);
                    // With k % 40 + 1, every one of the 40 styles is used, and Style1 to Style8
                    // are used twice.
                    cell->style = style(k % 40 + 1);
                    cell->editFormat().copyFrom(*cell->style->format, 0);
                    cell->setFlags(elementFlagsFrom(flagClasses[k % 7]));
                    cell->indentWord = k % 2 ? 0xC3FF : 0;
                    cell->setRowClass(rowClassFrom(c == 0 ? 0x345 + r : 0));
                    std::string text(lengths[k % 5], static_cast<char>('a' + k % 26));
                    // Cells with k equal to 4, 13, 22, 31 or 40 get an embedded line feed, which
                    // the reader drops.
                    if (k % 9 == 4) text += "\nmore";
                    cell->setText(text.c_str(), *d.strings);
                    cell->editFormat().font.setFlag(CellFont::Underline, k % 2);
                    // Cells with k equal to 3, 10, 17, 24, 31, 38 or 45 get a background colour.
                    if (k % 7 == 3)
                        cell->editFormat().backColour.setRgb(platform::rgb(250, 240, 230));
                }
            // Stub marks, which the reader hands on down the first column.
            for (int r = 0; r < 4; ++r) {
                const std::int32_t marks[] = {3 + r, 9, 12};
                grid->cell(r, 0)->setMarks(3, marks);
            }
            page->appendItem(grid);
        }
        // The count covers the two table pages only. The attachments page is a third entry in the
        // page list, and contents reads back with three entries.
        d.pageCount = 2;
    }

    static std::string withoutLineFeeds(std::string s) {
        s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
        return s;
    }

    // Compares b (read) with a (written), allowing the losses listed above.
    void expectSamePages(CTabvane32Doc& a, CTabvane32Doc& b) {
        auto count = [](const ZunaList* p) {
            int n = 0;
            for (; p; p = p->next()) ++n;
            return n;
        };
        ASSERT_EQ(count(a.pageList), count(b.pageList));
        ZunaList* pa = a.pageList;
        ZunaList* pb = b.pageList;
        for (int n = 0; pa && pb; pa = pa->next(), pb = pb->next(), ++n) {
            const std::string where = "page " + std::to_string(n);
            EXPECT_EQ(pa->rect, pb->rect) << where;
            ZunaList* ea = static_cast<ZunaPage*>(pa)->items();
            ZunaList* eb = static_cast<ZunaPage*>(pb)->items();
            for (int i = 0; ea || eb; ea = ea->next(), eb = eb->next(), ++i) {
                const std::string at = where + " item " + std::to_string(i);
                ASSERT_TRUE(ea && eb) << at << ": item lists of different lengths";
                expectSameElement(*ea, *eb, at);
            }
        }
    }

    void expectSameElement(const ZunaList& a, const ZunaList& b, const std::string& at) {
        EXPECT_EQ(a.type, b.type) << at;
        EXPECT_EQ(a.rect, b.rect) << at;
        // Only the low 16 bits of the written flags are expected back.
        EXPECT_EQ(toBits(a.flags()) & 0xFFFF, toBits(b.flags())) << at;
        EXPECT_STREQ(styleNameOf(a), styleNameOf(b)) << at;
        if (a.type == ZI_CELL_ARRAY) {
            const auto& ga = static_cast<const ZunaCellArray&>(a);
            const auto& gb = static_cast<const ZunaCellArray&>(b);
            ASSERT_EQ(ga.rows(), gb.rows()) << at;
            ASSERT_EQ(ga.columns(), gb.columns()) << at;
            EXPECT_EQ(ga.format().border, gb.format().border) << at;
            for (int r = 0; r < ga.rows(); ++r)
                for (int c = 0; c < ga.columns(); ++c) {
                    const std::string cat =
                        at + " cell " + std::to_string(r) + "," + std::to_string(c);
                    const ZunaCell& ca = *ga.cell(r, c);
                    const ZunaCell& cb = *gb.cell(r, c);
                    EXPECT_EQ(ca.rect, cb.rect) << cat;
                    EXPECT_EQ(toBits(ca.flags()), toBits(cb.flags())) << cat;
                    EXPECT_STREQ(styleNameOf(ca), styleNameOf(cb)) << cat;
                    // The read text must equal the written one with its line feeds removed.
                    EXPECT_EQ(withoutLineFeeds(ca.textOrEmpty()), cb.textOrEmpty()) << cat;
                    EXPECT_EQ(ca.indentWord, cb.indentWord) << cat;
                    EXPECT_EQ(toBits(ca.rowClass()), toBits(cb.rowClass())) << cat;
                    EXPECT_EQ(ca.nmarks(), cb.nmarks()) << cat;
                    // Marks are compared only when the counts agree, so a count mismatch is
                    // reported once and no read runs past the shorter list.
                    if (ca.nmarks() == cb.nmarks() && ca.nmarks() > 0) {
                        EXPECT_TRUE(std::equal(ca.marks().begin(), ca.marks().begin() + ca.nmarks(),
                                               cb.marks().begin()))
                            << cat;
                    }
                    expectSameFormat(ca.format(), cb.format(), cat);
                }
            return;
        }
        // originals maps a path to its bytes. The test registers the read copies' paths too, so
        // this lookup also works when a is itself a document that was read.
        if (a.type == ZI_PICTURE || a.type == ZI_ATTACHMENT_FILE) {
            // The copy in the temporary folder holds the original's bytes.
            const std::string copy = b.textOrEmpty();
            EXPECT_EQ(copy.rfind(platform::tempFolder() + "/", 0), 0u) << at << " " << copy;
            EXPECT_EQ(readBytes(copy), originals[a.textOrEmpty()]) << at;
            if (a.type == ZI_PICTURE) {
                // For a picture, the justification holds its picture id.
                EXPECT_EQ(a.format().justification, b.format().justification);
            }
            return;
        }
        EXPECT_EQ(withoutLineFeeds(a.textOrEmpty()), b.textOrEmpty()) << at;
        EXPECT_EQ(static_cast<const ZunaCell&>(a).indentWord,
                  static_cast<const ZunaCell&>(b).indentWord)
            << at;
        // The expected format is adjusted for the two known losses: the face falls back to the one
        // read, and a text colour of none becomes black.
        CellFormat want = a.format();
        if (!std::strcmp(a.format().font.faceName(), "Not Installed Face")) {
            EXPECT_STREQ(b.format().font.faceName(), "Arial") << at;
            want.font.face = b.format().font.face;
        }
        // The colour is compared as unsigned so the none value of -1 is recognised whatever
        // signedness rgb() returns.
        if (static_cast<std::uint32_t>(want.textColour.rgb()) == static_cast<std::uint32_t>(-1))
            want.textColour.setRgb(platform::rgb(0, 0, 0));
        expectSameFormat(want, b.format(), at);
    }

    PrivateUserFolder userFolder;
    AnsweringHost host;
    ScratchFolder dir;
    ArgcArgv faces;
    ArgcArgv* savedFaces = nullptr;
    std::string pictureA;
    std::string pictureB;
    // Keys are the paths named by cells, both the source files and the read copies. Values are the
    // bytes each path must hold.
    std::map<std::string, std::string> originals;
};

}  // namespace

TEST_F(DocumentRoundTrip, ADocumentReadsBackAsItWasSavedAndSavesAgainTheSame) {
    ::mkdir(dir.path("a").c_str(), 0700);
    ::mkdir(dir.path("b").c_str(), 0700);
    // The length is given because the literal holds a NUL, which would otherwise end it early.
    pictureA = dir.write("a/logo.bmp", std::string("BM first picture\n\x00\x8C\n", 21));
    pictureB = dir.write("b/Logo.bmp", "BM a second picture under the same name");
    originals[pictureA] = readBytes(pictureA);
    originals[pictureB] = readBytes(pictureB);

    CTabvane32Doc saved("*");
    build(saved);
    ASSERT_EQ(writeDocument(saved, dir.path("doc.ztv"), 1), DocumentWritten);
    ::unlink(pictureA.c_str());  // the document carries its own copies
    ::unlink(pictureB.c_str());

    // Cleared so that process-wide values set while building or writing cannot make the read look
    // right.
    resetDocumentDefaults();
    CTabvane32Doc read("*");
    platform::UserText error;
    ASSERT_TRUE(readDocument(read, dir.path("doc.ztv"), nullptr, 0, &error)) << error.utf8();
    expectSameProperties(saved, read, 'C');
    EXPECT_EQ(read.pageCount, 2);
    EXPECT_EQ(read.hasAttachments, 1);
    // One contents entry per page in the list, including the attachments page.
    ASSERT_EQ(read.contents.argc(), 3);
    EXPECT_EQ(read.pageAt(0)->items()->next()->next()->type, ZI_ATTACHMENT_COMMENT);

    // Styles by name, unscaled as stored and scaled by the zoom read.
    for (int i = 1; i <= 40; ++i) {
        const std::string name = "Style" + std::to_string(i);
        const ZunaSymbol* a = saved.symbolTable->findStyle(name.c_str());
        const ZunaSymbol* b = read.symbolTable->findStyle(name.c_str());
        ASSERT_TRUE(a && b) << name;
        expectSameFormat(*a->format, *b->format, name);
        EXPECT_EQ(a->format->unscaledPointsAfter, b->format->unscaledPointsAfter) << name;
    }
    // The read copies get the bytes of their sources. The first table page's copy comes from
    // pictureA and the second's from pictureB, so both comparisons below can look up either
    // document's paths.
    originals[read.pageAt(1)->pictures()->textOrEmpty()] = originals[pictureA];
    originals[read.pageAt(2)->pictures()->textOrEmpty()] = originals[pictureB];
    originals[read.pageAt(0)->items()->next()->textOrEmpty()] = originals[pictureA];
    expectSamePages(saved, read);
    EXPECT_NE(std::string(read.pageAt(1)->pictures()->textOrEmpty()),
              read.pageAt(2)->pictures()->textOrEmpty())
        << "two files of one name must both survive";

    // Saved again, the document holds the same.
    ASSERT_EQ(writeDocument(read, dir.path("again.ztv"), 1), DocumentWritten);
    CTabvane32Doc again("*");
    ASSERT_TRUE(readDocument(again, dir.path("again.ztv"), nullptr, 0, &error)) << error.utf8();
    expectSameProperties(read, again, 'C');
    expectSamePages(read, again);
}
