// Pages, grids and free cells in byte-code. The expected bytes are written
// out by hand from the code tables.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ElementCodeFixture.h"
#include "baselib/FileBuff.h"
#include "engine/model/ZunaCell.h"
#include "platform/TempFolder.h"

namespace {

// A free cell: type 0, (100, 200, 3000, 400), flags 0x40, style 1 (Title,
// italic), "Hello", bold against its style.
const std::string kFreeCell =
    bytes({0x20,                                      // head: type 0, hi(flags) 0
           0x78, 0x80, 0xE4,                          // left 100
           0xC0, 0x81, 0xC8, 0x97, 0xB8, 0x83, 0x90,  // top 200, right 3000, bottom 400
           0x80, 0xC0,                                // flags 0x40
           0xE1,                                      // style 1
           0xC5, 'H',  'e',  'l',  'l',  'o',         // text
           0x87,                                      // weight 7
           0x0A});

// A 2 x 2 grid at (0, 1000, 2000, 1400), border 0, rows 0-200 and 200-400,
// columns 0-1000 and 1000-2000:
//   (0,0) row class 0x100, flags 0x100, style 2 (Body), "A"
//   (0,1) nothing: flags 0, no style, the default format written whole
//   (1,0) indent 3, flags 5, style 2, "B"
//   (1,1) flags 20000, no style, red text
std::string formatWithText(int colourCode) {
    // Byte 16 of the default format is the text colour code; 0xA9 puts red (0xA0 plus index 9)
    // there.
    std::string f = kDefaultFormat;
    f[16] = static_cast<char>(colourCode);
    return f;
}
// A grid is 0x4F, its rectangle, 0xC0, then rows 2, columns 2 and border 0 as two-byte numbers;
// each row opens a new line with 0x50 and its top and bottom. A cell's flags and right edge share
// one lead: 0x64 with two-byte flags, 0x60 with one-byte flags, 0x68 with none. Flags 20000 need
// bit 14, so cell (1,1) takes the pair lead 0x05 and then 0xF4, whose bit 2 carries it. A cell
// equal to its style writes no format; a styleless one writes the whole default.
const std::string kGrid =
    bytes({0x4F, 0x78, 0x80, 0x80, 0xC0, 0x87, 0xE8, 0x8F, 0xD0, 0x8A, 0xF8,  // rectangle
           0xC0, 0x80, 0x82, 0x80, 0x82, 0x80, 0x80,                          // 2, 2, 0
           0x0A, 0x50, 0x80, 0x80, 0x81, 0xC8,                                // row 0: 0, 200
           0x03, 0x82, 0x80,                                                  // row class
           0x64, 0x82, 0x80, 0x87, 0xE8,                                      // flags, right
           0xE2, 0xC1, 'A',                                                   // style, text
           0x68, 0x8F, 0xD0}) +                                               // right 2000
    kDefaultFormat +
    bytes({0x0A, 0x50, 0x81, 0xC8, 0x83, 0x90,     // row 1: 200, 400
           0x06, 0x80, 0x83,                       // indent 3
           0x60, 0x85, 0x87, 0xE8,                 // flags 5, right 1000
           0xE2, 0xC1, 'B',                        //
           0x05, 0xF4, 0x9C, 0xA0, 0x8F, 0xD0}) +  // flags 20000, right 2000
    formatWithText(0xA9) +
    bytes({0x4E, 0x0A});

// A page (0, 0, 11905, 16837) holding the free cell and the grid.
const std::string kPage =
    bytes({0x4C, 0x78, 0x80, 0x80, 0xC1, 0x80, 0x80, 0xDD, 0x81, 0x83, 0xC5}) + kFreeCell + kGrid +
    bytes({0x4E, 0x0A});

}  // namespace

// samplePage builds in objects the page that kFreeCell, kGrid and kPage spell out in bytes. In
// kPage the byte after the left edge is 0xC1 because the bottom edge 16837 is 16384 + 453, written
// 0x83 0xC5.
struct ElementCodeTest : ElementFixture {
    ZunaPage* samplePage() {
        ZunaPage* p = page();
        ZunaCell* c = cell({100, 200, 3000, 400}, "Hello", title);
        c->setFlags(elementFlagsFrom(0x40));
        // Against the italic Title style only the weight differs, so the free cell's format is the
        // single byte 0x87.
        c->editFormat().font.setWeightNibble(7);
        add(p, c);
        ZunaCellArray* g = grid({0, 1000, 2000, 1400}, 2, 2);
        g->editFormat().border = 0;
        ZunaCell* a = g->cell(0, 0);
        a->setRowClass(rowClassFrom(0x100));
        a->setFlags(elementFlagsFrom(0x100));
        a->style = body;
        // Copying Body's format makes the cell equal to its style, so no format bytes are written
        // for it.
        a->editFormat().copyFrom(*body->format, 0);
        a->setText("A", strings);
        ZunaCell* b = g->cell(1, 0);
        b->indentWord = 3;
        b->setFlags(elementFlagsFrom(5));
        b->style = body;
        b->editFormat().copyFrom(*body->format, 0);
        b->setText("B", strings);
        // 20000 is over 16383, which is why this cell needs the pair code in kGrid.
        g->cell(1, 1)->setFlags(elementFlagsFrom(20000));
        g->cell(1, 1)->editFormat().textColour.setRgb(0x0000FF);
        add(p, g);
        return p;
    }

