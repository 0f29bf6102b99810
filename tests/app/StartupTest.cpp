// Tabvane5's start-up and services offscreen: the order of the start-up
// steps, the hand-off between two processes, "-r" without a display, the
// settings round trip, the loading dialog's Cancel, the toolbar boxes, links,
// the folder picker and help.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "app/AppSettings.h"
#include "app/CLoadingDialog.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/SingleInstance.h"
#include "app/StaticLink.h"
#include "app/TabvaneApp.h"
#include "baselib/FileName.h"
#include "baselib/History.h"
#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/StartupSettings.h"
#include "engine/model/ZunaPage.h"
#include "export/ExcelExportOptions.h"
#include "platform/DesktopFiles.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/TempFolder.h"
#include "tests/app/RunFolderStandIn.h"
#include "tests/app/StartupTest.h"
#include "tests/app/TestApp.h"
#include "tests/common/Artefacts_qt.h"
#include "tests/common/EnvValue.h"
#include "tests/common/FifoGuard.h"
#include "tests/common/Golden.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "tests/common/TreeState.h"
#include "views/controls/ColorCombo.h"
#include "views/document/TableView.h"
#include "views/stylesheet/CReplaceDialog.h"
#include "windoc/CommandRegistry.h"
#include "windoc/CustomColours.h"
#include "windoc/DirectoryPicker.h"
#include "windoc/MenuResources.h"

namespace fs = std::filesystem;

namespace {

std::string tabvane5() {
    return std::string(TABVANE_PROGRAM_DIR) + "/Tabvane5";
}

// Records each toolbar request as one text line instead of applying it, so a test compares exactly
// which calls a box produced and in what order.
class FakeTarget : public ToolbarTarget {
public:
    // One entry per call, oldest first; tests clear it before each action they check.
    std::vector<std::string> calls;
    void setZoom(int p) override { calls.push_back("zoom " + std::to_string(p)); }
    void setCenterMargin(int p) override { calls.push_back("margin " + std::to_string(p)); }
    void setForegroundColour(int i, std::uint32_t c) override {
        calls.push_back("fore " + std::to_string(i) + " " + std::to_string(c));
    }
    void setBackgroundColour(int i, std::uint32_t c) override {
        calls.push_back("back " + std::to_string(i) + " " + std::to_string(c));
    }
    void setPointSize(double s) override {
        // %g drops trailing zeros, so 4.5 gives "size 4.5" and 12.0 gives "size 12".
        char t[32];
        std::snprintf(t, sizeof t, "size %g", s);
        calls.push_back(t);
    }
    void setFontName(const std::string& f) override { calls.push_back("font " + f); }
    void applyStyle(const std::string& n) override { calls.push_back("style " + n); }
    void applyOrDefineStyle(const std::string& n) override { calls.push_back("enter " + n); }
    void insertPicture(const std::string& p) override { calls.push_back("picture " + p); }
};

// Fixture for tests that run the application in this process; folder, prompter, app and settle
// come from AppTest.
class Startup : public AppTest {
protected:
    // The socket names the single-instance path (empty for none) and registers turns on the
    // file-type registration step; the returned reference lasts until app is reset or replaced.
    TestApp& start(std::vector<std::string> args = {}, std::string socket = {},
                   bool registers = false) {
        // The old TestApp is destroyed only when this assignment replaces it, after the new one is
        // built; tests that need the old one gone first reset app before calling start.
        app = std::make_unique<TestApp>();
        // Every run reads and writes the test folder's Tabvane5.INI, so a test seeds settings by
        // writing that file before start.
        app->profilePath = folder.file("Tabvane5.INI");
        app->instanceSocket = socket;
        app->registersFileTypes = registers;
        std::vector<const char*> argv = {"Tabvane5"};
        // The c_str pointers stay valid through app->start because args is a parameter that lives
        // until start returns.
        for (const std::string& a : args) argv.push_back(a.c_str());
        app->start(static_cast<int>(argv.size()), argv.data());
        // Lets queued events run, so the window is shown and every start-up step recorded before
        // the caller looks.
        settle();
        return *app;
    }
    // Dereferenced without a check; only valid after start.
    MainFrame& main() { return *app->mainFrame(); }
};

TEST_F(Startup, StepsRunInOrderAndSwitchesAreNeverOpened) {
    // "-DDE" and "-x" are switches the command-line step must take as options, never as file names
    // to open.
    start({"-DDE", "-x"}, folder.file("tabvane5.sock"));
    const std::vector<std::string> expected = {"single instance", "profile",          "title",
                                               "printer fonts",   "switches",         "histories",
                                               "document types",  "temporary folder", "file types",
                                               "main frame",      "splash",           "show",
                                               "settings",        "command line"};
    // The order is part of the contract: the profile is read before the title, switches and
    // histories, and the settings are applied only once the window is shown.
    EXPECT_EQ(app->startupSteps, expected);
    EXPECT_TRUE(app->documents().empty());
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Tabvane 5"));
    // The single-instance step, which runs first, leaves its socket at the given path.
    EXPECT_TRUE(fs::exists(folder.file("tabvane5.sock")));
}

// Logo.Doz holds a header line and then the product name; the name becomes the program title, the
// first caption and the About item's text.
TEST_F(Startup, TheTitleComesFromLogoDozAndNamesTheAboutItem) {
    // LOGO.DOZ in the user folder, which is looked at before the program's.
    const std::string config = folder.file("config");
    fs::create_directories(config + "/tabvane");
    std::ofstream(config + "/tabvane/Logo.Doz") << "TABVANE CUSTOMISATION FILE\r\nAcme Tables\r\n";
    // XDG_CONFIG_HOME is set only for the start, where the file is read, and put back (or removed
    // if it was unset) right after, so later tests see the environment as before.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    start();
    saved ? (void)setenv("XDG_CONFIG_HOME", keep.c_str(), 1) : (void)unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(app->title(), "Acme Tables");
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Acme Tables"));
    // The action's text is refreshed on update, so it is asked for before reading it.
    app->actions().updateAction(cmd::AppAbout);
    EXPECT_EQ(app->actions().action(cmd::AppAbout)->text(), QStringLiteral("About Acme Tables"));
}

// The caption names the active document after the frame's own title,
// whatever LOGO.DOZ calls the product: that name is only the text the window
// starts with.
TEST_F(Startup, TheCaptionNamesTheDocumentAfterTheFramesOwnTitle) {
    // Each case starts a fresh app with a different LOGO.DOZ, then opens and closes one document
    // to see what the caption falls back to.
    const std::string tab = folder.write("SAMPLE.TAB", tabPages(2));
    const std::string config = folder.file("config");
    fs::create_directories(config + "/tabvane");
    struct Case {
        const char* logo;  // null: no LOGO.DOZ
        const char* first;
    };
    // Header plus name gives that name; the header alone gives an empty first caption; no file
    // gives "Tabvane 5".
    const Case cases[] = {
        {"TABVANE CUSTOMISATION FILE\r\nAcme Tables\r\n", "Acme Tables"},
        {"TABVANE CUSTOMISATION FILE\r\n", ""},
        {nullptr, "Tabvane 5"},
    };
    for (const Case& c : cases) {
        const std::string logo = config + "/tabvane/LOGO.DOZ";
        // Removing the file in the null case keeps the previous iteration's LOGO.DOZ from being
        // read.
        c.logo ? (void)(std::ofstream(logo) << c.logo) : (void)fs::remove(logo);
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        const std::string keep = saved ? saved : "";
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        start();
        saved ? (void)setenv("XDG_CONFIG_HOME", keep.c_str(), 1)
              : (void)unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(main().windowTitle().toStdString(), c.first);
        ASSERT_TRUE(app->OpenDocumentFile(tab));
        settle();
        EXPECT_EQ(main().windowTitle().toStdString(), "Tabvane 5 - SAMPLE.TAB") << c.first;
        ASSERT_TRUE(app->closeDocument(*app->documents().front()));
        settle();
        // Closing the last document leaves "Tabvane 5", not the name from LOGO.DOZ.
        EXPECT_EQ(main().windowTitle().toStdString(), "Tabvane 5") << c.first;
        // Destroying the app here makes the next iteration's start read the settings and LOGO.DOZ
        // anew.
        app.reset();
    }
}

TEST_F(Startup, WithMaximizedSetDocumentWindowsOpenMaximised) {
    const std::string tab = folder.write("one.tab", tabPages(1));
    // Written before start so the profile step reads Maximized=1; the file named on the command
    // line then opens in a maximised child window.
    std::ofstream(folder.file("Tabvane5.INI")) << "[Settings]\r\nMaximized=1\r\n";
    start({tab});
    ASSERT_EQ(main().children().size(), 1);
    EXPECT_TRUE(main().children().front()->isMaximized());
}

// A second process started with a file name gives it to the running program and ends; the first
// one opens the file.
TEST_F(Startup, ASecondProcessHandsItsFilesOverAndWritesNothing) {
    const std::string tab = folder.write("handed.tab", tabPages(2));
    const RunFolderStandIn run(folder.path());
    start({}, run.socket());
    ASSERT_TRUE(app->documents().empty());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.path()));
    // Fresh config and data folders for the second process; afterwards neither may exist, which
    // shows the hand-over wrote no settings and no desktop files.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.file("second-config")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(folder.file("second-data")));
    run.pass(env);
    second.setProcessEnvironment(env);
    // A relative name, made absolute against the second program's folder.
    second.setWorkingDirectory(QString::fromStdString(folder.path()));
    second.start(QStringLiteral(TABVANE_DRIVEN_PROGRAM), {"handed.tab"});
    ASSERT_TRUE(second.waitForStarted(10000));
    // This program serves the hand-over meanwhile, so the wait runs the event
    // loop and asks the process's state: once the loop has seen the end,
    // waitForFinished answers false for ever.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000))
        << "the second program still runs after 60 s";
    // NormalExit with code 0 means the hand-over succeeded, not that the process crashed or was
    // killed.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_FALSE(fs::exists(folder.file("second-config")));
    EXPECT_FALSE(fs::exists(folder.file("second-data")));

    // The file arrives through the socket as an event, so the loop must run before the document
    // shows up.
    settle();
    ASSERT_EQ(app->documents().size(), 1u);
    EXPECT_EQ(app->documents().front()->doc->GetPathName(), tab);
}

