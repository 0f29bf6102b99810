// Help and links through the desktop's opener when it fails: the Help
// buttons, Help Topics and the About box's web link say so, with what the
// opener said, through the prompter. The opener is a script of the test's
// own found on PATH, as the program finds xdg-open.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/AboutDialog.h"
#include "app/StaticLink.h"
#include "engine/Attachments.h"
#include "tests/app/ElementSupport.h"
#include "tests/app/FrameFixture.h"
#include "views/contents/ContentsView.h"
#include "views/dialogs/COptionsDialog.h"
#include "views/document/TableView.h"
#include "windoc/CommandRegistry.h"
#include "windoc/Prompter_qt.h"

namespace {

// An xdg-open that notes its argument and fails as one that finds no
// browser does; PATH finds it first while it lives.
class FailingOpener {
public:
    explicit FailingOpener(const TestFolder& folder) : m_log(folder.file("opened.txt")) {
        std::filesystem::create_directory(folder.file("bin"));
        const std::string script = folder.write(
            "bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + m_log +
                                "'\necho 'xdg-open: no web browser was found' >&2\nexit 3\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        m_hadPath = path != nullptr;
        if (path) m_oldPath = path;
        setenv("PATH", (folder.file("bin") + ":" + m_oldPath).c_str(), 1);
        TestApp::realDesktopOpener = true;
    }
    ~FailingOpener() {
        TestApp::realDesktopOpener = false;
        if (m_hadPath)
            setenv("PATH", m_oldPath.c_str(), 1);
        else
            unsetenv("PATH");
    }
    FailingOpener(const FailingOpener&) = delete;
    FailingOpener& operator=(const FailingOpener&) = delete;
    std::string opened() const { return testsupport::readFile(m_log); }

private:
    std::string m_log;
    std::string m_oldPath;
    bool m_hadPath = false;
};

class DesktopOpenerFails : public Frame {};

TEST_F(DesktopOpenerFails, HelpAndTheWebLinkSaySoWithTheOpenersWords) {
    const FailingOpener opener(folder);
    start();
    prompter.asked.clear();
    struct Case {
        const char* name;
        std::function<void()> follow;
        std::string url;  // what the opener was given, from its start
    } cases[] = {
        {"Help Topics", [&] { app->runCommand(cmd::HelpFinder); }, "file://"},
        {"a dialog's Help button",
         [&] {
             COptionsDialog dialog(&main());
             dialog.show();
             QTest::mouseClick(
                 dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help),
                 Qt::LeftButton);
         },
         "file://"},
        {"the About box's web link",
         [&] {
             app->runCommand(cmd::AppAbout);
             ASSERT_NE(app->aboutBox(), nullptr);
             QTest::mouseClick(app->aboutBox()->webLink(), Qt::LeftButton);
             app->aboutBox()->close();
         },
         AboutDialog::kDefaultWebLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        prompter.answers = {platform::IDOK};
        const std::size_t before = opener.opened().size();
        c.follow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.asked.empty(); }, 20000));
        EXPECT_EQ(prompter.asked[0].kind, "message");
        EXPECT_NE(prompter.asked[0].text.find(
                      " could not be opened: xdg-open: no web browser was found."),
                  std::string::npos)
            << prompter.asked[0].text;
        EXPECT_EQ(opener.opened().substr(before).rfind(c.url, 0), 0u) << opener.opened();
    }
    EXPECT_EQ(prompter.unexpected, 0);
}

// An attachment, and the contents pane's export, that the desktop cannot
// open: the user is told there is no application for the file, named as it
// is on disk (a byte that is not UTF-8 as QFile::decodeName reads it), in
// the box the program shows.
TEST_F(DesktopOpenerFails, AFileItCannotOpenIsNamedAsItIsOnDisk) {
    const FailingOpener opener(folder);
    const auto told = [&] {
        if (!QTest::qWaitFor([&] { return !prompter.asked.empty(); }, 20000))
            return QStringLiteral("(nothing said)");
        const ScriptedPrompter::Asked& a = prompter.asked.front();
        return makeMessageBox(nullptr, a.said, a.style)->text();
    };
    const auto expected = [](const std::string& file) {
        return QStringLiteral("Could not find an application to run '") +
               QFile::decodeName(QByteArray::fromStdString(file)) + QStringLiteral("'.");
    };
    for (const FileNameCase& n : kFileNames) {
        SCOPED_TRACE(n.label);
        const std::string dir = folder.file(n.bytes);
        std::filesystem::create_directory(dir);
        const std::string tab = dir + "/" + n.bytes + ".tab";
        std::filesystem::copy_file(sample("demo.tab"), tab);
        start({tab});
        prompter.unexpected = 0;  // the build tree's missing global template, told
        ASSERT_EQ(app->documents().size(), 1u);
        ChildFrame* frame = main().children().front();
        TableView* view = frame->tableView();
        CTabvane32Doc& doc = view->document();

        // A double click on the attachment's name.
        const std::string attached = dir + "/" + n.bytes + ".txt";
        std::ofstream(attached, std::ios::binary) << "notes\n";
        ASSERT_EQ(addAttachment(doc, attached.c_str(), "notes"), 0);
        view->gotoPage(0);
        ZunaList* file = nullptr;
        for (ZunaList* e : elementsOf(view->shownPage(), ZI_ATTACHMENT_FILE))
            if (*e->textOrEmpty()) file = e;
        ASSERT_NE(file, nullptr);
        view->selectElement(file, HitState::WholeElement);
        prompter.asked.clear();
        prompter.answers = {platform::IDOK};
        view->leftDoubleClick(QPoint(), {});
        EXPECT_EQ(told(), expected(attached));
        EXPECT_NE(opener.opened().find("file://"), std::string::npos) << opener.opened();

        // The contents pane's Export to Excel, which opens what it wrote.
        prompter.asked.clear();
        prompter.answers = {platform::IDOK};
        const std::string csv = frame->contentsPane()->exportCsv();
        ASSERT_FALSE(csv.empty());
        EXPECT_EQ(told(), expected(csv));
        prompter.asked.erase(prompter.asked.begin());

        EXPECT_EQ(prompter.unexpected, 0);
        for (const auto& a : prompter.asked) ADD_FAILURE() << "also asked: " << a.text;
        app.reset();
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
