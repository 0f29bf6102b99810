// The contents pane offscreen: its selection follows the table view, a
// double click and Enter open the entry's page, sorting keeps the Attachments
// row first, Find wraps and reports a miss, the heading strip resizes and
// sorts under the mouse, and the contents print alone and before or after the
// tables of a table print job (read back with pdftotext).

#include <gtest/gtest.h>

#include "tests/common/CommandOutput.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "platform/Profile.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/AppPrinter.h"
#include "views/ContentsView.h"
#include "views/PrintCommands.h"
#include "views/TableView.h"
#include "windoc/CommandRegistry.h"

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
        setPrompter(nullptr);
        platform::setProfile(nullptr);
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
    image.save(QString(TABVANE_TEST_ARTEFACTS) + "/contents-pane.png");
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
