// The style sheet driven through its widgets offscreen, over a loaded
// sample: what each page shows and refuses, what OK and Cancel leave in the
// document and the profile, the global styles, the Options dialog, and the
// pictures of the border examples and of a page repainted in a new style.

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/CTabvane32Doc.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/StylePageRules.h"
#include "engine/model/BorderChoice.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaTable.h"
#include "engine/paint/PagePainter.h"
#include "engine/paint/PaintView.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/ScriptedPrompter.h"
#include "views/dialogs/COptionsDialog.h"
#include "views/qt/QPainterDC.h"
#include "views/stylesheet/CReplaceDialog.h"
#include "views/stylesheet/CStyleDialog.h"
#include "views/stylesheet/StylePages.h"

namespace fs = std::filesystem;

namespace {

// Returns the path artefactPath gives for name; the pictures saved by the tests below are written
// there so they can be looked at after a run.
QString artefact(const char* name) {
    return artefactPath(name);
}

// Reads the whole file in binary mode, so the before and after comparisons below see exact bytes,
// CR LF included; a file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A user folder of the test's own, so the global template written here
// never meets another test's.
struct OwnUserFolder {
    // mkdtemp fills in the six Xs of pattern in place and creates that folder; XDG_CONFIG_HOME is
    // then pointed at it, after its previous value is kept in saved, so the profile and user
    // template paths resolve inside this folder.
    OwnUserFolder() {
        char pattern[] = "/tmp/tabvane-style-test-XXXXXX";
        // pattern must be a writable array, not a string literal, because mkdtemp rewrites it.
        root = ::mkdtemp(pattern);
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved = old;
        ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    }
    // Puts XDG_CONFIG_HOME back to saved; when it was unset before, saved is empty and the
    // variable is set to the empty string. The error_code overload of remove_all keeps a failed
    // removal from throwing out of the destructor.
    ~OwnUserFolder() {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root, saved;
};

// user is declared first, so the private config folder exists before prompter and doc are built,
// and, since members are destroyed in reverse order, it is removed only after they are gone.
struct StyleSheetGuiTest : ::testing::Test {
    // Each test starts from reset document defaults and a fresh profile, with the scripted
    // prompter answering every question the code asks; the destructor unhooks it before the
    // prompter is destroyed.
    StyleSheetGuiTest() {
        resetDocumentDefaults();
        setPrompter(&prompter);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~StyleSheetGuiTest() override {
        setPrompter(nullptr);
        resetDocumentDefaults();
    }
    // The sample is copied byte for byte into the private folder, so a test that saves or modifies
    // the document only touches the copy.
    std::string samplePath() {
        const std::string path = user.root + "/survey.tab";
        std::ofstream(path, std::ios::binary)
            << readAll(std::string(TABVANE_SOURCE_DIR) + "/tests/engine/data/loader/survey.tab");
        return path;
    }
    // SetPathName after opening gives the document the path of the file it was read from.
    void open(const std::string& path) {
        ASSERT_TRUE(openDocument(doc, path));
        doc.SetPathName(path);
    }
    // Loads the TAB sample, writes it as survey.ztv, and then reopens the written file into the
    // same doc, so the next sheet sees a document loaded from that form.
    void openZtv() {
        open(samplePath());
        const std::string ztv = user.root + "/survey.ztv";
        ASSERT_EQ(writeDocument(doc, ztv, 1), DocumentWritten);
        open(ztv);
    }
    // The scope chooser replaces the question the sheet would ask. Each call is logged in scopes
    // as the mode and the scope offered, then answered from scopeAnswers in order. With
    // scopeAnswers {2, 5}, the first call sets scope to 2, the second to 5, and any further call
    // returns false with scope left as offered.
    std::unique_ptr<CStyleDialog> sheet(int first = 0) {
        auto s = std::make_unique<CStyleDialog>("Document Properties", doc,
                                                StyleSheetTarget{true, 0, {}}, first);
        s->setScopeChooser([this](int mode, int& scope) {
            // Logged before scope is overwritten, so scopes keeps the value the dialog offered,
            // not the answer.
            scopes.push_back({mode, scope});
            if (scopeAnswers.empty()) return false;
            scope = scopeAnswers.front();
            scopeAnswers.erase(scopeAnswers.begin());
            return true;
        });
        return s;
    }

    OwnUserFolder user;
    ScriptedPrompter prompter;
    CTabvane32Doc doc{"*"};
    std::vector<std::pair<int, int>> scopes;
    std::vector<int> scopeAnswers;
};

// A TAB document gets seven pages and a ZTV one five; the two missing on the ZTV sheet are Layout
// and Strings.
TEST_F(StyleSheetGuiTest, PagesOfATabAndOfAZtvDocument) {
    open(samplePath());
    auto tab = sheet();
    ASSERT_EQ(tab->pageCount(), 7);
    EXPECT_EQ(tab->page(0)->title(), "Layout");
    EXPECT_EQ(tab->page(3)->title(), "Strings");
    EXPECT_EQ(tab->page(6)->title(), "General");
    // openZtv reloads the same doc, so the second sheet is built over the document read back from
    // survey.ztv.
    openZtv();
    auto ztv = sheet();
    ASSERT_EQ(ztv->pageCount(), 5);
    EXPECT_EQ(ztv->layoutPage(), nullptr);
    EXPECT_EQ(ztv->stringsPage(), nullptr);
    EXPECT_EQ(styleSheetCaption(doc), "Document Properties using ZTV styles");
}

// Mode 4 with widths of 1.0 and 2.0 points must arrive in the document as 200 and 400, that is 200
// units a point, and be pushed to every page of the loaded sample.
TEST_F(StyleSheetGuiTest, ABorderChangeAppliedToTheLoadedSample) {
    open(samplePath());
    auto s = sheet();
    s->show();
    const int borders = s->tabs()->indexOf(s->bordersPage());
    ASSERT_TRUE(s->selectPage(borders));
    s->bordersPage()->mode->button(4)->click();
    s->bordersPage()->thin->setText("1.0 point");
    s->bordersPage()->thick->setText("2.0 point");
    ASSERT_TRUE(s->pressOk());
    EXPECT_EQ(s->outcome(), StyleSheetOutcome::Applied);
    EXPECT_EQ(doc.renderBorder, 4);
    EXPECT_EQ(doc.thinLine, 200);
    EXPECT_EQ(doc.thickLine, 400);
    // Only the low four bits of each page's border hold the mode, so other bits in the field do
    // not affect the check.
    for (ZunaList* p = doc.pageList; p; p = p->next()) EXPECT_EQ(p->format().border & 0xF, 4);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(prompter.unexpected, 0);
}

// Each case enters a value the sheet must refuse. The page stays current when another is chosen,
// OK is refused, and each attempt asks one question with the same message. The margin case uses
// 0.24 inches.
TEST_F(StyleSheetGuiTest, RefusedValuesKeepTheirPage) {
    open(samplePath());
    struct Case {
        const char* what;
        std::function<CZtvPropertyPage*(CStyleDialog&)> setUp;
        std::string message;
    };
    const Case cases[] = {
        {"margin",
         [](CStyleDialog& d) {
             d.layoutPage()->margins[0]->setText("0.24");
             return d.layoutPage();
         },
         kMarginsInches},
        {"range",
         [](CStyleDialog& d) {
             d.valuesPage()->enable->setChecked(true);
             d.valuesPage()->use[0]->setChecked(true);
             d.valuesPage()->bounds[0]->setText("5");
             d.valuesPage()->bounds[1]->setText("1");
             return d.valuesPage();
         },
         "Range 1 low must be lower than Range 1 high"},
        {"thick width",
         [](CStyleDialog& d) {
             d.bordersPage()->thin->setText("1.0 point");
             d.bordersPage()->thick->setText("1.0 point");
             return d.bordersPage();
         },
         borderWidthMessage(BorderWidthError::Thick).utf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.asked.clear();
        auto s = sheet();
        s->show();
        // Each page is shown before it is edited, as a user sees it.
        for (int i = 0; i < s->pageCount(); ++i) ASSERT_TRUE(s->selectPage(i));
        // The page is current while the user types into it.
        CZtvPropertyPage* page = c.setUp(*s);
        const int index = s->tabs()->indexOf(page);
        ASSERT_TRUE(s->selectPage(index));
        c.setUp(*s);
        // The page to try to leave for is page 1 when the edited page is page 0, otherwise page 0.
        const int other = index == 0 ? 1 : 0;
        EXPECT_FALSE(s->selectPage(other));
        EXPECT_EQ(s->currentIndex(), index);
        EXPECT_FALSE(s->pressOk());
        // Two questions: one from the refused page change, one from the refused OK.
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].text, c.message);
        s->pressCancel();
    }
    // 720 twips is half an inch, the sample's margin, so no refused case reached the document.
    EXPECT_EQ(doc.margins[0], 720);
}

// Edits on the Layout, Borders, Strings and General pages are all dropped by Cancel. The profile
// text must be byte-identical, and the document unchanged and unmodified. The default margin text
// stays "0.50", which is 720 twips.
TEST_F(StyleSheetGuiTest, CancelWritesNothing) {
    open(samplePath());
    platform::profile().writeString("General", "Mapping", "<default>");
    const std::string before = platform::profile().text();
    const int border = doc.renderBorder;
    auto s = sheet();
    s->show();
    s->layoutPage()->noAutoFirstSpan->setCurrentIndex(3);
    s->layoutPage()->margins[0]->setText("0.75");
    ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(s->bordersPage())));
    // The button chosen always differs from the current mode, 1 when the sample has 0 and 0
    // otherwise, so a real change is discarded.
    s->bordersPage()->mode->button(border == 0 ? 1 : 0)->click();
    ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(s->stringsPage())));
    s->stringsPage()->oem->setChecked(true);
    ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(s->generalPage())));
    s->generalPage()->folder->setText("/elsewhere");
    ASSERT_TRUE(s->selectPage(0));
    s->buttons()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(platform::profile().text(), before);
    EXPECT_EQ(doc.renderBorder, border);
    EXPECT_EQ(doc.margins[0], 720);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(documentDefaults().marginTexts[0], "0.50");
}