TEST_F(Startup, AStaleSocketIsTakenOverAndALiveOneIsNot) {
    const std::string path = folder.file("stale.sock");
    {
        // An empty regular file at the socket path; the first listen must replace it with a live
        // socket.
        std::ofstream(path) << "";  // what a crash may leave
    }
    SingleInstance first(path);
    EXPECT_TRUE(first.listen());
    SingleInstance second(path);
    // The path now holds a socket that answers, so a second instance must not take it over.
    EXPECT_FALSE(second.listen());
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Another user has no way in.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

// Stand-ins for the desktop's database tools, first on the PATH it gives a
// program: each run is written to `log` ("tool folder"), and the desktop of
// whoever runs the tests is not refreshed.
QString pathWithDatabaseStandIns(const TestFolder& tmp, const std::string& log) {
    const std::string bin = tmp.file("stand-ins");
    fs::create_directory(bin);
    for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
        const std::string path =
            tmp.write(std::string("stand-ins/") + tool,
                      "#!/bin/sh\necho \"" + std::string(tool) + " $1\" >> '" + log + "'\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    return QString::fromStdString(bin) + ":" + qEnvironmentVariable("PATH");
}

// Runs "-r" with no display in two data folders: one it can write, with exit 0, the files written
// and each database refreshed once; and one under a plain file, where creating the folder fails,
// with exit 1 and standard error naming the path.
TEST(Registration, DashRWritesTheDesktopFilesWithoutADisplay) {
    TestFolder tmp;
    const std::string log = tmp.file("refreshed");
    const QString path = pathWithDatabaseStandIns(tmp, log);
    struct Case {
        const char* name;
        std::string dataHome;
        int exitCode;
    } cases[] = {
        {"writable", tmp.file("data"), 0},
        // A plain file where the folder should be: no user may write there.
        {"not a folder", tmp.write("blocked", "") + "/data", 1},
    };
    for (const Case& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these, nothing gives the child a display, so "-r" must do its work without
        // opening a window.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
        env.insert("XDG_DATA_HOME", QString::fromStdString(c.dataHome));
        env.insert("PATH", path);
        p.setProcessEnvironment(env);
        // Cleared before each run so the log holds only this run's lines.
        fs::remove(log);
        p.start(QString::fromStdString(tabvane5()), {"-r"});
        ASSERT_TRUE(p.waitForFinished(30000)) << c.name;
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.name << p.readAllStandardError().toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(fs::is_regular_file(c.dataHome + "/mime/packages/tabvane.xml"));
            EXPECT_TRUE(fs::is_regular_file(c.dataHome + "/applications/tabvane5.desktop"));
            // The databases are refreshed for the folders written.
            EXPECT_EQ(tmp.read("refreshed"), "update-mime-database " + c.dataHome +
                                                 "/mime\nupdate-desktop-database " + c.dataHome +
                                                 "/applications\n");
        } else {
            EXPECT_NE(p.readAllStandardError().toStdString().find("blocked"), std::string::npos)
                << c.name;
        }
    }
    // Root ignores permission bits, so the read-only case would not fail under root and only runs
    // for another user.
    if (::geteuid() != 0) {
        // A read-only data folder, where permissions bind.
        const std::string ro = tmp.file("readonly");
        fs::create_directory(ro);
        ::chmod(ro.c_str(), 0555);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", QString::fromStdString(ro));
        env.insert("PATH", path);
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(tabvane5()), {"-r"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1);
        ::chmod(ro.c_str(), 0755);
    }
}

// "-r" registers the file types whatever the settings say and reads none of
// them: a home whose settings file sets NoAutoRegister, is a FIFO with no
// writer or a sparse file of 1 GiB (as root's run with another user's HOME
// may meet) neither holds it up nor keeps it from registering, and the file
// is left as it was.
TEST(Registration, DashRReadsNoSettingsAndRegistersAlsoWithNoAutoRegister) {
    TestFolder tmp;
    const std::string log = tmp.file("refreshed");
    const QString path = pathWithDatabaseStandIns(tmp, log);
    const std::string home = tmp.file("home");
    const std::string ini = home + "/.config/tabvane/Tabvane5.INI";
    fs::create_directories(fs::path(ini).parent_path());
    // Held outside the cases so the FIFO lasts through the run and is removed before the next
    // case.
    std::unique_ptr<FifoGuard> fifo;
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"NoAutoRegister=1",
         [&] { std::ofstream(ini) << "[Preferences]\r\nNoAutoRegister=1\r\n"; }},
        {"FIFO", [&] { fifo = std::make_unique<FifoGuard>(ini); }},
        {"sparse 1 GiB",
         [&] {
             // Creates an empty file, which resize_file then extends to 1 << 30 = 1073741824 bytes
             // without writing data.
             std::ofstream{ini};
             fs::resize_file(ini, std::uintmax_t(1) << 30);
         }},
    };
    for (const Case& c : cases) {
        // Each case starts with nothing at the path: a leftover file is removed and a leftover
        // FIFO released.
        fs::remove(ini);
        fifo.reset();
        c.make();
        const std::string data = tmp.file(std::string("data-") + c.name);
        // The defaults list starts naming another application for the tab type, so finding
        // tabvane5.desktop in it afterwards shows "-r" replaced that default.
        const std::string mimeApps = platform::desktop::pathsUnder(data).mimeApps;
        fs::create_directories(fs::path(mimeApps).parent_path());
        std::ofstream(mimeApps) << "[Default Applications]\ntext/x-tabvane-tab=other.desktop;\n";
        const auto before = fs::status(ini);
        // Only a regular file has a size to compare; the FIFO case records 0 and skips the size
        // check.
        const std::uintmax_t size = fs::is_regular_file(before) ? fs::file_size(ini) : 0;

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With XDG_CONFIG_HOME gone, the settings path comes from HOME.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME"})
            env.remove(v);
        env.insert("HOME", QString::fromStdString(home));
        env.insert("XDG_DATA_HOME", QString::fromStdString(data));
        env.insert("PATH", path);
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(tabvane5()), {"-r"});
        const bool ended = p.waitForFinished(60000);
        // A run that hangs, as it would on a blocking read of the FIFO, is killed so it cannot
        // outlive the test.
        if (!ended) p.kill();
        ASSERT_TRUE(ended) << c.name;
        EXPECT_EQ(p.exitCode(), 0) << c.name << p.readAllStandardError().toStdString();
        EXPECT_TRUE(fs::is_regular_file(platform::desktop::pathsUnder(data).mimePackage)) << c.name;
        EXPECT_TRUE(fs::is_regular_file(data + "/applications/tabvane5.desktop")) << c.name;
        std::ifstream apps(mimeApps);
        const std::string defaults{std::istreambuf_iterator<char>(apps), {}};
        EXPECT_NE(defaults.find("tabvane5.desktop"), std::string::npos) << c.name << defaults;
        if (fifo) {
            // A false answer is what the test takes as the FIFO never having held the run up.
            EXPECT_FALSE(fifo->hadToUnblock()) << c.name;
        }
        // The settings path keeps its type, regular file or FIFO, and the sparse file keeps its
        // size.
        EXPECT_EQ(fs::status(ini).type(), before.type()) << c.name;
        if (size > 0) {
            EXPECT_EQ(fs::file_size(ini), size) << c.name;
        }
    }
    fs::remove(ini);
}

