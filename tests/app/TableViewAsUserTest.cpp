// The table view and its document as a user meets them: the running program
// on SAMPLE.TAB with the shipped global template, driven through its real
// windows (mouse clicks on the view, the toolbar boxes, the menu commands and
// the window's own close), offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/ChildFrame.h"
#include "app/ExportCommands.h"
#include "app/MainFrame.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "engine/model/ZunaSymbol.h"
#include "engine/model/ZunaTable.h"
#include "engine/paint/PagePainter.h"
#include "tests/app/ElementSupport.h"
#include "tests/app/NextDialog.h"
#include "tests/app/TestApp.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/CommandOutput.h"
#include "tests/common/Golden.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/controls/ColorCombo.h"
#include "views/document/DocumentCommandHandlers.h"
#include "views/document/TableView.h"
#include "views/print/AppPrinter.h"
#include "windoc/CommandRegistry.h"
#include "windoc/QtText_qt.h"

namespace fs = std::filesystem;

namespace {

using testsupport::readFile;

struct ScriptedDialogs : ElementDialogs {
    std::deque<AnnotationChoice> annotations;
    bool askAnnotation(AnnotationChoice& choice) override {
        if (annotations.empty()) return false;
        choice = annotations.front();
        annotations.pop_front();
        return true;
    }
    bool askComment(std::string&) override { return false; }
};

class TableViewAsUser : public AppTest {
protected:
    PrivateUserFolder user;
    ScriptedDialogs dialogs;
    ChildFrame* frame = nullptr;
    TableView* view = nullptr;

    std::string userTemplate() const { return user.path() + "/tabvane/TABVANE.DFN"; }

    // The program on a copy of SAMPLE.TAB, the shipped global template in the
    // user folder (where Global Styles keeps the user's own).
    void startOnSample() { startOn("SAMPLE.TAB", testsupport::readSample("SAMPLE.TAB")); }
    // The program on a copy of a TAB file, with the given profile text.
    void startOn(const char* name, const std::string& content, const std::string& profile = {}) {
        fs::create_directories(user.path() + "/tabvane");
        fs::copy_file(std::string(TABVANE_PROGRAM_DIR) + "/TABVANE.DFN", userTemplate());
        const std::string tab = folder.write(name, content);
        app = std::make_unique<TestApp>();
        app->profilePath = folder.file("Tabvane5.INI");
        if (!profile.empty()) folder.write("Tabvane5.INI", profile);
        const char* argv[] = {"Tabvane5", tab.c_str()};
        app->start(2, argv);
        app->mainFrame()->resize(1200, 900);
        app->mainFrame()->show();
        app->mainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainFrame()));
        settle();
        ASSERT_FALSE(app->documents().empty());
        frame = app->documents().back()->frames.front();
        frame->showMaximized();
        settle();
        view = frame->tableView();
        ASSERT_NE(view, nullptr);
        if (auto* h = view->findChild<DocumentCommandHandlers*>()) h->setDialogs(&dialogs);
        EXPECT_TRUE(prompter.asked.empty()) << prompter.asked.front().text;
    }
    CTabvane32Doc& doc() { return view->document(); }

    ZunaCellArray* grid() {
        for (ZunaList* e = view->shownPage()->items(); e; e = e->next())
            if (e->type == ZI_CELL_ARRAY) return static_cast<ZunaCellArray*>(e);
        return nullptr;
    }
    ZunaCell* cellWithText(const char* text, int* row = nullptr, int* column = nullptr) {
        ZunaCellArray* g = grid();
        for (int r = 0; g && r < g->rows(); ++r)
            for (int c = 0; c < g->columns(); ++c)
                if (std::string(g->cell(r, c)->textOrEmpty()) == text) {
                    if (row) *row = r;
                    if (column) *column = c;
                    return g->cell(r, c);
                }
        return nullptr;
    }
    QRect deviceRectOf(ZunaCell* cell) {
        ZunaCellArray* g = grid();
        platform::Rect d;
        const platform::Point origin{g->rect.left, g->rect.top};
        cell->deviceRect(view, d, &origin);
        return QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1));
    }
    void click(QPoint p) {
        QTest::mouseMove(view, p);
        QTest::mousePress(view, Qt::LeftButton, {}, p);
        QTest::mouseRelease(view, Qt::LeftButton, {}, p);
        settle();
    }
    // The user picks a name in a toolbar box.
    void choose(QComboBox* box, const char* text) {
        const int i = box->findText(QString::fromLatin1(text));
        ASSERT_GE(i, 0) << text;
        box->setCurrentIndex(i);
        emit box->activated(i);
        settle();
    }
    QComboBox* styleBox() { return app->mainFrame()->styleBox(); }
    // The view at a zoom, kept as name-zoom.png among the artefacts.
    QImage shotAt(int zoom, const char* name) {
        frame->setZoom(zoom);
        settle();
        const QImage shot = view->grab().toImage();
        shot.save(artefactPath(QString("%1-%2.png").arg(name).arg(zoom)));
        return shot;
    }
};

