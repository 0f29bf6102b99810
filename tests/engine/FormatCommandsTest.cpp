// The formatting commands on a selection, the typed Style box with scripted
// answers, and the toolbar boxes filled from the selection.

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CTabvane32Doc.h"
#include "engine/FormatCommands.h"
#include "engine/model/StandardColours.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "tests/common/FakeMainFrameUi.h"
#include "windoc/CommandRegistry.h"

namespace {

// Stands in for the view: it returns whatever the test puts in selected, busy, content and page,
// and counts repaint and picture calls so a test can check them.
struct FakeFormatHost : FormatHost {
    ZunaList* selected = nullptr;
    ModelView view;
    bool busy = false;
    // The justification cases measure against this area: left edge 720, right edge 11520, so it is
    // 10800 wide.
    platform::Rect content{720, 720, 11520, 15120};
    int page = 0;
    // Only pictures is checked, in the justification test, where it must stay 0.
    int selectionRepaints = 0, clientRepaints = 0, pictures = 0;

    bool documentBusy() const override { return busy; }
    ZunaList* selection() const override { return selected; }
    ElementView* elementView() override { return &view; }
    platform::Rect contentRect() const override { return content; }
    int currentPageIndex() const override { return page; }
    void invalidateSelection() override { ++selectionRepaints; }
    void invalidateClient() override { ++clientRepaints; }
    void takeFocus() override {}
    void releaseCapture() override {}
    void pictureCommitted(ZunaList*) override { ++pictures; }
};

// Answers from a queue; an empty queue cancels.
struct ScriptedStyleQuestions : StyleQuestions {
    // reapply and scope hold the queued answers. scopeModes and scopePresets record the arguments
    // of each askApplyScope call. asked counts askReapply calls.
    std::deque<int> reapply, scope;
    std::vector<int> scopeModes, scopePresets;
    int asked = 0;
    // Returning false on an empty queue acts as a cancel: the "own style, cancelled" case expects
    // the style to stay blue and the selection to stay red.
    bool askReapply(const std::string&, int& choice) override {
        ++asked;
        if (reapply.empty()) return false;
        choice = reapply.front();
        reapply.pop_front();
        return true;
    }
    bool askApplyScope(int mode, int& choice) override {
        scopeModes.push_back(mode);
        // The incoming choice is recorded before it is overwritten, so the test can check which
        // answer the command preset.
        scopePresets.push_back(choice);
        if (scope.empty()) return false;
        choice = scope.front();
        scope.pop_front();
        return true;
    }
};

// commands is declared after doc, host and questions. Members are built in declaration order, so
// the references it takes already point at constructed objects.
struct FormatCommandsTest : ::testing::Test {
    FormatCommandsTest() {
        // The destructor calls this again, so each test starts and ends with the document
        // defaults.
        resetDocumentDefaults();
        host.view.table = doc.symbolTable.get();
        first = page();
    }
    ~FormatCommandsTest() override { resetDocumentDefaults(); }

