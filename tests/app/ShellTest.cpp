// The shell of Tabvane5 as a user meets it, through the real main window,
// its widgets and real key, mouse and drop events: settings that outlive a
// restart, buttons and boxes that follow every input, the Window menu, the
// status bar and the main window's place on the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/AppSettings.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"
#include "tests/app/FrameFixture.h"
#include "views/dialogs/COptionsDialog.h"
#include "views/document/TableView.h"
#include "views/stylesheet/CStyleDialog.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/CommandRegistry.h"

namespace {

QString artefact(const char* name) {
    return QString(TABVANE_TEST_ARTEFACTS) + "/" + name;
}

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

class Shell : public Frame {
protected:
    // Closes the program as the user does and forgets every setting the run
    // held, so the next start reads them from the file alone.
    void closeAndForget() {
        main().close();
        settle();
        app.reset();
        resetAppSettings();
        resetDocumentDefaults();
    }
};

}  // namespace

TEST_F(Shell, SettingsChangedDuringARunAreThereAfterARestart) {
    const std::string tab = copySample("demo.tab", "a.tab");
    const std::string chosen = folder.file("surveys");
    start({tab});
    ASSERT_NE(main().activeChild(), nullptr);

    {
        // Options: "Use metric measurements" ticked, OK.
        COptionsDialog options(&main());
        options.show();
        click(options.useMetric());
        click(options.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        // View > Auto Freeze.
        app->actions().action(cmd::AutoFreeze)->trigger();
        settle();
        // Document Properties, General page: a new File Open folder, OK.
        CTabvane32Doc& doc = *main().activeChild()->document().doc;
        CStyleDialog sheet(QStringLiteral("Properties"), doc, StyleSheetTarget{true, 0, {}}, 0,
                           &main());
        sheet.show();
        ASSERT_TRUE(sheet.selectPage(sheet.tabs()->indexOf(sheet.generalPage())));
        QLineEdit* edit = sheet.generalPage()->folder;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(chosen));
        click(sheet.buttons()->button(QDialogButtonBox::Ok));
        // The page's folder counts at once.
        prompter.fileLists.push_back({});
        app->runCommand(cmd::FileOpen);
        ASSERT_EQ(prompter.openRequests.size(), 1u);
        EXPECT_EQ(prompter.openRequests.back().initialFolder, chosen);
    }
    prompter.answers.push_back(platform::IDNO);  // the sheet's changes are not saved
    closeAndForget();
    start();
    EXPECT_EQ(startupSettings().useMetric, 1);
    EXPECT_EQ(startupSettings().autoFreeze, 1);
    EXPECT_EQ(startupSettings().openPath, chosen);
    prompter.fileLists.push_back({});
    app->runCommand(cmd::FileOpen);
    ASSERT_EQ(prompter.openRequests.size(), 2u);
    EXPECT_EQ(prompter.openRequests.back().initialFolder, chosen);
    // A file opened from elsewhere does not move where File Open starts.
    std::filesystem::create_directories(folder.file("elsewhere"));
    const std::string other = copySample("demo.tab", "elsewhere/b.tab");
    prompter.fileLists.push_back({other});
    app->runCommand(cmd::FileOpen);
    settle();
    prompter.fileLists.push_back({});
    app->runCommand(cmd::FileOpen);
    EXPECT_EQ(prompter.openRequests.back().initialFolder, chosen);
}
