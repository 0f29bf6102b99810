// The whole program started by root with another user's HOME: its windows
// start on root's own folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "tests/app/RunFolderStandIn.h"
#include "tests/app/TestApp.h"
#include "tests/common/ForeignFontHome.h"
#include "tests/common/TestFolder.h"
#include "tests/common/TreeState.h"

namespace fs = std::filesystem;

namespace {

// Whether the driven program lists `document` among its windows; asks once.
bool lists(QProcess& program, const std::string& document) {
    std::string listing;
    program.write("list\n");
    const bool answered = QTest::qWaitFor(
        [&] {
            listing += program.readAllStandardOutput().toStdString();
            return listing.size() >= 2 && listing.compare(listing.size() - 2, 2, ".\n") == 0;
        },
        30000);
    return answered && listing.find(document + "\n") != std::string::npos;
}

}  // namespace

// Root (sudo -E) opens a document with another user's HOME, whose font
// configuration names a font cache folder of that user's choice: the
// program shows the document and exits, and nothing in that home changed,
// the cache folder never made.
TEST(ToolkitFolders, RootWithAnotherUsersHomeWritesNothingThere) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's home needs root to be made (lchown)";
    TestFolder folder;
    const ForeignFontHome other(folder.file("other"));
    ASSERT_TRUE(other.make());
    // Settings of root's own that leave the desktop's file types alone, with
    // the global template, so no start asks about it.
    const std::string config = folder.file("config");
    fs::create_directories(config + "/tabvane");
    fs::copy_file(std::string(TABVANE_PROGRAM_DIR) + "/TABVANE.DFN",
                  config + "/tabvane/TABVANE.DFN");
    std::ofstream(config + "/tabvane/Tabvane5.INI") << "[Preferences]\r\nNoAutoRegister=1\r\n";
    const std::string run = folder.file("run");
    fs::create_directory(run);
    ::chmod(run.c_str(), 0700);
    const RunFolderStandIn runFolder(run);
    const std::string document = folder.write("x.tab", tabPages(1));
    const std::string before = treeState(other.home);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(other.home));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
    env.insert("XDG_DATA_HOME", QString::fromStdString(folder.file("data")));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    runFolder.pass(env);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TABVANE_DRIVEN_PROGRAM), {QString::fromStdString(document)});
    ASSERT_TRUE(program.waitForStarted(30000));
    const bool shown = QTest::qWaitFor(
        [&] { return program.state() == QProcess::NotRunning || lists(program, document); },
        120000);
    program.write("exit\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000));
    const std::string said = program.readAllStandardError().toStdString();
    EXPECT_TRUE(shown) << said;
    EXPECT_EQ(program.exitCode(), 0) << said;
    EXPECT_FALSE(fs::exists(other.cache));
    EXPECT_EQ(treeState(other.home), before);
}
