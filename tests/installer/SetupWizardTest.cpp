// tvsetup's wizard offscreen, questions answered by a scripted prompter.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "installer/SetupWizard.h"
#include "platform/Host.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "windoc/Prompter_qt.h"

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
        for (const InstallRow& row : installTable())
            payload.write(row.source, "payload of " + row.source);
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
    // Shown and active, so keys typed into its window reach the widget that
    // has the focus, as a user's do.
    std::unique_ptr<SetupWizard> makeActive() {
        auto w = make();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static void type(SetupWizard& w, Qt::Key key) { QTest::keyClick(w.windowHandle(), key); }
    // A click on a button through the wizard's window, which a modal box
    // above it blocks as it blocks the user's.
    static void clickThroughWindow(SetupWizard& w, QPushButton* button) {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&w, button->rect().center()));
    }
    static constexpr const char* kCancelQuestion = "Do you want to cancel the install?";
    bool asked(const std::string& text) const {
        return std::any_of(prompter.asked.begin(), prompter.asked.end(),
                           [&](const ScriptedPrompter::Asked& a) { return a.text == text; });
    }
};

TEST_F(Wizard, NextNextFinishInstallsAndUninstallIsOfferedAfterwards) {
    auto w = make();
    EXPECT_EQ(w->page(), SetupWizard::Welcome);
    EXPECT_FALSE(w->backButton()->isVisible());
    EXPECT_EQ(w->nextButton()->text(), QStringLiteral("Install"));

    const QImage grab = w->grab().toImage();
    grab.save(artefactPath("wizard.png"));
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
    ASSERT_GE(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, "Do you want to cancel the install?");
    EXPECT_TRUE(fs::exists(installed("tabvane5.ini")));  // the routine ran to its end
    EXPECT_TRUE(w->finished());
    EXPECT_EQ(w->exitCode(), 0);  // and it installed everything
}