    ZunaPage* read(const std::string& text, int hasAttachments = 0) {
        StringLineSource lines(text);
        std::string first;
        // The first line is handed over on its own; CodeInput takes any further lines from the
        // same source.
        EXPECT_TRUE(lines.nextLine(first));
        CodeInput in(first, &lines);
        auto c = ctx(hasAttachments);
        // keep registers the page for deletion and passes a null result through to the failure
        // check.
        ZunaPage* p = keep(readPageCode(in, c));
        EXPECT_FALSE(in.failed()) << in.error();
        return p;
    }

    static std::vector<ZunaList*> itemsOf(const ZunaPage* p) {
        std::vector<ZunaList*> v;
        for (ZunaList* e = p->items(); e; e = e->next()) v.push_back(e);
        return v;
    }
};

TEST_F(ElementCodeTest, GoldenFreeCellGridAndPage) {
    ZunaPage* p = samplePage();
    ElementCodeWriter w;
    // Without base rows the page writes nothing between its rectangle and its first element, as
    // kPage expects.
    w.keepBaseRows = false;
    std::string out;
    writeElementCode(out, *p->items(), w);
    EXPECT_BYTES(out, kFreeCell);
    out.clear();
    writeElementCode(out, *p->items()->next(), w);
    EXPECT_BYTES(out, kGrid);
    out.clear();
    writeElementCode(out, *p, w);
    EXPECT_BYTES(out, kPage);
    EXPECT_FALSE(w.styleOverflow);
}

TEST_F(ElementCodeTest, GoldenPageReadsBack) {
    ZunaPage* expected = samplePage();
    ZunaPage* p = read(kPage);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rect, (platform::Rect{0, 0, 11905, 16837}));
    // kPage carries no base rows, so the page reads back with -1.
    EXPECT_EQ(p->baseRow, -1);
    auto items = itemsOf(p);
    ASSERT_EQ(items.size(), 2u);
    expectSameCell(*items[0], *expected->items(), "free cell");
    // The italic comes from the Title style; the code itself holds only the weight.
    EXPECT_TRUE(items[0]->format().font.isItalic());  // from its style
    auto* g = dynamic_cast<ZunaCellArray*>(items[1]);
    auto* eg = static_cast<ZunaCellArray*>(expected->items()->next());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rect, eg->rect);
    ASSERT_EQ(g->rows(), 2);
    ASSERT_EQ(g->columns(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            std::string where = "cell " + std::to_string(r) + "," + std::to_string(c);
            expectSameCell(*g->cell(r, c), *eg->cell(r, c), where);
            EXPECT_EQ(g->cell(r, c)->indentWord, eg->cell(r, c)->indentWord) << where;
            EXPECT_EQ(toBits(g->cell(r, c)->rowClass()), toBits(eg->cell(r, c)->rowClass()))
                << where;
            // Each grid cell read back points to the grid that holds it.
            EXPECT_EQ(g->cell(r, c)->parentArray(), g) << where;
        }
    // Cells are chained row by row: (0,0) is followed by (0,1).
    EXPECT_EQ(g->cell(0, 0)->next(), g->cell(0, 1));
}

