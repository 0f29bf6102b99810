// The contents property sheet through its widgets: the Columns page's
// buttons and their disabled states, OK writing CONTENTS.HDG in the user
// folder with format words 0 or 2, the Styles page's refusals, the General
// page rebuilding the entries only for "Hide duplicate tables", the Font
// page's sizes and its example.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "engine/ContentsSheetCore.h"
#include "engine/model/ContentsTable.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/Golden.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/contents/ContentsSheet.h"
#include "views/contents/ContentsView.h"
#include "views/controls/CMemDCButton.h"

namespace {

std::string tabFile() {
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (i) text += "\f";
        text += "TABLE " + std::to_string(i + 1) + "\r\nBrands " + std::to_string(i) + "\r\n\r\n";
        text += "                         TOTAL    MALE  FEMALE\r\n";
        text += "                         -----   -----   -----\r\n\r\n";
        text += "BASE                       500     240     260\r\n";
        text += "Brand A                    120      50      70\r\n";
    }
    return text;
}

struct ContentsSheetTest : ::testing::Test {
    ContentsSheetTest() {
        setPrompter(&prompter);
        platform::setProfile(std::make_unique<platform::Profile>(settings.file("Tabvane5.INI")));
        std::filesystem::remove(contentsHeadingWritePath());
        doc.contentsColumns.load();
        EXPECT_TRUE(doc.OnOpenDocument(folder.write("survey.tab", tabFile())));
        pane = std::make_unique<ContentsView>(doc);
        sheet = std::make_unique<ContentsSheet>(*pane);
        sheet->begin();
    }
    ~ContentsSheetTest() override {
        sheet.reset();
        pane.reset();
        std::filesystem::remove(contentsHeadingWritePath());
        setPrompter(nullptr);
        platform::setProfile(nullptr);
    }
    ContentsColumnsPage& columns() { return *sheet->columns; }
    QPushButton* ok() { return sheet->buttons()->button(QDialogButtonBox::Ok); }

    PrivateUserFolder userFolder;  // first: the document reads its columns there
    ScriptedPrompter prompter;
    TestFolder settings;
    TestFolder folder;
    CTabvane32Doc doc;
    std::unique_ptr<ContentsView> pane;
    std::unique_ptr<ContentsSheet> sheet;
};

}  // namespace

TEST_F(ContentsSheetTest, ColumnButtonsAndTheirDisabledStates) {
    ContentsColumnsPage& page = columns();
    ASSERT_EQ(page.visibleList->count(), 5);
    EXPECT_EQ(page.availableList->count(), 0);
    EXPECT_FALSE(page.addButton->isEnabled()) << "every field shown";
    EXPECT_FALSE(page.upButton->isEnabled()) << "first entry selected";
    EXPECT_TRUE(page.downButton->isEnabled());
    // Down moves the selected entry; at the last one Down is disabled.
    page.downButton->click();
    EXPECT_EQ(page.visibleList->currentRow(), 1);
    EXPECT_EQ(page.visibleList->item(1)->text(), "Page");
    page.visibleList->setCurrentRow(4);
    EXPECT_FALSE(page.downButton->isEnabled());
    page.upButton->click();
    EXPECT_EQ(page.visibleList->item(3)->text(), "Base");
    // Emptying the visible list disables OK, <<, Up, Down and Right justify.
    while (page.visibleList->count() > 0) {
        page.visibleList->setCurrentRow(0);
        page.removeButton->click();
    }
    EXPECT_FALSE(ok()->isEnabled());
    EXPECT_FALSE(page.removeButton->isEnabled());
    EXPECT_FALSE(page.upButton->isEnabled());
    EXPECT_FALSE(page.downButton->isEnabled());
    EXPECT_FALSE(page.rightJustify->isEnabled());
    // "<<" puts fields back in name order; ">>" into an empty list appends.
    ASSERT_EQ(page.availableList->count(), 5);
    EXPECT_EQ(page.availableList->item(0)->text(), "Base");
    EXPECT_EQ(page.availableList->item(4)->text(), "Title");
    page.availableList->setCurrentRow(4);
    page.addButton->click();
    EXPECT_EQ(page.visibleList->item(0)->text(), "Title");
    EXPECT_TRUE(ok()->isEnabled());
    // ">>" with a visible selection inserts above it.
    page.availableList->setCurrentRow(0);
    page.addButton->click();
    EXPECT_EQ(page.visibleList->item(0)->text(), "Base");
    EXPECT_EQ(page.visibleList->currentRow(), 0);
}