// The General page's folder shows a name that is not UTF-8 with U+FFFD; left
// as it is, or with a folder typed inside it, it keeps the name's bytes.
TEST_F(StyleSheetGuiTest, TheOpenFolderKeepsItsOwnBytes) {
    // The folder name ends in the lone byte 0xE9, which is not UTF-8. Leaving the field as shown
    // must keep own exactly, and typing "/x" after it must give own + "/x", not a name rebuilt
    // from the replacement character.
    open(samplePath());
    const std::string own = user.root + "/d\xE9";
    const struct {
        const char* typed;  // after the shown folder
        std::string kept;
    } cases[] = {{"", own}, {"/x", own + "/x"}};
    for (const auto& c : cases) {
        startupSettings().setOpenPath(own);
        auto s = sheet();
        s->show();
        ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(s->generalPage())));
        QLineEdit* folder = s->generalPage()->folder;
        // Moves the cursor to the end without selecting, so the typed text is appended to the
        // shown folder rather than replacing it.
        folder->end(false);
        QTest::keyClicks(folder, QString::fromLatin1(c.typed));
        s->buttons()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(startupSettings().openPath, c.kept) << c.typed;
    }
}

// Whichever question OK raises, the reload one or the scope one, is cancelled. The sheet's outcome
// is Cancelled and the margin never reaches the document. The NoAutoFirstSpan choice of 2 and the
// latin.trn mapping are still written to the profile.
TEST_F(StyleSheetGuiTest, MappingAndNoAutoFirstSpanSurviveACancelledQuestion) {
    open(samplePath());
    platform::profile().writeString("General", "Mapping", "<default>");
    struct Case {
        const char* what;
        bool styleChange;  // cancels the scope question, else the reload question
    };
    for (const Case& c : {Case{"reload question", false}, Case{"scope question", true}}) {
        SCOPED_TRACE(c.what);
        // Both values are reset before each case, so the expected 2 can only come from this case's
        // OK.
        platform::profile().writeInt("Preferences", "NoAutoFirstSpan", 0);
        doc.noAutoFirstSpan = 0;
        auto s = sheet();
        s->show();
        ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(s->stringsPage())));
        QComboBox* mapping = s->stringsPage()->mapping;
        // The item is added with its data, so the page has a latin.trn entry to select whatever
        // mappings the list already offers.
        mapping->addItem(QStringLiteral("latin.trn"), QByteArray("latin.trn"));
        mapping->setCurrentIndex(mapping->count() - 1);
        ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(s->layoutPage())));
        s->layoutPage()->noAutoFirstSpan->setCurrentIndex(2);
        s->layoutPage()->margins[0]->setText("0.75");
        // Changing the size of style 0 is what makes OK ask the scope question in the second case.
        if (c.styleChange) setStyleSize(*s->settings().styles[0].format, 30, 1.0);
        prompter.answers = {platform::IDCANCEL};
        ASSERT_TRUE(s->pressOk());
        EXPECT_EQ(s->outcome(), StyleSheetOutcome::Cancelled);
        EXPECT_EQ(platform::profile().getInt("Preferences", "NoAutoFirstSpan", 0), 2);
        EXPECT_EQ(platform::profile().getString("General", "Mapping"), "latin.trn");
        EXPECT_EQ(doc.margins[0], 720);
        // Mapping is set back to "<default>" so the next case has a change to make.
        platform::profile().writeString("General", "Mapping", "<default>");
        prompter.answers.clear();
    }
}