    // Size goes into both size and unscaledSize, so the style is correct at zoom 1. Sizes are
    // negative tenths of a point: -100 shows as 10.0 in the size box.
    ZunaSymbol* style(const char* name, std::int32_t size, std::uint32_t rgb = 0) {
        ZunaTable& t = *doc.symbolTable;
        ZunaSymbol* s = t.numbered(t.intern(name));
        s->type = SY_STYLE_ID;
        s->format = t.newFormat();
        s->format->font.size = s->format->font.unscaledSize = size;
        s->format->textColour.setRgb(rgb);
        return s;
    }
    ZunaPage* page() {
        ZunaPage* p = ZunaPage::create(*doc.pagePool, ZunaRect{0, 0, 12240, 15840});
        doc.appendPage(p);
        ++doc.pageCount;
        return p;
    }
    // When s is given, the style is also applied through setStyle, so the cell's format follows
    // the style and not just its symbol.
    ZunaCell* text(ZunaPage* p, ZunaSymbol* s, ZunaRect r = {2000, 2000, 4000, 2400},
                   int type = ZI_TEXT) {
        ZunaCell* c = ZunaCell::create(*doc.cellPool, r, *doc.strings, "text", type, s, nullptr);
        if (s) c->setStyle(nullptr, s);
        p->appendItem(c);
        return c;
    }
    // Every grid sits at left 1000. The justification case expects a grid to stay there.
    ZunaCellArray* grid(ZunaPage* p, int rows, int columns, ZunaSymbol* s = nullptr) {
        ZunaCellArray* g =
            ZunaCellArray::create(*doc.arrayPool, ZunaRect{1000, 3000, 9000, 9000}, rows, columns,
                                  nullptr, *doc.cellPool, *doc.strings);
        if (s)
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) g->cell(r, c)->setStyle(nullptr, s);
        p->appendItem(g);
        return g;
    }
    // Arguments run column first, then row, while cell() takes row first. For example,
    // selectCells(g, 0, 1, 2, 1) selects row 1, columns 0 to 2, that is cell(1,0) to cell(1,2).
    void selectCells(ZunaCellArray* g, int c0, int r0, int c1, int r1) {
        host.selected = g;
        host.view.selection = {c0, r0, c1, r1};
    }

    CTabvane32Doc doc{"*"};
    FakeFormatHost host;
    ScriptedStyleQuestions questions;
    FormatCommands commands{doc, host, questions};
    ZunaPage* first = nullptr;
};

}  // namespace

// Only cell(1,1) starts bold, so row 1 is mixed. The first bold makes all three cells bold, the
// second makes them all normal, and row 0 is never touched.
TEST_F(FormatCommandsTest, BoldOnAMixedRangeMakesAllBoldThenAllNormal) {
    ZunaCellArray* g = grid(first, 3, 3);
    g->cell(1, 1)->setBold(nullptr, 1);
    selectCells(g, 0, 1, 2, 1);
    commands.bold();
    EXPECT_EQ(commands.boldState(), 2);
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(g->cell(1, c)->isBold(nullptr));
    EXPECT_FALSE(g->cell(0, 0)->isBold(nullptr));
    EXPECT_TRUE(doc.IsModified());
    commands.bold();
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(g->cell(1, c)->isBold(nullptr));

    // The update handlers mirror the selection, and nothing selected disables.
    CommandTarget target;
    // install registers the update and command handlers on target. routeUpdate then asks them for
    // the state of a command.
    commands.install(target);
    CommandState s = routeUpdate({&target}, cmd::Bold, {});
    EXPECT_TRUE(s.enabled);
    EXPECT_FALSE(s.checked);
    commands.italic();
    EXPECT_TRUE(routeUpdate({&target}, cmd::Italic, {}).checked);
    host.selected = nullptr;
    // The state passed in is enabled and checked. With no selection the handler must clear both,
    // not just leave them as they were.
    s = routeUpdate({&target}, cmd::Underline, {true, true, ""});
    EXPECT_FALSE(s.enabled);
    EXPECT_FALSE(s.checked);
    EXPECT_EQ(commands.underlineState(), 0);
    routeCommand({&target}, cmd::Bold);  // nothing selected: nothing happens
}

