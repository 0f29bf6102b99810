// Style sizes under the document zoom, the format comparison of the style
// sheet, and re-applying a style to the elements that use it.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CTabvane32Doc.h"
#include "engine/StyleSizes.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "platform/Host.h"

namespace {

// A batch document with styles of its own.
struct StyleTest : ::testing::Test {
    // Builds a batch document directly: styles with equal scaled and unscaled values, pages,
    // styled text cells and grids. It then checks how style sizes follow the document zoom and
    // come back from their unscaled copies. It also checks which CellFormat fields
    // cellFormatEquals compares and how applying a style reaches elements and grid cells, with
    // observer notifications. A last test covers the sorted, cached list of style names.
    StyleTest() { resetDocumentDefaults(); }
    ~StyleTest() override { resetDocumentDefaults(); }

    // Marks the interned symbol as a style and gives it a new format whose scaled and unscaled
    // fields are equal, so resetStyleSizes comes back to the given values.
    ZunaSymbol* style(const char* name, std::int32_t size, std::int16_t pointsAfter = 0) {
        ZunaTable& t = *doc.symbolTable;
        ZunaSymbol* s = t.numbered(t.intern(name));
        s->type = SY_STYLE_ID;
        s->format = t.newFormat();
        s->format->font.size = s->format->font.unscaledSize = size;
        s->format->pointsAfter = s->format->unscaledPointsAfter = pointsAfter;
        return s;
    }
    // Also raises pageCount by hand, so the count matches the list as the tests read it.
    ZunaPage* page() {
        ZunaPage* p = ZunaPage::create(*doc.pagePool, ZunaRect{0, 0, 12000, 16000});
        doc.appendPage(p);
        ++doc.pageCount;
        return p;
    }
    // A text element of type ZI_TEXT that uses style s, appended to the page's item chain.
    ZunaCell* text(ZunaPage* p, ZunaSymbol* s) {
        ZunaCell* c = ZunaCell::create(*doc.cellPool, ZunaRect{0, 0, 100, 100}, *doc.strings,
                                       "text", ZI_TEXT, s, nullptr);
        p->appendItem(c);
        return c;
    }
    // A grid of rows by columns cells appended to the page; the tests set the cells' styles
    // afterwards.
    ZunaCellArray* grid(ZunaPage* p, int rows, int columns) {
        ZunaCellArray* g = ZunaCellArray::create(*doc.arrayPool, ZunaRect{0, 0, 4000, 2000}, rows,
                                                 columns, nullptr, *doc.cellPool, *doc.strings);
        p->appendItem(g);
        return g;
    }

    // The "*" argument gives the batch form of the document.
    CTabvane32Doc doc{"*"};
};

}  // namespace

TEST_F(StyleTest, ScalingUsesTheZoomAndNeverGoesBelowOnePoint) {
    struct Case {
        std::int32_t size;
        std::int16_t after;
        double zoom;
        std::int32_t wantSize;
        std::int16_t wantAfter;
    };
    // Each scaled value is the stored value times the zoom, with 0.5 added to its magnitude and
    // the result truncated. A size is never smaller than -10, one point.
    const Case cases[] = {
        {-80, 0, 0.5, -40, 0},     // 8 pt at half size is 4 pt
        {-80, 0, 0.1, -10, 0},     // 0.8 pt is raised to the 1 pt minimum
        {-80, 30, 1.0, -80, 30},   // zoom 1 changes nothing
        {-95, 7, 1.25, -119, 9},   // 118.75 + 0.5 and 8.75 + 0.5, truncated
        {-100, 31, 0.5, -50, 16},  // 15.5 + 0.5
        {-5, 0, 1.0, -10, 0},      // a size below the minimum is raised too
    };
    // The same style name is used for every row, and resetStyleSizes at the end of each row puts
    // the stored values back before the next row.
    for (const Case& c : cases) {
        ZunaSymbol* s = style("Scaled", c.size, c.after);
        doc.zoom = c.zoom;
        doc.scaleStyleSizes();
        EXPECT_EQ(s->format->font.size, c.wantSize) << c.size << " x " << c.zoom;
        EXPECT_EQ(s->format->pointsAfter, c.wantAfter) << c.after << " x " << c.zoom;
        doc.resetStyleSizes();
        EXPECT_EQ(s->format->font.size, c.size);
        EXPECT_EQ(s->format->pointsAfter, c.after);
    }
}