// Root's "-r" with another user's HOME, where a link of theirs leads to a
// folder of root's: nothing is registered, nothing changes anywhere, the
// run says why and ends with 1. Root's own data folder (a --prefix
// install) still gets the file types.
TEST(Registration, RootsDashRWritesOnlyIntoRootsOwnFolders) {
    // Changing owners with lchown needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user's folder";
    TestFolder tmp;
    const QString path = pathWithDatabaseStandIns(tmp, tmp.file("refreshed"));
    const std::string home = tmp.file("home");
    const std::string data = home + "/.local/share";
    fs::create_directories(data);
    fs::create_directories(tmp.file("rootapps"));
    // The other user's applications folder is a link into a folder root owns; writing through it
    // would reach root's folder.
    fs::create_directory_symlink(tmp.file("rootapps"), data + "/applications");
    for (const std::string& f : {home, home + "/.local", data, data + "/applications"})
        ASSERT_EQ(::lchown(f.c_str(), 65534, 65534), 0) << f;
    const std::string prefix = tmp.file("prefix/share");
    struct Case {
        const char* name;
        // Empty leaves XDG_DATA_HOME unset, so the data folder is HOME/.local/share.
        std::string dataHome;  // "" for the HOME's own
        int exitCode;
    } const cases[] = {{"another user's HOME", "", 1}, {"root's own prefix", prefix, 0}};
    for (const Case& c : cases) {
        // A snapshot of the whole HOME tree; any file written, removed or changed there during the
        // run makes the comparison fail.
        const std::string before = treeState(home);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME"})
            env.remove(v);
        env.insert("HOME", QString::fromStdString(home));
        if (!c.dataHome.empty()) env.insert("XDG_DATA_HOME", QString::fromStdString(c.dataHome));
        env.insert("PATH", path);
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(tabvane5()), {"-r"});
        ASSERT_TRUE(p.waitForFinished(30000)) << c.name;
        const std::string said = p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.name << said;
        EXPECT_EQ(treeState(home), before) << c.name;
        // In both cases nothing may arrive through the link into root's folder.
        EXPECT_TRUE(fs::is_empty(tmp.file("rootapps"))) << c.name;
        if (c.exitCode != 0) {
            // The whole of standard error is one line naming the refused data folder and the HOME
            // the run met.
            EXPECT_EQ(said, "Tabvane5: the file types are not registered under " + data + ": " +
                                home + " belongs to nobody\n")
                << c.name;
        } else {
            EXPECT_TRUE(fs::is_regular_file(prefix + "/applications/tabvane5.desktop")) << said;
            EXPECT_TRUE(fs::is_regular_file(prefix + "/mime/packages/tabvane.xml")) << said;
        }
    }
}