TEST_F(ContentsSheetTest, OkRewritesTheHeadingFileInTheUserFolderOnly) {
    const std::string programCopy = platform::programFolder() + "/CONTENTS.HDG";
    const std::string before = testsupport::readFile(programCopy);
    ContentsColumnsPage& page = columns();
    page.visibleList->setCurrentRow(2);  // Title
    page.rightJustify->click();
    page.visibleList->setCurrentRow(0);  // Page, right-justified before
    page.rightJustify->click();
    page.visibleList->setCurrentRow(1);
    page.removeButton->click();  // Table
    page.availableList->setCurrentRow(0);
    page.addButton->click();  // back in: the pane still has its column
    ASSERT_TRUE(sheet->pressOk());
    const std::string written = testsupport::readFile(contentsHeadingWritePath());
    EXPECT_EQ(written,
              "Page,Page,50,0\r\nTable,Table,86,0\r\nTitle,Title,369,2\r\n"
              "Base Description,Base Description,195,0\r\nBase,Base,49,2\r\n");
    EXPECT_EQ(testsupport::readFile(programCopy), before);
}

TEST_F(ContentsSheetTest, TheStylesPageRefusesThreeWays) {
    ContentsStylesPage& page = *sheet->styles;
    ASSERT_TRUE(sheet->selectPage(1));
    page.concatenate->setChecked(true);
    page.applyEnabling();
    struct {
        const char* titles[4];
        const char* base;
        const char* message;
    } cases[] = {
        {{"", "", "", ""}, "BaseDataHeading", "The Title style may not be empty."},
        {{"LeftTitle", "", "LeftTitle", ""},
         "BaseDataHeading",
         "Duplicate Title styles are not allowed."},
        {{"LeftTitle", "SubTitle", "", "SubTitle"},
         "BaseDataHeading",
         "Duplicate Title styles are not allowed."},
    };
    for (auto& c : cases) {
        for (int i = 0; i < 4; ++i) page.titles[i]->setCurrentText(c.titles[i]);
        page.base->setCurrentText(c.base);
        prompter.answers.push_back(platform::IDOK);
        EXPECT_FALSE(sheet->selectPage(2)) << c.message;
        EXPECT_EQ(prompter.asked.back().text, c.message);
        EXPECT_EQ(sheet->currentIndex(), 1);
    }
    ContentsStylesChoice noBase;
    noBase.titles[0] = "LeftTitle";
    EXPECT_EQ(noBase.refusal(), "The Base style may not be empty.");
    // Concatenation off: the additional lists are disabled and hold nothing.
    page.concatenate->setChecked(false);
    page.applyEnabling();
    EXPECT_FALSE(page.titles[1]->isEnabled());
    EXPECT_EQ(page.titles[1]->currentIndex(), -1);
    page.titles[0]->setCurrentText("LeftTitle");
    EXPECT_TRUE(sheet->selectPage(2));
}

