// Pages, grids and free cells in the readable form of templates.

#include <gtest/gtest.h>

#include "ElementCodeFixture.h"
#include "engine/model/ZunaCell.h"
#include "engine/serial/ElementText.h"

namespace {

// A free cell is C, its rectangle, its flags in decimal (0x40 is 64), S with its style's number,
// the quoted text, and only the fields that differ from the style's format: here the weight set in
// samplePage.
const char* const kFreeCell = "C100,200,3000,400,64,S1,\"Hello\",W7\n";
// A grid is A, its rectangle, its row and column counts, one more number and a braced body with
// one R line per row. Each R line holds the row's bounds from the grid's top (0 to 200, then 200
// to 400), then each cell's right edge, flags, style, text and fields. Unstyled cells write fields
// against the default, hence G0,n16.
const char* const kGrid =
    "A0,1000,2000,1400,2,2,0{"
    "\nR0,200;1000,256,S2,\"A\";2000,0,G0,n16"
    "\nR200,400;1000,5,S2,\"B\";2000,20000,g9,n16}\n";

}  // namespace

struct ElementTextTest : ElementFixture {
    ElementTextTest() {
        // Templates name their styles S<n> by the styles' own numbers.
        local.define("S1", title);
        local.define("S2", body);
    }
    // samplePage builds exactly the page that kFreeCell and kGrid describe, so the golden strings
    // and the read-back test share one source.
    ZunaPage* samplePage() {
        ZunaPage* p = page();
        ZunaCell* c = cell({100, 200, 3000, 400}, "Hello", title);
        c->setFlags(elementFlagsFrom(0x40));
        c->editFormat().font.setWeightNibble(7);
        add(p, c);
        ZunaCellArray* g = grid({0, 1000, 2000, 1400}, 2, 2);
        for (int r = 0; r < 2; ++r) {
            ZunaCell* a = g->cell(r, 0);
            a->style = body;
            // Copying the body style's format leaves nothing to write for these cells beyond their
            // style and text.
            a->editFormat().copyFrom(*body->format, 0);
            a->setText(r ? "B" : "A", strings);
            // Row 0 takes flags 0x100 (256) and row 1 takes flags 5, matching the first cells of
            // the two R lines.
            a->setFlags(elementFlagsFrom(r ? 5 : 0x100));
        }
        // Flags 20000 and pure red give the "2000,20000,g9,n16" cell in the second row.
        g->cell(1, 1)->setFlags(elementFlagsFrom(20000));
        g->cell(1, 1)->editFormat().textColour.setRgb(0x0000FF);
        add(p, g);
        return p;
    }
    std::string textOf(const ZunaList& e) {
        std::string out;
        writeElementText(out, e);
        return out;
    }
    // The first line is taken from the source before TextInput is built over it and the rest of
    // the source. failedInput exposes the input so a caller can read its error after a null
    // result.
    ZunaPage* read(const std::string& text, TextInput** failedInput = nullptr) {
        source = std::make_unique<StringLineSource>(text);
        std::string first;
        source->nextLine(first);
        input = std::make_unique<TextInput>(first, source.get());
        auto c = ctx();
        ZunaPage* p = keep(readPageText(*input, c));
        if (failedInput) *failedInput = input.get();
        return p;
    }

    std::unique_ptr<StringLineSource> source;
    std::unique_ptr<TextInput> input;
};

TEST_F(ElementTextTest, GoldenFreeCellGridAndPage) {
    ZunaPage* p = samplePage();
    EXPECT_EQ(textOf(*p->items()), kFreeCell);
    EXPECT_EQ(textOf(*p->items()->next()), kGrid);
    // A page is P, its rectangle, then its items inside braces and a closing brace line.
    EXPECT_EQ(textOf(*p), std::string("P0,0,11905,16837{") + kFreeCell + kGrid + "}\n");

    ZunaCell* picture = keep(cell({1, 2, 3, 4}, "C:\\pics\\logo \"big\".bmp", nullptr, ZI_PICTURE));
    picture->setFlags(elementFlagsFrom(0x18000));  // flags travel as 16 bits
    picture->editFormat() = CellFormat();
    // A picture is written as T with its type instead of C. 0x18000 keeps only 32768, double
    // quotes in the text become apostrophes, and backslashes pass through.
    EXPECT_EQ(textOf(*picture), "T1,1,2,3,4,32768,\"C:\\pics\\logo 'big'.bmp\",G0,n16\n");
}