// The x of the leftmost and rightmost dark pixel of text inside r: columns
// dark from top to bottom are rules, not text.
std::pair<int, int> inkSpan(const QImage& shot, const QRect& r) {
    int left = r.right() + 1, right = r.left() - 1;
    for (int x = r.left(); x <= r.right(); ++x) {
        int dark = 0;
        for (int y = r.top() + 1; y < r.bottom(); ++y) dark += qGray(shot.pixel(x, y)) < 100;
        if (dark == 0 || dark >= r.height() - 3) continue;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    return {left, right};
}

}  // namespace

// Re-applying a style keeps what the shipped template says it holds: figures
// right, annotations in the middle. The template is the one the build tree
// holds under the name the program looks it up by.
TEST_F(TableViewAsUser, ReapplyingAStyleKeepsTheShippedJustification) {
    startOnSample();
    int row = 0, column = 0;
    ZunaCell* cell = cellWithText("88", &row, &column);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->format().justification, 3);

    click(deviceRectOf(cell).center());
    ASSERT_EQ(view->selectedItem(), grid());
    choose(styleBox(), "TotalNormal");
    EXPECT_EQ(std::string(cell->style->name), "TotalNormal");
    EXPECT_EQ(cell->format().justification, 3);
    view->clearSelection(true);
    settle();
    const QRect r = deviceRectOf(cell);
    const QImage shot = view->grab().toImage();
    shot.copy(r.adjusted(-40, -10, 10, 10)).save(artefactPath("cell-88-after-TotalNormal.png"));
    const auto [inkLeft, inkRight] = inkSpan(shot, r);
    ASSERT_LE(inkLeft, inkRight) << "no text drawn";
    EXPECT_GT(inkLeft, r.center().x()) << "the figure moved left";

    // Apply Template with the shipped template: every cell of a style keeps
    // the side it stands on.
    prompter.files = {userTemplate()};
    app->runCommand(cmd::ApplyTemplate);
    settle();
    cell = cellWithText("88");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->format().justification, 3);

    // A new annotation box takes the annotation style's Middle.
    dialogs.annotations = {{"Look here", 0, 0}};
    app->runCommand(cmd::InsertAnnotation);
    ZunaList* box = nullptr;
    for (ZunaList* e = view->shownPage()->items(); e; e = e->next())
        if (e->type == ZI_ANNOTATION) box = e;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->format().justification, 0x10);
}

// The window's own close is File > Close: after an orientation change the
// changed properties go into the global template.
TEST_F(TableViewAsUser, ClosingTheWindowRunsTheCloseOffers) {
    startOnSample();
    const std::string before = readFile(userTemplate());
    app->runCommand(cmd::Landscape);
    settle();
    ASSERT_FALSE(doc().IsModified());
    ASSERT_GT(doc().propertiesChanged, 0);
    EXPECT_TRUE(frame->close());
    settle();
    EXPECT_TRUE(app->documents().empty());
    const std::string after = readFile(userTemplate());
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("K27="), std::string::npos);
}