// After each keystroke, the sheet's base pattern and the list cell already hold the text typed so
// far in capitals ("a" gives "A", then "AB", "ABC") without waiting for the editor to close.
TEST_F(StyleSheetGuiTest, StringsEditorStoresCapitalsAtEachKeystroke) {
    open(samplePath());
    auto s = sheet();
    s->show();
    QApplication::setActiveWindow(s.get());
    ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(s->stringsPage())));
    CStylesStringList* list = s->stringsPage()->patterns;
    const QRect cell = list->visualRect(list->model()->index(0, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    CSuperLEdit* edit = list->openEdit();
    ASSERT_NE(edit, nullptr);
    edit->clear();
    const char* expected[] = {"A", "AB", "ABC"};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(edit, static_cast<char>('a' + i));
        EXPECT_EQ(s->settings().patterns[PatternBase], expected[i]);
        EXPECT_EQ(list->item(0, 1)->text().toStdString(), expected[i]);
    }
    EXPECT_EQ(edit->text(), "ABC");
    EXPECT_EQ(list->rowImage(0), 0);
}

// A fresh replace dialog lists characters from '!' (0x21), each shown with its hex code. One
// opened on an existing pair (166 to '|') shows 166 as "¦ [0xa6]" and locks the character being
// replaced, so only its replacement can change.
TEST_F(StyleSheetGuiTest, SubstitutionListAndPairs) {
    CReplaceDialog fresh(0, 0);
    EXPECT_EQ(fresh.replaceBox()->itemText(0), "! [0x21]");
    EXPECT_EQ(fresh.withBox()->currentText(), "! [0x21]");
    EXPECT_TRUE(fresh.replaceBox()->isEnabled());
    CReplaceDialog change(static_cast<char>(166), '|');
    EXPECT_EQ(change.replaceBox()->currentText(), QString::fromUtf8("\u00a6 [0xa6]"));
    EXPECT_FALSE(change.replaceBox()->isEnabled());
    change.withBox()->setCurrentIndex(change.withBox()->findText("# [0x23]"));
    change.pressOk();
    EXPECT_EQ(change.replaceChar(), static_cast<char>(166));
    EXPECT_EQ(change.withChar(), '#');

    open(samplePath());
    doc.substitutions = {"ac"};
    auto s = sheet();
    s->show();
    CStylesString* page = s->stringsPage();
    ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(page)));
    // Each newPair call takes the next pair from picks, in place of the user's choice dialog, and
    // reports it as accepted.
    std::vector<std::pair<char, char>> picks = {
        {'a', 'b'}, {'x', 'x'}, {static_cast<char>(166), '|'}};
    page->pickPair = [&](char& from, char& to) {
        from = picks.front().first;
        to = picks.front().second;
        picks.erase(picks.begin());
        return true;
    };
    // The a to b pick clashes with the existing a to c pair. The scripted No keeps a to c, and
    // exactly one question is asked.
    prompter.answers = {platform::IDNO};
    page->newPair();  // a -> b while a -> c exists: No keeps a -> c
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(
        prompter.asked[0].text,
        "The character 'a' is already being replaced by 'c'. Do you want to change it to 'b'?");
    EXPECT_EQ(s->settings().substitutions, std::vector<std::string>{"ac"});
    // A character mapped to itself adds no row and asks nothing. The 166 pick then makes the
    // second row, so two deletes leave the list empty and both Edit and Delete disabled.
    page->newPair();  // x -> x adds nothing
    page->newPair();
    ASSERT_EQ(page->pairs->rowCount(), 2);
    EXPECT_EQ(page->pairs->item(1, 0)->text(), QString::fromUtf8("\u00a6 [0xa6]"));
    page->deletePair();
    page->deletePair();
    EXPECT_FALSE(page->editButton->isEnabled());
    EXPECT_FALSE(page->deleteButton->isEnabled());
}