TEST_F(ElementTextTest, GoldenPageReadsBack) {
    ZunaPage* expected = samplePage();
    std::string text = std::string("P0,0,11905,16837{") + kFreeCell + kGrid + "}\n";
    ZunaPage* p = read(text);
    ASSERT_NE(p, nullptr) << input->error();
    EXPECT_EQ(p->rect, expected->rect);
    ZunaList* c = p->items();
    ASSERT_NE(c, nullptr);
    expectSameCell(*c, *expected->items(), "free cell");
    // The grid must read back as a ZunaCellArray right after the free cell.
    auto* g = dynamic_cast<ZunaCellArray*>(c->next());
    auto* eg = static_cast<ZunaCellArray*>(expected->items()->next());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rect, eg->rect);
    ASSERT_EQ(g->rows(), 2);
    ASSERT_EQ(g->columns(), 2);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 2; ++col)
            expectSameCell(*g->cell(r, col), *eg->cell(r, col),
                           "cell " + std::to_string(r) + "," + std::to_string(col));
    EXPECT_EQ(g->next(), nullptr);
}

TEST_F(ElementTextTest, RoundTripOfEveryElementKind) {
    // Losses by design: indent words, row classes and stub marks are not in
    // the text form; grid-cell flags keep 16 bits; double-quote characters
    // in texts become apostrophes and line feeds are dropped. The text form
    // keeps a text colour of none and needs no attachment rule.
    ZunaPage* p = page({0, 0, 16837, 11905});
    int types[] = {ZI_TEXT,
                   ZI_PICTURE,
                   ZI_FRAME,
                   ZI_ANNOTATION_LINE,
                   ZI_ANNOTATION,
                   ZI_ATTACHMENT_FILE,
                   ZI_ATTACHMENT_COMMENT};
    for (int type : types) {
        // Rectangles derived from the type keep the cells distinct, the frame carries no text, and
        // odd type numbers take the title style.
        ZunaCell* c = cell({type, 2 * type, 500 + type, 600}, type == ZI_FRAME ? nullptr : "text",
                           type % 2 ? title : nullptr, type);
        c->setFlags(elementFlagsFrom(0x1234 + type));
        c->editFormat().border = 0x1111;
        c->editFormat().font.face = table.fontFaceSymbol("Verdana");
        c->editFormat().font.size = c->editFormat().font.unscaledSize = -300;
        c->editFormat().font.escapement = 45;
        c->editFormat().pointsAfter = c->editFormat().unscaledPointsAfter = -40;
        c->editFormat().textColour.setRgb(0xFFFFFFFFu);
        c->editFormat().backColour.setRgb(0x123456);
        c->editFormat().justification = 0x21;
        add(p, c);
    }
    ZunaCellArray* g = grid({100, 1000, 9000, 5000}, 3, 4);
    g->editFormat().border = 0x2222;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            ZunaCell* cell = g->cell(r, c);
            // Flags r*20000+c reach at most 40003, at row 2, column 3, which fits the 16 bits that
            // grid cells keep.
            cell->setFlags(elementFlagsFrom(static_cast<std::uint32_t>(r * 20000 + c)));
            // Every other cell takes the body style, so both styled and unstyled grid cells are
            // written.
            if ((r + c) % 2) {
                cell->style = body;
                cell->editFormat().copyFrom(*body->format, 0);
            }
            // Each text repeats the letter 'a'+c r*4+c times, so cell 0,0 has an empty text and
            // cell 2,3 has 11 letters.
            cell->setText(std::string(static_cast<std::size_t>(r * 4 + c), 'a' + c).c_str(),
                          strings);
            cell->editFormat().font.setFlag(CellFont::StrikeOut, c % 2);
        }
    add(p, g);

    ZunaPage* back = read(textOf(*p));
    ASSERT_NE(back, nullptr) << input->error();
    ZunaList* a = p->items();
    ZunaList* b = back->items();
    // Items are compared in order up to the grid, which is checked cell by cell below.
    for (int i = 0; a && b && a->type != ZI_CELL_ARRAY; ++i, a = a->next(), b = b->next())
        expectSameCell(*b, *a, "item " + std::to_string(i));
    ASSERT_NE(b, nullptr);
    // After reading, the page's pictures() must be the second item, the one picture cell.
    EXPECT_EQ(back->pictures(), back->items()->next());
    auto* bg = dynamic_cast<ZunaCellArray*>(b);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->rect, g->rect);
    // The grid's own border survives separately from its cells' borders.
    EXPECT_EQ(bg->format().border, 0x2222);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            expectSameCell(*bg->cell(r, c), *g->cell(r, c),
                           "cell " + std::to_string(r) + "," + std::to_string(c));
}