TEST_F(StyleTest, ScalingActsOnStylesOnlyAndTwiceScalesTwice) {
    ZunaSymbol* s = style("Body", -80, 10);
    ZunaSymbol* face = doc.symbolTable->fontFaceSymbol("Courier New");
    CellFormat* faceFormat = doc.symbolTable->newFormat();  // a face never has one
    face->format = faceFormat;
    doc.zoom = 0.5;
    doc.scaleStyleSizes();
    // Scaling works from the current values, not the unscaled ones: 0.5 twice turns -80 into -40
    // and then -20.
    doc.scaleStyleSizes();
    EXPECT_EQ(s->format->font.size, -20);
    EXPECT_EQ(s->format->pointsAfter, 3);  // 10 -> 5 -> 3
    // The face's format is left alone because only style symbols are scaled.
    EXPECT_EQ(faceFormat->font.size, -80);
    doc.resetStyleSizes();
    EXPECT_EQ(s->format->font.size, -80);
    EXPECT_EQ(s->format->pointsAfter, 10);
    face->format = nullptr;
}

TEST(CellFormatEquals, ComparesWhatTheStyleSheetEdits) {
    struct Case {
        const char* what;
        void (*change)(CellFormat&);
        int equal;
    };
    // Static so the captureless lambdas below can use it; a variable with static storage needs no
    // capture.
    static ZunaTable table(64);
    const Case cases[] = {
        {"same", [](CellFormat&) {}, 1},
        {"border", [](CellFormat& f) { f.border = 0x1111; }, 1},
        {"unscaled size", [](CellFormat& f) { f.font.unscaledSize = -200; }, 1},
        {"unscaled points after", [](CellFormat& f) { f.unscaledPointsAfter = 40; }, 1},
        {"colour high half", [](CellFormat& f) { f.textColour.word |= 0x10000; }, 1},
        {"face case", [](CellFormat& f) { f.font.face = table.fontFaceSymbol("arial"); }, 0},
        {"face", [](CellFormat& f) { f.font.face = table.fontFaceSymbol("Times New Roman"); }, 0},
        {"justification", [](CellFormat& f) { f.justification = JUSTIFY_RIGHT; }, 0},
        {"size", [](CellFormat& f) { f.font.size = -90; }, 0},
        {"weight", [](CellFormat& f) { f.font.setWeightNibble(7); }, 0},
        {"points after", [](CellFormat& f) { f.pointsAfter = 20; }, 0},
        {"italic", [](CellFormat& f) { f.font.setFlag(CellFont::Italic, true); }, 0},
        {"underline", [](CellFormat& f) { f.font.setFlag(CellFont::Underline, true); }, 0},
        {"strike-out", [](CellFormat& f) { f.font.setFlag(CellFont::StrikeOut, true); }, 0},
        {"escapement", [](CellFormat& f) { f.font.escapement = 45; }, 0},
        {"text colour", [](CellFormat& f) { f.textColour.setRgb(0x0000FF); }, 0},
        {"background", [](CellFormat& f) { f.backColour.setRgb(0xFFFFFF); }, 0},
    };
    for (const Case& c : cases) {
        CellFormat a, b;
        // Both formats share a face symbol, so each row differs from the other format only by its
        // own change.
        a.font.face = b.font.face = table.fontFaceSymbol("Arial");
        c.change(b);
        EXPECT_EQ(cellFormatEquals(a, b), c.equal) << c.what;
        // Compared both ways, so the result doesn't depend on argument order.
        EXPECT_EQ(cellFormatEquals(b, a), c.equal) << c.what;
    }
    // Both colours unset, stored with different words, still agree.
    CellFormat a, b;
    a.backColour = PackedColour(PackedColour::None);
    b.backColour = PackedColour(0x8123);
    EXPECT_EQ(cellFormatEquals(a, b), 1);
}