// A FIFO where a desktop file goes: the start goes on without it, and "-r"
// ends with its reason, neither of them waiting on the FIFO.
TEST_F(Startup, AFifoInPlaceOfADesktopFileHoldsUpNeitherTheStartNorDashR) {
    for (const char* file : {"applications/mimeapps.list", "applications/tabvane5.desktop"}) {
        // A separate data folder per file, named after its last path part, keeps the two cases
        // apart.
        const std::string data = folder.file(std::string("data-") + leafOf(file));
        fs::create_directories(data + "/applications");
        const std::string path = data + "/" + file;
        FifoGuard fifo(path);
        ASSERT_TRUE(fifo.made());

        const char* saved = std::getenv("XDG_DATA_HOME");
        const std::string keep = saved ? saved : "";
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        // The previous iteration's app is destroyed before the new start registers into this data
        // folder.
        app.reset();
        // registers=true makes the start's file-type step write into the data folder holding the
        // FIFO.
        start({}, {}, true);
        saved ? (void)setenv("XDG_DATA_HOME", keep.c_str(), 1) : (void)unsetenv("XDG_DATA_HOME");
        EXPECT_TRUE(main().isVisible()) << file;
        EXPECT_FALSE(fifo.hadToUnblock()) << file;

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", QString::fromStdString(data));
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(tabvane5()), {"-r"});
        const bool ended = p.waitForFinished(30000);
        if (!ended) p.kill();
        ASSERT_TRUE(ended) << file;
        EXPECT_FALSE(fifo.hadToUnblock()) << file;
        // Unlike the start, "-r" reports the file it cannot write through its exit code.
        EXPECT_EQ(p.exitCode(), 1) << file;
        EXPECT_NE(p.readAllStandardError().toStdString().find(path + ": Not a regular file"),
                  std::string::npos)
            << file;
    }
}

// A settings file the program may not read is named in a message once the
// main window is up; the program runs on the built-in settings, and closing
// it, which saves the settings, leaves the file as it was.
TEST_F(Startup, ARefusedSettingsFileIsToldAndLeftAsItWasAtTheClose) {
    const std::string ini = folder.file("Tabvane5.INI");
    std::unique_ptr<FifoGuard> fifo;
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"FIFO", [&] { fifo = std::make_unique<FifoGuard>(ini); },
         "it is a FIFO, not a regular file"},
        {"sparse 1 GiB",
         [&] {
             std::ofstream{ini};
             fs::resize_file(ini, std::uintmax_t(1) << 30);
         },
         "it holds 1073741824 bytes, more than the 1048576 a settings file may hold"},
    };
    for (const Case& c : cases) {
        fs::remove(ini);
        fifo.reset();
        c.make();
        const fs::file_status before = fs::status(ini);
        // Cleared before each start so the single message counted belongs to this run.
        prompter.asked.clear();
        start();
        ASSERT_EQ(prompter.asked.size(), 1u) << c.name;
        EXPECT_EQ(prompter.asked[0].text,
                  "The settings file " + ini + " is not read: " + c.reason +
                      ".\r\n\r\nThe built-in settings are used, and no setting is saved to "
                      "that file in this run.")
            << c.name;
        EXPECT_TRUE(main().isVisible()) << c.name;
        // Closing the main window is what saves the settings, so this is the step that could
        // overwrite the file.
        main().close();
        settle();
        app.reset();
        EXPECT_EQ(fs::status(ini).type(), before.type()) << c.name;
        // Only the sparse case is a regular file; its size must still be 1 << 30 bytes.
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(fs::file_size(ini), std::uintmax_t(1) << 30) << c.name;
        }
        if (fifo) {
            EXPECT_FALSE(fifo->hadToUnblock()) << c.name;
        }
    }
    fs::remove(ini);
}

// What the program saves it reads at the next start: a settings file of
// the user's own lines at the very limit of a read takes no save that
// would pass it at the close; the user is told, and the next start reads
// the file as it was.
TEST_F(Startup, ASettingsFileAtTheReadLimitIsKeptReadableAtTheClose) {
    const std::string ini = folder.file("Tabvane5.INI");
    std::string text = "[Settings]\r\nCellMargin=30\r\n[Mine]\r\n";
    // Each added line is "LineN=" plus 60 x's plus CRLF, 68 bytes for N of one digit, and lines
    // are added until the text reaches the limit.
    for (int i = 0; text.size() < platform::kSettingsFileLimit; ++i)
        text += "Line" + std::to_string(i) + "=" + std::string(60, 'x') + "\r\n";
    // Cutting to two bytes below the limit and adding CRLF makes the text exactly the limit long
    // and ending with a line break, even if the cut falls inside a line.
    text.resize(platform::kSettingsFileLimit - 2);
    text += "\r\n";
    folder.write("Tabvane5.INI", text);
    for (const bool second : {false, true}) {
        prompter.asked.clear();
        start();
        // A file at the limit, but not over it, is read without a message.
        EXPECT_TRUE(prompter.asked.empty()) << second;
        // 30 instead of the default 25 shows the file was read and not refused.
        EXPECT_EQ(platform::profile().getInt("Settings", "CellMargin", 25), 30) << second;
        prompter.asked.clear();
        main().close();
        settle();
        app.reset();
        ASSERT_EQ(prompter.asked.size(), 1u) << second;
        // rfind with position 0 only matches at the start, so this checks the message begins with
        // that text; the byte count between the two parts is not fixed.
        EXPECT_EQ(prompter.asked[0].text.rfind(
                      "The settings are not saved to " + ini + ": it would hold ", 0),
                  0u)
            << prompter.asked[0].text;
        EXPECT_NE(prompter.asked[0].text.find(
                      " bytes, more than the 1048576 a settings file may hold.\r\n\r\nThe "
                      "file is left as it was."),
                  std::string::npos)
            << prompter.asked[0].text;
        // Byte-for-byte unchanged after each close, so the next start reads the same file.
        EXPECT_EQ(folder.read("Tabvane5.INI"), text) << second;
    }
}

// Root runs the program with another user's HOME, whose settings file is
// a link to a file of root's: the start says whose folder it met, the
// program runs on its built-in settings, and the close writes nothing
// anywhere.
TEST_F(Startup, RootWithAnotherUsersHomeIsToldAndWritesNothingThere) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user's folder";
    TestFolder tmp;
    const std::string rootFile = tmp.write("x.sh", "# root's own\n");
    const std::string home = tmp.file("home");
    const std::string config = home + "/.config";
    fs::create_directories(config + "/tabvane");
    const std::string ini = config + "/tabvane/Tabvane5.INI";
    // A link, so any write through it would land in root's x.sh.
    fs::create_symlink(rootFile, ini);
    // lchown gives the link itself, not root's file, to the other user.
    for (const std::string& f : {home, config, config + "/tabvane", ini})
        ASSERT_EQ(::lchown(f.c_str(), 65534, 65534), 0) << f;
    const std::string before = treeState(tmp.path());
    {
        const EnvValue homeValue("HOME", home);
        const EnvValue configValue("XDG_CONFIG_HOME", config);
        prompter.asked.clear();
        // Built directly instead of through start, so profilePath stays unset and the program
        // looks for its settings through HOME and XDG_CONFIG_HOME.
        app = std::make_unique<TestApp>();
        const char* argv[] = {"Tabvane5"};
        app->start(1, argv);
        settle();
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text,
                  "The settings file " + ini + " is not read: " + home +
                      " belongs to nobody.\r\n\r\nThe built-in settings are used, and no "
                      "setting is saved to that file in this run.");
        main().close();
        settle();
        app.reset();
    }
    // Compared over the whole temporary folder, so a write to root's file or anywhere else would
    // show.
    EXPECT_EQ(treeState(tmp.path()), before);
}