// An orientation change is a reload: style edits made before it stay.
TEST_F(TableViewAsUser, AnOrientationChangeKeepsEditedStyles) {
    startOnSample();
    ZunaSymbol* style = doc().symbolTable->findStyle("TotalNormal");
    ASSERT_NE(style, nullptr);
    style->format->textColour.setRgb(0x0000FF);
    style->format->font.setWeightNibble(7);
    doc().stylesChanged = 1;
    app->runCommand(cmd::Landscape);
    settle();
    ASSERT_EQ(doc().orientation, 1);
    style = doc().symbolTable->findStyle("TotalNormal");
    EXPECT_EQ(style->format->textColour.rgb(), 0x0000FF);
    ZunaCell* cell = cellWithText("88");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->format().textColour.rgb(), 0x0000FF);
    EXPECT_EQ(cell->format().font.weightNibble(), 7);
}

// The boxes follow the selection: a click beside the elements empties them;
// Send to Back lets the element go; a box used while the contents pane has
// the focus acts on the table pane, which becomes the active pane.
TEST_F(TableViewAsUser, TheSelectionAndTheToolbarBoxesKeepInStep) {
    startOnSample();
    ZunaCell* cell = cellWithText("88");
    ASSERT_NE(cell, nullptr);
    click(deviceRectOf(cell).center());
    ASSERT_EQ(view->selectedItem(), grid());
    EXPECT_EQ(styleBox()->currentText(), QStringLiteral("TotalNormal"));
    const QRect page = view->rect();
    click(QPoint(page.right() - 5, page.bottom() - 5));
    EXPECT_EQ(view->selectedItem(), nullptr);
    EXPECT_EQ(styleBox()->currentText(), QString());
    EXPECT_EQ(app->mainFrame()->fontBox()->currentText(), QString());

    // A free text element: the table's title.
    ZunaList* title = nullptr;
    for (ZunaList* e = view->shownPage()->items(); e; e = e->next())
        if (e->type == ZI_TEXT && std::string(e->textOrEmpty()).rfind("Q1.", 0) == 0) title = e;
    ASSERT_NE(title, nullptr);
    platform::Rect d;
    const platform::Point origin{view->shownPage()->rect.left, view->shownPage()->rect.top};
    title->deviceRect(view, d, &origin);
    click(QPoint((d.left + d.right) / 2, (d.top + d.bottom) / 2));
    ASSERT_EQ(view->selectedItem(), title);
    EXPECT_FALSE(styleBox()->currentText().isEmpty());
    app->runCommand(cmd::SendToBack);
    settle();
    EXPECT_EQ(view->shownPage()->items(), title);
    EXPECT_EQ(view->selectedItem(), nullptr);
    EXPECT_EQ(styleBox()->currentText(), QString());

    // Select the cell again, click into the contents pane, then choose a size.
    click(deviceRectOf(cellWithText("88")).center());
    QWidget* pane = frame->contentsPane()->viewport();
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(30, pane->height() - 5));
    settle();
    ASSERT_TRUE(frame->contentsActive());
    choose(app->mainFrame()->sizeBox(), "12");
    EXPECT_FALSE(frame->contentsActive());
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(cellWithText("88")->format().font.size, -120);
}

// Adding the first attachment makes the Attachments page: the view shows it,
// with the contents pane's highlight on its row.
TEST_F(TableViewAsUser, TheFirstAttachmentShowsTheAttachmentsPage) {
    startOnSample();
    const std::string notes = folder.write("notes.txt", "minutes\n");
    {
        AttachmentAnswered attach(notes);
        app->runCommand(cmd::AddAttachment);
    }
    settle();
    ASSERT_TRUE(doc().hasAttachments);
    EXPECT_EQ(view->currentIndex(), 0);
    EXPECT_EQ(view->shownPage(), doc().pageList);
    ContentsView* pane = frame->contentsPane();
    EXPECT_EQ(pane->grid().listIndexOfRow(pane->grid().currentRow), 0);
}

