// The table view's Export and Add Attachment commands run through the
// view's command target, with their dialogs driven through the widgets
// instead of shown modally: each format written, what is opened afterwards
// (captured from the desktop), and attachments entered; and, in the
// program's own main window, an export that must wait for another run.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/CWaitDialog.h"
#include "app/ExportCommands.h"
#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "export/ExcelExportOptions.h"
#include "platform/Profile.h"
#include "tests/app/FrameFixture.h"
#include "tests/app/StartupTest.h"
#include "tests/common/FakeMainFrameUi.h"
#include "tests/common/FolderLockHolder.h"
#include "tests/common/Golden.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "views/dialogs/AddAttachmentDialog.h"
#include "views/dialogs/ExportDialog.h"
#include "views/document/TableView.h"
#include "windoc/WaitCursor.h"

namespace fs = std::filesystem;

namespace {

using testsupport::readSample;

int waitShown = 0;
void countShow() {
    ++waitShown;
}
void noHide() {}

struct ExportCommandsTest : ::testing::Test {
    TestFolder folder;
    ScriptedPrompter prompter;
    FakeMainFrameUi ui;
    UrlCatcher catcher;
    std::unique_ptr<CTabvane32Doc> doc;
    std::unique_ptr<TableView> view;
    std::function<void(QDialog&)> drive;

    void SetUp() override {
        platform::setProfile(std::make_unique<platform::Profile>(folder.file("Tabvane5.INI")));
        excelExportOptions = ExcelExportOptions{};
        setPrompter(&prompter);
        setMainFrameUi(&ui);
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        setModalRunner([this](QDialog& d) {
            d.show();
            if (drive) drive(d);
            return d.result();
        });
        WaitCursor::setHooks(countShow, noHide);
        waitShown = 0;
        ASSERT_NO_FATAL_FAILURE(openDocument(folder.write("survey.tab", readSample("demo.tab"))));
        prompter.asked.clear();  // what opening said is not the commands'
        prompter.unexpected = 0;
    }
    // The document at `tab` in a view with the export commands, in place of
    // the one open.
    void openDocument(const std::string& tab) {
        view.reset();
        doc = std::make_unique<CTabvane32Doc>();
        ASSERT_TRUE(doc->OnOpenDocument(tab));
        doc->SetPathName(tab);
        doc->opening = 0;
        view = std::make_unique<TableView>(*doc);
        addExportCommands(*view);
    }
    void TearDown() override {
        view.reset();
        doc.reset();
        WaitCursor::setHooks(nullptr, nullptr);
        setModalRunner(nullptr);
        QDesktopServices::unsetUrlHandler("file");
        setMainFrameUi(nullptr);
        setPrompter(nullptr);
        platform::setProfile(nullptr);
        excelExportOptions = ExcelExportOptions{};
    }

    CommandState state(int id) { return routeUpdate({&view->target}, id, CommandState{}); }