// However the wizard is left after a complete install, it ends with 0. The
// install is started with Return, and a second Return typed while it runs
// would have reached Cancel and been answered Yes, the question's default.
TEST_F(Wizard, ACompleteInstallEndsWithZeroHoweverTheWizardIsLeft) {
    struct Case {
        const char* how;
        std::function<void(SetupWizard&)> leave;
    } const cases[] = {
        {"Finish clicked", [](SetupWizard& w) { clickThroughWindow(w, w.nextButton()); }},
        {"Return", [](SetupWizard& w) { type(w, Qt::Key_Return); }},
        {"Escape", [](SetupWizard& w) { type(w, Qt::Key_Escape); }},
        {"close box", [](SetupWizard& w) { w.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        prompter.asked.clear();
        prompter.answers = {platform::IDYES, platform::IDYES, platform::IDYES};
        auto w = makeActive();
        type(*w, Qt::Key_Return);
        ASSERT_EQ(w->page(), SetupWizard::Installing);
        bool typedWhileRunning = false;
        QMetaObject::invokeMethod(
            w.get(),
            [&] {
                typedWhileRunning = !w->nextButton()->isEnabled();
                type(*w, Qt::Key_Return);
            },
            Qt::QueuedConnection);
        type(*w, Qt::Key_Return);
        EXPECT_TRUE(typedWhileRunning);
        ASSERT_EQ(w->page(), SetupWizard::Finish);
        EXPECT_FALSE(w->finished());
        EXPECT_TRUE(w->pageText()->text().contains(QStringLiteral("successfully completed")));
        c.leave(*w);
        EXPECT_TRUE(w->finished());
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->exitCode(), 0);
        EXPECT_FALSE(asked(kCancelQuestion));
    }
}

// Greeting the user makes the program folder and the maker's folder above
// it, recorded as made by the install: a cancel at once leaves them, and the
// uninstall after a later install, which made no folder of its own, removes
// them.
TEST_F(Wizard, TheWelcomePageMakesTheProgramFoldersAndUninstallRemovesThem) {
    const fs::path program = folders.program;
    const fs::path share = fs::path(prefix.path()) / "share";
    {
        auto w = make();
        QCoreApplication::processEvents();
        EXPECT_TRUE(fs::is_directory(program));
        std::ifstream in(program / "tvsetup.folders");
        const std::string listed((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        EXPECT_EQ(listed,
                  share.string() + "\n" + share.string() + "/Velmora\n" + program.string() + "\n");
        prompter.answers = {platform::IDYES};
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        EXPECT_TRUE(w->finished());
        EXPECT_EQ(w->exitCode(), 1);
        EXPECT_TRUE(fs::is_directory(program));
    }
    auto w = make();
    QCoreApplication::processEvents();
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    ASSERT_EQ(w->exitCode(), 0);
    auto again = make();
    prompter.answers = {platform::IDOK};
    QTest::mouseClick(again->backButton(), Qt::LeftButton);
    EXPECT_EQ(again->exitCode(), 0);
    EXPECT_FALSE(fs::exists(share));
    EXPECT_TRUE(fs::is_directory(prefix.path()));
}

// "tvsetup --uninstall" shows the wizard and removes at once: with nothing
// installed it says so and makes no folder.
TEST_F(Wizard, AnUninstallAtOnceMakesNoFolder) {
    auto w = make();
    prompter.answers = {platform::IDOK};
    w->uninstall();
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked("Unable to locate Tabvane install\n\nHave you installed it?"));
    EXPECT_EQ(w->exitCode(), 1);
    EXPECT_FALSE(fs::exists(fs::path(prefix.path()) / "share"));
}

// A program folder that cannot be looked into (here a name on its way too
// long for the system, which stops root too) shows the welcome page without
// Uninstall, as with nothing installed; "tvsetup --uninstall" names the
// name and the reason in its box and on standard error, ends 1 and makes
// nothing.
TEST_F(Wizard, AFolderThatCannotBeLookedIntoIsNamedByUninstall) {
    const std::string tooLong = prefix.file(std::string(NAME_MAX + 1, 'n'));
    folders = InstallFolders::underPrefix(tooLong);
    auto w = make();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->page(), SetupWizard::Welcome);
    EXPECT_FALSE(w->backButton()->isVisible());
    prompter.answers = {platform::IDOK};
    testing::internal::CaptureStderr();
    w->uninstall();
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string said =
        "Unable to locate Tabvane install: " + tooLong + ": File name too long";
    EXPECT_TRUE(asked(said));
    EXPECT_EQ(errors, "tvsetup: " + said + "\n");
    EXPECT_EQ(w->exitCode(), 1);
    EXPECT_TRUE(fs::is_empty(prefix.path()));
}

// The buttons and lines each page shows. Back on the install page leaves
// the install page shown; it is there only where the welcome page had it
// (Uninstall, with the main program installed).
TEST_F(Wizard, EachPageShowsItsButtonsAndBackStaysOnTheInstallPage) {
    struct Shown {
        const char* back;  // "" hidden
        const char* next;
        bool cancel;
        bool status;
        bool progress;
    };
    struct Case {
        const char* name;
        bool installed;  // the main program is in the program folder
        Shown welcome, install, finish;
    } const cases[] = {
        {"first install",
         false,
         {"", "Install", true, false, false},
         {"", "Next", true, true, false},
         {"", "Finish", false, false, false}},
        {"installed before",
         true,
         {"Uninstall", "Install", true, false, false},
         {"Back", "Next", true, true, false},
         {"", "Finish", false, false, false}},
    };
    const auto expectShown = [](SetupWizard& w, const Shown& s) {
        EXPECT_EQ(w.backButton()->isVisible(), *s.back != 0);
        if (*s.back) {
            EXPECT_EQ(w.backButton()->text().toStdString(), s.back);
            EXPECT_TRUE(w.backButton()->isEnabled());
        }
        EXPECT_TRUE(w.nextButton()->isVisible());
        EXPECT_TRUE(w.nextButton()->isEnabled());
        EXPECT_EQ(w.nextButton()->text().toStdString(), s.next);
        EXPECT_EQ(w.cancelButton()->isVisible(), s.cancel);
        EXPECT_EQ(w.statusLine()->isVisible(), s.status);
        EXPECT_EQ(w.progressBar()->isVisible(), s.progress);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folders.program);
        if (c.installed) {
            fs::create_directories(folders.program);
            std::ofstream(installed("Tabvane5")) << "an earlier Tabvane5";
        }
        auto w = make();
        {
            SCOPED_TRACE("welcome");
            expectShown(*w, c.welcome);
        }
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        ASSERT_EQ(w->page(), SetupWizard::Installing);
        const QString installText = w->pageText()->text();
        {
            SCOPED_TRACE("install");
            expectShown(*w, c.install);
        }
        if (c.installed) {
            QTest::mouseClick(w->backButton(), Qt::LeftButton);
            EXPECT_EQ(w->page(), SetupWizard::Installing);
            EXPECT_EQ(w->pageText()->text().toStdString(), installText.toStdString());
            EXPECT_FALSE(w->finished());
            EXPECT_TRUE(fs::exists(installed("Tabvane5")));  // nothing uninstalled
            SCOPED_TRACE("install, after Back");
            expectShown(*w, c.install);
        }
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        ASSERT_EQ(w->page(), SetupWizard::Finish);
        {
            SCOPED_TRACE("finish");
            expectShown(*w, c.finish);
        }
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        EXPECT_TRUE(w->finished());
        EXPECT_EQ(w->exitCode(), 0);
    }
}

