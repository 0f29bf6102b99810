// The style sheet without its window: loading the record, the pages' OK
// flags, and what applying the changes does with scripted answers: what
// changes, what reloads, the current page or all pages.

#include <functional>
#include <vector>

#include "DocFileFixture.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/StyleChanges.h"
#include "engine/StylePageRules.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"

using namespace docfiles_test;

namespace {

// Exercises the style sheet's engine side with no window. Each test opens the survey table
// document, or a ztv copy written from it, and loads the sheet settings from the document. It then
// edits those settings and calls a page's OK handler, applyStyleChanges or commitStyleSheet. A
// scripted host records every message box and its style word and answers OK/Cancel questions with
// a preset value. A chooser lambda records the mode and preselected scope it is offered and may
// overwrite the scope. The assertions read back the result, the questions, the modified flag and
// the font sizes on each style and on every element that uses it.
struct QuestionHost : AnsweringHost {
    int messageBox(const platform::UserText& text, unsigned style) override {
        messages.push_back(text.utf8());
        styles.push_back(style);
        // The low four bits of the style word pick the button set. Only an OK/Cancel box gets the
        // scripted okCancel answer; every other box is acknowledged with IDOK, so a test can
        // answer IDCANCEL without also cancelling plain notices.
        return (style & 0xF) == platform::MB_OKCANCEL ? okCancel : platform::IDOK;
    }
    // IDOK by default, so a test that never sets it accepts every OK/Cancel question.
    int okCancel = platform::IDOK;
    // Filled in the same call as messages, so styles[i] is the style word of messages[i].
    std::vector<unsigned> styles;
};

// Every element of a page that uses the style, grid cells included.
std::vector<ZunaList*> usersOf(ZunaPage* page, ZunaSymbol* style) {
    std::vector<ZunaList*> out;
    // Walks the page's item chain until next() gives null; a page with no items yields an empty
    // vector.
    for (ZunaList* e = page->items(); e; e = e->next()) {
        // A cell array is not matched by its own style. Instead, every cell of its rows by columns
        // grid is checked, so one grid can contribute several users.
        if (e->type == ZI_CELL_ARRAY) {
            auto* g = static_cast<ZunaCellArray*>(e);
            for (int r = 0; r < g->rows(); ++r)
                for (int c = 0; c < g->columns(); ++c)
                    if (g->cell(r, c)->style == style) out.push_back(g->cell(r, c));
        } else if (e->style == style) {
            out.push_back(e);
        }
    }
    return out;
}

// Each test gets a private user folder, a scratch folder, a fresh profile and the scripted host
// installed process-wide; the destructor uninstalls the host and resets the document defaults.
struct StyleSheetTest : ::testing::Test {
    StyleSheetTest() {
        platform::makeUserFolder();
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~StyleSheetTest() override {
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }
    // Copies the test data into the scratch folder, so a test may delete the file it opened
    // without touching the source data. An ASSERT here only ends this helper, not the calling
    // test.
    void openSurvey() {
        const std::string path =
            dir.write("survey.tab",
                      readBytes(std::string(TABVANE_TEST_DATA) + "/engine/data/loader/survey.tab"));
        ASSERT_TRUE(openDocument(doc(), path));
        // The path name is where a later reload reads from.
        doc().SetPathName(path);
        // Page 1 must exist because sharedStyle and the scope cases compare page 0 with page 1.
        ASSERT_GT(doc().pageListSize(), 1);
    }
    // Writes the loaded survey as survey.ztv and reopens that file, so the document comes from the
    // document-file format rather than from the table loader.
    void openSurveyAsZtv() {
        openSurvey();
        const std::string ztv = dir.path("survey.ztv");
        ASSERT_EQ(writeDocument(doc(), ztv, 1), DocumentWritten);
        ASSERT_TRUE(openDocument(doc(), ztv));
        doc().SetPathName(ztv);
        ASSERT_TRUE(doc().fromDocumentFile);
    }
    // Exact-name linear search. On a miss it records a failure and hands back the first entry so
    // the test can run on.
    StyleEntry& entry(const char* name) {
        for (StyleEntry& e : sheet.styles)
            if (e.name == name) return e;
        ADD_FAILURE() << "no style " << name;
        return sheet.styles.front();
    }
    // The document's live symbol, which applying writes into, as opposed to the sheet's entry,
    // which holds an edited copy of its format.
    ZunaSymbol* symbol(const char* name) { return doc().symbolTable->findStyle(name); }
    // A style used on page 0 and page 1.
    const char* sharedStyle() {
        // Takes the first style in the sheet's sorted order that has users on both page 0 and page
        // 1, so a current-page change can be told apart from an all-pages change. The returned
        // name belongs to the symbol table.
        for (const StyleEntry& e : sheet.styles) {
            ZunaSymbol* s = symbol(e.name.c_str());
            if (s && !usersOf(doc().pageAt(0), s).empty() && !usersOf(doc().pageAt(1), s).empty())
                return s->name;
        }
        ADD_FAILURE() << "no style on both pages";
        return "Normal";
    }
    // The scope chooser: notes the mode and the preselected scope, answers.
    StyleScopeChooser chooser(bool ok, int answer) {
        // Records the mode and the preselected scope before touching them. When ok is false, or
        // the answer is -1, the preselection stays; returning false cancels the change.
        return [this, ok, answer](int mode, int& scope) {
            asked.push_back({mode, scope});
            if (ok && answer >= 0) scope = answer;
            return ok;
        };
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    QuestionHost host;
    // Built during member initialisation, before the constructor body installs the host and the
    // profile; freshDocument replaces it once they are in place.
    std::unique_ptr<CTabvane32Doc> docPtr = std::make_unique<CTabvane32Doc>("*");
    CTabvane32Doc& doc() { return *docPtr; }
    void freshDocument() { docPtr = std::make_unique<CTabvane32Doc>("*"); }
    StyleSheetSettings sheet;
    std::vector<std::pair<int, int>> asked;  // mode, scope preselected
};

TEST_F(StyleSheetTest, LoadCopiesThePropertiesAndSortsTheStyles) {
    openSurvey();
    doc().substitutions = {"\xa6|", "#!"};
    doc().logoBorderOn = 0;
    doc().logoBorder = 300;
    // The selection is named in lower case; the check below that "Normal" is selected shows the
    // lookup ignores case.
    loadStyleSheet(sheet, doc(), true, "normal", platform::profile());
    ASSERT_FALSE(sheet.styles.empty());
    // Neighbouring names must be in ascending order when case is ignored.
    for (std::size_t i = 1; i < sheet.styles.size(); ++i)
        EXPECT_LE(platform::compareNoCase(sheet.styles[i - 1].name, sheet.styles[i].name), 0);
    EXPECT_EQ(sheet.styles[static_cast<std::size_t>(sheet.selectedStyle)].name, "Normal");
    EXPECT_EQ(sheet.logoBorder, 720);  // not used: the page starts from 720
    // The sheet starts with applying to all pages switched on.
    EXPECT_EQ(sheet.applyToAllPages, 1);
    // Codes of 0x80 and above as the byte, never sign-extended.
    EXPECT_EQ(sheet.pairTexts,
              (std::vector<std::string>{"\xa6 [0xa6]\t| [0x7c]", "# [0x23]\t! [0x21]"}));
}

TEST_F(StyleSheetTest, GlobalStylesEditUnscaled) {
    doc().zoom = 1.25;
    doc().zoomFactor = 1.25;
    // Loaded with no view: loading puts both zoom values back to 1, so the styles are edited at
    // their unscaled sizes.
    loadStyleSheet(sheet, doc(), false, "Normal", platform::profile());
    EXPECT_EQ(doc().zoom, 1.0);
    EXPECT_EQ(doc().zoomFactor, 1.0);
    EXPECT_EQ(sheet.selectedStyle, 0);  // no view: the first style
}

// One scripted run of applyStyleChanges: how the document was opened, the sheet edits, the answers
// given, and what must follow.
struct ApplyCase {
    const char* what;
    bool ztv;
    bool hasView;
    double newPoints;    // 0: the style stays
    bool wholeDocument;  // a page raised the whole-document flag
    bool layoutChange;   // a page raised the reload flag
    bool chooserOk;
    int chooserAnswer;  // -1 keeps the preselection
    int hostAnswer;     // the OK/Cancel question
    // expected
    std::vector<std::pair<int, int>> asked;
    // 1 when the change is applied without a reload, -1 when a reload follows and 0 when
    // cancelled, as the rows below expect.
    int result;
    // The number of message boxes shown.
    int questions;
    bool restyledPage0;
    bool restyledPage1;
    bool modified = false;  // the document holds edits of the user's
};

TEST_F(StyleSheetTest, ApplyStyleChangesScopesAndQuestions) {
    using P = std::vector<std::pair<int, int>>;
    // Read row by row: a small change of 8.5 pt asks with mode 0 and preselects scope 2, which
    // covers all pages, while answer 0 keeps it to the current page. A raised whole-document flag
    // turns the mode into 1. A 14 pt change asks with mode -1 and preselects 1, which reloads. A
    // ztv document is offered mode 1 with preselection 2, and answer 1 still applies without a
    // reload. Without a view, a small change asks nothing and reaches both pages.
    const ApplyCase cases[] = {
        {"small change, current page", false, true, 8.5, false, false, true, 0, platform::IDOK,
         P{{0, 2}}, 1, 0, true, false},
        {"small change, all pages", false, true, 8.5, false, false, true, 2, platform::IDOK,
         P{{0, 2}}, 1, 0, true, true},
        {"small change with a bordering change", false, true, 8.5, true, false, true, -1,
         platform::IDOK, P{{1, 2}}, 1, 0, true, true},
        {"large change: all pages and reload", false, true, 14, false, false, true, -1,
         platform::IDOK, P{{-1, 1}}, -1, 0, true, true},
        {"large change: all pages, no reload", false, true, 14, false, false, true, 2,
         platform::IDOK, P{{-1, 1}}, 1, 0, true, true},
        {"scope cancelled", false, true, 14, false, false, false, -1, platform::IDOK, P{{-1, 1}}, 0,
         0, false, false},
        {"ztv, large change: all pages, never reload", true, true, 14, false, false, true, 1,
         platform::IDOK, P{{1, 2}}, 1, 0, true, true},
        {"global, small change: nothing asked", false, false, 8.5, false, false, true, -1,
         platform::IDOK, P{}, 1, 0, true, true},
        {"global, large change: the scope only", false, false, 14, false, false, true, -1,
         platform::IDOK, P{{-1, 1}}, -1, 0, true, true},
        {"layout change: reload question OK", false, true, 0, false, true, true, -1, platform::IDOK,
         P{}, -1, 1, false, false},
        {"layout change: reload question cancelled", false, true, 0, false, true, true, -1,
         platform::IDCANCEL, P{}, 0, 1, false, false},
        {"ztv layout change: applied, never reloaded", true, true, 0, false, true, true, -1,
         platform::IDOK, P{}, 1, 1, false, false},
        {"global layout change: never asked", false, false, 0, false, true, true, -1,
         platform::IDOK, P{}, 1, 0, false, false},
        // A reload takes the user's edits: the scope that reloads is warned.
        {"modified, large change, reload: warned, OK", false, true, 14, false, false, true, -1,
         platform::IDOK, P{{-1, 1}}, -1, 1, true, true, true},
        {"modified, large change, reload: warned, Cancel", false, true, 14, false, false, true, -1,
         platform::IDCANCEL, P{{-1, 1}}, 0, 1, false, false, true},
        {"modified, large change, all pages: no reload, no warning", false, true, 14, false, false,
         true, 2, platform::IDCANCEL, P{{-1, 1}}, 1, 0, true, true, true},
        {"modified, large change and layout change, reload: warned, Cancel", false, true, 14, false,
         true, true, -1, platform::IDCANCEL, P{{-1, 1}}, 0, 1, false, false, true},
        {"modified ztv, large change: never reloaded, never warned", true, true, 14, false, false,
         true, 1, platform::IDCANCEL, P{{1, 2}}, 1, 0, true, true, true},
        {"modified global, large change: never reloaded, never warned", false, false, 14, false,
         false, true, -1, platform::IDCANCEL, P{{-1, 1}}, -1, 0, true, true, true},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each row, so the previous row's applied styles and flags don't carry
        // over.
        freshDocument();
        if (c.ztv)
            openSurveyAsZtv();
        else
            openSurvey();
        asked.clear();
        host.messages.clear();
        host.styles.clear();
        host.okCancel = c.hostAnswer;
        // Set after opening, so the row alone decides the modified state that applyStyleChanges
        // sees.
        doc().SetModifiedFlag(c.modified);
        loadStyleSheet(sheet, doc(), c.hasView, "", platform::profile());
        const char* name = sharedStyle();
        ZunaSymbol* sym = symbol(name);
        // The size that must remain when nothing is applied or the run is cancelled.
        const std::int32_t oldSize = sym->format->font.size;
        // Edits only the sheet's copy of the format; the document's symbol keeps oldSize until the
        // change is applied.
        if (c.newPoints > 0) setStyleSize(*entry(name).format, c.newPoints, 1.0);
        sheet.wholeDocumentChanged = c.wholeDocument;
        sheet.reloadNeeded = c.layoutChange;
        // Page 0 is the current page for every row.
        const int result =
            applyStyleChanges(doc(), sheet, 0, chooser(c.chooserOk, c.chooserAnswer));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(static_cast<int>(host.messages.size()), c.questions);
        // The warning is checked only for a modified, non-ztv document that was asked one
        // question.
        if (c.modified && !c.ztv && c.questions == 1) {
            EXPECT_EQ(host.messages[0], kReloadModifiedQuestion);
            // Return keeps the edits.
            EXPECT_TRUE(host.styles[0] & platform::MB_DEFBUTTON2);
        }
        // A cancelled run must leave the modified flag exactly as the row set it.
        if (c.result == 0) {
            EXPECT_EQ(doc().IsModified(), c.modified);
        }
        // Sizes are stored as negative tenths of a point: 8.5 gives 85 + 0.5 = 85.5, truncated to
        // 85, so -85; 14 gives -140.
        const std::int32_t want =
            c.newPoints > 0 && c.result != 0 ? -static_cast<int>(c.newPoints * 10 + 0.5) : oldSize;
        EXPECT_EQ(sym->format->font.size, want);
        // Without a view, the edit was made at zoom 1, so the unscaled size matches the size.
        if (!c.hasView && c.result != 0 && c.newPoints > 0) {
            EXPECT_EQ(sym->format->font.unscaledSize, want);
        }
        // True only when a size was given and every user of the style on the page carries it. A
        // row with no size change therefore always reads false here.
        auto restyled = [&](int page) {
            for (ZunaList* e : usersOf(doc().pageAt(page), sym))
                if (e->format().font.size != -static_cast<int>(c.newPoints * 10 + 0.5))
                    return false;
            return c.newPoints > 0;
        };
        EXPECT_EQ(restyled(0), c.restyledPage0);
        EXPECT_EQ(restyled(1), c.restyledPage1);
        // Whatever the outcome, applying releases each entry's format copy.
        for (const StyleEntry& e : sheet.styles) EXPECT_EQ(e.format, nullptr);  // every copy let go
    }
}

TEST_F(StyleSheetTest, ReloadQuestionNamesAModifiedDocument) {
    openSurvey();
    doc().SetModifiedFlag(true);
    loadStyleSheet(sheet, doc(), true, "", platform::profile());
    sheet.reloadNeeded = true;
    host.okCancel = platform::IDCANCEL;
    // No size change, only the reload flag. Cancel at the reload question gives 0.
    EXPECT_EQ(applyStyleChanges(doc(), sheet, 0, chooser(true, -1)), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], kReloadModifiedQuestion);
    EXPECT_TRUE(host.styles[0] & platform::MB_DEFBUTTON2) << "Return would reload";
}

TEST_F(StyleSheetTest, BorderingGoesIntoTheBorderWordOfPageAndGrids) {
    openSurvey();
    loadStyleSheet(sheet, doc(), true, "", platform::profile());
    // Picks a bordering value that differs from the document's current one, so a written nibble
    // can be seen.
    sheet.renderBorder = doc().renderBorder == 4 ? 1 : 4;
    // With all pages switched off and the preselection kept, only the current page, page 1, takes
    // the bordering; page 0 keeps its old value.
    sheet.applyToAllPages = 0;
    bordersPageOk(sheet, doc());
    ASSERT_TRUE(sheet.wholeDocumentChanged);
    // Everything above the low nibble of page 1's border word, used to check that only the nibble
    // is written.
    const std::uint16_t highBits = doc().pageAt(1)->format().border & ~0xFu;
    ASSERT_EQ(applyStyleChanges(doc(), sheet, 1, chooser(true, -1)), 1);
    // The low nibble of the page's own border word, followed by that of each grid on the page.
    auto nibbles = [&](int page) {
        std::vector<int> out{doc().pageAt(page)->format().border & 0xF};
        for (ZunaList* e = doc().pageAt(page)->items(); e; e = e->next())
            if (e->type == ZI_CELL_ARRAY) out.push_back(e->format().border & 0xF);
        return out;
    };
    for (int n : nibbles(1)) EXPECT_EQ(n, sheet.renderBorder);
    // Page 1 holds at least one grid, so the grid path is really covered.
    EXPECT_GT(nibbles(1).size(), 1u);
    for (int n : nibbles(0)) EXPECT_NE(n, sheet.renderBorder);
    EXPECT_EQ(doc().pageAt(1)->format().border & ~0xFu, highBits);
    // A page number past the end takes the last page.
    propagateBordering(doc(), 3, 999);
    EXPECT_EQ(doc().pageAt(doc().pageListSize() - 1)->format().border & 0xF, 3);
}

TEST_F(StyleSheetTest, SettingsOfLayoutAndStringsSurviveACancelledQuestion) {
    openSurvey();
    // Starts from a different value, so the read at the end shows that stringsPageOk wrote its
    // file name.
    platform::profile().writeString("General", "Mapping", "<default>");
    loadStyleSheet(sheet, doc(), true, "", platform::profile());
    // Moved by 2 so it surely differs from the document's value.
    sheet.noAutoFirstSpan = doc().noAutoFirstSpan + 2;
    layoutPageOk(sheet, doc(), platform::profile());
    stringsPageOk(sheet, doc(), platform::profile(), "latin.trn");
    EXPECT_TRUE(sheet.reloadNeeded);
    const int margin = doc().margins[0];
    // A margin edit takes effect only when the sheet is committed, so Cancel must leave the
    // document's margin as it was.
    sheet.margins[0] = margin + 144;
    host.okCancel = platform::IDCANCEL;
    // The layout page raised the reload flag; Cancel at the reload question gives Cancelled.
    EXPECT_EQ(commitStyleSheet(doc(), sheet, 0, chooser(true, -1), platform::profile()),
              StyleSheetOutcome::Cancelled);
    EXPECT_EQ(doc().margins[0], margin);
    // The profile values written by the OK handlers stay even though the commit was cancelled.
    EXPECT_EQ(platform::profile().getString("General", "Mapping"), "latin.trn");
    EXPECT_EQ(platform::profile().getInt("Preferences", "NoAutoFirstSpan", 0),
              sheet.noAutoFirstSpan);
}

TEST_F(StyleSheetTest, PagesRaiseTheirFlags) {
    openSurvey();
    struct FlagCase {
        const char* what;
        std::function<void(StyleSheetSettings&)> change;
        std::function<void(StyleSheetSettings&, CTabvane32Doc&)> ok;
        bool reload, whole;
    };
    auto layout = [](StyleSheetSettings& s, CTabvane32Doc& d) {
        layoutPageOk(s, d, platform::profile());
    };
    auto general = [](StyleSheetSettings& s, CTabvane32Doc& d) { generalPageOk(s, d); };
    auto shading = [](StyleSheetSettings& s, CTabvane32Doc& d) { shadingPageOk(s, d); };
    auto borders = [](StyleSheetSettings& s, CTabvane32Doc& d) { bordersPageOk(s, d); };
    // Each row edits one setting and runs its own page's OK handler. The reload flag and the
    // whole-document flag must come out exactly as given, so rows with false expectations check
    // that the flag stays down.
    const FlagCase cases[] = {
        {"paper", [](auto& s) { s.paperSize = 5; }, layout, true, false},
        {"unused logo border width", [](auto& s) { s.logoBorder = 900; }, layout, false, false},
        {"cell margin", [](auto& s) { s.cellMargin = 50; }, general, false, false},
        {"fill colour", [](auto& s) { s.fillColour = 0xFF; }, general, true, false},
        {"two per page", [](auto& s) { s.twoPage = !s.twoPage; }, general, false, true},
        {"smart footers", [](auto& s) { s.smartFooters = !s.smartFooters; }, general, true, true},
        {"K123 only", [](auto& s) { s.shadeAbsolute = !s.shadeAbsolute; }, shading, false, false},
        {"K124 only", [](auto& s) { s.shadeFollowPercent = !s.shadeFollowPercent; }, shading, false,
         false},
        {"odd colour", [](auto& s) { s.percentShadingColour = 0xFF; }, shading, false, true},
        {"thin line", [](auto& s) { s.thinLine = 300; }, borders, false, true},
        {"underline completely", [](auto& s) { s.fullUnderline = !s.fullUnderline; }, borders,
         false, false},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading again for each row means a flag raised by the previous row can't leak into this
        // one.
        loadStyleSheet(sheet, doc(), true, "", platform::profile());
        c.change(sheet);
        c.ok(sheet, doc());
        EXPECT_EQ(sheet.reloadNeeded, c.reload);
        EXPECT_EQ(sheet.wholeDocumentChanged, c.whole);
    }
}

TEST_F(StyleSheetTest, ReloadKeepsTheAppliedStyles) {
    openSurvey();
    loadStyleSheet(sheet, doc(), true, "", platform::profile());
    const char* name = sharedStyle();
    const std::string kept = name;
    setStyleSize(*entry(name).format, 14, 1.0);
    // Answer 1 picks the scope that reloads.
    EXPECT_EQ(commitStyleSheet(doc(), sheet, 0, chooser(true, 1), platform::profile()),
              StyleSheetOutcome::Reloaded);
    // 14 pt is -140 in negative tenths of a point, and the reloaded document still carries it.
    EXPECT_EQ(symbol(kept.c_str())->format->font.size, -140);
    // The keep-styles flag is back to 0 after the reload.
    EXPECT_EQ(doc().keepStylesOnReload, 0);
    EXPECT_FALSE(doc().IsModified());
    for (ZunaList* e : usersOf(doc().pageAt(1), symbol(kept.c_str())))
        EXPECT_EQ(e->format().font.size, -140);
}

TEST_F(StyleSheetTest, AFailedReloadKeepsTheAppliedStyles) {
    openSurvey();
    loadStyleSheet(sheet, doc(), true, "", platform::profile());
    const std::string name = sharedStyle();
    setStyleSize(*entry(name.c_str()).format, 14, 1.0);
    // Deleting the opened file makes the reload fail.
    std::remove(doc().GetPathName().c_str());
    EXPECT_EQ(commitStyleSheet(doc(), sheet, 0, chooser(true, 1), platform::profile()),
              StyleSheetOutcome::ReloadFailed);
    EXPECT_EQ(symbol(name.c_str())->format->font.size, -140);
    // The applied styles stay, and the document counts as modified since they exist only in
    // memory.
    EXPECT_TRUE(doc().IsModified());
    // The host was told of the failure.
    EXPECT_FALSE(host.messages.empty());
}

TEST_F(StyleSheetTest, AZtvDocumentNeverReloads) {
    openSurveyAsZtv();
    ASSERT_GT(doc().pageListSize(), 1);
    loadStyleSheet(sheet, doc(), true, "", platform::profile());
    setStyleSize(*entry(sharedStyle()).format, 14, 1.0);
    sheet.reloadNeeded = true;
    // Even a reload answer counts as all pages.
    EXPECT_EQ(commitStyleSheet(doc(), sheet, 0, chooser(true, 1), platform::profile()),
              StyleSheetOutcome::Applied);
    EXPECT_TRUE(doc().IsModified());
}

}  // namespace