TEST_F(StyleTest, ApplyingAStyleReachesEveryElementAndCellThatUsesIt) {
    ZunaSymbol* title = style("Title", -120);
    ZunaSymbol* body = style("Body", -80);

    ZunaPage* first = page();
    ZunaCell* heading = text(first, title);
    ZunaCellArray* g = grid(first, 2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) g->cell(r, c)->style = body;
    // One grid cell moves to Title, so applying Title must reach a cell inside a grid as well as a
    // plain element.
    g->cell(1, 0)->style = title;
    g->cell(1, 0)->editFormat().border = 0x2222;  // a cell's own border survives
    ZunaPage* second = page();
    ZunaCell* note = text(second, body);
    EXPECT_EQ(doc.pageListSize(), 2);

    // The user edits the Title style; the elements still hold the old format.
    title->format->font.size = title->format->font.unscaledSize = -160;
    title->format->textColour.setRgb(0x0000FF);

    struct Changes : DocumentObserver {
        void documentChanged(DocumentChange change, int page) override {
            seen.push_back({change, page});
        }
        std::vector<std::pair<DocumentChange, int>> seen;
    } views;
    // Records each notification with its page, to check how many a call raises and of which kind.
    doc.observers.add(&views);

    EXPECT_EQ(doc.applyStyleToPage(1, title), 0);  // the second page has no Title
    EXPECT_EQ(heading->format().font.size, -120);
    // No match means no notification.
    EXPECT_TRUE(views.seen.empty());
    // The whole-document call raises a single Styles notification.
    EXPECT_EQ(doc.applyStyleToAllPages(title), 1);
    ASSERT_EQ(views.seen.size(), 1u);
    EXPECT_EQ(views.seen[0].first, DocumentChange::Styles);
    // Both users of Title take the edited size and colour.
    for (ZunaList* e : {static_cast<ZunaList*>(heading), static_cast<ZunaList*>(g->cell(1, 0))}) {
        EXPECT_EQ(e->format().font.size, -160);
        EXPECT_EQ(e->format().textColour.rgb(), 0x0000FF);
    }
    EXPECT_EQ(g->cell(1, 0)->format().border, 0x2222);
    // Cells and elements that use Body are untouched by applying Title.
    EXPECT_EQ(g->cell(0, 0)->format().font.size, -80);
    EXPECT_EQ(g->cell(1, 1)->format().textColour.rgb(), 0);
    EXPECT_EQ(note->format().font.size, -80);

    // A match counts even when nothing changes; an unused style matches nothing.
    EXPECT_EQ(doc.applyStyleToPage(0, title), 1);
    EXPECT_EQ(doc.applyStyleToPage(1, body), 1);
    // Applying to one page notifies a Page change naming that page.
    EXPECT_EQ(views.seen.back(), std::make_pair(DocumentChange::Page, 1));
    EXPECT_EQ(doc.applyStyleToAllPages(style("Unused", -80)), 0);
    // A page outside the document's list with no items matches nothing.
    EXPECT_EQ(doc.applyStyleOnPage(ZunaPage::create(*doc.pagePool, ZunaRect{}), body), 0);
}

TEST_F(StyleTest, ApplyingToAPageOfAnEmptyDocumentChangesNothing) {
    ZunaSymbol* s = style("Title", -120);
    // With no pages, neither call finds anything to change.
    EXPECT_EQ(doc.applyStyleToPage(0, s), 0);
    EXPECT_EQ(doc.applyStyleToAllPages(s), 0);

    // A list of one page always gives that page.
    ZunaPage* only = page();
    ZunaCell* c = text(only, s);
    c->editFormat().font.size = -80;
    EXPECT_EQ(doc.pageAt(3), only);
    // Page 3 resolves to the only page, whose cell gets the style's size back over its own edit.
    EXPECT_EQ(doc.applyStyleToPage(3, s), 1);
    EXPECT_EQ(c->format().font.size, -120);
}

TEST_F(StyleTest, StyleNamesAreSortedAndRebuiltNotDoubled) {
    style("Zeta", -80);
    style("Alpha", -80);
    style("Mid", -80);
    // Only the three styles should be listed.
    doc.symbolTable->fontFaceSymbol("Arial");  // faces and keywords are no styles
    ArgcArgv* first = doc.styleNames();
    std::vector<std::string> names;
    for (int i = 0; i < first->argc(); ++i) names.emplace_back(first->argv(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
    // A second call returns the same list object, rebuilt to three names and not grown to six.
    ArgcArgv* second = doc.styleNames();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->argc(), 3);
}