// Each of modes 0 to 4 is clicked and its example picture saved; Underline completely is enabled
// only in mode 4.
TEST_F(StyleSheetGuiTest, BorderExamplesAndUnderlineCompletely) {
    open(samplePath());
    auto s = sheet();
    s->show();
    CStylesBorder* page = s->bordersPage();
    ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(page)));
    std::vector<QImage> shots;
    for (int m = 0; m <= 4; ++m) {
        page->mode->button(m)->click();
        EXPECT_EQ(page->underlineCompletely->isEnabled(), m == 4) << m;
        shots.push_back(page->picture->grab().toImage());
        shots.back().save(artefact(("border-example-" + std::to_string(m) + ".png").c_str()));
    }
    EXPECT_NE(shots[0], shots[4]);
    // The grid's outer frame is drawn in mode 0 and not in mode 4.
    const QPoint corner(6, page->picture->height() / 2);
    EXPECT_EQ(shots[0].pixel(corner), qRgb(0, 0, 0));
    EXPECT_EQ(shots[4].pixel(corner), qRgb(255, 255, 255));
}

// The shown page of a document, painted as the view paints it.
QImage paintPage(CTabvane32Doc& doc, int pageIndex) {
    // The loop runs at most once: it adds the page at pageIndex if there is one, then p becomes
    // null. Paper, content area and view properties all come from the document, so the picture
    // follows whatever the sheet changed.
    paint::PageList pages;
    for (ZunaList* p = doc.pageAt(pageIndex); p; p = nullptr)
        pages.pages.push_back(static_cast<ZunaPage*>(p));
    pages.tablePages = 1;
    pages.paper = {0, 0, doc.pageWidth, doc.pageHeight};
    pages.content = doc.printArea;
    ModelPaintView view;
    view.props = doc;
    view.table = doc.symbolTable.get();
    QImage image(900, 1200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        // The device context is scoped so it is destroyed before painter.end().
        QPainterDC dc(painter);
        paint::PagePainter(view, pages).paint(dc, {0, 0, 900, 1200});
    }
    painter.end();
    return image;
}

