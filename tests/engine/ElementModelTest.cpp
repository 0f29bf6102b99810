/*
 * Exercises the element model: cell grids built from a pool, with their cells linked right along
 * each row and down each column, their row and column edges, and how moving one side of a grid
 * rescales them. It also covers the grid getters and setters that act on a view's selection, style
 * formats, pages with their item and picture chains, marks, device validation, format sharing and
 * per-cell tags. The fixture owns the free-list pools, the string store and the symbol table.
 * Grids and pages it makes are destroyed in its destructor while those pools still exist. Cells
 * made alone are either destroyed by the test that made them or handed to a page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/model/CellTags.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"

namespace {

// The document's pools and arena, and the elements built in them (destroyed
// in place before the pools go, as the document does).
struct ElementModelTest : ::testing::Test {
    // The body runs before any member is torn down, so every grid and page is released while the
    // pools, strings and table are still alive.
    ~ElementModelTest() override {
        for (ZunaList* e : owned) destroyElement(e);
    }

    ZunaCellArray* grid(ZunaRect r, int rows, int columns) {
        // The grid's cells come from cellPool and their text from strings; the grid itself is
        // recorded in owned.
        auto* g = ZunaCellArray::create(arrayPool, r, rows, columns, nullptr, cellPool, strings);
        owned.push_back(g);
        return g;
    }
    ZunaCell* cell(const char* text, ZunaSymbol* style = nullptr, int type = ZI_TEXT) {
        // Not recorded in owned: the test destroys it itself or hands it to a page that does.
        return ZunaCell::create(cellPool, ZunaRect{0, 0, 100, 100}, strings, text, type, style,
                                nullptr);
    }
    ZunaPage* page() {
        // A page 12000 by 16000 twips, recorded in owned so the fixture destroys it together with
        // its items.
        auto* p = ZunaPage::create(pagePool, ZunaRect{0, 0, 12000, 16000}, 3, -1, -1);
        owned.push_back(p);
        return p;
    }
    static std::vector<int> rowsOf(ZunaCellArray* g) {
        // rowEdges hands back an owning buffer of rows()+1 edges, measured from the grid's top; it
        // is copied out before the buffer is released.
        auto e = g->rowEdges();
        return std::vector<int>(e.get(), e.get() + g->rows() + 1);
    }
    static std::vector<int> columnsOf(ZunaCellArray* g) {
        auto e = g->columnEdges();
        return std::vector<int>(e.get(), e.get() + g->columns() + 1);
    }

    FreeList cellPool{290, sizeof(ZunaCell)};
    FreeList arrayPool{64, sizeof(ZunaCellArray)};
    FreeList pagePool{64, sizeof(ZunaPage)};
    ZunaStrings strings;
    ZunaTable table{64};
    std::vector<ZunaList*> owned;
};

using Edges = std::vector<int>;

}  // namespace

TEST_F(ElementModelTest, GridCellsShareTheRectangleAndAreLinkedRightAndDown) {
    // RenderBorder is read when the grid is made, so it is changed only around create and restored
    // before any check; the border comes out as 0x1234, the low half of 0xABCD1234.
    std::uint32_t saved = RenderBorder;
    RenderBorder = 0xABCD1234;
    ZunaCellArray* g = grid({1000, 2000, 1400, 2300}, 3, 4);
    RenderBorder = saved;

    EXPECT_EQ(g->type, ZI_CELL_ARRAY);
    EXPECT_EQ(g->format().border, 0x1234);
    // A height of 300 over 3 rows and a width of 400 over 4 columns give 100 each. Cell rects are
    // grid-relative too, so cell (2,3) spans 300 to 400 across and 200 to 300 down.
    EXPECT_EQ(rowsOf(g), (Edges{0, 100, 200, 300}));
    EXPECT_EQ(columnsOf(g), (Edges{0, 100, 200, 300, 400}));
    EXPECT_EQ(g->cell(2, 3)->rect, (ZunaRect{300, 200, 400, 300}));

    // next() steps right along a row and link() steps down a column: two steps right from (0,0)
    // reach (0,2), then one down reaches (1,2).
    ZunaList* reached = g->cell(0, 0)->next()->next()->link();
    EXPECT_EQ(reached, g->cell(1, 2));
    EXPECT_EQ(g->cell(1, 2)->row, 1);
    EXPECT_EQ(g->cell(1, 2)->column, 2);
    EXPECT_EQ(g->cell(1, 2)->parentArray(), g);
    // The last cell of a row has no next, and the bottom row has no link.
    EXPECT_EQ(g->cell(0, 3)->next(), nullptr);
    EXPECT_EQ(g->cell(2, 0)->link(), nullptr);

    // Uneven shares round half up: 100 / 3 and 100 / 7.
    ZunaCellArray* odd = grid({0, 0, 100, 100}, 3, 7);
    // Each edge is the rounded share up to it: for example 2 × 100 / 3 = 66.7 gives 67, and 2 ×
    // 100 / 7 = 28.6 gives 29.
    EXPECT_EQ(rowsOf(odd), (Edges{0, 33, 67, 100}));
    EXPECT_EQ(columnsOf(odd), (Edges{0, 14, 29, 43, 57, 71, 86, 100}));
}

TEST_F(ElementModelTest, GridIndicesHoldMoreThanAByte) {
    // 2000 rows over 60000 twips are 30 each, so row 300 starts at 300 × 30 = 9000, and the last
    // row ends at the grid's bottom.
    ZunaCellArray* g = grid({0, 0, 600, 60000}, 2000, 3);
    ZunaCell* last = g->cell(1999, 2);
    EXPECT_EQ(last->row, 1999);
    EXPECT_EQ(last->column, 2);
    EXPECT_EQ(last->rect.bottom, 60000);
    EXPECT_EQ(g->cell(300, 0)->rect.top, 9000);

    // A damaged file's absurd grid is refused, not built.
    EXPECT_EQ(ZunaCellArray::create(arrayPool, {0, 0, 100, 100}, 65535, 65535, nullptr, cellPool,
                                    strings),
              nullptr);
    // Only the first grid's block is taken from arrayPool; the refused create leaves nothing
    // allocated there.
    EXPECT_EQ(arrayPool.inUse, 1u);
}

TEST_F(ElementModelTest, MovingAnEdgeRescalesRowsAndColumnsInProportion) {
    // Each case moves one side through a ZunaList member pointer. With keep 1 the side moves but
    // the rows stay as they were; keep 0 rescales them. Bottom 1300 to 1600 gives height 600 and
    // rows of 200. Top 1000 to 1150 gives height 150 and rows of 50. Left 0 to 100 gives width
    // 200, with inner edges 67 and 134 and the far edge at 200.
    struct Case {
        const char* what;
        void (ZunaList::*set)(std::int32_t, int);
        bool columns;
        int value, keep;
        Edges edges;
        ZunaRect gridRect;
    } cases[] = {
        {"bottom doubles",
         &ZunaList::setBottom,
         false,
         1600,
         0,
         {0, 200, 400, 600},
         {0, 1000, 300, 1600}},
        {"bottom kept",
         &ZunaList::setBottom,
         false,
         1600,
         1,
         {0, 100, 200, 300},
         {0, 1000, 300, 1600}},
        {"top halves", &ZunaList::setTop, false, 1150, 0, {0, 50, 100, 150}, {0, 1150, 300, 1300}},
        {"right doubles",
         &ZunaList::setRight,
         true,
         600,
         0,
         {0, 200, 400, 600},
         {0, 1000, 600, 1300}},
        {"left shrinks",
         &ZunaList::setLeft,
         true,
         100,
         0,
         {0, 67, 134, 200},
         {100, 1000, 300, 1300}},
    };
    for (const Case& c : cases) {
        // A fresh 300 by 300 grid at top 1000 for each case, so every case starts from rows and
        // columns 100 wide.
        ZunaCellArray* g = grid({0, 1000, 300, 1300}, 3, 3);
        (g->*c.set)(c.value, c.keep);
        EXPECT_EQ(c.columns ? columnsOf(g) : rowsOf(g), c.edges) << c.what;
        EXPECT_EQ(g->rect, c.gridRect) << c.what;
    }
}

TEST_F(ElementModelTest, AGridWithNoExtentSpreadsItsRowsEvenlyWhenStretched) {
    // With no width or height, every edge is 0 and there is no proportion to scale by.
    ZunaCellArray* flat = grid({0, 500, 0, 500}, 4, 3);
    EXPECT_EQ(rowsOf(flat), (Edges{0, 0, 0, 0, 0}));
    flat->setBottom(600, 0);
    // Stretched from nothing, the new height of 100 is split evenly, 100 / 4 = 25 per row; a width
    // of 90 likewise gives 30 per column.
    EXPECT_EQ(rowsOf(flat), (Edges{0, 25, 50, 75, 100}));
    flat->setRight(90, 0);
    EXPECT_EQ(columnsOf(flat), (Edges{0, 30, 60, 90}));

    ZunaCellArray* flat2 = grid({0, 500, 100, 500}, 3, 1);
    flat2->setTop(400, 0);
    // Moving the top from 500 to 400 gives a height of 100 over 3 rows, rounded to edges 33 and
    // 67.
    EXPECT_EQ(rowsOf(flat2), (Edges{0, 33, 67, 100}));
}

TEST_F(ElementModelTest, AGridMovedByItsLeftEdgeStartsItsFirstColumnAtItsLeft) {
    // The last column stops a twip short of the grid's right edge, as
    // earlier rescaling leaves it; the far edge's rounding must not open a
    // gap before the first column, which a save cannot keep.
    ZunaCellArray* g = grid({0, 1000, 300, 1300}, 3, 3);
    // rect.right is grid-relative, so 299 is one short of the width of 300.
    for (int r = 0; r < 3; ++r) g->cell(r, 2)->rect.right = 299;
    g->setLeft(100, 0);
    // The width shrinks from 300 to 200: the first edge stays at 0 and the inner edges come out as
    // 68 and 134, against 67 and 134 when the last column is full.
    EXPECT_EQ(columnsOf(g), (Edges{0, 68, 134, 200}));
}

TEST_F(ElementModelTest, ColumnEdgesKeepSpansOfCollapsedCells) {
    // Row 0 holds a heading spanning columns 1-3: cells 1 and 2 collapsed
    // onto the span's start, cell 3 reaching back to it.
    ZunaCellArray* g = grid({0, 0, 400, 200}, 2, 4);
    // Row 1 keeps four cells 100 wide. In row 0, cell 0 spans 0 to 100, cells 1 and 2 sit at zero
    // width on 100, and cell 3 runs from 100 to 400.
    g->cell(0, 1)->rect.right = 100;
    g->cell(0, 2)->rect.left = g->cell(0, 2)->rect.right = 100;
    g->cell(0, 3)->rect.left = 100;

    g->setRight(800, 0);
    // Doubling the width maps 100 to 200 and 400 to 800: the collapsed cells stay at zero width on
    // 200 and the heading stretches to 800, while the column edges still fall every 200.
    EXPECT_EQ(columnsOf(g), (Edges{0, 200, 400, 600, 800}));
    EXPECT_EQ(g->cell(0, 0)->rect.right, 200);
    EXPECT_EQ(g->cell(0, 1)->rect.left, 200);
    EXPECT_EQ(g->cell(0, 1)->rect.right, 200);
    EXPECT_EQ(g->cell(0, 2)->rect.left, 200);
    EXPECT_EQ(g->cell(0, 2)->rect.right, 200);
    EXPECT_EQ(g->cell(0, 3)->rect.left, 200);
    EXPECT_EQ(g->cell(0, 3)->rect.right, 800);
}

TEST_F(ElementModelTest, GridGettersGiveTheCommonValueOrTheCellsDifferValue) {
    ZunaCellArray* g = grid({0, 0, 200, 200}, 2, 2);
    ZunaSymbol* normal = table.numbered(table.intern("Normal"));
    // The interned symbol is marked as a style and given a new format before it is used.
    normal->type = SY_STYLE_ID;
    normal->format = table.newFormat();
    ModelView view;
    view.table = &table;
    // A selection is {left column, top row, right column, bottom row}; {0, 0, 1, 1} covers all
    // four cells, so each setter below writes every cell.
    view.selection = {0, 0, 1, 1};

    g->setStyle(&view, normal);
    g->setBackColor(&view, 0x00FF0000);
    g->setBold(&view, 1);
    g->setVertAlign(&view, JUSTIFY_MIDDLE);
    g->setHorzAlign(&view, JUSTIFY_RIGHT);
    g->setFaceName(&view, "Verdana");
    g->setPointSize(&view, 100, 0);
    // Text is set on each cell directly, without the view.
    for (int i = 0; i < 4; ++i) g->cell(i / 2, i % 2)->setText("12", strings);

    EXPECT_EQ(g->backColor(&view), 0x00FF0000);
    EXPECT_EQ(g->textColor(&view), 0);
    EXPECT_EQ(g->isBold(&view), 1);
    EXPECT_STREQ(g->styleName(&view), "Normal");
    EXPECT_STREQ(g->faceName(&view), "Verdana");
    EXPECT_EQ(g->pointSize(&view), 100);
    EXPECT_EQ(g->vertAlign(&view), JUSTIFY_MIDDLE);
    EXPECT_EQ(g->horzAlign(&view), JUSTIFY_RIGHT);
    EXPECT_STREQ(g->text(&view), "12");

    // One cell apart in everything.
    ZunaCell* odd = g->cell(1, 1);
    odd->setBackColor(nullptr, 0);
    odd->setTextColor(nullptr, 0x000000FF);
    odd->setBold(nullptr, 0);
    odd->setItalic(nullptr, 1);
    odd->setUnderline(nullptr, 1);
    odd->setStyle(nullptr, nullptr);
    odd->editFormat().font.face = table.fontFaceSymbol("Tahoma");
    odd->setPointSize(nullptr, 80, 0);
    odd->setVertAlign(nullptr, JUSTIFY_BOTTOM);
    odd->setHorzAlign(nullptr, JUSTIFY_LEFT);
    odd->setText("13", strings);

    EXPECT_EQ(g->backColor(&view), -2);
    EXPECT_EQ(g->textColor(&view), -2);
    // Boolean getters give 0 both when the cells differ and when none is set, so 0 alone does not
    // tell the two apart.
    EXPECT_EQ(g->isBold(&view), 0);
    EXPECT_EQ(g->isItalic(&view), 0);
    EXPECT_EQ(g->isUnderline(&view), 0);
    EXPECT_STREQ(g->styleName(&view), "");
    EXPECT_STREQ(g->faceName(&view), "");
    EXPECT_EQ(g->pointSize(&view), 0);
    EXPECT_EQ(g->vertAlign(&view), -1);
    EXPECT_EQ(g->horzAlign(&view), -1);
    EXPECT_STREQ(g->text(&view), "");

    // Leaving the odd cell out of the selection brings the common values back.
    view.selection = {0, 0, 1, 0};
    EXPECT_EQ(g->backColor(&view), 0x00FF0000);
    ZunaRect r{-1, -1, -1, -1};
    g->getRect(&view, r);
    EXPECT_EQ(r, (ZunaRect{0, 0, 200, 100}));
}

TEST_F(ElementModelTest, GridSettersReachOnlySelectedCellsInsideTheGrid) {
    ZunaCellArray* g = grid({500, 700, 800, 1000}, 3, 3);
    ModelView view;
    view.selection = {1, 2, 9, 9};  // past the grid: cut to it
    g->setItalic(&view, 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(g->cell(r, c)->isItalic(nullptr), r == 2 && c >= 1) << r << "," << c;

    ZunaRect out{1, 2, 3, 4};
    g->getRect(&view, out);
    // The grid position plus the cell edges: left 500 + 100 = 600, top 700 + 200 = 900, out to the
    // grid's right and bottom.
    EXPECT_EQ(out, (ZunaRect{600, 900, 800, 1000}));

    // No view, or a grid without rows: nothing selected, the "none" values.
    EXPECT_EQ(g->backColor(nullptr), 0);
    EXPECT_STREQ(g->text(nullptr), "");
    // A grid with no rows or columns is still built, and each of its edge lists holds one entry.
    ZunaCellArray* empty = grid({0, 0, 100, 100}, 0, 0);
    EXPECT_EQ(empty->backColor(&view), 0);
    EXPECT_EQ(empty->vertAlign(&view), 0);
    EXPECT_EQ(rowsOf(empty), (Edges{100}));
    EXPECT_EQ(columnsOf(empty), (Edges{100}));
}

TEST_F(ElementModelTest, ElementsTakeTheirStylesFormat) {
    ZunaSymbol* title = table.numbered(table.intern("MainTitle"));
    title->type = SY_STYLE_ID;
    title->format = table.newFormat();
    title->format->font.setFont(140, 700, 0);
    title->format->justification = JUSTIFY_CENTER;
    title->format->border = 0x1111;

    ZunaCell* c = cell("Table 1", title);
    EXPECT_STREQ(c->styleName(nullptr), "MainTitle");
    EXPECT_EQ(c->pointSize(nullptr), 140);
    EXPECT_EQ(c->isBold(nullptr), 1);
    EXPECT_EQ(c->horzAlign(nullptr), JUSTIFY_CENTER);
    EXPECT_EQ(c->format().border, 0);  // the border is the element's own
    EXPECT_STREQ(c->text(nullptr), "Table 1");

    // With no text and no style, the frame falls back to the style named Default; setting an empty
    // string still leaves it without text.
    ZunaCell* frame = cell(nullptr, nullptr, ZI_FRAME);
    EXPECT_STREQ(frame->styleName(nullptr), "Default");
    EXPECT_FALSE(frame->hasText());
    EXPECT_STREQ(frame->text(nullptr), "");
    frame->setText("", strings);
    EXPECT_FALSE(frame->hasText());

    // A face set through a view is interned in the view's document table.
    ModelView view;
    view.table = &table;
    // Setting the face through a view interns the name in view.table as a font-face symbol, and
    // the format points at that symbol.
    c->setFaceName(&view, "Georgia");
    EXPECT_EQ(c->format().font.face, table.find("Georgia"));
    EXPECT_EQ(c->format().font.face->type, SY_FONT_FACE_NAME);

    // These cells came from cell(), not grid(), so the test destroys them itself.
    destroyElement(c);
    destroyElement(frame);
}

TEST_F(ElementModelTest, PagesKeepItemsAndPicturesAndRemovePicturesByPathAndId) {
    std::uint32_t saved = RenderBorder;
    // Like a grid, the page reads RenderBorder when it is created.
    RenderBorder = 3;
    ZunaPage* p = page();
    RenderBorder = saved;
    EXPECT_EQ(p->format().border, 3);
    EXPECT_EQ(p->baseRow, 3);
    EXPECT_EQ(p->shrinkStopped, 0);
    EXPECT_STREQ(p->styleName(nullptr), "Default");

    ZunaCell* title = cell("Title");
    ZunaCell* footer = cell("Footer");
    p->appendItem(title);
    p->appendItem(footer);
    ZunaCell* notPicture = cell("C:\\Logo.bmp");
    ZunaCell* logo = cell("C:\\Logo.bmp", nullptr, ZI_PICTURE);
    // addItem puts each element at the head of the items list and of the picture chain through
    // link(), storing 7 as its justification; appendItem adds at the end of the items list.
    p->addItem(notPicture, 7);
    p->addItem(logo, 7);
    EXPECT_EQ(p->items(), logo);
    EXPECT_EQ(logo->next(), notPicture);
    EXPECT_EQ(notPicture->next(), title);
    EXPECT_EQ(footer->next(), nullptr);
    EXPECT_EQ(p->pictures(), logo);
    EXPECT_EQ(logo->link(), notPicture);
    EXPECT_EQ(logo->format().justification, 7);

    // The path matches regardless of case, but the id must match the 7 given to addItem.
    EXPECT_EQ(p->removePicture("c:\\logo.BMP", 8), nullptr);  // wrong id
    // The removed element is taken off both the items list and the chain and handed back; the
    // caller destroys it below.
    EXPECT_EQ(p->removePicture("c:\\logo.BMP", 7), logo);
    EXPECT_EQ(p->items(), notPicture);
    EXPECT_EQ(p->pictures(), notPicture);
    // The remaining element with that path is no picture: it stays.
    EXPECT_EQ(p->removePicture("C:\\Logo.bmp", 7), nullptr);
    EXPECT_EQ(p->items(), notPicture);
    destroyElement(logo);

    // Destroying the page destroys its items: their work strings and marks
    // are released (the leak checker of the test build watches this).
    std::int32_t m[] = {4, 9, 12};
    footer->setMarks(3, m);  // outside a grid: kept nowhere
    EXPECT_EQ(footer->nmarks(), 0);
    ZunaCellArray* g =
        ZunaCellArray::create(arrayPool, {0, 0, 100, 100}, 2, 2, nullptr, cellPool, strings);
    g->cell(1, 0)->setMarks(3, m);
    // From here on the page owns this grid, which is not listed in owned; destroying the page
    // releases the grid and the marks on cell (1,0).
    p->appendItem(g);
}

TEST_F(ElementModelTest, MarksAndValidation) {
    ZunaCellArray* marked = grid({0, 0, 400, 300}, 3, 2);
    ZunaCell* c = marked->cell(1, 0);
    std::int32_t m[] = {4, 9, 12};
    c->setMarks(3, m);
    EXPECT_EQ(c->nmarks(), 3);
    // The stored array holds the three marks followed by a trailing 0.
    EXPECT_EQ(c->marks(), (std::vector<std::int32_t>{4, 9, 12, 0}));
    EXPECT_EQ(marked->cell(0, 0)->nmarks(), 0);  // the grid keeps them by cell
    EXPECT_EQ(marked->cell(1, 1)->nmarks(), 0);
    c->setMarks(0, nullptr);  // a zero count keeps the old array
    EXPECT_EQ(c->nmarks(), 0);
    EXPECT_EQ(c->marks().size(), 4u);
    c->setMarks(-5, m);
    EXPECT_EQ(c->nmarks(), 0);

    // In a grid at (1000, 2000), zoom 100 and 1 device unit per 10 twips:
    // margin ((100 x 80 + 500) / 100) x 1000 / 10000 = 8.
    ZunaCellArray* g = grid({1000, 2000, 1400, 2300}, 3, 4);
    ModelView view;
    view.factor = 1000;
    platform::Point origin{g->rect.left, g->rect.top};
    ZunaCell* gc = g->cell(1, 1);
    // Cell (1,1) spans 1100 to 1200 across and 2100 to 2200 down, so 110, 210, 120 and 220 in
    // device units, widened by the margin of 8; validate returns -1 while the cell has no
    // background.
    EXPECT_EQ(gc->validate(&view, &origin), -1);
    EXPECT_EQ(view.lastValidated, (ZunaRect{110 - 8, 210 - 8, 120 + 8, 220 + 8}));
    EXPECT_FALSE(view.cellHasBackground);
    gc->setBackColor(nullptr, 0x00C0C0C0);
    // With a background set, validate returns its colour and records that the cell has one.
    EXPECT_EQ(gc->validate(&view, &origin), 0x00C0C0C0);
    EXPECT_TRUE(view.cellHasBackground);

    // The selection's device rectangle, and whether all of it has a background.
    view.selection = {1, 1, 1, 1};
    ZunaRect sel;
    // The result is 1 when every selected cell has a background, as (1,1) does.
    EXPECT_EQ(g->selectedRect(&view, sel), 1);
    EXPECT_EQ(sel, (ZunaRect{110, 210, 120, 220}));
    view.selection = {1, 1, 2, 1};
    sel = ZunaRect{};
    // Column 2 of row 1 has no background, so the result is 0, and the rectangle widens to 130.
    EXPECT_EQ(g->selectedRect(&view, sel), 0);
    EXPECT_EQ(sel, (ZunaRect{110, 210, 130, 220}));
}

namespace {

TEST_F(ElementModelTest, PageFormatsShareUntilAWriteCopiesThem) {
    // A local table, separate from the fixture's, in which shareFormats keeps the page's formats.
    ZunaTable table;
    ZunaPage* p = page();
    ZunaCellArray* g =
        ZunaCellArray::create(arrayPool, {0, 0, 300, 200}, 2, 3, nullptr, cellPool, strings);
    p->appendItem(g);
    // New cells share the default until written.
    EXPECT_FALSE(g->cell(0, 0)->ownsFormat());
    // Fresh cells point at the one default format and own none; the first write gives a cell a
    // format of its own.
    EXPECT_EQ(&g->cell(0, 0)->format(), &defaultCellFormat());
    for (int c = 0; c < 3; ++c) g->cell(0, c)->setBold(nullptr, 1);
    g->cell(1, 2)->setTextColor(nullptr, 0x0000FF);
    EXPECT_TRUE(g->cell(0, 1)->ownsFormat());

    // shareFormats reaches the grid and its cells and swaps each owned format for the table's
    // shared one: equal formats end at one address, as the three bold cells do, while the coloured
    // format of (1,2) stays apart.
    p->shareFormats(table);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FALSE(g->cell(r, c)->ownsFormat()) << r << c;
    EXPECT_FALSE(g->ownsFormat());
    EXPECT_EQ(&g->cell(0, 0)->format(), &g->cell(0, 2)->format());
    EXPECT_NE(&g->cell(0, 0)->format(), &g->cell(1, 2)->format());
    EXPECT_EQ(g->cell(1, 2)->textColor(nullptr), 0x0000FF);
    EXPECT_EQ(table.sharedFormat(g->cell(0, 1)->format()), &g->cell(0, 1)->format());

    // Every writer copies first: the cells that shared keep their values.
    g->cell(0, 1)->setBold(nullptr, 0);
    g->cell(0, 2)->setHorzAlign(nullptr, JUSTIFY_RIGHT);
    EXPECT_EQ(g->cell(0, 0)->isBold(nullptr), 1);
    EXPECT_EQ(g->cell(0, 0)->horzAlign(nullptr), JUSTIFY_LEFT);
    EXPECT_EQ(g->cell(0, 1)->isBold(nullptr), 0);
    EXPECT_EQ(g->cell(0, 2)->horzAlign(nullptr), JUSTIFY_RIGHT);
    EXPECT_TRUE(g->cell(0, 2)->isBold(nullptr));
}

TEST(CellTagsTest, StringsAreKeptByGridAndCell) {
    // Its own pools and strings outside the fixture, so every element is destroyed at the end,
    // before these locals go.
    FreeList cellPool{64, sizeof(ZunaCell)};
    FreeList arrayPool{8, sizeof(ZunaCellArray)};
    ZunaStrings strings;
    auto* g = ZunaCellArray::create(arrayPool, {0, 0, 300, 200}, 2, 3, nullptr, cellPool, strings);
    auto* h = ZunaCellArray::create(arrayPool, {0, 0, 300, 200}, 2, 3, nullptr, cellPool, strings);
    ZunaCell* free =
        ZunaCell::create(cellPool, {0, 0, 10, 10}, strings, "x", ZI_TEXT, nullptr, nullptr);
    CellTags tags;
    EXPECT_TRUE(tags.empty());
    // Tags are kept per grid and cell position, so (1,2) of g and (1,2) of h hold separate
    // strings.
    tags.set(g->cell(1, 2), "label");
    tags.set(h->cell(1, 2), "other grid");
    tags.set(free, "nowhere");  // outside a grid nothing is kept
    EXPECT_EQ(tags.get(g->cell(1, 2)), "label");
    EXPECT_EQ(tags.get(h->cell(1, 2)), "other grid");
    EXPECT_EQ(tags.get(g->cell(0, 2)), "");
    EXPECT_EQ(tags.get(free), "");
    // take returns the tag and removes it; clear removes without returning, and once both tags are
    // gone the set is empty.
    EXPECT_EQ(tags.take(g->cell(1, 2)), "label");
    EXPECT_EQ(tags.get(g->cell(1, 2)), "");
    tags.clear(h->cell(1, 2));
    EXPECT_TRUE(tags.empty());
    tags.set(g->cell(0, 0), "again");
    // reset drops every remaining tag at once.
    tags.reset();
    EXPECT_EQ(tags.get(g->cell(0, 0)), "");
    destroyElement(free);
    destroyElement(g);
    destroyElement(h);
}

}  // namespace
