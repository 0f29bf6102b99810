// The contents pane offscreen: its selection follows the table view, a
// double click and Enter open the entry's page, sorting keeps the Attachments
// row first, Find wraps and reports a miss, the heading strip resizes and
// sorts under the mouse, the table view's commands work from the pane with
// the pane's states, its menus and Ctrl+F, the status bar, and the contents
// print alone (its own Print and its preview) and before or after the tables
// of a table print job (read back with pdftotext).

#include <gtest/gtest.h>

#include "tests/common/Artefacts_qt.h"
#include "tests/common/CommandOutput.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/StartupSettings.h"
#include "platform/Profile.h"
#include "tests/common/FakeMainFrameUi.h"
#include "tests/common/LocalNoon.h"
#include "tests/common/LocaleTime.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/contents/ContentsView.h"
#include "views/document/TableView.h"
#include "views/print/AppPrinter.h"
#include "views/print/PrintCommands.h"
#include "windoc/CommandRegistry.h"
#include "windoc/MenuResources.h"
#include "windoc/PrintSettings.h"

namespace {

const char* const kWords[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};

std::string fivePageTabFile() {
    std::string text;
    for (int i = 0; i < 5; ++i) {
        if (i) text += "\f";
        text += "TABLE " + std::to_string(i + 1) + "\r\n";
        text += std::string(kWords[4 - i]) + " brands\r\n\r\n";
        text += "                         TOTAL    MALE  FEMALE\r\n";
        text += "                         -----   -----   -----\r\n\r\n";
        text += "BASE                       500     240     260\r\n";
        text += "Brand A                    120      50      70\r\n";
    }
    return text;
}

// The frame's part: the page the table view shows is selected in the pane.
struct Link : ChildFrameLink {
    ContentsView* pane = nullptr;
    void pageShown(int listIndex) override {
        if (pane) pane->selectListIndex(listIndex);
    }
    bool isClosing() const override { return false; }
};

struct ContentsViewTest : ::testing::Test {
    ContentsViewTest() {
        setPrompter(&prompter);
        setMainFrameUi(&ui);
        resetApplicationPrinter();
        platform::setProfile(std::make_unique<platform::Profile>(settings.file("Tabvane5.INI")));
        path = folder.write("survey.tab", fivePageTabFile());
        EXPECT_TRUE(doc.OnOpenDocument(path));
        doc.SetPathName(path);
        table = std::make_unique<TableView>(doc);
        table->resize(800, 600);
        pane = std::make_unique<ContentsView>(doc);
        pane->resize(500, 300);
        pane->tableView = table.get();
        link.pane = pane.get();
        table->frame = &link;
        doc.contentsView = pane.get();
        doc.observers.add(pane.get());
    }
    ~ContentsViewTest() override {
        doc.observers.remove(pane.get());
        doc.contentsView = nullptr;
        table->frame = nullptr;
        pane.reset();
        table.reset();
        resetApplicationPrinter();
        setMainFrameUi(nullptr);
        setPrompter(nullptr);
        platform::setProfile(nullptr);
    }
    // The route of the window while the pane is the active pane.
    CommandRoute route() { return pane->routeTargets(); }
    CommandState state(int id) { return routeUpdate(route(), id, {}); }
    // Paper jobs go to a PDF file in place of a printer.
    std::string printToFile(const char* name) {
        const std::string pdf = folder.file(name);
        applicationPrinter().setOutputFormat(QPrinter::PdfFormat);
        applicationPrinter().setOutputFileName(QString::fromStdString(pdf));
        prompter.printDialogs.push_back([](PrintRequest&) { return true; });
        return pdf;
    }
    int column(const char* heading) {
        const auto& cols = doc.contentsColumns.columns.columns;
        for (int c = 0; c < cols.argc(); ++c)
            if (cols[c]->heading == heading) return c;
        return -1;
    }
    QImage grab() {
        QImage image(pane->viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        pane->paintOn(painter, image.width(), image.height());
        painter.end();
        return image;
    }

    PrivateUserFolder userFolder;  // first: the document reads its columns there
    ScriptedPrompter prompter;
    FakeMainFrameUi ui;
    TestFolder settings;
    TestFolder folder;
    std::string path;
    CTabvane32Doc doc;
    Link link;
    std::unique_ptr<TableView> table;
    std::unique_ptr<ContentsView> pane;
};

}  // namespace

TEST_F(ContentsViewTest, TheSelectionFollowsTheTableViewAndOpensPages) {
    ASSERT_EQ(pane->grid().rowCount(), 5);
    table->gotoPage(3);
    EXPECT_EQ(pane->grid().currentRow, 3);
    pane->grid().selectRow(1);
    QTest::keyClick(pane.get(), Qt::Key_Return);
    EXPECT_EQ(table->currentIndex(), 1);
    // Sorted by title the rows change places; Enter and a double click both
    // open the entry's own page.
    pane->sortByColumn(column("Title"), 2);  // Alpha (page 5) first
    pane->grid().selectRow(0);
    QTest::keyClick(pane.get(), Qt::Key_Return);
    EXPECT_EQ(table->currentIndex(), 4);
    QTest::keyClick(pane.get(), Qt::Key_Down);
    EXPECT_EQ(pane->grid().currentRow, 1);
    const int y = pane->rowTop(1) + 2;
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, QPoint(100, y));
    EXPECT_EQ(table->currentIndex(), 3);
}