TEST_F(ElementCodeTest, CellsAreWrittenAgainstTheStyleBaseInForceForEachCell) {
    // Two cells of one style, a point larger than the style's own size.
    ZunaCellArray* g = keep(grid({0, 0, 2000, 100}, 1, 2));
    for (int c = 0; c < 2; ++c) {
        ZunaCell* cell = g->cell(0, c);
        cell->style = body;
        cell->editFormat().copyFrom(*body->format, 0);
        // The size is stored negative in tenths of a point, so subtracting 10 adds one point.
        cell->editFormat().font.size = body->format->font.size - 10;
    }
    CellFormat larger;
    larger.copyFrom(*body->format, 0);
    larger.font.size = body->format->font.size - 10;
    auto code = [&](ElementCodeWriter& w, int c) {
        std::string out;
        writeElementCode(out, *g->cell(0, c), w);
        return out;
    };
    ElementCodeWriter plain;
    // These codes are written against the style's own format, so they include the size.
    const std::string differs[2] = {code(plain, 0), code(plain, 1)};
    ElementCodeWriter w;
    int asked = 0;
    // The function gives the format a style's cells are written against; here the larger one, so
    // the size matches and is left out.
    w.setStyleBase([&](const ZunaSymbol&) {
        ++asked;
        return &larger;
    });
    // The size is the base's: not written.
    EXPECT_LT(code(w, 0).size(), differs[0].size());
    EXPECT_LT(code(w, 1).size(), differs[1].size());
    EXPECT_EQ(asked, 1) << "asked again only when the style changes";
    // A new function is asked even for the style asked about last, and a
    // function that gives nothing leaves the style's own format.
    w.setStyleBase([](const ZunaSymbol&) -> const CellFormat* { return nullptr; });
    EXPECT_EQ(code(w, 1), differs[1]);
    w.setStyleBase(nullptr);
    // A null function goes back to writing against the style's own format.
    EXPECT_EQ(code(w, 0), differs[0]);
}

TEST_F(ElementCodeTest, DeferredStyleReferencesAreOffsetsOfTheOutput) {
    // The page's code with its style references put back where they were
    // noted is the code written with them, also after bytes already there.
    ZunaPage* p = samplePage();
    ElementCodeWriter plain;
    std::string whole;
    writeElementCode(whole, *p, plain);
    for (const std::string ahead : {"", "bytes ahead"}) {
        ElementCodeWriter w;
        std::vector<ElementCodeWriter::StyleReference> references;
        // With deferredStyles set, the writer leaves the style codes out and records each
        // reference's style and offset in out.
        w.deferredStyles = &references;
        std::string out = ahead;
        writeElementCode(out, *p, w);
        // Three references: the free cell's Title and the two Body cells of the grid.
        ASSERT_EQ(references.size(), 3u) << ahead;
        // Inserting from the last offset back keeps the earlier offsets pointing at the right
        // bytes.
        for (auto it = references.rbegin(); it != references.rend(); ++it) {
            std::string code;
            writeStyleCode(code, w.styleNumber(it->style));
            out.insert(it->offset, code);
        }
        EXPECT_BYTES(out, ahead + whole);
        // The page's elements begin after its rectangle.
        EXPECT_EQ(w.pageItemsOffset, ahead.size() + 11) << ahead;
    }
}

TEST_F(ElementCodeTest, EdgeVectorsOfTheCode) {
    // A right edge of 20000 with flags 0: 0x69 and two number bytes.
    ZunaCellArray* g = keep(grid({0, 0, 20000, 100}, 1, 1));
    ZunaCell* only = g->cell(0, 0);
    only->style = body;
    only->editFormat().copyFrom(*body->format, 0);
    only->indentWord = 0x400;  // bit 10 reads back with bit 13 as well
    std::string out;
    ElementCodeWriter w;
    writeElementCode(out, *only, w);
    // Indent 0x400 is 0x06 0x88 0x80; 0x69 is the no-flags lead 0x68 with bit 14 of the right
    // edge, 20000 = 16384 + 3616 in 0x9C 0xA0; 0xE2 is Body.
    EXPECT_BYTES(out, bytes({0x06, 0x88, 0x80, 0x69, 0x9C, 0xA0, 0xE2}));

    // The grid around it: a rectangle with 0xC4 for right 20000, one row, one column, border 0,
    // and a row from 0 to 100.
    std::string vector =
        bytes({0x4F, 0x78, 0x80, 0x80, 0xC4, 0x80, 0x80, 0x9C, 0xA0, 0x80, 0xE4, 0xC0,
               0x80, 0x81, 0x80, 0x81, 0x80, 0x80, 0x0A, 0x50, 0x80, 0x80, 0x80, 0xE4}) +
        out + bytes({0x4E, 0x0A});
    // The code is split at the first line feed: the first line goes to CodeInput and the rest
    // stays in the line source.
    std::string rest = vector.substr(vector.find('\n') + 1);
    StringLineSource more(rest);
    CodeInput lines(vector.substr(0, vector.find('\n')), &more);
    auto c = ctx();
    ZunaCellArray* back = keep(readGridCode(lines, c));
    ASSERT_NE(back, nullptr) << lines.error();
    EXPECT_EQ(back->cell(0, 0)->rect.right, 20000);
    EXPECT_EQ(back->cell(0, 0)->indentWord, 0x2400);
    EXPECT_STREQ(styleNameOf(*back->cell(0, 0)), "Body");

    // Bit 13 of a grid cell's indent does not travel: alone it still writes
    // the indent code, with the number 0.
    only->indentWord = 0x2000;
    out.clear();
    writeElementCode(out, *only, w);
    EXPECT_BYTES(out, bytes({0x06, 0x80, 0x80, 0x69, 0x9C, 0xA0, 0xE2}));

    // A free cell's indent keeps bits 0-10 and 13-15.
    ZunaCell* free = keep(cell({0, 0, 10, 10}, nullptr, nullptr));
    free->indentWord = 0xFFFF;
    out.clear();
    writeElementCode(out, *free, w);
    // A free cell's indent uses the lead 0x07, and 0xFFFF is written as 0xFF 0xFF.
    EXPECT_BYTES(out.substr(0, 3), bytes({0x07, 0xFF, 0xFF}));
    std::string pageCode =
        bytes({0x4C, 0x78, 0x80, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}) + out +
        bytes({0x4E, 0x0A});
    ZunaPage* p = read(pageCode);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<ZunaCell*>(p->items())->indentWord, 0xE7FF);

    // Base rows: no base row (-1) goes out as 16383 and comes back as none.
    ZunaPage* empty = page({0, 0, 0, 0});
    empty->baseRow = -1;
    empty->wtBaseRow = 2;
    w.keepBaseRows = true;
    out.clear();
    writeElementCode(out, *empty, w);
    std::string baseRows = bytes({0x4C, 0x78, 0x80, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80,
                                  0x80, 0x02, 0xFF, 0xFF, 0x80, 0x82, 0xFF, 0xFF, 0x4E, 0x0A});
    EXPECT_BYTES(out, baseRows);
    ZunaPage* none = read(baseRows);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->baseRow, -1);
    // The weighted base row written as 2 does not come back; only the base row travels.
    EXPECT_EQ(none->wtBaseRow, -1);
}