// Lock Table for Reader: a checked command that marks the document modified
// and is saved with it.
TEST_F(TableViewAsUser, LockTableForReaderIsACheckedCommandKeptInTheDocument) {
    startOnSample();
    ASSERT_FALSE(doc().IsModified());
    EXPECT_FALSE(routeUpdate(app->activeRoute(), cmd::LockTable, CommandState{}).checked);
    app->runCommand(cmd::LockTable);
    EXPECT_EQ(doc().tableLocked, 1);
    EXPECT_TRUE(doc().IsModified());
    EXPECT_TRUE(routeUpdate(app->activeRoute(), cmd::LockTable, CommandState{}).checked);

    prompter.files = {folder.file("locked.ztv")};
    app->runCommand(cmd::FileSaveAs);
    ASSERT_TRUE(fs::exists(folder.file("locked.ztv")));
    ASSERT_TRUE(app->closeDocument(*app->documents().back()));
    settle();
    ASSERT_TRUE(app->OpenDocumentFile(folder.file("locked.ztv")));
    settle();
    CTabvane32Doc& reread = *app->documents().back()->doc;
    EXPECT_EQ(reread.tableLocked, 1);
    app->documents().back()->frames.front()->tableView()->setFocus();
    settle();
    EXPECT_TRUE(routeUpdate(app->activeRoute(), cmd::LockTable, CommandState{}).checked);
}

// While the contents pane's print preview is open, File > Print prints the
// contents; after it closes, the tables again.
TEST_F(TableViewAsUser, FilePrintFollowsTheContentsPreview) {
    startOnSample();
    const std::string pdf = folder.file("printed.pdf");
    QPrinter& printer = applicationPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    prompter.printDialogs.push_back([](PrintRequest&) { return true; });
    ContentsView* pane = frame->contentsPane();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                      QPoint(30, pane->viewport()->height() - 5));
    settle();
    ASSERT_TRUE(frame->contentsActive());
    app->runCommand(cmd::ContentsPreview);
    settle();
    ASSERT_EQ(doc().contentsPrint, 1);
    view->setFocus();
    settle();
    app->runCommand(cmd::FilePrint);
    settle();
    resetApplicationPrinter();
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Q1. How often"), std::string::npos);
    EXPECT_EQ(text.find("Every day"), std::string::npos) << "the tables were printed";
    pane->preview()->close();
    settle();
    EXPECT_EQ(doc().contentsPrint, 0);
}

// Text clear of the rules: in Grid bordering, at 100 % and 200 %, every text
// of the first table has a clear pixel row between its ink and the rule
// under it (a probe of the screen between text and rule).
TEST_F(TableViewAsUser, TextStaysClearOfTheRules) {
    startOnSample();
    ASSERT_EQ(doc().renderBorder, 0);
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        const QImage shot = shotAt(zoom, "sample-grid");
        const auto dark = [&](int x, int y) { return qGray(shot.pixel(x, y)) < 128; };
        ZunaCellArray* g = grid();
        int probed = 0;
        for (int r = 0; r < g->rows(); ++r)
            for (int c = 0; c < g->columns(); ++c) {
                ZunaCell* cell = g->cell(r, c);
                if (!*cell->textOrEmpty()) continue;
                // Inside the column rules, which grow with the zoom.
                const QRect box = deviceRectOf(cell).adjusted(6, 0, -6, 0);
                if (!shot.rect().contains(box)) continue;
                // Up from the bottom past the rule: rows dark across the box.
                int y = std::min(box.bottom() + 3, shot.height() - 1);
                const auto ruleRow = [&](int yy) {
                    int n = 0;
                    for (int x = box.left(); x <= box.right(); ++x) n += dark(x, yy);
                    return n * 10 >= box.width() * 8;
                };
                // The rule along the cell's bottom edge; a cell without one
                // (a heading over another) is not probed.
                while (y > box.bottom() - 3 && !ruleRow(y)) --y;
                if (!ruleRow(y)) continue;
                while (y > box.top() && ruleRow(y)) --y;
                bool clear = true;
                for (int x = box.left(); x <= box.right(); ++x) clear = clear && !dark(x, y);
                EXPECT_TRUE(clear)
                    << "text on the rule under \"" << cell->textOrEmpty() << "\" at " << y;
                ++probed;
            }
        EXPECT_GT(probed, zoom == 100 ? 20 : 3);  // at 200 % a corner of the table shows
    }
}