TEST_F(StyleSheetGuiTest, ABorderingChangeRepaintsTheLoadedPage) {
    open(samplePath());
    // Starts the document in mode 0 on every page, so the "before" picture is a full grid whatever
    // the sample held.
    doc.renderBorder = 0;
    propagateBordering(doc, 0, -1);
    const QImage before = paintPage(doc, 0);
    before.save(artefact("bordering-before.png"));
    auto s = sheet();
    s->show();
    ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(s->bordersPage())));
    s->bordersPage()->mode->button(4)->click();
    ASSERT_TRUE(s->pressOk());
    const QImage after = paintPage(doc, 0);
    after.save(artefact("bordering-after.png"));
    auto dark = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 64;
        return n;
    };
    EXPECT_NE(before, after);
    // Mode 4 is expected to leave fewer pixels with grey below 64 than the full grid of mode 0.
    EXPECT_LT(dark(after), dark(before));  // underlined headings draw fewer lines than a grid
}

TEST_F(StyleSheetGuiTest, StylePageEditsTheCopyOnly) {
    open(samplePath());
    auto s = sheet();
    s->show();
    CStylesSheet* page = s->stylePage();
    ASSERT_TRUE(s->selectPage(s->tabs()->indexOf(page)));
    auto select = [&](const char* name) {
        const auto items = page->styleList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        page->styleList->setCurrentItem(items[0]);
    };
    select("Normal");
    for (QAbstractButton* b : page->horizontal->buttons()) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(b->isChecked());
    }
    // Read after Normal is selected, so selectedStyle indexes Normal within the sheet's copy of
    // the styles.
    const CellFormat* copy =
        s->settings().styles[static_cast<std::size_t>(s->settings().selectedStyle)].format.get();
    const std::int32_t docSize = doc.symbolTable->findStyle("Normal")->format->font.size;
    // 13 points is stored in the copy as -130, ten times the size and negated, while the
    // document's Normal keeps its size until the sheet is applied.
    page->pointSize->setEditText("13");
    EXPECT_EQ(copy->font.size, -130);
    EXPECT_EQ(doc.symbolTable->findStyle("Normal")->format->font.size, docSize);
    // "Other..." cancelled keeps the colour.
    const std::int32_t colour = copy->textColour.rgb();
    page->foreground->setCurrentIndex(16);
    EXPECT_EQ(copy->textColour.rgb(), colour);
    page->foreground->setCurrentIndex(9);  // Red
    // Red, index 9, is stored as 0x0000FF, with red in the low byte.
    EXPECT_EQ(copy->textColour.rgb(), 0x0000FF);
    page->example->grab().toImage().save(artefact("style-example.png"));
    s->pressCancel();
    EXPECT_EQ(doc.symbolTable->findStyle("Normal")->format->font.size, docSize);
}