TEST_F(ElementCodeTest, AttachmentCommentsComeBackOnlyAfterTheirAttachment) {
    // An attachment (type 7, no file) then a comment written as type 0, then
    // a second type-0 cell that follows no attachment.
    std::string head = bytes({0x4C, 0x78, 0x80, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
    std::string rect = bytes({0x78, 0x80, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
    // A cell head is 0x20 plus the type shifted left by two: type 7 gives 0x3C and type 0 gives
    // 0x20.
    std::string text = head + bytes({0x3C}) + rect + bytes({0x80, 0x80, 0x0A}) + bytes({0x20}) +
                       rect + bytes({0x80, 0x80, 0xC4, 'n', 'o', 't', 'e', 0x0A}) + bytes({0x20}) +
                       rect + bytes({0x80, 0x80, 0xC5, 'T', 'i', 't', 'l', 'e', 0x0A}) +
                       bytes({0x4E, 0x0A});

    // With 1 the type-0 cell right after the attachment reads as its comment; the next type-0 cell
    // follows that comment, not an attachment, and stays text.
    ZunaPage* attachments = read(text, 1);
    ASSERT_NE(attachments, nullptr);
    auto items = itemsOf(attachments);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->type, ZI_ATTACHMENT_FILE);
    EXPECT_EQ(items[1]->type, ZI_ATTACHMENT_COMMENT);
    EXPECT_EQ(items[0]->link(), items[1]);
    EXPECT_EQ(items[2]->type, ZI_TEXT);  // the page's own title stays a title

    ZunaPage* other = read(text, 0);
    ASSERT_NE(other, nullptr);
    // Without the attachments flag the same cell stays text.
    EXPECT_EQ(itemsOf(other)[1]->type, ZI_TEXT);

    // Written back, the comment is type 0 again.
    ElementCodeWriter w;
    std::string out;
    writeElementCode(out, *items[1], w);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x20);
}

TEST_F(ElementCodeTest, BreakMarkOnlyAboveTheFirstGrid) {
    std::string rect = bytes({0x78, 0x80, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
    std::string title = "Total (  45%)";
    auto freeCell = [&] {
        // The length byte is 0xC0 plus the title's 13 characters.
        return bytes({0x20}) + rect + bytes({0x80, 0x80, 0xC0 | static_cast<int>(title.size())}) +
               title + "\n";
    };
    std::string emptyGrid =
        bytes({0x4F}) + rect + bytes({0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x4E, 0x0A});
    std::string text =
        bytes({0x4C}) + rect + freeCell() + emptyGrid + freeCell() + bytes({0x4E, 0x0A});
    ZunaPage* p = read(text);
    ASSERT_NE(p, nullptr);
    auto items = itemsOf(p);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_STREQ(items[0]->textOrEmpty(), "Total \x01(45%)");
    // The first title comes before any grid and gets the mark; the one after the grid keeps its
    // text as written.
    EXPECT_STREQ(items[2]->textOrEmpty(), "Total (  45%)");
}

TEST_F(ElementCodeTest, RoundTripOfEveryElementKind) {
    // Losses by design, not checked here: a text colour of none reads back
    // black; escapements above 12; free-cell indent bits 11-12 and grid-cell
    // indent bits 11-13; flags and row classes beyond 16 and 14 bits; the
    // weighted and unweighted base rows; picture and attachment paths come
    // back as their copies in the temporary folder; type 8 only after type 7
    // on the Attachments page.
    TempFolderGuard guard;
    std::string picture = guard.path + "/logo.bmp";
    // The picture file has to exist: the writer lists it among the files to embed under an
    // upper-case name.
    std::ofstream(picture) << "BM picture bytes";

    ZunaPage* p = page({0, 0, 16837, 11905});
    p->baseRow = 7;
    ZunaCell* pic = cell({10, 20, 300, 400}, picture.c_str(), nullptr, ZI_PICTURE);
    pic->editFormat().justification = 4242;  // the picture id
    pic->setFlags(elementFlagsFrom(0x8000));
    add(p, pic);
    int types[] = {ZI_TEXT, ZI_FRAME, ZI_ANNOTATION_LINE, ZI_ANNOTATION};
    for (int type : types) {
        // Each type gets its own rectangle and flags so a mix-up between items shows; the frame
        // has no text and only the annotation has a style.
        ZunaCell* c = cell({type, 2 * type, 500 + type, 600}, type == ZI_FRAME ? nullptr : "text",
                           type == ZI_ANNOTATION ? title : nullptr, type);
        c->setFlags(elementFlagsFrom(0x1234 + type));
        // 0xE7FF leaves out free-cell indent bits 11 and 12, which do not travel.
        c->indentWord = 0xE7FF;
        c->editFormat().border = 0x1111;
        c->editFormat().font.face = table.fontFaceSymbol("Verdana");
        // Size and points after are set in both copies because the reader fills both from one
        // code.
        c->editFormat().font.size = c->editFormat().font.unscaledSize = -300;
        c->editFormat().font.escapement = 12;
        c->editFormat().pointsAfter = c->editFormat().unscaledPointsAfter = 40;
        c->editFormat().backColour.setRgb(0x123456);
        add(p, c);
    }
    ZunaCellArray* g = grid({100, 1000, 9000, 5000}, 3, 4);
    g->editFormat().border = 0x2222;
    // These flags straddle the one-byte, two-byte and fourteen-bit limits: 127 and 128, 16383 and
    // 16384, up to 0xFFFF.
    std::uint32_t flagClasses[] = {0, 1, 127, 128, 16383, 16384, 0xFFFF};
    int k = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c, ++k) {
            ZunaCell* cell = g->cell(r, c);
            cell->setFlags(elementFlagsFrom(flagClasses[k % 7]));
            // 0xC3FF leaves out bit 10, which reads back with bit 13, and bits 11 to 13, which are
            // lost.
            cell->indentWord = k % 2 ? 0xC3FF : 0;
            cell->setRowClass(rowClassFrom(c == 0 ? 0x345 : 0));
            if (k % 3 == 0) {
                cell->style = body;
                cell->editFormat().copyFrom(*body->format, 0);
            }
            // Text lengths run 0, 3, 6 and on, so the first cell has none; every third cell takes
            // the Body style.
            cell->setText(std::string(static_cast<std::size_t>(k * 3), 'a' + k).c_str(), strings);
            cell->editFormat().font.setFlag(CellFont::Underline, k % 2);
        }
    std::int32_t marks[] = {3, 9, 12};
    g->cell(0, 0)->setMarks(3, marks);
    add(p, g);

    ElementCodeWriter w;
    w.keepBaseRows = true;
    // numberStyles assigns the numbers the writer uses; it returns false when the pages use more
    // than 127 styles.
    ASSERT_TRUE(w.numberStyles(table, p));
    // The reader resolves references through local, so the new numbers are defined there under
    // their code names.
    local.define(StyleNumbers::codeName(w.styleNumber(title)), title);
    local.define(StyleNumbers::codeName(w.styleNumber(body)), body);
    std::string out;
    writeElementCode(out, *p, w);
    ASSERT_EQ(w.filesToEmbed.files().size(), 1u);
    EXPECT_EQ(w.filesToEmbed.files()[0].storedName, "LOGO.BMP");

    ZunaPage* back = read(out);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rect, p->rect);
    EXPECT_EQ(back->baseRow, 7);
    auto a = itemsOf(p), b = itemsOf(back);
    ASSERT_EQ(a.size(), b.size());
    // pictures() leads to the first item, the picture read back.
    EXPECT_EQ(back->pictures(), b[0]);
    EXPECT_EQ(b[4]->link(), b[3]);  // the annotation box names its line
    // The last item is the grid, compared cell by cell after the loop.
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        std::string where = "item " + std::to_string(i);
        if (a[i]->type == ZI_PICTURE) {
            // The picture's path comes back as its embedded copy in the temporary folder, so the
            // original is compared through a copy carrying that path.
            EXPECT_EQ(std::string(b[i]->textOrEmpty()), platform::tempFilePath("LOGO.BMP"));
            ZunaCell copy(a[i]->rect, strings, b[i]->textOrEmpty(), a[i]->type, a[i]->style,
                          nullptr);
            copy.editFormat() = a[i]->format();
            copy.setFlags(a[i]->flags());
            expectSameCell(*b[i], copy, where);
        } else {
            expectSameCell(*b[i], *a[i], where);
        }
        EXPECT_EQ(static_cast<ZunaCell*>(b[i])->indentWord,
                  static_cast<ZunaCell*>(a[i])->indentWord)
            << where;
    }
    auto* bg = dynamic_cast<ZunaCellArray*>(b.back());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->rect, g->rect);
    EXPECT_EQ(bg->format().border, 0x2222);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            std::string where = "cell " + std::to_string(r) + "," + std::to_string(c);
            expectSameCell(*bg->cell(r, c), *g->cell(r, c), where);
            EXPECT_EQ(bg->cell(r, c)->indentWord, g->cell(r, c)->indentWord) << where;
            EXPECT_EQ(toBits(bg->cell(r, c)->rowClass()), toBits(g->cell(r, c)->rowClass()))
                << where;
        }
    // Column 0 takes the marks last read, also in the rows below.
    ASSERT_EQ(bg->cell(0, 0)->nmarks(), 3);
    EXPECT_EQ(bg->cell(0, 0)->marks()[2], 12);
    EXPECT_EQ(bg->cell(2, 0)->nmarks(), 3);
    EXPECT_EQ(bg->cell(0, 1)->nmarks(), 0);
}