TEST_F(ContentsViewTest, SortingKeepsTheAttachmentsRowFirst) {
    ASSERT_EQ(addAttachment(doc, "notes.txt", "field notes"), 0);
    doc.refreshContents(1);
    ASSERT_EQ(pane->grid().rowCount(), 6);
    const int title = column("Title");
    for (int mode : {1, 2}) {
        pane->sortByColumn(title, mode);
        EXPECT_EQ(pane->grid().cellText(0, title), "Attachments");
    }
    EXPECT_EQ(pane->grid().cellText(1, title).rfind("Alpha", 0), 0u);
    table->gotoPage(0);
    EXPECT_EQ(pane->grid().currentRow, 0);
}

TEST_F(ContentsViewTest, FindWrapsAndReportsAMiss) {
    pane->grid().selectRow(4);
    EXPECT_TRUE(pane->find("echo", true));
    EXPECT_EQ(pane->grid().currentRow, 0);
    prompter.answers.push_back(platform::IDOK);
    EXPECT_FALSE(pane->find("zulu", true));
    EXPECT_EQ(pane->grid().currentRow, 0);
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked.back().text, "Can't find 'zulu' in Contents");
}

TEST_F(ContentsViewTest, TheHeadingStripResizesSortsAndDrawsTheSelection) {
    pane->show();
    const auto& cols = doc.contentsColumns.columns.columns;
    const int first = cols[0]->width;
    const int border = ContentsView::kTagMargin + first;
    // 2 px right of the border: a resize that stops at 5 px.
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, QPoint(border + 2, 5));
    QTest::mouseMove(pane->viewport(), QPoint(border + 30, 6));
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, QPoint(border + 30, 6));
    EXPECT_EQ(cols[0]->width, first + 30);
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, QPoint(border + 31, 5));
    QTest::mouseMove(pane->viewport(), QPoint(0, 6));
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, QPoint(0, 6));
    EXPECT_EQ(cols[0]->width, 5);
    // 3 px right of a border presses the next heading: a sort by it.
    const int second = ContentsView::kTagMargin + 5;
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(second + 3, 5));
    EXPECT_EQ(pane->grid().sortColumn, 1);

    pane->grid().selectRow(2);
    const QImage image = grab();
    image.save(artefactPath("contents-pane.png"));
    const QRgb probe = image.pixel(200, pane->rowTop(2) + pane->lineHeight() / 2);
    EXPECT_EQ(qRed(probe), 178);
    EXPECT_EQ(qGreen(probe), 230);
    EXPECT_EQ(qBlue(probe), 244);
}

TEST_F(ContentsViewTest, TheContentsPrintBeforeOrAfterTheTables) {
    doc.printContentsWithTables = 1;
    addTablePrintCommands(*table);
    for (int first : {1, 0}) {
        platform::profile().writeInt("Options", "PrintTOCFirst", first);
        const std::string pdf = folder.file(first ? "before.pdf" : "after.pdf");
        prompter.files.push_back(pdf);
        ASSERT_TRUE(routeCommand({&table->target}, cmd::PrintPdf));
        const std::string text = pdfText(pdf);
        const std::size_t contents = text.find("Page I");
        const std::size_t tables = text.find("Echo brands");
        ASSERT_NE(contents, std::string::npos) << text;
        ASSERT_NE(tables, std::string::npos);
        // The contents list every title; the sheet has its page text.
        EXPECT_NE(text.find("Alpha brands"), std::string::npos);
        EXPECT_EQ(contents < tables, first == 1) << text;
    }
}