TEST_F(StyleSheetGuiTest, GlobalStylesWriteTheUsersTemplateOnly) {
    const std::string programCopy = platform::programFolder() + "/TABVANE.DFN";
    const bool programHad = fs::exists(programCopy);
    const std::string programBytes = programHad ? readAll(programCopy) : std::string();
    const std::string target = globalTemplateWritePath();
    // rfind with position 0 is a prefix test: the write path must lie inside the test's own user
    // folder.
    ASSERT_EQ(target.rfind(user.root, 0), 0u) << target;
    // The user's global template as a first Global Styles would have left it.
    ASSERT_TRUE(platform::makeUserFolder());
    // The header the test writes, with its CR LF, must still be found after the sheet rewrites the
    // file.
    std::ofstream(target, std::ios::binary) << ";Tabrine Template\r\n";
    const auto programFiles = [] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(platform::programFolder()))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> programBefore = programFiles();
    {
        GlobalStyles global;
        CStyleDialog& s = global.sheet();
        s.show();
        ASSERT_TRUE(s.selectPage(s.tabs()->indexOf(s.shadingPage())));
        s.shadingPage()->enable->setChecked(true);
        ASSERT_TRUE(s.selectPage(s.tabs()->indexOf(s.bordersPage())));
        // Framing is set to the opposite of its current value, so OK always has a change to write.
        s.bordersPage()->framePages->setChecked(!s.settings().frameBorder);
        ASSERT_TRUE(s.pressOk());
        global.finish(true);
        EXPECT_EQ(s.outcome(), StyleSheetOutcome::Applied);
    }
    ASSERT_TRUE(fs::exists(target));
    EXPECT_NE(readAll(target).find(";Tabrine Template"), std::string::npos);
    EXPECT_GT(readAll(target).size(), 40u);
    // The program folder's sorted file list, and TABVANE.DFN's presence and bytes, must be
    // unchanged, so only the user's template was written.
    EXPECT_EQ(programFiles(), programBefore);
    EXPECT_EQ(platform::profile().getInt("Values", "ShadePercent", 0), 1);
    EXPECT_EQ(fs::exists(programCopy), programHad);
    if (programHad) {
        EXPECT_EQ(readAll(programCopy), programBytes);
    }
    EXPECT_EQ(prompter.unexpected, 0) << (prompter.asked.empty() ? "" : prompter.asked[0].text);
    // Cancel writes no template but still the [Values] settings.
    const std::string written = readAll(target);
    // Range1Color is cleared first, so the non-empty value after Cancel proves the [Values]
    // section is still written even when the template is not.
    platform::profile().writeString("Values", "Range1Color", "");
    {
        GlobalStyles global;
        global.sheet().pressCancel();
        global.finish(false);
    }
    EXPECT_EQ(readAll(target), written);
    EXPECT_NE(platform::profile().getString("Values", "Range1Color"), "");
}