// The alignment code is stored on the element. Free text is also moved, without being resized. A
// right-aligned 2000-wide text ends 180 inside the content: 11520-180-2000 = 9340. A left-aligned
// text starts 220 inside: 940. A 12000-wide text centres to 720+(10800-12000)/2 = 120. A
// 13000-wide text, wider than the 12240 page, goes to 0.
TEST_F(FormatCommandsTest, JustificationStoresTheCodeAndPlacesFreeElements) {
    struct Case {
        const char* name;
        bool grid;
        ZunaRect rect;
        void (FormatCommands::*command)();
        int code;
        int left;  // the left edge afterwards
    } cases[] = {
        {"right on a grid: 3, not moved", true, {}, &FormatCommands::justifyRight, 3, 1000},
        {"right on a text: 2, 180 inside",
         false,
         {2000, 2000, 4000, 2400},
         &FormatCommands::justifyRight,
         2,
         11520 - 180 - 2000},
        {"left on a text: 220 inside",
         false,
         {5000, 2000, 6000, 2400},
         &FormatCommands::justifyLeft,
         0,
         720 + 220},
        {"centre on a text wider than the content",
         false,
         {0, 2000, 12000, 2400},
         &FormatCommands::justifyCenter,
         1,
         720 + (10800 - 12000) / 2},
        {"right on a text wider than the page: at its edge",
         false,
         {0, 2000, 13000, 2400},
         &FormatCommands::justifyRight,
         2,
         0},
    };
    for (const Case& k : cases) {
        // Each case adds a new element to the same first page, so elements from earlier cases stay
        // on it.
        ZunaList* e = k.grid ? static_cast<ZunaList*>(grid(first, 2, 2))
                             : static_cast<ZunaList*>(text(first, nullptr, k.rect));
        if (k.grid)
            selectCells(static_cast<ZunaCellArray*>(e), 0, 0, 1, 1);
        else
            host.selected = e;
        const int width = e->rect.width();
        (commands.*k.command)();
        EXPECT_EQ(e->horzAlign(&host.view), k.code) << k.name;
        EXPECT_EQ(commands.justifyState(), k.code) << k.name;
        EXPECT_EQ(e->rect.left, k.left) << k.name;
        EXPECT_EQ(e->rect.width(), width) << k.name;
    }
    EXPECT_EQ(host.pictures, 0);
}

// For foreground, index 16 takes the custom colour. For background, index 16 means transparent
// (-1), and the custom colour is ignored. Index 9 gives red and index 11 gives yellow.
TEST_F(FormatCommandsTest, ColoursSizesAndFacesFromTheBoxes) {
    ZunaCell* c = text(first, nullptr);
    host.selected = c;
    commands.setForegroundColour(16, platform::rgb(10, 20, 30));  // "Other..."
    EXPECT_EQ(c->textColor(nullptr), c->format().textColour.rgb());
    EXPECT_NE(c->textColor(nullptr), 0);
    commands.setForegroundColour(9, 0);
    EXPECT_EQ(c->textColor(nullptr), platform::rgb(255, 0, 0));
    commands.setBackgroundColour(11, 0);
    EXPECT_EQ(c->backColor(nullptr), platform::rgb(255, 255, 0));
    commands.setBackgroundColour(16, platform::rgb(1, 2, 3));  // transparent
    EXPECT_EQ(c->backColor(nullptr), -1);

    // The typed size is taken as the zoomed size. 10.5 gives a size of -105, and its unscaled size
    // is -105/1.5 = -70.
    doc.zoomFactor = 1.5;
    commands.setPointSize(1.5);  // too small: ignored
    EXPECT_EQ(c->format().font.size, -80);
    commands.setPointSize(10.5);
    EXPECT_EQ(c->format().font.size, -105);
    EXPECT_EQ(c->format().font.unscaledSize, -70);

    // An empty name falls back to Arial rather than being stored empty.
    commands.setFontName("");
    EXPECT_STREQ(c->faceName(nullptr), "Arial");
    commands.setFontName("Courier New");
    EXPECT_STREQ(c->faceName(nullptr), "Courier New");
}

// Applying a style scales a copy of its format into the selection. Tiny's -6 becomes -10 on the
// cell. At zoom 1.5, Big's -100 becomes -150. The styles' own sizes stay unchanged.
TEST_F(FormatCommandsTest, ApplyingAStyleScalesTheSelectionButNotTheStyle) {
    ZunaSymbol* tiny = style("Tiny", -6);
    ZunaSymbol* big = style("Big", -100);
    ZunaCell* c = text(first, nullptr);
    host.selected = c;
    commands.applyStyle("Tiny");
    EXPECT_EQ(c->format().font.size, -10);  // never below one point
    EXPECT_EQ(tiny->format->font.size, -6);
    doc.zoomFactor = 1.5;
    commands.applyStyle("Big");
    EXPECT_EQ(c->format().font.size, -150);
    EXPECT_EQ(big->format->font.size, -100);
    EXPECT_EQ(c->style, big);
    // Neither a face name nor an unknown name is a style, so the cell keeps Big.
    commands.applyStyle("Arial");  // a face, no style
    commands.applyStyle("Nothing");
    EXPECT_EQ(c->style, big);
}