TEST_F(ContentsViewTest, TheTableViewsCommandsRunFromThePaneWithThePanesStates) {
    // Page stepping: enabled by the page shown, and the table view steps.
    EXPECT_FALSE(state(cmd::PreviousPage).enabled);
    EXPECT_TRUE(state(cmd::NextPage).enabled);
    ASSERT_TRUE(routeCommand(route(), cmd::NextPage));
    EXPECT_EQ(table->currentIndex(), 1);
    table->gotoPage(4);
    EXPECT_FALSE(state(cmd::NextPage).enabled);
    EXPECT_TRUE(state(cmd::PreviousPage).enabled);

    // A forwarded command runs the table view's handler; its check mark
    // follows the document.
    EXPECT_FALSE(state(cmd::TwoTablesPerPage).checked);
    ASSERT_TRUE(routeCommand(route(), cmd::TwoTablesPerPage));
    EXPECT_NE(doc.twoPage, 0);
    EXPECT_TRUE(state(cmd::TwoTablesPerPage).checked);
    routeCommand(route(), cmd::TwoTablesPerPage);

    struct Case {
        int id;
        bool enabled;
        bool checked;
    };
    doc.orientation = 1;
    startupSettings().showBorder = 1;
    for (const Case& c :
         {Case{cmd::Landscape, true, true}, Case{cmd::Portrait, true, false},
          Case{cmd::AutoOrientation, true, false}, Case{cmd::CellOutlines, true, true},
          Case{cmd::FileSave, true, false}, Case{cmd::FormatBorders, true, false},
          Case{cmd::FormatCell, false, false}}) {
        const CommandState s = state(c.id);
        EXPECT_EQ(s.enabled, c.enabled) << c.id;
        EXPECT_EQ(s.checked, c.checked) << c.id;
    }
    doc.fromDocumentFile = true;  // a saved document keeps its orientation
    EXPECT_FALSE(state(cmd::Portrait).enabled);

    // Only what the table view handles is passed on; the rest of its
    // commands are not the pane's.
    EXPECT_FALSE(routeCommand(route(), cmd::FreezeHeadingsHere));
    EXPECT_FALSE(routeCommand(route(), cmd::InsertAnnotation));
    int annotations = 0;
    table->target.onCommand(cmd::InsertAnnotation, [&] { ++annotations; });
    EXPECT_TRUE(routeCommand(route(), cmd::InsertAnnotation));
    EXPECT_EQ(annotations, 1);
}

TEST_F(ContentsViewTest, TheMenusCtrlFAndTheStatusBar) {
    pane->show();
    int shown = 0, resource = 0;
    pane->contextMenu = [&](int id, const QPoint&) {
        ++shown;
        resource = id;
    };
    // The heading strip's menu sorts by the heading under the mouse.
    const int title = column("Title");
    pane->header().xOrigin = ContentsView::kTagMargin;
    const QPoint heading(pane->header().columnLeft(title) + 10, 5);
    QContextMenuEvent onHeading(QContextMenuEvent::Mouse, heading,
                                pane->viewport()->mapToGlobal(heading));
    QCoreApplication::sendEvent(pane->viewport(), &onHeading);
    EXPECT_EQ(resource, kMenuContentsHeading);
    ASSERT_TRUE(routeCommand(route(), cmd::SortDescending));
    EXPECT_EQ(pane->grid().cellText(0, title).rfind("Echo", 0), 0u);
    const QPoint row(100, pane->rowTop(1) + 2);
    QContextMenuEvent onRow(QContextMenuEvent::Mouse, row, pane->viewport()->mapToGlobal(row));
    QCoreApplication::sendEvent(pane->viewport(), &onRow);
    EXPECT_EQ(resource, kMenuContentsColumn);
    EXPECT_EQ(shown, 2);

    // Ctrl+F asks the window for its Find dialog, whose Find Next searches
    // the rows, upwards from the first row round to the last.
    int finds = 0;
    pane->openFindDialog = [&] { ++finds; };
    QTest::keyClick(pane.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 1);
    pane->grid().selectRow(0);
    pane->findReplace("BRANDS", true, false);
    EXPECT_EQ(pane->grid().currentRow, 4);
    prompter.answers.push_back(platform::IDOK);
    pane->findReplace("zulu", false, true);
    EXPECT_EQ(ui.status[0], "Can't find 'zulu'");

    // Moving in the pane, the status bar describes the page the table view
    // shows, never the pane's rows.
    table->gotoPage(2);
    ui.status[1].clear();
    QTest::keyClick(pane.get(), Qt::Key_Up);
    EXPECT_EQ(ui.status[1], table->statusText());
    EXPECT_FALSE(ui.status[1].empty());
    EXPECT_EQ(ui.status[0].find("Object"), std::string::npos);
}