// Footnote lines kept in the table (smart footers off) hold their only text in
// the stub. One is wider than the stub: it runs over the empty cells after
// it, whose rules give way, and no text crosses or touches a rule that is
// drawn (a probe of the screen along each such row).
TEST_F(TableViewAsUser, FootnoteRowsStayClearOfTheColumnRules) {
    startOn("FOOTNOTES.TAB", readFile(std::string(TABVANE_TEST_DATA) + "/app/data/footnotes.tab"),
            "[Settings]\nSmartFooters=0\n");
    int row = 0;
    ASSERT_NE(cellWithText("Significance: columns tested at the 95% level.", &row), nullptr);
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        const QImage shot = shotAt(zoom, "footnote-rows");
        const auto dark = [&](int x, int y) { return qGray(shot.pixel(x, y)) < 128; };
        ZunaCellArray* g = grid();
        const QRect whole = deviceRectOf(g->cell(0, 0))
                                .united(deviceRectOf(g->cell(g->rows() - 1, g->columns() - 1)));
        int probed = 0;
        for (int r = 0; r < g->rows(); ++r) {
            bool onlyStub = *g->cell(r, 0)->textOrEmpty();
            for (int c = 1; c < g->columns(); ++c)
                onlyStub = onlyStub && !*g->cell(r, c)->textOrEmpty();
            if (!onlyStub) continue;
            SCOPED_TRACE(g->cell(r, 0)->textOrEmpty());
            const QRect stub = deviceRectOf(g->cell(r, 0));
            // Between the row's edges, clear of the horizontal rules.
            const int top = stub.top() + 2, bottom = stub.bottom() - 2;
            const auto ruleAt = [&](int x) {
                for (int y = top; y <= bottom; ++y)
                    if (!dark(x, y)) return false;
                return true;
            };
            // The row's other cells are empty: any ink in it that is not a
            // rule is the stub's text.
            int inkRight = -1, firstRule = -1, crossedAt = -1;
            for (int x = stub.left() + 3; x <= std::min(whole.right(), shot.width() - 1); ++x) {
                if (ruleAt(x)) {
                    if (firstRule < 0) firstRule = x;
                    continue;
                }
                for (int y = top; y <= bottom; ++y)
                    if (dark(x, y)) {
                        inkRight = x;
                        if (firstRule >= 0 && crossedAt < 0) crossedAt = x;
                    }
            }
            ASSERT_GE(inkRight, 0);
            EXPECT_LT(crossedAt, 0) << "text right of the rule at " << firstRule;
            if (firstRule >= 0) {
                EXPECT_GE(firstRule - inkRight, 2) << "text on the rule";
            }
            if (r == row) {
                EXPECT_GT(inkRight, stub.right()) << "the footnote fits its stub";
            }
            ++probed;
        }
        EXPECT_EQ(probed, 2);
    }
}

// A TIFF and an icon placed with Insert Picture, saved as a .ztv and opened
// again: both are drawn.
TEST_F(TableViewAsUser, TiffAndIconPicturesArePlacedSavedAndShownAgain) {
    startOnSample();
    const std::string tiff = folder.file("green.tif");
    const std::string icon = folder.file("blue.ico");
    fs::copy_file(std::string(TABVANE_SOURCE_DIR) + "/tests/fuzz/corpus/picture/green.tif", tiff);
    fs::copy_file(std::string(TABVANE_SOURCE_DIR) + "/tests/fuzz/corpus/picture/blue.ico", icon);
    const auto pictures = [](ZunaPage* page) {
        std::vector<ZunaList*> found;
        for (ZunaList* e = page->items(); e; e = e->next())
            if (e->type == ZI_PICTURE) found.push_back(e);
        return found;
    };
    for (const std::string& path : {tiff, icon}) {
        prompter.files = {path};
        prompter.answers = {platform::IDNO};  // this page only
        app->runCommand(cmd::InsertPicture);
        settle();
    }
    std::vector<ZunaList*> placed = pictures(view->shownPage());
    ASSERT_EQ(placed.size(), 2u);
    // Side by side, so that each shows.
    for (ZunaList* picture : placed)
        if (std::string(picture->textOrEmpty()).ends_with(".ico")) {
            picture->rect.left += 2000;
            picture->rect.right += 2000;
        }
    prompter.files = {folder.file("pictures.ztv")};
    app->runCommand(cmd::FileSaveAs);
    ASSERT_TRUE(app->closeDocument(*app->documents().back()));
    settle();
    fs::remove(tiff);  // the document keeps what it shows
    fs::remove(icon);
    ASSERT_TRUE(app->OpenDocumentFile(folder.file("pictures.ztv")));
    settle();
    app->documents().back()->frames.front()->showMaximized();
    settle();
    TableView* again = app->documents().back()->frames.front()->tableView();
    ASSERT_NE(again, nullptr);
    const std::vector<ZunaList*> shown = pictures(again->shownPage());
    ASSERT_EQ(shown.size(), 2u);
    const QImage shot = again->grab().toImage();
    shot.save(artefactPath("tiff-and-icon-reopened.png"));
    // Each drawn in its own colour: the green TIFF (60 x 40) and the blue icon
    // (16 x 16), at the screen's 15 twips a pixel.
    int green = 0, blue = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            green += shot.pixel(x, y) == qRgb(0, 255, 0);
            blue += shot.pixel(x, y) == qRgb(0, 0, 255);
        }
    EXPECT_GE(green, 60 * 40 / 2);
    EXPECT_GE(blue, 16 * 16 / 2);
}

