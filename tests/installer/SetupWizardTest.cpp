// tvsetup's wizard offscreen, questions answered by a scripted prompter.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "installer/SetupWizard.h"
#include "platform/Host.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;
using namespace installer;

namespace {

class Wizard : public ::testing::Test {
protected:
    TestFolder payload;
    TestFolder prefix;
    InstallFolders folders = InstallFolders::underPrefix(prefix.path());
    ScriptedPrompter prompter;

    void SetUp() override {
        for (const InstallRow& row : installTable()) payload.write(row.source, "payload of " + row.source);
        payload.write("Tabvane5", "#!/bin/sh\nexit 0\n");
        setPrompter(&prompter);
    }
    void TearDown() override { setPrompter(nullptr); }
    std::unique_ptr<SetupWizard> make() {
        auto w = std::make_unique<SetupWizard>(installTable(), payload.path(), folders);
        w->show();
        return w;
    }
    std::string installed(const std::string& name) const { return folders.program + "/" + name; }
};

TEST_F(Wizard, NextNextFinishInstallsAndUninstallIsOfferedAfterwards) {
    auto w = make();
    EXPECT_EQ(w->page(), SetupWizard::Welcome);
    EXPECT_FALSE(w->backButton()->isVisible());
    EXPECT_EQ(w->nextButton()->text(), QStringLiteral("Install"));

    const QImage grab = w->grab().toImage();
    grab.save(QStringLiteral(TABVANE_TEST_ARTEFACTS "/wizard.png"));
    EXPECT_EQ(QColor(grab.pixel(2, 2)), QColor(173, 216, 230));
    const QImage next = w->nextButton()->grab().toImage();
    EXPECT_EQ(QColor(next.pixel(3, 3)), QColor(0, 151, 216));

    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    EXPECT_EQ(w->page(), SetupWizard::Installing);
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    EXPECT_EQ(w->page(), SetupWizard::Finish);
    EXPECT_TRUE(w->pageText()->text().contains(QStringLiteral("successfully completed")));
    EXPECT_TRUE(fs::exists(installed("Tabvane5")));
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    EXPECT_TRUE(w->finished());
    EXPECT_EQ(w->exitCode(), 0);

    auto again = make();
    EXPECT_TRUE(again->backButton()->isVisible());
    EXPECT_EQ(again->backButton()->text(), QStringLiteral("Uninstall"));
    prompter.answers = {platform::IDOK};
    QTest::mouseClick(again->backButton(), Qt::LeftButton);
    EXPECT_TRUE(again->finished());
    EXPECT_EQ(again->exitCode(), 0);
    EXPECT_FALSE(fs::exists(folders.program));
}

TEST_F(Wizard, CancelAnsweredNoGoesOnAndYesEndsAfterTheRoutineReturns) {
    auto w = make();
    prompter.answers = {platform::IDNO};
    QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(w->finished());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Do you want to cancel the install?");

    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    // Cancel pressed while the routine runs: answered Yes, acted on after.
    prompter.answers = {platform::IDYES};
    QTimer::singleShot(0, w.get(), [&] { w->cancel(); });
    w->next();
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(fs::exists(installed("tabvane5.ini")));  // the routine ran to its end
    EXPECT_TRUE(w->finished());
    EXPECT_EQ(w->exitCode(), 1);
}

TEST_F(Wizard, AFailedInstallSaysSoOnTheFinishPageAndEndsWithOne) {
    fs::remove(payload.file("greek.trn"));
    auto w = make();
    prompter.answers = {platform::IDOK};
    w->next();
    w->next();
    EXPECT_EQ(w->page(), SetupWizard::Finish);
    EXPECT_TRUE(w->pageText()->text().contains(QStringLiteral("failed to load resource greek.trn")))
        << w->pageText()->text().toStdString();
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked[0].text, "failed to load resource greek.trn");
    w->next();
    EXPECT_EQ(w->exitCode(), 1);
}

}  // namespace