    // Runs Export with the format, the file split and the folder chosen.
    void exportAs(int format, int how, const std::string& to, bool openAfter) {
        drive = [&](QDialog& dialog) {
            auto& d = static_cast<ExportDialog&>(dialog);
            d.formatButton(format)->click();
            d.howButton(how)->click();
            d.rangeButton(0)->click();
            d.box(ExportDialog::OpenWhenExported)->setChecked(openAfter);
            d.pathEdit()->setText(QString::fromStdString(to));
            d.accept();
        };
        view->target.run(cmd::Export);
    }
};

std::size_t filesIn(const std::string& dir) {
    std::size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
    return n;
}

TEST_F(ExportCommandsTest, EachFormatIsWrittenAndWhatItGivesIsOpened) {
    enum Opened { File, Folder, Nothing };
    const struct {
        int format;
        int how;
        Opened opened;
        const char* name;  // of the file opened, "" when not checked
    } cases[] = {
        {EF_CSV, 0, File, "survey.csv"},
        {EF_SMART_CSV, 0, File, "survey.csv"},
        {EF_RTF, 0, File, "survey.rtf"},
        {EF_HTML, 0, File, "survey.htm"},
        {EF_VANTEL, 0, File, "survey.csv"},
        {EF_CSV, 1, Nothing, ""},
        {EF_HTML, 1, File, ""},
        {EF_RTF, 1, Folder, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string out = folder.file("out" + std::to_string(n++));
        fs::create_directory(out);
        catcher.urls.clear();
        waitShown = 0;
        exportAs(c.format, c.how, out, true);
        const std::string label = std::to_string(c.format) + "/" + std::to_string(c.how);
        EXPECT_GE(filesIn(out), c.how ? 3u : 1u) << label;
        EXPECT_EQ(waitShown, 1) << label;
        if (c.opened == Nothing) {
            EXPECT_TRUE(catcher.urls.empty()) << label;
            continue;
        }
        ASSERT_EQ(catcher.urls.size(), 1) << label;
        const std::string opened = catcher.urls[0].toLocalFile().toStdString();
        EXPECT_EQ(opened.rfind(out, 0), 0u) << label << " " << opened;
        EXPECT_EQ(fs::is_directory(opened), c.opened == Folder) << label << " " << opened;
        EXPECT_TRUE(fs::exists(opened)) << label << " " << opened;
        if (*c.name) {
            EXPECT_EQ(fs::path(opened).filename().string(), c.name) << label;
        }
    }
    EXPECT_EQ(prompter.unexpected, 0);
}

TEST_F(ExportCommandsTest, NothingIsOpenedWithoutTheBoxAndNothingWrittenOnCancel) {
    const std::string out = folder.file("plain");
    fs::create_directory(out);
    exportAs(EF_HTML, 0, out, false);
    EXPECT_TRUE(fs::exists(out + "/survey.htm"));
    EXPECT_TRUE(catcher.urls.empty());

    const std::string none = folder.file("none");
    fs::create_directory(none);
    drive = [&](QDialog& d) { d.reject(); };
    view->target.run(cmd::Export);
    EXPECT_EQ(filesIn(none), 0u);
    EXPECT_TRUE(state(cmd::Export).enabled);
}

// A document whose name and folder are not UTF-8 ("caf\xE9.tab" in "d\xE9"):
// the proposed name and folder show with U+FFFD, and what the user leaves
// as proposed is written under the name's own bytes.
TEST_F(ExportCommandsTest, AProposedNameAndFolderKeepTheirOwnBytes) {
    const std::string dir = folder.file("d\xE9");
    fs::create_directory(dir);
    const std::string tab = dir + "/caf\xE9.tab";
    fs::copy_file(folder.file("survey.tab"), tab);
    ASSERT_NO_FATAL_FAILURE(openDocument(tab));
    const struct {
        const char* typedAfterName;  // appended to the proposed name
        const char* written;
    } cases[] = {
        {"", "caf\xE9.csv"},
        {"-2", "caf\xE9-2.csv"},
    };
    for (const auto& c : cases) {
        prompter.asked.clear();
        drive = [&](QDialog& dialog) {
            auto& d = static_cast<ExportDialog&>(dialog);
            d.formatButton(EF_CSV)->click();
            d.howButton(0)->click();
            d.rangeButton(0)->click();
            d.box(ExportDialog::OpenWhenExported)->setChecked(false);
            d.prefixEdit()->end(false);
            QTest::keyClicks(d.prefixEdit(), QString::fromLatin1(c.typedAfterName));
            d.accept();
        };
        view->target.run(cmd::Export);
        EXPECT_TRUE(fs::exists(dir + "/" + c.written)) << c.written;
        for (const auto& a : prompter.asked) ADD_FAILURE() << a.text;
    }
    EXPECT_EQ(filesIn(dir), 3u);  // the TAB file and the two exports
}

TEST_F(ExportCommandsTest, AddAttachmentEntersTheFileAndIsOffOnceEveryRowIsUsed) {
    const std::string file = folder.write("report.xls", "data");
    EXPECT_TRUE(state(cmd::AddAttachment).enabled);
    drive = [](QDialog& d) { d.reject(); };
    view->target.run(cmd::AddAttachment);
    EXPECT_EQ(doc->hasAttachments, 0);

    drive = [&](QDialog& dialog) {
        auto& d = static_cast<AddAttachmentDialog&>(dialog);
        d.commentEdit()->setPlainText(QStringLiteral("the figures"));
        d.pathEdit()->setText(QString::fromStdString(file));
        d.okButton()->click();
    };
    view->target.run(cmd::AddAttachment);
    ASSERT_NE(doc->hasAttachments, 0);
    std::vector<std::string> texts;
    for (const ZunaList* e = doc->pageList->items(); e; e = e->next())
        if ((e->type == ZI_ATTACHMENT_FILE || e->type == ZI_ATTACHMENT_COMMENT) && e->hasText() &&
            *e->textOrEmpty())
            texts.push_back(e->textOrEmpty());
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), file), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "the figures"), texts.end());
    EXPECT_TRUE(doc->IsModified());

    for (int i = 1; i < kAttachmentRows; ++i) addAttachment(*doc, file.c_str(), "");
    EXPECT_FALSE(state(cmd::AddAttachment).enabled);
}