// Loads a profile full of bad, missing and out-of-range values, then saves it; every key must come
// out as its default or as a value that passed the checks, compared against a golden file.
TEST(Settings, RoundTripGivesEveryKeyItsDefaultOrItsCheckedValue) {
    TestFolder tmp;
    // The settings are global state; reset before and after so other tests see only defaults.
    resetAppSettings();
    resetDocumentDefaults();
    excelExportOptions = ExcelExportOptions{};
    platform::Profile damaged;
    damaged.parse(
        "[Settings]\r\nLeftmargin=1.5\r\nRightmargin=0.333333\r\nTopmargin=0.25\r\nBotmargin="
        "abc\r\n"
        "ThinLine=50\r\nThickLine=600\r\nHeader=0123456789012345678901234567890123456789XYZ\r\n"
        "Autosave=1234567\r\nNoFlicker=0\r\nBackup=0\r\nTableLeftmargin=2\r\nMaximized=1\r\n"
        "[Values]\r\nRange1Low=2.5e1\r\nRange2Hi=x\r\nEnableValues=1\r\n"
        "[CustColors]\r\nColor3=255\r\n[General]\r\nToolbars=0\r\n");
    // The second argument is the program folder, used as the open path when the profile names
    // none.
    loadAppSettings(damaged, "/opt/Tabvane5");
    // Leftmargin=1.5 is not kept: the saved margin is "0.50".
    EXPECT_EQ(appSettings().printMargins[0], "0.50");
    // A kept value is written with three decimals: 0.333333 becomes "0.333".
    EXPECT_EQ(appSettings().printMargins[1], "0.333");
    // The header given has 43 characters (four runs of 0 to 9 plus XYZ) and is cut to 39.
    EXPECT_EQ(appSettings().header.size(), 39u);
    EXPECT_EQ(startupSettings().openPath, "/opt/Tabvane5");
    EXPECT_EQ(customColours()[3], 255u);
    // Color4 is missing from the profile and gets 0xFFFFFF; Color3=255 is kept.
    EXPECT_EQ(customColours()[4], 0xFFFFFFu);

    platform::Profile out(tmp.file("out.INI"));
    // The output profile starts from the damaged text, so the save must replace the bad values
    // that are already in it.
    out.parse(damaged.text());
    saveAppSettings(out, false);
    // Reloaded from disk so the comparison sees what was written, not what was only held in
    // memory.
    out.reload();  // what reached the file
    testsupport::expectGoldenFile(
        std::string(TABVANE_TEST_DATA) + "/app/data/settings-roundtrip.ini", out.text());
    // Maximized is never reset; a maximised window sets it.
    EXPECT_EQ(out.getInt("Settings", "Maximized", 0), 1);
    resetAppSettings();
    platform::Profile fresh(tmp.file("fresh.INI"));
    loadAppSettings(fresh, "/p");
    // With true, the save writes Maximized=1 even into a profile that had none.
    saveAppSettings(fresh, true);
    fresh.reload();
    EXPECT_EQ(fresh.getInt("Settings", "Maximized", 0), 1);
    // 16711935 is 0xFF00FF, and 16777215 below is 0xFFFFFF.
    EXPECT_EQ(fresh.getString("Values", "Range3Color", ""), "16711935");
    EXPECT_EQ(fresh.getString("CustColors", "Color15", ""), "16777215");
    resetAppSettings();
    resetDocumentDefaults();
}

// A 120-page load shows the loading dialog; clicking Cancel while it shows progress hides it at
// once and ends the load early.
TEST_F(Startup, CancelStopsALongLoadAndTheDialogGoes) {
    const std::string tab = folder.write("long.tab", tabPages(120));
    start();
    auto* dialog = main().findChild<CLoadingDialog*>();
    ASSERT_NE(dialog, nullptr);
    bool sawDialog = false;
    std::string shownFile;
    // The callback runs repeatedly during the load; sawDialog makes it act only the first time the
    // dialog is visible with progress text.
    prompter.onPump = [&] {
        if (!dialog->isVisible() || sawDialog) return;
        if (dialog->progressLabel()->text().isEmpty()) return;
        sawDialog = true;
        shownFile = dialog->fileLabel()->text().toStdString();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Loading Tables"));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());  // gone at once; the loader stops at its next check
    };
    // Returns only when the load has stopped; onPump is cleared afterwards so later events in the
    // test do not click again.
    app->OpenDocumentFile(tab);
    prompter.onPump = nullptr;
    settle();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(shownFile, tab);
    EXPECT_FALSE(dialog->isVisible());
    // Stopped early: no document, or one with fewer pages than the file.
    for (const auto& d : app->documents()) EXPECT_LT(d->doc->pageCount, 120);
}

// Closing the main window during a load is kept until the load is over:
// the loading dialog says so (drawn under its progress line), and Cancel
// then ends the load and the program's window.
TEST_F(Startup, ClosingDuringALoadIsSaidInTheLoadingDialog) {
    const std::string tab = folder.write("long.tab", tabPages(120));
    start();
    auto* dialog = main().findChild<CLoadingDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The closing line is hidden until a close is asked for.
    EXPECT_FALSE(dialog->closingLabel()->isVisible());
    bool asked = false;
    QImage shot;
    QRect said;
    prompter.onPump = [&] {
        if (!dialog->isVisible() || asked || dialog->progressLabel()->text().isEmpty()) return;
        asked = true;
        main().close();
        EXPECT_TRUE(main().isVisible());
        QLabel* closing = dialog->closingLabel();
        EXPECT_TRUE(closing->isVisible());
        EXPECT_EQ(closing->text(),
                  QStringLiteral("Tabvane closes when the load ends or is cancelled."));
        // The dialog is grabbed before Cancel hides it, and the label's rectangle kept for the
        // pixel count.
        shot = dialog->grab().toImage();
        said = closing->geometry();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    };
    app->OpenDocumentFile(tab);
    prompter.onPump = nullptr;
    settle();
    ASSERT_TRUE(asked);
    EXPECT_FALSE(main().isVisible());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(artefactPath("app-close-during-load.png")));
    // Counts pixels darker than grey 100 inside the label's rectangle; more than 20 shows text was
    // drawn there, not just that the label says it is visible.
    int dark = 0;
    for (int y = said.top(); y <= said.bottom(); ++y)
        for (int x = said.left(); x <= said.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 20);  // the words are drawn
}