// The typed Style box: one table of selections, names and answers.
TEST_F(FormatCommandsTest, TypedStyleNamesDefineReapplyOrRedefine) {
    // Body is blue. Most cases recolour the selection red, so its format no longer matches its
    // style. The answers decide which colour each side ends with.
    const std::uint32_t red = platform::rgb(255, 0, 0), blue = platform::rgb(0, 0, 255);
    enum Select { Text, GridCells, GridBeyondLastRow, OneColumnRow };
    struct Case {
        const char* name;
        Select select;
        const char* typed;
        bool recolour;  // the selection's colour differs from its style's
        int pages;      // table pages in the document
        std::deque<int> reapply, scope;
        // expected
        int asked;
        std::uint32_t styleColour;      // the style Body's colour afterwards
        std::uint32_t selectionColour;  // the selection's colour afterwards
        bool otherPageChanged;          // Body on page 2 took the new colour
    } cases[] = {
        {"own style, reapply", Text, "Body", true, 1, {1}, {}, 1, blue, blue, false},
        {"own style, cancelled", Text, "Body", true, 1, {}, {}, 1, blue, red, false},
        {"own style, neither chosen", Text, "Body", true, 1, {-1}, {}, 1, blue, red, false},
        {"own style, redefine, one page", Text, "Body", true, 1, {0}, {}, 1, red, red, false},
        {"redefine, all pages", Text, "Body", true, 2, {0}, {2}, 1, red, red, true},
        {"redefine, current page", Text, "Body", true, 2, {0}, {0}, 1, red, red, false},
        {"redefine, scope cancelled", Text, "Body", true, 2, {0}, {}, 1, blue, red, false},
        {"own style, same format", Text, "Body", false, 1, {}, {}, 0, blue, blue, false},
        {"another style", Text, "Other", true, 1, {}, {}, 0, blue, red, false},
        {"a face name", Text, "Arial", true, 1, {}, {}, 0, blue, red, false},
        {"a keyword", Text, "BorderNone", true, 1, {}, {}, 0, blue, red, false},
        {"grid range, redefine", GridCells, "Body", true, 1, {0}, {}, 1, red, red, false},
        // clang-format off
        {"column selection from the last row", GridBeyondLastRow, "Body", true, 1, {0}, {}, 0, blue, red, false},
        {"row selection in a one-column grid", OneColumnRow, "Body", true, 1, {0}, {}, 0, blue, red, false},
        // clang-format on
    };
    // Each case builds its own document, host, questions and commands, so no symbols, pages or
    // queued answers carry over between cases.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        resetDocumentDefaults();
        CTabvane32Doc d("*");
        FakeFormatHost h;
        h.view.table = d.symbolTable.get();
        ScriptedStyleQuestions q;
        q.reapply = k.reapply;
        q.scope = k.scope;
        FormatCommands fc(d, h, q);
        ZunaTable& t = *d.symbolTable;
        ZunaSymbol* body = t.numbered(t.intern("Body"));
        body->type = SY_STYLE_ID;
        body->format = t.newFormat();
        body->format->textColour.setRgb(blue);
        ZunaSymbol* other = t.numbered(t.intern("Other"));
        other->type = SY_STYLE_ID;
        other->format = t.newFormat();
        // Registering Arial as a face lets the "a face name" case type a name that exists but is
        // not a style.
        t.fontFaceSymbol("Arial");
        std::vector<ZunaPage*> pages;
        for (int i = 0; i < k.pages; ++i) {
            pages.push_back(ZunaPage::create(*d.pagePool, ZunaRect{0, 0, 12240, 15840}));
            d.appendPage(pages.back());
            ++d.pageCount;
        }
        auto cellOn = [&](ZunaPage* p) {
            ZunaCell* c = ZunaCell::create(*d.cellPool, ZunaRect{2000, 2000, 4000, 2400},
                                           *d.strings, "text", ZI_TEXT, body, nullptr);
            c->setStyle(nullptr, body);
            p->appendItem(c);
            return c;
        };
        ZunaList* sel = nullptr;
        ZunaList* probe = nullptr;  // the element whose colour is checked
        if (k.select == Text) {
            sel = probe = cellOn(pages[0]);
        } else {
            // OneColumnRow gets a single column, so the only probed cell is cell(1,0).
            const int columns = k.select == OneColumnRow ? 1 : 3;
            ZunaCellArray* g = ZunaCellArray::create(*d.arrayPool, ZunaRect{0, 0, 6000, 3000}, 3,
                                                     columns, nullptr, *d.cellPool, *d.strings);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < columns; ++c) g->cell(r, c)->setStyle(nullptr, body);
            pages[0]->appendItem(g);
            sel = g;
            // Selections are {first column, first row, last column, last row}. GridCells covers
            // rows and columns 1 to 2, which include cell(1,1). GridBeyondLastRow starts at row 3
            // of a three-row grid. OneColumnRow spans columns 1 to 5999 of a grid that only has
            // column 0.
            if (k.select == GridCells) h.view.selection = {1, 1, 2, 2};
            if (k.select == GridBeyondLastRow) h.view.selection = {1, 3, 1, 2999};
            if (k.select == OneColumnRow) h.view.selection = {1, 1, 5999, 1};
            probe = g->cell(1, k.select == OneColumnRow ? 0 : 1);
        }
        ZunaList* elsewhere = k.pages > 1 ? cellOn(pages[1]) : nullptr;
        if (k.recolour) {
            if (k.select == Text)
                sel->setTextColor(&h.view, red);
            else
                static_cast<ZunaCellArray*>(sel)
                    ->cell(1, k.select == OneColumnRow ? 0 : 1)
                    ->setTextColor(nullptr, red);
            // The column and row cases recolour a cell that lies outside
            // their ranges, so they see no cell at all.
        }
        h.selected = sel;
        // The test does not queue a scope answer for "redefine, one page", and that case asks no
        // scope question.
        fc.applyOrDefineStyle(k.typed);
        EXPECT_EQ(q.asked, k.asked);
        EXPECT_EQ(body->format->textColour.rgb(), static_cast<std::int32_t>(k.styleColour));
        EXPECT_EQ(probe->format().textColour.rgb(), static_cast<std::int32_t>(k.selectionColour));
        if (elsewhere) {
            EXPECT_EQ(elsewhere->format().textColour.rgb(),
                      static_cast<std::int32_t>(k.otherPageChanged ? red : blue));
        }
        // Whenever the scope question is asked, it comes with mode 0 and is preset to 2, all
        // pages.
        if (!q.scopeModes.empty()) {
            EXPECT_EQ(q.scopeModes[0], 0);
            EXPECT_EQ(q.scopePresets[0], 2);  // preset to all pages
        }
        // The UI-sync flag must be off again afterwards, whichever path the command took.
        EXPECT_FALSE(fc.syncingUi());
    }
}