// The program as the user runs it, exporting the survey it opened one file
// a page into a folder that another run of this user is writing into (a
// helper process holding its set there), so that the export waits.
class ExportInMainFrame : public Frame {
protected:
    std::string out;
    std::unique_ptr<FolderLockHolder> other;

    void startWaiting() {
        start({copySample("demo.tab", "survey.tab")});
        out = folder.file("site");
        fs::create_directory(out);
        other = std::make_unique<FolderLockHolder>(out + "/other.htm");
        ASSERT_TRUE(other->held());
    }
    void TearDown() override {
        prompter.onPump = nullptr;
        setModalRunner(nullptr);
        other.reset();
        Frame::TearDown();
    }
    QString waitingText() const {
        return QString::fromStdString("waiting for another run writing into '" + out + "'");
    }
    // The wait dialog while it is up, else null.
    CWaitDialog* waitDialog() {
        auto* dialog = main().findChild<CWaitDialog*>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    // Export with HTML, a file a page, into the folder; meanwhile runs at
    // each pump of the wait.
    void exportWaiting(std::function<void()> meanwhile) {
        prompter.onPump = [meanwhile] {
            // What the window does meanwhile (the view taking the focus back
            // from the export dialog, telling the status bar its page).
            QCoreApplication::processEvents();
            meanwhile();
        };
        setModalRunner([&](QDialog& dialog) {
            auto& d = static_cast<ExportDialog&>(dialog);
            d.formatButton(EF_HTML)->click();
            d.howButton(1)->click();
            d.rangeButton(0)->click();
            d.box(ExportDialog::OpenWhenExported)->setChecked(false);
            d.pathEdit()->setText(QString::fromStdString(out));
            d.accept();
            return d.result();
        });
        app->runCommand(cmd::Export);
        setModalRunner(nullptr);
        prompter.onPump = nullptr;
    }
    // The folder holds nothing once the other run is done: no page, no
    // index, no private folder of the export.
    void expectNothingWritten() {
        other->release();
        EXPECT_TRUE(fs::is_empty(out)) << fs::directory_iterator(out)->path();
    }
    bool told(const std::string& text) const {
        return std::any_of(prompter.asked.begin(), prompter.asked.end(),
                           [&](const auto& a) { return a.text == text; });
    }
};

const std::string kStopped = "The export was cancelled; nothing was written.";

// The wait says what it waits for in the status bar and in the wait dialog;
// once the other run is done the export writes its files, the dialog goes
// and the status bar shows the page's status again.
TEST_F(ExportInMainFrame, AnExportThatMustWaitSaysSoAndGoesOnWhenTheOtherRunEnds) {
    startWaiting();
    QStatusBar* bar = main().statusBar();
    QLabel* pane = main().statusPane(0);
    const QString before = pane->text();
    ASSERT_FALSE(before.isEmpty());
    bool said = false;
    exportWaiting([&] {
        CWaitDialog* dialog = waitDialog();
        if (said || !dialog || bar->currentMessage() != waitingText()) return;
        said = dialog->textLabel()->text() == waitingText();
        other->release();
    });

    EXPECT_TRUE(said) << "the status bar showed: " << pane->text().toStdString();
    EXPECT_EQ(waitDialog(), nullptr);
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(bar->currentMessage(), QString());
    EXPECT_EQ(pane->text(), before);  // the page's status, shown again
    EXPECT_TRUE(prompter.asked.empty()) << prompter.asked.front().text;
    EXPECT_TRUE(fs::exists(out + "/survey-Index.htm"));
    EXPECT_GE(filesIn(out), 3u);
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

// Escape, pressed in the wait dialog, stops the export while the other run
// still writes: nothing is written, the user is told so (and not of a
// failure), and the program goes on.
TEST_F(ExportInMainFrame, EscapeInTheWaitDialogStopsTheExportWithNothingWritten) {
    startWaiting();
    prompter.answers = {platform::IDOK};
    int escapes = 0;
    exportWaiting([&] {
        CWaitDialog* dialog = waitDialog();
        if (!dialog) return;
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(focus, Qt::Key_Escape);
        ++escapes;
    });

    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(waitDialog(), nullptr);
    EXPECT_TRUE(told(kStopped));
    EXPECT_EQ(prompter.asked.size(), 1u)
        << (prompter.asked.empty() ? "" : prompter.asked.back().text);
    EXPECT_EQ(main().statusBar()->currentMessage(), QString());
    EXPECT_TRUE(main().isVisible());
    expectNothingWritten();
}

// The wait dialog keeps the keyboard: a click on the main window during the
// wait (which the window manager answers by activating the main window)
// leaves the keys with the dialog, and Escape still stops the export.
TEST_F(ExportInMainFrame, EscapeAfterAClickOnTheMainWindowStillStopsTheExport) {
    startWaiting();
    prompter.answers = {platform::IDOK};
    ClickAwayThenEscape user(main());
    exportWaiting([&] {
        if (CWaitDialog* dialog = waitDialog()) user.step(*dialog, [&] { other->release(); });
    });

    EXPECT_TRUE(user.mainHadTheKeys());
    EXPECT_TRUE(user.dialogHadTheKeysBack());
    EXPECT_TRUE(user.escapeSent());
    EXPECT_TRUE(told(kStopped));
    EXPECT_EQ(waitDialog(), nullptr);
    expectNothingWritten();
}

// A close of the main window during the wait stops the export, which writes
// nothing; then the program closes as usual, asking about the document
// changed meanwhile.
TEST_F(ExportInMainFrame, ClosingTheMainWindowDuringTheWaitStopsTheExportThenCloses) {
    startWaiting();
    CTabvane32Doc& doc = *app->documents().back()->doc;
    doc.SetModifiedFlag(true);
    prompter.answers = {platform::IDOK, platform::IDNO};  // the stop told; do not save
    bool refused = false;
    exportWaiting([&] {
        if (refused || !waitDialog()) return;
        refused = !main().close();
    });
    EXPECT_TRUE(refused);  // not while the export holds the document
    settle();

    EXPECT_TRUE(told(kStopped));
    EXPECT_TRUE(std::any_of(prompter.asked.begin(), prompter.asked.end(),
                            [](const auto& a) { return a.kind == "yesnocancel"; }));
    EXPECT_FALSE(main().isVisible());
    expectNothingWritten();
}

}  // namespace