// Opening a 60-page file paints its first page in the window while the rest is still loading; at
// the end all 60 pages are in.
TEST_F(Startup, PageOneShowsInItsWindowWhileTheRestLoads) {
    const std::string tab = folder.write("long.tab", tabPages(60));
    start();
    auto* dialog = main().findChild<CLoadingDialog*>();
    ASSERT_NE(dialog, nullptr);
    bool ended = false;
    // Set when the dialog reports the load over, so the paint can be shown to come before it.
    QObject::connect(dialog, &CLoadingDialog::ended, [&] { ended = true; });
    QImage shot;
    int pagesAtPaint = -1;
    prompter.onPump = [&] {
        // The load only reaches this callback; running events here is what lets the view paint
        // during the load.
        QCoreApplication::processEvents();
        if (!shot.isNull() || main().children().empty()) return;
        auto* view = dynamic_cast<TableView*>(main().children().front()->view());
        ASSERT_NE(view, nullptr);
        // Painted by the event loop, with a page to show and the load still on.
        if (view->paints == 0 || view->document().pageCount == 0) return;
        EXPECT_FALSE(ended);
        EXPECT_TRUE(view->document().opening);
        pagesAtPaint = view->document().pageCount;
        shot = view->grab().toImage();
    };
    EXPECT_TRUE(app->OpenDocumentFile(tab));
    // No settle before these checks: OpenDocumentFile has already returned with the load ended.
    prompter.onPump = nullptr;
    EXPECT_TRUE(ended);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(artefactPath("app-page1-while-loading.png")));
    EXPECT_GE(pagesAtPaint, 1);
    // Between 1 and 59 pages at the paint shows it happened mid-load.
    EXPECT_LT(pagesAtPaint, 60);
    int dark = 0;
    // Every pixel: the window is small and the table drawn in it at a small
    // scale, its rules a pixel wide.
    for (int y = 30; y < shot.height() - 30; ++y)
        for (int x = 30; x < shot.width() - 30; ++x)
            if (qGray(shot.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 50);
    ASSERT_EQ(app->documents().size(), 1u);
    EXPECT_EQ(app->documents().front()->doc->pageCount, 60);
}

// The pages not shown are held parked; going to one brings it back whole
// and draws it as any page.
TEST_F(Startup, APageParkedWhileLoadingIsDrawnWhenShown) {
    const std::string tab = folder.write("long.tab", tabPages(60));
    start();
    ASSERT_TRUE(app->OpenDocumentFile(tab));
    settle();
    ASSERT_EQ(main().children().size(), 1u);
    auto* view = dynamic_cast<TableView*>(main().children().front()->view());
    ASSERT_NE(view, nullptr);
    ZunaPage* page = view->document().pageAt(39);
    ASSERT_NE(page, nullptr);
    // Parked until shown, although the load is over.
    EXPECT_TRUE(page->parked());

    view->gotoPage(39);
    // A larger size so the drawn page has room above the 30-pixel border.
    view->resize(900, 700);
    settle();
    EXPECT_FALSE(page->parked());
    const QImage shot = view->grab().toImage();
    EXPECT_TRUE(shot.save(artefactPath("app-parked-page-shown.png")));
    int dark = 0;
    // Every pixel: the window is small and the table drawn in it at a small
    // scale, its rules a pixel wide.
    for (int y = 30; y < shot.height() - 30; ++y)
        for (int x = 30; x < shot.width() - 30; ++x)
            if (qGray(shot.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 50);
}

// The split orientation saved in a .ztv file wins over the SplitOrientation preference when the
// file is opened again.
TEST_F(Startup, ADocumentFileOpenedInItsWindowBringsItsPaneLayoutBack) {
    const std::string tab = folder.write("t.tab", tabPages(2));
    start();
    ASSERT_TRUE(app->OpenDocumentFile(tab));
    ChildFrame* first = main().children().front();
    first->setSplitOrientation(SplitTop);
    const std::string ztv = folder.file("t.ztv");
    ASSERT_TRUE(first->document().doc->OnSaveDocument(ztv));
    // Set after the save, so a reopened document showing SplitTop must have taken it from the
    // file.
    platform::profile().writeInt("Preferences", "SplitOrientation", SplitLeft);
    // Closing the only frame closes its document, leaving none open before the reopen.
    first->close();  // the saved document now has the file's name
    settle();
    ASSERT_TRUE(app->documents().empty());
    ASSERT_TRUE(app->OpenDocumentFile(ztv));
    settle();
    ASSERT_EQ(app->documents().size(), 1u);
    ChildFrame* second = app->documents().back()->frames.front();
    EXPECT_EQ(second->splitOrientation(), SplitTop);
    EXPECT_EQ(second->document().doc->pageCount, 2);
}

// A file with no table fails to read; the child window opened for it is closed again and the user
// is told with a message.
TEST_F(Startup, AFailedReadClosesTheWindowItOpened) {
    const std::string bad = folder.write("notes.tab", "just some words\r\nand no table\r\n");
    start();
    // Lets the window opened for the file, and its closing, be handled while the read is under
    // way.
    prompter.onPump = [] { QCoreApplication::processEvents(); };
    EXPECT_FALSE(app->OpenDocumentFile(bad));
    prompter.onPump = nullptr;
    settle();
    EXPECT_TRUE(app->documents().empty());
    EXPECT_TRUE(main().children().empty());
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked.back().kind, "message");
}

// While a file loads, the main window takes no clicks or keys, as under a
// modal dialog; only a request to close it gets through (the close box, or
// Alt+F4, through the window system; File Exit), and it is carried out once
// the load is over.
TEST_F(Startup, DuringALoadOnlyClosingTheMainWindowGetsThroughAndWaitsForTheLoad) {
    const std::string tab = folder.write("long.tab", tabPages(30));
    struct Case {
        const char* name;
        std::function<void()> act;
        bool closes;
    } const cases[] = {
        {"the close box",
         [this] {
             // Delivered synchronously through the window system, as a click on the close box
             // would be.
             QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                 main().windowHandle());
         },
         true},
        {"File Exit", [this] { app->runCommand(cmd::AppExit); }, true},
        {"a click on the menu bar",
         [this] {
             QMenuBar* bar = main().menuBar();
             // An ASSERT inside this lambda only returns from the lambda, not from the test.
             ASSERT_FALSE(bar->actions().isEmpty());
             QTest::mouseClick(bar, Qt::LeftButton, {},
                               bar->actionGeometry(bar->actions().front()).center());
             // No menu opened: the click was not taken during the load.
             EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
         },
         false},
        {"a command's key",
         [this] {
             // Ctrl+P prints all pages, asking for the printer first.
             QTest::keyClick(main().children().front()->view(), Qt::Key_P, Qt::ControlModifier);
             // No print question was asked, so the key did nothing during the load.
             for (const auto& a : prompter.asked) EXPECT_NE(a.kind, "print");
         },
         false},
    };
    // A fresh app per case, so a close from one case does not carry into the next.
    for (const Case& c : cases) {
        app.reset();
        start();
        prompter.asked.clear();
        bool acted = false;
        // Acts once, as soon as the document's child window exists, which is while the load is
        // still running.
        prompter.onPump = [&] {
            if (acted || main().children().empty()) return;
            acted = true;
            c.act();
            EXPECT_TRUE(main().isVisible()) << c.name;  // not while the file loads
        };
        EXPECT_TRUE(app->OpenDocumentFile(tab)) << c.name;
        prompter.onPump = nullptr;
        EXPECT_TRUE(acted) << c.name;
        ASSERT_EQ(app->documents().size(), 1u) << c.name;
        EXPECT_EQ(app->documents().front()->doc->pageCount, 30) << c.name;
        settle();
        // Visible after the load only for the cases that asked to close.
        EXPECT_EQ(main().isVisible(), !c.closes) << c.name;
    }
}