// A name no symbol holds becomes a new style with the default CellFormat. The selection takes that
// default format, so its blue becomes 0 and its size becomes the default. No question is asked.
TEST_F(FormatCommandsTest, ANewTypedNameMakesAStyleWithTheDefaultFormat) {
    ZunaSymbol* body = style("Body", -120, platform::rgb(0, 0, 255));
    ZunaCell* c = text(first, body);
    host.selected = c;
    commands.applyOrDefineStyle("Fresh");
    ZunaSymbol* fresh = doc.symbolTable->findStyle("Fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(c->style, fresh);
    EXPECT_EQ(fresh->format->font.size, CellFormat().font.size);
    EXPECT_EQ(c->format().textColour.rgb(), 0);  // the default, not the selection's blue
    EXPECT_EQ(c->format().font.size, CellFormat().font.size);
    EXPECT_NE(doc.propertiesChanged, 0);
    EXPECT_NE(doc.stylesChanged, 0);
    EXPECT_EQ(questions.asked, 0);
    // A mixed selection has no style name: nothing is defined.
    ZunaCellArray* g = grid(first, 2, 2, body);
    g->cell(0, 1)->setStyle(nullptr, fresh);
    selectCells(g, 0, 0, 1, 0);
    commands.applyOrDefineStyle("Another");
    EXPECT_EQ(doc.symbolTable->findStyle("Another"), nullptr);
}

// Each setter below also applies a different value: three points larger, or the style Other. The
// checks that the document stays unmodified and the size stays -100 then show that filling the
// boxes applied nothing.
TEST_F(FormatCommandsTest, BoxesFollowTheSelectionAndFillingThemAppliesNothing) {
    // A main window whose boxes tell the view of every change, as the real
    // combo boxes do when the program sets them.
    struct EchoingUi : FakeMainFrameUi {
        FormatCommands* commands = nullptr;
        void setForegroundBox(int index, std::uint32_t custom) override {
            FakeMainFrameUi::setForegroundBox(index, custom);
            commands->setForegroundColour(index, custom);
        }
        void setBackgroundBox(int index, std::uint32_t custom) override {
            FakeMainFrameUi::setBackgroundBox(index, custom);
            commands->setBackgroundColour(index, custom);
        }
        void setFontSizeBox(bool valid, double size) override {
            FakeMainFrameUi::setFontSizeBox(valid, size);
            commands->setPointSize(size + 3);
        }
        void setStyleBox(const ListData* list, const std::string& name) override {
            FakeMainFrameUi::setStyleBox(list, name);
            commands->applyStyle("Other");
        }
    } ui;
    ui.commands = &commands;
    ZunaSymbol* body = style("Body", -100);
    style("Other", -200);
    ZunaCellArray* g = grid(first, 2, 2, body);
    // cell(0,0) gets a colour no box entry has. cell(0,1) gets red, and a back colour of all ones,
    // which reads as transparent (16).
    g->cell(0, 0)->setTextColor(nullptr, platform::rgb(10, 20, 30));
    g->cell(0, 1)->setTextColor(nullptr, platform::rgb(255, 0, 0));
    g->cell(0, 1)->setBackColor(nullptr, 0xFFFFFFFFu);
    // This selects column 1 of row 0, which is cell(0,1) alone.
    selectCells(g, 1, 0, 1, 0);
    commands.syncAll(ui);
    EXPECT_EQ(ui.foreground, 9);
    EXPECT_EQ(ui.background, 16);  // transparent
    EXPECT_TRUE(ui.fontSizeValid);
    EXPECT_DOUBLE_EQ(ui.fontSize, 10.0);
    EXPECT_EQ(ui.fontName, "Arial");
    EXPECT_EQ(ui.style, "Body");
    EXPECT_EQ(ui.styles, (std::vector<std::string>{"Body", "Other"}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(g->cell(0, 1)->format().font.size, -100);

    selectCells(g, 0, 0, 0, 0);  // a colour of no box entry
    commands.syncForegroundCombo(ui);
    EXPECT_EQ(ui.foreground, 16);
    EXPECT_EQ(ui.foregroundCustom, static_cast<std::uint32_t>(g->cell(0, 0)->textColor(nullptr)));
    // Row 0 holds two different colours. The box shows 16 with grey as its custom colour.
    selectCells(g, 0, 0, 1, 0);  // mixed: "Other..." in grey
    commands.syncForegroundCombo(ui);
    EXPECT_EQ(ui.foreground, 16);
    EXPECT_EQ(ui.foregroundCustom, platform::rgb(128, 128, 128));

    // With nothing selected, each box is cleared to -1 or marked invalid. Filling them must still
    // leave the document unmodified.
    host.selected = nullptr;
    commands.syncAll(ui);
    EXPECT_EQ(ui.foreground, -1);
    EXPECT_EQ(ui.background, -1);
    EXPECT_FALSE(ui.fontSizeValid);
    EXPECT_FALSE(ui.fontNameValid);
    EXPECT_FALSE(ui.styleValid);
    EXPECT_FALSE(doc.IsModified());
}