// The real boxes, each answered with a click on one of its buttons; what
// each box said, and the caption as it reads (blanks are no caption), is
// written down.
class ClickingPrompter : public QtPrompter {
public:
    using QtPrompter::QtPrompter;
    struct Box {
        std::string caption;
        std::string text;
    };
    std::vector<Box> shown;
    std::deque<QMessageBox::StandardButton> clicks;  // none left: the box is closed

protected:
    void runBox(QMessageBox& box) override {
        shown.push_back({box.windowTitle().trimmed().toStdString(), box.text().toStdString()});
        if (clicks.empty()) return;
        box.button(clicks.front())->click();
        clicks.pop_front();
    }
};

// The cancel question, asked by Cancel, by Escape and by the close box, has
// no caption; the installer's own messages carry the program's name. No
// goes on, Yes ends the wizard.
TEST_F(Wizard, TheCancelQuestionHasNoCaption) {
    auto w = make();
    ClickingPrompter boxes(w.get());
    setPrompter(&boxes);
    const std::string question = "Do you want to cancel the install?";
    struct Case {
        const char* how;
        std::function<void()> ask;
    } const cases[] = {
        {"Cancel", [&] { QTest::mouseClick(w->cancelButton(), Qt::LeftButton); }},
        {"Escape", [&] { QTest::keyClick(w.get(), Qt::Key_Escape); }},
        {"close box", [&] { w->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        boxes.shown.clear();
        boxes.clicks = {QMessageBox::No};
        c.ask();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, question);
        EXPECT_EQ(boxes.shown[0].caption, "");
        EXPECT_FALSE(w->finished());
        EXPECT_TRUE(w->isVisible());
    }

    // A failure the install reports is captioned with the program's name.
    fs::remove(payload.file("greek.trn"));
    boxes.shown.clear();
    boxes.clicks = {QMessageBox::Ok};
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Tabvane 5");

    // The install is over: Escape on the finish page leaves it as Finish
    // does, without the question, and with the failure's code.
    boxes.shown.clear();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(w->finished());
    EXPECT_EQ(w->exitCode(), 1);
    setPrompter(&prompter);
}

// The finish page names the failure and where the files put in place before
// it are; a failure before the first file says no file was installed. The
// box's line is on standard error too, as tvsetup's refusals are; a folder
// that cannot be made is named with the system's reason.
TEST_F(Wizard, AFailedInstallSaysSoOnTheFinishPageAndEndsWithOne) {
    const auto rowOf = [](const std::string& source) {
        return std::find_if(installTable().begin(), installTable().end(),
                            [&](const InstallRow& r) { return r.source == source; })
            ->fileName;
    };
    const std::string first = installTable().front().source;
    const std::string share = prefix.file("share");
    struct Case {
        std::function<void()> spoil;
        std::string said;   // in the box and on standard error
        std::string where;  // what the page says of the files
    } const cases[] = {
        {[&] { fs::remove(payload.file("greek.trn")); },
         "failed to load resource " + rowOf("greek.trn"),
         "The files installed before the failure are in " + folders.program + "."},
        {[&] { fs::remove(payload.file(first)); }, "failed to load resource " + rowOf(first),
         "No file was installed."},
        {[&] { std::ofstream{share}; },
         "Could not create installation directory " + share + ": Not a directory",
         "No file was installed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        SetUp();
        c.spoil();
        auto w = make();
        prompter.answers = {platform::IDOK};
        prompter.asked.clear();
        w->next();
        testing::internal::CaptureStderr();
        w->next();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(w->page(), SetupWizard::Finish);
        const std::string text = w->pageText()->text().toStdString();
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_NE(text.find(c.where), std::string::npos) << text;
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked[0].text, c.said);
        EXPECT_EQ(errors, "tvsetup: " + c.said + "\n");
        w->next();
        EXPECT_EQ(w->exitCode(), 1);
        if (fs::is_regular_file(share)) {
            // Nothing was made beside it either.
            const std::vector<fs::path> made{fs::directory_iterator(prefix.path()), {}};
            EXPECT_EQ(made, std::vector<fs::path>{share});
        }
        for (const auto& e : fs::directory_iterator(prefix.path())) fs::remove_all(e.path());
    }
}

}  // namespace