TEST_F(ElementCodeTest, StylesReferencedByPagesGetTheSmallNumbers) {
    // 130 styles, of which the page uses only the last one made.
    ZunaSymbol* last = nullptr;
    for (int i = 0; i < 130; ++i) last = styleForRecord(table, "S" + std::to_string(i), false);
    // Made after Title and Body, the last style's own number is above 127, too high for a style
    // code.
    ASSERT_GT(last->number, 127);
    ZunaPage* p = page();
    add(p, cell({0, 0, 10, 10}, "x", last));
    ElementCodeWriter w;
    ASSERT_TRUE(w.numberStyles(table, p));
    // Styles used on the pages are numbered first, so the only used style gets 1 and is written
    // 0xE1.
    EXPECT_EQ(w.styleNumber(last), 1);
    std::string out;
    writeElementCode(out, *p->items(), w);
    EXPECT_NE(out.find('\xE1'), std::string::npos);
    EXPECT_FALSE(w.styleOverflow);
    std::set<int> numbers;
    table.forEach([&](BaseSymbol* b) {
        auto* s = static_cast<ZunaSymbol*>(b);
        if (s->type == SY_STYLE_ID) {
            EXPECT_TRUE(numbers.insert(w.styleNumber(s)).second);
        }
    });
    // All 132 styles, the 130 made here plus Title and Body, get different numbers.
    EXPECT_EQ(numbers.size(), 132u);

    // More than 127 styles on the pages cannot be named: the save must fail.
    for (int i = 0; i < 128; ++i)
        add(p, cell({0, 0, 10, 10}, "x", table.findStyle(("S" + std::to_string(i)).c_str())));
    EXPECT_FALSE(w.numberStyles(table, p));
}

