// The Strings page's substitution pairs through the widgets a user works:
// a row clicked in the list and the page's Delete button.

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/CTabvane32Doc.h"
#include "engine/DocumentOpenSave.h"
#include "engine/model/StartupSettings.h"
#include "platform/Profile.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/stylesheet/CStyleDialog.h"
#include "views/stylesheet/StylePages.h"

namespace {

struct StringsPageTest : ::testing::Test {
    StringsPageTest() {
        resetDocumentDefaults();
        setPrompter(&prompter);
        platform::setProfile(std::make_unique<platform::Profile>());
    }
    ~StringsPageTest() override {
        setPrompter(nullptr);
        resetDocumentDefaults();
    }
    void openSample() {
        const std::string path = folder.file("survey.tab");
        std::filesystem::copy_file(
            std::string(TABVANE_SOURCE_DIR) + "/tests/engine/data/loader/survey.tab", path);
        ASSERT_TRUE(openDocument(doc, path));
        doc.SetPathName(path);
    }
    // The pairs as the list shows them: the first column of each row.
    static std::vector<std::string> shownPairs(const CStylesString& page) {
        std::vector<std::string> shown;
        for (int r = 0; r < page.pairs->rowCount(); ++r)
            shown.push_back(page.pairs->item(r, 0)->text().toStdString() + " > " +
                            page.pairs->item(r, 1)->text().toStdString());
        return shown;
    }

    PrivateUserFolder user;
    TestFolder folder;
    ScriptedPrompter prompter;
    CTabvane32Doc doc{"*"};
};

// Delete takes the pair the user selected, wherever it stands: the middle
// one of three leaves the first and the last, and the row after it selected.
TEST_F(StringsPageTest, DeleteRemovesTheSelectedPairOnly) {
    openSample();
    doc.substitutions = {"ab", "cd", "ef"};
    CStyleDialog sheet("Document Properties", doc, StyleSheetTarget{true, 0, {}}, 0);
    sheet.show();
    CStylesString* page = sheet.stringsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(sheet.selectPage(sheet.tabs()->indexOf(page)));
    ASSERT_EQ(page->pairs->rowCount(), 3);

    const QRect middle = page->pairs->visualRect(page->pairs->model()->index(1, 0));
    QTest::mouseClick(page->pairs->viewport(), Qt::LeftButton, {}, middle.center());
    ASSERT_EQ(page->pairs->currentItem(), 1);
    QTest::mouseClick(page->deleteButton, Qt::LeftButton);

    EXPECT_EQ(sheet.settings().substitutions, (std::vector<std::string>{"ab", "ef"}));
    EXPECT_EQ(shownPairs(*page),
              (std::vector<std::string>{"a [0x61] > b [0x62]", "e [0x65] > f [0x66]"}));
    EXPECT_EQ(page->pairs->currentItem(), 1);
    EXPECT_TRUE(page->deleteButton->isEnabled());
    sheet.pressCancel();
    EXPECT_EQ(prompter.unexpected, 0);
}

}  // namespace