namespace {

// Dialog units of a font, as the wizard's design gives its sizes.
QRect dialogUnits(const QFont& font, int x, int y, int cx, int cy) {
    const QFontMetrics fm(font);
    const int ax = fm.averageCharWidth();
    const int ay = fm.height();
    return {x * ax / 4, y * ay / 8, cx * ax / 4, cy * ay / 8};
}

TEST_F(Wizard, ControlsSitAtTheirDialogUnitsAndTheContextMenuOpensAboutMeModally) {
    auto w = make();
    // "Calibri" 10 is looked up through its metric twin.
    EXPECT_EQ(w->font().family(), QStringLiteral("Carlito"));
    EXPECT_EQ(w->size(), dialogUnits(w->font(), 0, 0, 299, 250).size());
    EXPECT_EQ(w->nextButton()->geometry(), dialogUnits(w->font(), 125, 227, 50, 16));
    EXPECT_EQ(w->cancelButton()->geometry(), dialogUnits(w->font(), 216, 227, 50, 16));
    EXPECT_EQ(w->progressBar()->geometry(), dialogUnits(w->font(), 7, 193, 285, 9));
    EXPECT_EQ(w->versionText()->text(), QStringLiteral("V5.1"));

    ASSERT_TRUE(w->actions().contains(w->aboutAction()));
    EXPECT_EQ(w->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(w->aboutAction()->text(), QStringLiteral("&About the install..."));
    w->aboutAction()->trigger();
    QPointer<QDialog> about = w->findChild<QDialog*>(QStringLiteral("aboutMe"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // Modal: a click on Install behind it does nothing until it is closed.
    EXPECT_EQ(QApplication::activeModalWidget(), about.data());
    clickThroughWindow(*w, w->nextButton());
    EXPECT_EQ(w->page(), SetupWizard::Welcome);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About me!"));
    EXPECT_EQ(about->size(), dialogUnits(about->font(), 0, 0, 235, 55).size());
    about->grab().save(artefactPath("about-me.png"));
    const auto labels = about->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->text() == QStringLiteral("Tabvane installer Version 1.2");
    }));
    auto* ok = about->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry().topLeft(), dialogUnits(about->font(), 178, 7, 0, 0).topLeft());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(!about || !about->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    clickThroughWindow(*w, w->nextButton());
    EXPECT_EQ(w->page(), SetupWizard::Installing);
}

}  // namespace