TEST_F(StyleSheetGuiTest, OptionsDialog) {
    startupSettings().showBorder = 1;
    // 0x123456 matches no named colour, so the outline combo shows entry 16 rather than a named
    // one.
    startupSettings().cellColour = 0x123456;  // no named colour
    startupSettings().noFlicker = 0;
    COptionsDialog dialog;
    EXPECT_EQ(dialog.outlineColour()->currentIndex(), 16);
    EXPECT_TRUE(dialog.outlineColour()->isEnabled());
    dialog.show();
    // The click lands near the left edge at half height, on the box's indicator; turning outlines
    // off disables the colour choice.
    QTest::mouseClick(dialog.showOutlines(), Qt::LeftButton, {},
                      QPoint(5, dialog.showOutlines()->height() / 2));
    EXPECT_FALSE(dialog.outlineColour()->isEnabled());
    EXPECT_FALSE(dialog.noFlicker()->isVisible());
    dialog.useMetric()->setChecked(true);
    dialog.pressOk();
    EXPECT_EQ(startupSettings().showBorder, 0);
    // The unnamed colour survives OK unchanged, even with outlines off.
    EXPECT_EQ(startupSettings().cellColour, 0x123456u);
    EXPECT_EQ(startupSettings().useMetric, 1);
    EXPECT_EQ(startupSettings().noFlicker, 0);
}

TEST_F(StyleSheetGuiTest, LayoutShowsMillimetresWithUseMetric) {
    open(samplePath());
    startupSettings().useMetric = 1;
    doc.paperSize = 77;
    auto s = sheet();
    s->show();
    // The sample's 720-twip margin is half an inch, shown as 12.7 mm.
    EXPECT_EQ(s->layoutPage()->margins[0]->text(), "12.7");
    EXPECT_EQ(s->layoutPage()->paper->currentText(), "10x14 (10*14)");
    s->layoutPage()->margins[2]->setText("10");
    ASSERT_TRUE(s->selectPage(1));
    // Leaving the page commits the 10 typed in the third margin box to MarginTop as 576 twips.
    // That is 0.4 inch, while 10 mm is about 0.394 inch.
    EXPECT_EQ(s->settings().margins[MarginTop], 576);
}

}  // namespace