// One notch of the wheel moves its lines in one step; at the end of a page
// the next notch turns the page, and at the top of a page it turns back.
TEST_F(TableViewAsUser, TheWheelScrollsAndTurnsPagesAtTheirEnds) {
    startOnSample();
    ASSERT_GE(doc().pageCount, 2);
    frame->setZoom(200);  // taller than the window: the page scrolls
    settle();
    ASSERT_TRUE(view->verticalBar()->isEnabled());
    const QPoint at = view->rect().center();
    const auto notch = [&](int delta) {
        QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
        settle();
    };
    const int lines = QApplication::wheelScrollLines();
    notch(-120);
    EXPECT_EQ(view->geometry.scrollY, lines * 8);
    EXPECT_EQ(view->currentIndex(), 0);
    for (int i = 0; i < 1000 && view->currentIndex() == 0; ++i) notch(-120);
    ASSERT_EQ(view->currentIndex(), 1);
    EXPECT_EQ(view->geometry.scrollY, 0);
    notch(120);
    EXPECT_EQ(view->currentIndex(), 0);
    EXPECT_GT(view->geometry.scrollY, 0);  // the page before, from its bottom
    // With Ctrl held the wheel is not the view's.
    const int before = view->geometry.scrollY;
    QWheelEvent ctrl(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &ctrl);
    EXPECT_EQ(view->geometry.scrollY, before);
}