TEST_F(ContentsViewTest, ThePanesPrintPrintsTheContentsAlone) {
    const std::string pdf = printToFile("contents.pdf");
    ASSERT_TRUE(routeCommand(route(), cmd::ContentsPrint));
    // The print dialog offered the contents sheets only.
    ASSERT_EQ(prompter.printRequests.size(), 1u);
    EXPECT_EQ(prompter.printRequests[0].maxPage, 1);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Page I"), std::string::npos) << text;
    for (const char* word : kWords)
        EXPECT_NE(text.find(std::string(word) + " brands"), std::string::npos);
    EXPECT_EQ(text.find("FEMALE"), std::string::npos) << "a table page was printed";
    // File Print from the pane prints the tables, as the table view does.
    addTablePrintCommands(*table);
    const std::string tables = printToFile("tables.pdf");
    ASSERT_TRUE(routeCommand(route(), cmd::FilePrint));
    EXPECT_NE(pdfText(tables).find("FEMALE"), std::string::npos);
}

// The header's date is in the user's locale: a French long date prints with
// its own letters, not with the bytes of its UTF-8 read as Windows-1252.
TEST_F(ContentsViewTest, ThePrintedDateIsInTheUsersLocale) {
    // The printer first: the print plugin's libraries, loaded with it, make
    // a locale of their own at load time, which with the test's LOCPATH set
    // leaves an allocation the leak checker reports.
    const std::string pdf = printToFile("french.pdf");
    LocaleTime french("fr_FR", "UTF-8");
    ASSERT_TRUE(french.ready()) << "localedef could not make fr_FR.UTF-8 (package locales)";
    setPrintTimeForTests(localNoon(2026, 12, 16));
    doc.contentsHeader = "%d";
    doc.contentsDateFormat = "%#x";
    const bool printed = routeCommand(route(), cmd::ContentsPrint);
    setPrintTimeForTests(0);
    ASSERT_TRUE(printed);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("mercredi, d\u00E9cembre 16, 2026"), std::string::npos) << text;
}

// The header and the footer are user text: a file's name keeps its letters
// on paper, also those Windows-1252 lacks.
TEST_F(ContentsViewTest, ThePrintedHeaderAndFooterKeepTheFileNamesLetters) {
    const std::string pdf = printToFile("named.pdf");
    const std::string name = "\u03BB\u03CC\u03B3\u03BF\u03C2\u2013\u20AC.ztv";
    doc.SetPathName(folder.file(name));
    doc.contentsHeader = "%f heads";
    doc.contentsFooter = "%f foots";
    ASSERT_TRUE(routeCommand(route(), cmd::ContentsPrint));
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find(name + " heads"), std::string::npos) << text;
    EXPECT_NE(text.find(name + " foots"), std::string::npos) << text;
}

TEST_F(ContentsViewTest, ThePreviewShowsTheContentsSheetsAndPrintsThem) {
    ASSERT_TRUE(routeCommand(route(), cmd::ContentsPreview));
    ContentsPreview* preview = pane->preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    preview->preview()->updatePreview();
    EXPECT_EQ(preview->preview()->pageCount(), 1);
    const QImage shown = preview->grab().toImage();
    shown.save(artefactPath("contents-preview.png"));
    // Opening it again brings the same window forward.
    routeCommand(route(), cmd::ContentsPreview);
    EXPECT_EQ(pane->preview(), preview);

    // Its Print prints the contents, not the tables, and closes it.
    const std::string pdf = printToFile("from-preview.pdf");
    preview->printButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pane->preview(), nullptr);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Alpha brands"), std::string::npos) << text;
    EXPECT_EQ(text.find("FEMALE"), std::string::npos);
}