TEST_F(ElementCodeTest, EmbeddedFilesKeepDistinctNames) {
    TempFolderGuard guard;
    std::filesystem::create_directories(guard.path + "/a");
    std::filesystem::create_directories(guard.path + "/b");
    std::ofstream(guard.path + "/a/logo.bmp") << "first";
    std::ofstream(guard.path + "/b/Logo.bmp") << "second file";
    EmbedList list;
    EXPECT_EQ(list.add(guard.path + "/a/logo.bmp"), "LOGO.BMP");
    // Names are upper-cased, and a second file with the same name gets "~2" before the extension.
    EXPECT_EQ(list.add(guard.path + "/b/Logo.bmp"), "LOGO~2.BMP");
    // Adding a path already listed gives its earlier name and adds nothing.
    EXPECT_EQ(list.add(guard.path + "/a/logo.bmp"), "LOGO.BMP");
    ASSERT_EQ(list.files().size(), 2u);

    std::string docPath = guard.path + "/doc.bin";
    {
        FileBuff out(docPath, "wb");
        for (const EmbeddedFile& f : list.files()) ASSERT_TRUE(writeEmbeddedFile(out, f));
        // A file that does not exist still writes a record and returns true.
        ASSERT_TRUE(writeEmbeddedFile(out, {guard.path + "/missing.bmp", "MISSING.BMP"}));
        out.putc('X');
        ASSERT_EQ(out.close(), 0);
    }
    std::ifstream in(docPath, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each record starts on a new line with 0x8C, the name with its length byte 0xC8, then the
    // pair lead 0xF0 with the size 5 and 0, and the content after a line feed.
    std::string expectedFirst = bytes({0x0A, 0x8C, 0xC8}) + "LOGO.BMP" +
                                bytes({0xF0, 0x80, 0x85, 0x80, 0x80, 0x0A}) + "first\n";
    EXPECT_BYTES(file.substr(0, expectedFirst.size()), expectedFirst);

    std::string out = guard.path + "/out";
    std::filesystem::create_directories(out);
    StringLineSource lines(file);
    std::string line;
    std::vector<std::string> made;
    while (lines.nextLine(line)) {
        // Only lines opening with 0x8C are records; readEmbeddedFile consumes the content lines
        // that follow each one.
        if (line.empty() || static_cast<unsigned char>(line[0]) != 0x8C) continue;
        CodeInput rec(line, &lines);
        std::string path;
        ASSERT_TRUE(readEmbeddedFile(rec, out, &path)) << rec.error();
        made.push_back(path);
    }
    ASSERT_EQ(made.size(), 2u);
    // The second file's name was chosen when it was listed, and the reader creates it under that
    // name.
    std::ifstream second(out + "/LOGO~2.BMP");
    std::string content;
    std::getline(second, content);
    EXPECT_EQ(content, "second file");
    EXPECT_EQ(lines.rest(), "");  // the X after the last record was read as a line
}

TEST_F(ElementCodeTest, CraftedEmbeddedNamesStayInTheFolder) {
    TempFolderGuard guard;
    for (std::string name : {"../escape", "..", "/etc/x", "a\\..\\b"}) {
        std::string rec = bytes({0x8C, 0xC0 | static_cast<int>(name.size())}) + name +
                          bytes({0xF0, 0x80, 0x83, 0x80, 0x80}) + "\nabc\nnext";
        StringLineSource lines(rec);
        std::string first;
        lines.nextLine(first);
        CodeInput in(first, &lines);
        std::string path;
        ASSERT_TRUE(readEmbeddedFile(in, guard.path, &path)) << name;
        // A record may produce no path; when it does, the file sits directly in the given folder.
        if (!path.empty()) {
            EXPECT_EQ(std::filesystem::path(path).parent_path(), guard.path) << name;
        }
        EXPECT_EQ(lines.rest(), "\nnext") << name;  // the bytes were consumed either way
    }
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(guard.path).parent_path() / "escape"));
}