// After each step a user takes, the toolbar boxes and the message pane show
// what the document holds for the selection (or nothing, disabled, without
// one): a centre margin chosen, a new style typed with Enter, the style
// sheet's OK (which lets the selection go), Send to Back. A row label in
// Windows-1252 shows as its letters.
TEST_F(TableViewAsUser, TheBoxesAndTheStatusShowWhatTheDocumentHolds) {
    std::string tab = testsupport::readSample("SAMPLE.TAB");
    const std::size_t at = tab.find("Every day");
    ASSERT_NE(at, std::string::npos);
    tab.replace(at, 9, "Caf\xE9 days");
    startOn("CAFE.TAB", tab);
    MainFrame& main = *app->mainFrame();

    const auto expectBoxesShowTheDocument = [&] {
        ZunaList* e = view->selectedItem();
        const QString pane0 = main.statusPane(0)->text();
        EXPECT_EQ(pane0, cp1252ToQt(paint::PagePainter(*view, view->pageList()).status().message));
        EXPECT_EQ(main.marginBox()->currentText(),
                  QString::number(doc().cellMargin) + QStringLiteral("%"));
        EXPECT_EQ(main.styleBox()->isEnabled(), e != nullptr);
        EXPECT_EQ(main.sizeBox()->isEnabled(), e != nullptr);
        EXPECT_EQ(main.fontBox()->isEnabled(), e != nullptr);
        EXPECT_EQ(main.foregroundBox()->isEnabled(), e != nullptr);
        if (!e) {
            for (QComboBox* box : {main.styleBox(), main.fontBox(), main.sizeBox(),
                                   static_cast<QComboBox*>(main.foregroundBox()),
                                   static_cast<QComboBox*>(main.backgroundBox())})
                EXPECT_EQ(box->currentText(), QString()) << box->objectName().toStdString();
            EXPECT_EQ(pane0.indexOf(QStringLiteral("  -  (")), -1);
            return;
        }
        const char* style = e->styleName(view);
        EXPECT_EQ(main.styleBox()->currentText(), cp1252ToQt(style ? style : ""));
        const char* face = e->faceName(view);
        if (main.fontBox()->findText(cp1252ToQt(face ? face : "")) >= 0) {
            EXPECT_EQ(main.fontBox()->currentText(), cp1252ToQt(face));
        }
        EXPECT_EQ(main.sizeBox()->currentText(),
                  QString::number(e->pointSize(view) / 10.0, 'g', 6));
    };

    struct Step {
        const char* name;
        std::function<void()> take;
    } steps[] = {
        {"a click on the row label",
         [&] {
             ZunaCell* label = cellWithText("Caf\xE9 days");
             ASSERT_NE(label, nullptr);
             click(deviceRectOf(label).center());
             ASSERT_EQ(view->selectedItem(), grid());
             EXPECT_NE(main.statusPane(0)->text().indexOf(QString::fromUtf8("Caf\xC3\xA9 days")),
                       -1);
         }},
        {"a centre margin chosen",
         [&] {
             main.marginBox()->setFocus(Qt::MouseFocusReason);
             settle();
             choose(main.marginBox(), "10%");
             EXPECT_EQ(doc().cellMargin, 10);
         }},
        {"a new style typed with Enter",
         [&] {
             QLineEdit* edit = main.styleBox()->lineEdit();
             edit->setFocus(Qt::MouseFocusReason);
             edit->selectAll();
             QTest::keyClicks(edit, QStringLiteral("Fresh"));
             QTest::keyClick(edit, Qt::Key_Return);
             settle();
             EXPECT_EQ(std::string(cellWithText("Caf\xE9 days")->style->name), "Fresh");
         }},
        {"a style chosen from the list",
         [&] {
             main.styleBox()->setFocus(Qt::MouseFocusReason);
             settle();
             choose(main.styleBox(), "TotalNormal");
             EXPECT_EQ(std::string(cellWithText("Caf\xE9 days")->style->name), "TotalNormal");
         }},
        {"the style sheet's OK",
         [&] {
             pressOkInNextDialog();
             app->runCommand(cmd::DocumentProperties);
             settle();
             EXPECT_EQ(view->selectedItem(), nullptr);
         }},
        {"Send to Back",
         [&] {
             ZunaList* title = nullptr;
             for (ZunaList* e = view->shownPage()->items(); e; e = e->next())
                 if (e->type == ZI_TEXT && std::string(e->textOrEmpty()).rfind("Q1.", 0) == 0)
                     title = e;
             ASSERT_NE(title, nullptr);
             platform::Rect d;
             const platform::Point origin{view->shownPage()->rect.left,
                                          view->shownPage()->rect.top};
             title->deviceRect(view, d, &origin);
             click(QPoint((d.left + d.right) / 2, (d.top + d.bottom) / 2));
             ASSERT_EQ(view->selectedItem(), title);
             app->runCommand(cmd::SendToBack);
             settle();
             EXPECT_EQ(view->selectedItem(), nullptr);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.take();
        expectBoxesShowTheDocument();
    }
    EXPECT_EQ(prompter.unexpected, 0);
}

// Options OK repaints every document window, not only the active one.
TEST_F(TableViewAsUser, OptionsRepaintsEveryDocumentWindow) {
    startOnSample();
    const std::string second = folder.write("second.tab", tabPages(1));
    ASSERT_TRUE(app->OpenDocumentFile(second));
    settle();
    app->runCommand(cmd::WindowTileVert);
    settle();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };
    std::vector<std::unique_ptr<PaintCounter>> counters;
    for (ChildFrame* c : app->mainFrame()->children()) {
        ASSERT_NE(c->tableView(), nullptr);
        counters.push_back(std::make_unique<PaintCounter>());
        c->tableView()->installEventFilter(counters.back().get());
    }
    ASSERT_EQ(counters.size(), 2u);
    pressOkInNextDialog();
    app->runCommand(cmd::Options);
    settle();
    for (std::size_t i = 0; i < counters.size(); ++i) EXPECT_GT(counters[i]->paints, 0) << i;
}

// Closing a document whose properties changed offers to keep them in a
// template: a name that exists is asked about, by the name really written,
// and No leaves that template as it was.
TEST_F(TableViewAsUser, TheTemplateSavedAtCloseIsNotReplacedWithoutAsking) {
    startOnSample();
    const std::string house = folder.write("house.DFN", readFile(userTemplate()));
    prompter.files = {house};
    app->runCommand(cmd::ApplyTemplate);
    settle();
    ASSERT_EQ(doc().templateIsGlobal, 0);
    doc().SetModifiedFlag(false);
    app->runCommand(cmd::Landscape);
    settle();
    ASSERT_GT(doc().propertiesChanged, 0);
    const std::string before = readFile(house);
    prompter.asked.clear();

    // Yes to keeping the properties, the template's name without its
    // extension, No to replacing it, No to saving the document.
    prompter.answers = {platform::IDYES, platform::IDNO, platform::IDNO};
    prompter.files = {folder.file("house")};
    EXPECT_TRUE(frame->close());
    settle();
    std::vector<std::string> questions;
    for (const auto& a : prompter.asked) questions.push_back(a.kind + ": " + a.text);
    ASSERT_GE(questions.size(), 3u);
    EXPECT_EQ(questions[1], "save: Save Template As");
    EXPECT_EQ(questions[2], "yesno: " + house + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(readFile(house), before);
    EXPECT_TRUE(app->documents().empty());
}

// With Auto Freeze on and the page unscrolled, the frozen bands show the same
// page as without them: the bars are cut at the first body row's own edges,
// and the last heading line ("MALE", "FEMALE" of page 3) keeps every pixel
// of its text, at any zoom and window size.
TEST_F(TableViewAsUser, TheFreezeBarsLeaveTheHeadingsWhole) {
    startOnSample();
    ASSERT_GE(doc().pageCount, 3);
    QTest::keyClick(view, Qt::Key_PageDown);
    QTest::keyClick(view, Qt::Key_PageDown);
    settle();
    ASSERT_EQ(view->currentIndex(), 2);
    // The first body row: the layout marks it, and the freeze goes above it.
    int row = 1;
    while (row < grid()->rows() && !grid()->cell(row, 1)->hasFlag(ElementFlag::FirstBodyRow)) ++row;
    ASSERT_LT(row, grid()->rows());
    for (int height : {900, 877, 851}) {
        app->mainFrame()->resize(1200, height);
        settle();
        for (int zoom : {100, 200}) {
            SCOPED_TRACE(std::to_string(height) + " " + std::to_string(zoom));
            const QImage plain = shotAt(zoom, "page3-plain");
            app->runCommand(cmd::AutoFreeze);
            settle();
            ASSERT_TRUE(view->frozen);
            const QImage frozen = shotAt(zoom, "page3-frozen");
            const QRect body = deviceRectOf(grid()->cell(row, 1));
            EXPECT_EQ(view->geometry.toDeviceY(view->freezeY), body.top());
            EXPECT_EQ(view->geometry.toDeviceX(view->freezeX), body.left());
            app->runCommand(cmd::AutoFreeze);
            settle();
            ASSERT_FALSE(view->frozen);
            for (const char* heading : {"MALE", "FEMALE"}) {
                // The text, above the cell's last row, which the bar takes.
                const QRect box = deviceRectOf(cellWithText(heading)).adjusted(0, 0, 0, -1);
                int ink = 0, lost = 0;
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x) {
                        if (!plain.rect().contains(x, y) || qGray(plain.pixel(x, y)) >= 128)
                            continue;
                        ++ink;
                        lost += plain.pixel(x, y) != frozen.pixel(x, y);
                    }
                if (zoom == 100) {
                    EXPECT_GT(ink, 10) << heading;
                }
                EXPECT_EQ(lost, 0) << heading;
            }
        }
    }
}