TEST_F(Startup, FileOpenStartsInTheRememberedFolder) {
    // The remembered open folder lives under [FileOpenPath] in the profile read at start.
    std::ofstream(folder.file("Tabvane5.INI"))
        << "[FileOpenPath]\r\nFileOpenPath=" << folder.path() << "\r\n";
    start();
    // An empty list is the prompter's answer for a cancelled File Open, so no file opens.
    prompter.fileLists.push_back({});  // cancelled
    app->runCommand(cmd::FileOpen);
    ASSERT_EQ(prompter.openRequests.size(), 1u);
    EXPECT_EQ(prompter.openRequests[0].initialFolder, folder.path());
}

// exitInstance must remove the temporary folder, free the histories and write their entries to the
// profile.
TEST_F(Startup, TheExitRoutineSavesTheHistoriesAndRemovesTheTemporaryFolder) {
    start();
    ASSERT_FALSE(platform::existingTempFolder().empty());
    ASSERT_NE(gotoHistory, nullptr);
    // One entry per history, so each lands in slot 0 of its section.
    gotoHistory->add("12");
    findHistory->add("Total");
    app->exitInstance();
    EXPECT_EQ(platform::existingTempFolder(), "");
    // The exit routine frees the global history object and clears the pointer.
    EXPECT_EQ(gotoHistory, nullptr);
    platform::Profile written(folder.file("Tabvane5.INI"));
    EXPECT_EQ(written.getString("GotoHist", "GotoHist0", ""), "12");
    EXPECT_EQ(written.getString("FindHist", "FindHist0", ""), "Total");
}

// With no document, every formatting box is disabled and empty, the formatting buttons are
// disabled and unchecked, and the window-arranging commands are on only while a document window is
// open.
TEST_F(Startup, WithoutADocumentTheBoxesAreEmptyAndTheButtonsOff) {
    start();
    settle();
    for (QComboBox* box : std::initializer_list<QComboBox*>{
             main().zoomBox(), main().marginBox(), main().styleBox(), main().fontBox(),
             main().sizeBox(), main().foregroundBox(), main().backgroundBox()}) {
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_TRUE(box->currentText().isEmpty()) << box->objectName().toStdString();
    }
    for (int id : {cmd::Bold, cmd::Italic, cmd::Underline, cmd::LeftJustify, cmd::Center,
                   cmd::RightJustify}) {
        QAction* a = app->actions().action(id);
        EXPECT_FALSE(a->isEnabled()) << id;
        EXPECT_FALSE(a->isChecked()) << id;
    }
    // The window commands of the upper toolbar have no window to arrange
    // until a document window opens, and none again once it closed.
    const int arrange[] = {cmd::WindowCascade, cmd::WindowTileHorz, cmd::WindowTileVert};
    // Returns the three states in the order of arrange, so each comparison checks all three at
    // once.
    auto arrangeEnabled = [&] {
        std::vector<bool> on;
        for (int id : arrange) on.push_back(app->actions().action(id)->isEnabled());
        return on;
    };
    for (int id : arrange)
        EXPECT_TRUE(main().upperBar()->actions().contains(app->actions().action(id))) << id;
    EXPECT_EQ(arrangeEnabled(), std::vector<bool>(3, false));
    ASSERT_TRUE(app->OpenDocumentFile(folder.write("one.tab", tabPages(1))));
    settle();
    EXPECT_EQ(arrangeEnabled(), std::vector<bool>(3, true));
    ASSERT_TRUE(app->closeDocument(*app->documents().front()));
    settle();
    EXPECT_EQ(arrangeEnabled(), std::vector<bool>(3, false));
}

// Only user choices in the toolbar boxes reach the target; filling the boxes from code must send
// nothing.
TEST_F(Startup, BoxesPassOnlyTheUsersChoices) {
    start();
    FakeTarget fake;
    // Routes every toolbar request to the fake instead of an active view.
    main().setToolbarTargetSource([&] { return &fake; });
    // Enabled by hand because with no document the boxes start disabled.
    for (QComboBox* box : std::initializer_list<QComboBox*>{
             main().zoomBox(), main().marginBox(), main().styleBox(), main().sizeBox(),
             main().foregroundBox(), main().backgroundBox()})
        box->setEnabled(true);
    // The views filling the boxes apply nothing.
    main().setZoomText("200%");
    main().setFontSizeBox(true, 10);
    main().setForegroundBox(3, 0);
    EXPECT_TRUE(fake.calls.empty());

    struct Choice {
        QComboBox* box;
        int index;
        const char* call;
    } choices[] = {
        {main().zoomBox(), 7, "zoom 122"},
        {main().marginBox(), 0, "margin 5"},
        {main().sizeBox(), 1, "size 4.5"},
        {main().foregroundBox(), 9, "fore 9 0"},
        {main().backgroundBox(), 16, "back 16 16777215"},  // Transparent
    };
    for (const Choice& c : choices) {
        fake.calls.clear();
        emit c.box->activated(c.index);
        ASSERT_EQ(fake.calls.size(), 1u) << c.call;
        EXPECT_EQ(fake.calls[0], c.call);
    }

    // Other...: the colour the user chose, or nothing after Cancel.
    fake.calls.clear();
    // One scripted colour: the foreground's Other... takes it, and the background's finds none
    // left and counts as a cancel.
    prompter.colours.push_back(0x123456);
    emit main().foregroundBox()->activated(16);
    emit main().backgroundBox()->activated(17);  // cancelled
    // 1193046 is 0x123456 in decimal.
    EXPECT_EQ(fake.calls, std::vector<std::string>{"fore 16 1193046"});

    // Every keystroke in Font Size applies.
    fake.calls.clear();
    // Clearing the text sends no call; each typed key then applies the text so far, "1" and then
    // "12".
    main().sizeBox()->lineEdit()->clear();
    QTest::keyClicks(main().sizeBox()->lineEdit(), "12");
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"size 1", "size 12"}));

    // Enter in Style applies or defines the typed name.
    fake.calls.clear();
    main().styleBox()->setEditText("Headline");
    QTest::keyClick(main().styleBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"enter Headline"});
    // Enter applies or defines the style but adds nothing to the box's list.
    EXPECT_EQ(main().styleBox()->count(), 0);  // nothing added to the list
}