TEST_F(ElementTextTest, UnknownStylesAndStrayCharacters) {
    ZunaPage* p = read("P0,0,10,10{ junk C1,2,3,4,0,S9,\"x\",I\n; T5,1,2,3,4,0,\"y\"\n}\n");
    ASSERT_NE(p, nullptr) << input->error();
    EXPECT_EQ(p->items()->style, nullptr);
    EXPECT_TRUE(p->items()->format().font.isItalic());
    EXPECT_EQ(p->items()->next()->type, ZI_ANNOTATION);
    EXPECT_EQ(p->items()->next()->link(), nullptr);  // no partner links in the text form
}

TEST_F(ElementTextTest, DamagedPagesFailCleanly) {
    struct {
        const char* what;
        const char* text;
        const char* reason;
    } cases[] = {
        {"not a page", "Q0,0,1,1{}\n", "start with P"},
        {"page with a style", "P0,0,1,1,S1{}\n", "followed by {"},
        {"end inside a page", "P0,0,1,1{C0,0,1,1,0\n", "end of the file inside a page"},
        {"grid with a style", "P0,0,1,1{A0,0,1,1,1,1,0,S1{\nR0,1;1,0}\n}\n", "followed by {"},
        {"end inside a grid", "P0,0,1,1{A0,0,1,1,1,1,0{\nR0,1;1,0\n",
         "end of the file inside a grid"},
        {"surplus cell", "P0,0,1,1{A0,0,1,1,1,1,0{\nR0,1;1,0;1,0}\n}\n", "more cells"},
        {"surplus row", "P0,0,1,1{A0,0,1,1,1,1,0{\nR0,1;1,0\nR1,2;1,0}\n}\n", "more rows"},
        {"missing row", "P0,0,1,1{A0,0,1,1,2,1,0{\nR0,1;1,0}\n}\n", "fewer rows"},
        {"huge grid", "P0,0,1,1{A0,0,1,1,100000,100000,0{\nR0,1;1,0}\n}\n", "fewer cells"},
        {"negative grid", "P0,0,1,1{A0,0,1,1,-1,1,0{}\n}\n", "negative"},
        {"cell of the page type", "P0,0,1,1{T3,0,0,1,1,0\n}\n", "type"},
    };
    // Each damaged text must make readPageText return null, mark the input failed and give an
    // error containing the listed phrase. The 100000 by 100000 grid fails on its missing cells.
    for (auto& c : cases) {
        TextInput* in = nullptr;
        EXPECT_EQ(read(c.text, &in), nullptr) << c.what;
        ASSERT_NE(in, nullptr);
        EXPECT_TRUE(in->failed()) << c.what;
        EXPECT_NE(in->error().find(c.reason), std::string::npos) << c.what << ": " << in->error();
    }
    // No grid may stay allocated from the pool after these failures.
    EXPECT_EQ(arrayPool.inUse, 0u);
}