TEST_F(ElementCodeTest, DamagedPagesFailCleanly) {
    std::string rect = bytes({0x78, 0x80, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
    std::string head = bytes({0x4C}) + rect;
    std::string gridHead = bytes({0x4F}) + rect;
    std::string row = bytes({0x0A, 0x50, 0x80, 0x80, 0x80, 0x80});
    std::string emptyCell = bytes({0x68, 0x80, 0x80});
    struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"not a page", bytes({0x4D}) + rect + bytes({0x4E, 0x0A}), "does not start with 0x4C"},
        {"bad rectangle lead", bytes({0x4C, 0x70}) + rect.substr(1) + bytes({0x4E}), "rectangle"},
        {"end of file inside a page", head + bytes({0x20}) + rect + bytes({0x80, 0x80, 0x0A}),
         "end of the file inside a page"},
        {"truncated cell line", head + bytes({0x20, 0x78, 0x80, 0x0A, 0x4E, 0x0A}),
         "past the end of its line"},
        {"byte that starts no element", head + bytes({0x41, 0x4E, 0x0A}), "starts no element"},
        {"huge string length",
         head + bytes({0x20}) + rect + bytes({0x80, 0x80, 0x8E, 0xFF, 0xFF}) + "abc\n" +
             bytes({0x4E, 0x0A}),
         "text runs past"},
        {"free cell of the grid type",
         head + bytes({0x28}) + rect + bytes({0x80, 0x80, 0x0A, 0x4E}), "type of a grid"},
        {"indent without its cell", head + bytes({0x07, 0x80, 0x81, 0x4F, 0x0A, 0x4E}),
         "indent without"},
        {"huge grid",
         head + gridHead + bytes({0xFF, 0xBF, 0xFF, 0xBF, 0xFF, 0x80, 0x80}) + row + emptyCell +
             bytes({0x4E, 0x0A, 0x4E, 0x0A}),
         "fewer cells"},
        {"surplus cell",
         head + gridHead + bytes({0xC0, 0x80, 0x81, 0x80, 0x81, 0x80, 0x80}) + row + emptyCell +
             emptyCell + bytes({0x4E, 0x0A, 0x4E, 0x0A}),
         "more cells"},
        {"surplus row",
         head + gridHead + bytes({0xC0, 0x80, 0x81, 0x80, 0x81, 0x80, 0x80}) + row + emptyCell +
             row + emptyCell + bytes({0x4E, 0x0A, 0x4E, 0x0A}),
         "more rows"},
        {"missing cell",
         head + gridHead + bytes({0xC0, 0x80, 0x81, 0x80, 0x82, 0x80, 0x80}) + row + emptyCell +
             bytes({0x4E, 0x0A, 0x4E, 0x0A}),
         "fewer cells"},
        {"end of file inside a grid",
         head + gridHead + bytes({0xC0, 0x80, 0x81, 0x80, 0x80, 0x80, 0x80}) + row,
         "end of the file inside a grid"},
        {"huge mark count",
         head + gridHead + bytes({0xC0, 0x80, 0x81, 0x80, 0x81, 0x80, 0x80}) + row +
             bytes({0x04, 0xFF, 0xFF, 0x80, 0x80}) + emptyCell + bytes({0x4E, 0x0A, 0x4E, 0x0A}),
         "top bit"},
        {"cell head missing",
         head + gridHead + bytes({0xC0, 0x80, 0x81, 0x80, 0x81, 0x80, 0x80}) + row +
             bytes({0x03, 0x80, 0x81, 0x4E, 0x0A, 0x4E, 0x0A}),
         "without its head"},
        {"pair head missing",
         head + gridHead + bytes({0xC0, 0x80, 0x81, 0x80, 0x81, 0x80, 0x80}) + row +
             bytes({0x05, 0x68, 0x80, 0x80, 0x4E, 0x0A, 0x4E, 0x0A}),
         "without its pair"},
    };
    // Each case gives damaged code; the page read must return null and its error message must
    // contain the given reason.
    for (auto& c : cases) {
        StringLineSource lines(c.text);
        std::string first;
        lines.nextLine(first);
        CodeInput in(first, &lines);
        auto context = ctx();
        EXPECT_EQ(readPageCode(in, context), nullptr) << c.what;
        EXPECT_TRUE(in.failed()) << c.what;
        EXPECT_FALSE(in.error().empty()) << c.what;
        EXPECT_NE(in.error().find(c.reason), std::string::npos) << c.what << ": " << in.error();
    }
    EXPECT_EQ(arrayPool.inUse, 0u);  // no grid was ever made from a damaged head
}