TEST_F(ContentsSheetTest, OnlyHideDuplicatesRebuildsTheEntries) {
    ASSERT_TRUE(sheet->selectPage(2));
    ContentsGeneralPage& page = *sheet->general;
    page.rowLines->setChecked(!page.rowLines->isChecked());
    page.header->setText("Wave 3");
    ContentsGeneralChoice c;
    c.loadFrom(doc);
    c.rowLines = !c.rowLines;
    EXPECT_FALSE(c.storeInto(doc));
    c.hideDuplicates = !c.hideDuplicates;
    EXPECT_TRUE(c.storeInto(doc));
    // Unchecking page numbering unchecks and disables both Roman boxes.
    page.pageNumbers->click();
    EXPECT_FALSE(page.roman->isChecked());
    EXPECT_FALSE(page.uppercase->isChecked());
    EXPECT_FALSE(page.roman->isEnabled());
    page.hideDuplicates->setChecked(doc.noDuplicates == 0);
    // Entries gone stale: only a rebuild from the pages gives their titles
    // back (an entry's address may come back from the allocator the same).
    std::vector<std::string> titles;
    for (int i = 0; i < doc.contents.argc(); ++i) {
        ContentsObject& entry = *doc.contents.object(i);
        titles.emplace_back(entry.Title);
        std::snprintf(entry.Title, sizeof entry.Title, "%s", "stale");
    }
    ASSERT_EQ(titles.size(), 3u);
    ASSERT_NE(titles[2], "");
    ASSERT_TRUE(sheet->pressOk());
    EXPECT_TRUE(page.rebuilt);
    std::vector<std::string> rebuilt;
    for (int i = 0; i < doc.contents.argc(); ++i)
        rebuilt.emplace_back(doc.contents.object(i)->Title);
    EXPECT_EQ(rebuilt, titles) << "entries built again";
    EXPECT_STREQ(doc.contentsHeader.c_str(), "Wave 3");
    EXPECT_EQ(doc.numberContentsPages, 0);
}

namespace {
// The box around the pixels that are not the window's white.
QRect inkOf(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}
}  // namespace

TEST_F(ContentsSheetTest, TheFontPageDrawsItsExampleCentredInTheWorkingFont) {
    sheet->resize(520, 480);
    sheet->show();
    ASSERT_TRUE(sheet->selectPage(3));
    QCoreApplication::processEvents();
    ContentsFontPage& page = *sheet->font;
    auto selectText = [](QListWidget* list, const char* text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text;
        list->setCurrentItem(found.front());
    };
    selectText(page.faces, "Arial");
    selectText(page.sizes, "9");
    const QImage& surface = page.example->surface();
    ASSERT_FALSE(surface.isNull());
    const QImage small = surface.copy();
    const QRect nine = inkOf(small);
    ASSERT_TRUE(nine.isValid());
    // Centred, moved 2 pixels right and down.
    const int width = page.example->width(), height = page.example->height();
    ASSERT_EQ(surface.width(), width);  // drawn at the box's laid-out size
    EXPECT_NEAR(nine.center().x(), width / 2 + 2, 3);
    EXPECT_NEAR(nine.center().y(), height / 2 + 2, 4);
    EXPECT_EQ(small.pixel(1, 1), qRgb(255, 255, 255));

    // A bigger size and bold redraw it at once, larger and heavier.
    selectText(page.sizes, "14");
    page.bold->click();
    EXPECT_EQ(page.working.lfWeight, 700);
    const QImage large = surface.copy();
    large.save(artefactPath("contents-font-example.png"));
    const QRect fourteen = inkOf(large);
    EXPECT_GT(fourteen.height(), nine.height());
    EXPECT_GT(fourteen.width(), nine.width());
    EXPECT_NEAR(fourteen.center().x(), width / 2 + 2, 3);
    // The pane's font changes only with OK.
    EXPECT_NE(doc.contentsFont.lfHeight, 140);
    ASSERT_TRUE(sheet->pressOk());
    EXPECT_EQ(doc.contentsFont.lfHeight, 140);
}

TEST(ContentsFontSizes, TenthsOfAPoint) {
    EXPECT_EQ(fontSizeTenths("10.5"), 105);
    EXPECT_EQ(fontSizeTenths("9"), 90);
    EXPECT_EQ(fontSizeTenths("4.5"), 45);
    EXPECT_EQ(fontSizeIndex(90), 8);
    EXPECT_EQ(fontSizeIndex(45), 1);
}