// The Toolbars command hides the upper, lower and page bars together and saves the choice under
// General/Toolbars; running it again shows all three.
TEST_F(Startup, HidingTheToolbarsHidesAllThreeAndIsKept) {
    start();
    // isVisible is false for every child of a hidden window, so the main window must be shown for
    // the bars' visibility to mean anything.
    main().show();
    app->runCommand(cmd::Toolbars);
    for (QToolBar* bar : {main().upperBar(), main().lowerBar(), main().pageBar()})
        EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(platform::profile().getInt("General", "Toolbars", 1), 0);
    app->runCommand(cmd::Toolbars);
    for (QToolBar* bar : {main().upperBar(), main().lowerBar(), main().pageBar()})
        EXPECT_TRUE(bar->isVisible());
}

// A picture file can only be placed into an open document; with none, opening it fails without any
// question or message.
TEST_F(Startup, APictureFileWithNoDocumentWindowDoesNothing) {
    start();
    const std::string png = folder.write("logo.PNG", "not really a picture");
    EXPECT_FALSE(app->OpenDocumentFile(png));
    EXPECT_TRUE(app->documents().empty());
    EXPECT_TRUE(prompter.asked.empty());
}

// canAddAttachment stays true until kAttachmentRows attachments are added and turns false after.
TEST(Services, AddAttachmentUntilEveryRowIsUsed) {
    CTabvane32Doc doc;
    EXPECT_TRUE(canAddAttachment(doc));
    for (int i = 0; i < kAttachmentRows; ++i) {
        EXPECT_TRUE(canAddAttachment(doc)) << i;
        addAttachment(doc, ("file" + std::to_string(i)).c_str(), "");
    }
    EXPECT_FALSE(canAddAttachment(doc));
}

// Each link opens its URL through the desktop services and turns from blue (0,0,255) to purple
// (128,0,128); an empty link does nothing.
TEST(Links, OpenThroughTheDesktopAsUrlsAndTurnPurple) {
    UrlCatcher catcher;
    // Catches every URL the links open, so no real program is started.
    for (const char* scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    ScriptedPrompter prompter;
    setPrompter(&prompter);
    struct Case {
        const char* text;
        std::string link;
        QString url;
    } cases[] = {
        {"http://example.org/a b", "", "http://example.org/a%20b"},
        {"Our site", "https://example.org/", "https://example.org/"},
        {"help@example.org", "mailto", "mailto:help@example.org"},
        {"Notes", "/tmp/notes.txt", "file:///tmp/notes.txt"},
    };
    for (const Case& c : cases) {
        catcher.urls.clear();
        StaticLink link(QString::fromUtf8(c.text), c.link);
        EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QTest::mouseClick(&link, Qt::LeftButton);
        ASSERT_EQ(catcher.urls.size(), 1) << c.text;
        EXPECT_EQ(catcher.urls[0].toString(QUrl::FullyEncoded), c.url) << c.text;
        EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(128, 0, 128)) << c.text;
    }
    // An empty link on an empty label does nothing at all.
    catcher.urls.clear();
    StaticLink empty(QString(), "");
    empty.follow();
    EXPECT_TRUE(catcher.urls.isEmpty());
    EXPECT_FALSE(empty.visited());
    // An empty link does not even beep.
    EXPECT_EQ(prompter.beeps, 0);
    // Handlers are removed and the prompter unset so later tests use the defaults.
    for (const char* scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
    setPrompter(nullptr);
}

// The picker asks through the prompter with its title, "Directory Picker" when the title is empty,
// and returns "" when the scripted answer is an empty path.
TEST(DirectoryPickerTest, AsksThroughThePrompterAndGivesNothingOnCancel) {
    ScriptedPrompter prompter;
    setPrompter(&prompter);
    prompter.files = {"", "/data/out"};
    EXPECT_EQ(DirectoryPicker("", "/data").browse(), "");
    EXPECT_EQ(DirectoryPicker("Export to", "/data").browse(), "/data/out");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text, "Directory Picker");
    EXPECT_EQ(prompter.asked[1].text, "Export to");
    setPrompter(nullptr);
}

// Walks the menu tree depth first and gathers every non-zero command id; entries with id 0 are
// skipped but their sub-items are still visited.
void collectIds(const std::vector<MenuItem>& items, std::set<int>& ids) {
    for (const MenuItem& i : items) {
        if (i.id) ids.insert(i.id);
        collectIds(i.items, ids);
    }
}

// The help page must have an anchor for every command in the four menus and the topics checked
// below; help then opens it as a file URL, with a fragment for a command and none for the general
// Help command.
TEST_F(Startup, EveryMenuCommandHasAHelpTopicAndHelpOpensItAsAFileUrl) {
    start();
    const std::string page = app->helpPagePath();
    ASSERT_FALSE(page.empty());
    const std::string text = testsupport::readFile(page);
    std::set<int> ids;
    for (int menu : {kMenuMain, kMenuTabDocument, kMenuZtvDocument, kMenuViewContext})
        collectIds(menuResource(menu), ids);
    for (int id : ids)
        EXPECT_NE(text.find("id=\"" + std::to_string(id) + "\""), std::string::npos) << id;
    // The page says what the program does: one File menu; Open starts in the
    // General page's folder; Insert Picture names every format it reads;
    // Format Borders borders the page or all pages; the Strings page has the
    // topic the Substitution Character dialog's Help opens.
    const auto entry = [&](int id) {
        // An entry runs from its id attribute to the next </dd>; with no </dd> after it, the
        // length wraps and substr takes the rest of the page.
        const std::size_t at = text.find("id=\"" + std::to_string(id) + "\"");
        return at == std::string::npos ? std::string()
                                       : text.substr(at, text.find("</dd>", at) - at);
    };
    // The first and last matches are equal only when the heading occurs at most once.
    EXPECT_EQ(text.find("<h2>File menu</h2>"), text.rfind("<h2>File menu</h2>"));
    EXPECT_NE(entry(cmd::FileOpen).find("General page"), std::string::npos);
    for (const char* format : {"BMP", "PNG", "JPEG", "GIF", "TIFF", "icons", "WMF", "EMF"})
        EXPECT_NE(entry(cmd::InsertPicture).find(format), std::string::npos) << format;
    EXPECT_NE(entry(cmd::FormatBorders).find("all pages"), std::string::npos);
    EXPECT_NE(entry(CReplaceDialog::kHelpTopic).find("Strings page"), std::string::npos);

    UrlCatcher catcher;
    // Set before both calls so neither opens a real browser.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    app->showHelp(cmd::FileOpen);
    app->runCommand(cmd::Help);
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), page);
    // showHelp for a command adds a fragment; the Help command opens the page without one.
    EXPECT_EQ(catcher.urls[0].fragment(), QStringLiteral("57601"));
    EXPECT_EQ(catcher.urls[1].fragment(), QString());
}

}  // namespace