TEST_F(ElementCodeTest, UnknownStyleReferencesGiveNoStyle) {
    std::string rect = bytes({0x78, 0x80, 0x80, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
    // 0xE9 names style 9 and 0x8D 0xFF style 127; neither is defined in local.
    std::string text = bytes({0x4C}) + rect + bytes({0x20}) + rect +
                       bytes({0x80, 0x80, 0xE9, 0xC1, 'x', 0x0A, 0x20}) + rect +
                       bytes({0x80, 0x80, 0x8D, 0xFF, 0xC1, 'y', 0x0A, 0x4E, 0x0A});
    ZunaPage* p = read(text);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->items()->style, nullptr);
    // The text after an unknown style is still read.
    EXPECT_STREQ(p->items()->textOrEmpty(), "x");
    EXPECT_EQ(p->items()->next()->style, nullptr);
}

TEST_F(ElementCodeTest, LongRowsAreReadWhole) {
    // A grid row far longer than any fixed line buffer, read from a file.
    ZunaPage* p = page();
    // 300 cells of 40 characters make a single row line of over 12000 bytes.
    ZunaCellArray* g = grid({0, 0, 60000, 100}, 1, 300);
    for (int c = 0; c < 300; ++c)
        g->cell(0, c)->setText(std::string(40, 'a' + c % 26).c_str(), strings);
    add(p, g);
    TempFolderGuard guard;
    std::string path = guard.path + "/long.code";
    {
        FileBuff out(path, "wb");
        ElementCodeWriter w;
        ElementCodeWriter::Use use(w);
        ASSERT_EQ(p->writeCode(out), 1);
        ASSERT_EQ(out.close(), 0);
    }
    FileBuff in(path, "rb");
    // The lines come from the file through FileLineSource rather than from a string.
    FileLineSource lines(in);
    std::string first;
    ASSERT_TRUE(lines.nextLine(first));
    CodeInput code(first, &lines);
    auto c = ctx();
    ZunaPage* back = keep(readPageCode(code, c));
    ASSERT_NE(back, nullptr) << code.error();
    auto* bg = static_cast<ZunaCellArray*>(back->items());
    EXPECT_EQ(std::string(bg->cell(0, 299)->textOrEmpty()), std::string(40, 'a' + 299 % 26));
}
