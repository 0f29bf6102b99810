// The built payload installed for a user whose HOME and XDG folders are
// scratch folders, with the real programs: the installed Tabvane5 writes the
// file types with "-r", the installed ZTC converts the installed sample.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "installer/InstallRoutine.h"
#include "platform/DesktopFiles.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "tests/common/CommandOutput.h"
#include "tests/common/ForeignFontHome.h"
#include "tests/common/ReachableScratch.h"
#include "tests/common/TestFolder.h"
#include "tests/common/TreeState.h"
#include "tests/common/WaylandStandIn_qt.h"
#include "tests/common/X11StandIn.h"

namespace fs = std::filesystem;
using namespace installer;

namespace {

// Whole files in one read: the programs are large.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// The exit code of a shell command, -1 when it did not end normally; 124
// when it was stopped after two minutes.
int run(const std::string& command) {
    const int st = std::system(("timeout 120 " + command).c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool hasHiddenFile(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string()[0] == '.') return true;
    return false;
}

class EndToEnd : public ::testing::Test {
protected:
    TestFolder home;
    TestFolder scratch;
    const std::string payload = TABVANE_PROGRAM_DIR;
    InstallFolders folders;
    std::vector<std::string> statuses;
    Progress progress{[this](const std::string& s) { statuses.push_back(s); }, nullptr, nullptr,
                      nullptr, nullptr};

    void SetUp() override {
        setVariable("HOME", home.path());
        setVariable("XDG_DATA_HOME", home.file("data"));
        setVariable("XDG_STATE_HOME", home.file("state"));
        setVariable("XDG_CONFIG_HOME", home.file("config"));
        folders = InstallFolders::forUser();
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // An installed program left read-only must not stop the clean-up.
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(home.path(), ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    std::string installed(const std::string& name) const { return folders.program + "/" + name; }
    // The installed ZTC, through its link, converting the installed sample.
    int convertSample(const std::string& extra = "") const {
        return run(quoted(folders.bin + "/ZTC") + extra + " " + quoted(installed("SAMPLE.TAB")) +
                   " -o" + quoted(scratch.file("converted")) + " > " +
                   quoted(scratch.file("ztc.log")));
    }

private:
    void setVariable(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(EndToEnd, TheBuiltPayloadInstallsWithItsFileTypesAndRuns) {
    const Outcome out = installFiles(installTable(), payload, folders, progress);
    ASSERT_TRUE(out.ok) << out.messages[0];
    EXPECT_EQ(folders.program, home.path() + "/data/Velmora/Tabvane5");

    // Every row, byte for byte, with its mode; the settings name the sample.
    for (const InstallRow& row : installTable()) {
        const std::string path = installed(row.fileName);
        const std::string source = slurp(payload + "/" + row.source);
        ASSERT_FALSE(source.empty()) << row.source;
        const std::string expected = row.fileName == "tabvane5.ini"
                                         ? settingsNamingSample(source, installed("Sample.ztv"))
                                         : source;
        EXPECT_TRUE(slurp(path) == expected) << row.fileName;
        EXPECT_EQ(modeOf(path), row.program ? 0755u : 0644u) << row.fileName;
    }
    EXPECT_FALSE(hasHiddenFile(folders.program));
    EXPECT_EQ(slurp(installed("TABVANE.DFN")).rfind(";Tabrine Template\r\n", 0), 0u);
    EXPECT_TRUE(fs::is_directory(home.path() + "/state/Velmora/Tabvane5"));
    for (const char* link : {"ZTC", "Tabvane5"})
        EXPECT_EQ(fs::read_symlink(home.path() + "/.local/bin/" + link).string(), installed(link));

    // The real Tabvane5 -r wrote the file types into the data folder.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Tabvane5 -r ended with 0"),
              statuses.end());
    const platform::desktop::Paths types = platform::desktop::pathsUnder(home.file("data"));
    EXPECT_NE(slurp(types.mimePackage).find("application/x-tabvane"), std::string::npos);
    EXPECT_NE(slurp(types.desktopEntry).find("Exec=\"" + installed("Tabvane5") + "\" %F\n"),
              std::string::npos)
        << slurp(types.desktopEntry);
    for (const std::string& icon : {types.appIcon, types.documentIcon, types.tableIcon})
        EXPECT_TRUE(fs::exists(icon)) << icon;
    for (const InstallRow& row : installTable()) {
        if (row.kind == Kind::MenuEntry) {
            EXPECT_TRUE(fs::exists(folders.applications + "/" + menuEntryName(row)))
                << row.description;
        }
    }

    // The installed programs carry no path into the build tree.
    for (const char* program : {"ZTC", "Tabvane5"}) {
        const std::string dynamic = commandOutput("readelf -d " + quoted(installed(program)));
        ASSERT_NE(dynamic.find("NEEDED"), std::string::npos) << program;
        EXPECT_EQ(dynamic.find("RPATH"), std::string::npos) << dynamic;
        EXPECT_EQ(dynamic.find("RUNPATH"), std::string::npos) << dynamic;
        EXPECT_EQ(dynamic.find("libtv_"), std::string::npos) << dynamic;
    }

    // ZTC from the installed folder converts the installed sample, also with
    // the installed global template named as the template to use.
    ASSERT_EQ(convertSample(), 0) << slurp(scratch.file("ztc.log"));
    EXPECT_EQ(slurp(scratch.file("converted.ztv")).rfind(platform::desktop::kDocumentMagic, 0), 0u);
    EXPECT_EQ(convertSample(" -d" + quoted(installed("TABVANE.DFN"))), 0)
        << slurp(scratch.file("ztc.log"));

    // The guide is a PDF with its text.
    EXPECT_NE(pdfText(installed("Table Setup.pdf")).find("Tabvane 5 table setup"),
              std::string::npos);
}

TEST_F(EndToEnd, APayloadRowLeftOutStopsTheInstallAtThatRow) {
    const std::vector<InstallRow>& rows = installTable();
    const std::size_t left = 9;
    ASSERT_EQ(rows[left].fileName, "TABVANE.DFN");
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i != left)
            fs::create_symlink(payload + "/" + rows[i].source, scratch.file(rows[i].source));

    const Outcome out = installFiles(rows, scratch.path(), folders, progress);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.messages, std::vector<std::string>{"failed to load resource TABVANE.DFN"});
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(fs::exists(installed(rows[i].fileName)), i < left) << rows[i].fileName;
    // The file types come after the files: not written.
    EXPECT_FALSE(fs::exists(platform::desktop::pathsUnder(home.file("data")).mimePackage));
}

TEST_F(EndToEnd, AReadOnlyTargetLeavesTheEarlierInstallationWorking) {
    ASSERT_TRUE(installFiles(installTable(), payload, folders, progress).ok);
    const std::string ztc = installed("ZTC");
    ASSERT_EQ(::chmod(ztc.c_str(), 0555), 0);
    const std::string before = slurp(ztc);

    const Outcome again = installFiles(installTable(), payload, folders, progress);
    EXPECT_FALSE(again.ok);
    ASSERT_EQ(again.messages.size(), 1u);
    EXPECT_EQ(again.messages[0].rfind("failed to open output file " + ztc, 0), 0u)
        << again.messages[0];
    EXPECT_TRUE(slurp(ztc) == before);
    EXPECT_FALSE(hasHiddenFile(folders.program));
    EXPECT_EQ(convertSample(), 0) << slurp(scratch.file("ztc.log"));
    EXPECT_EQ(run(quoted(installed("Tabvane5")) + " -r"), 0);
}

TEST_F(EndToEnd, UninstallRemovesTheInstallationAndKeepsApplicationDataAndTheUserFolder) {
    ASSERT_TRUE(installFiles(installTable(), payload, folders, progress).ok);
    const std::string data = folders.appData + "/recent.dat";
    std::ofstream(data) << "kept";
    fs::create_directories(home.file("config/tabvane"));
    const std::string profile = home.file("config/tabvane/Tabvane5.INI");
    std::ofstream(profile) << "[Settings]\r\n";
    fs::remove(installed("Readme.txt"));  // deleted by hand
    // The desktop's MIME cache maps *.tab and *.ztv to Tabvane's types.
    const std::string globs = home.file("data/mime/globs2");
    const bool mimeTools = fs::exists(globs);
    if (mimeTools) {
        EXPECT_NE(slurp(globs).find("*.ztv"), std::string::npos);
    }

    const Outcome out = uninstallFiles(installTable(), folders, progress);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.messages, (std::vector<std::string>{"Failed to delete Readme.txt",
                                                      "Unable to remove Tabvane"}));
    EXPECT_FALSE(fs::exists(folders.program));
    EXPECT_FALSE(fs::exists(home.file("data/Velmora")));
    const platform::desktop::Paths types = platform::desktop::pathsUnder(home.file("data"));
    for (const std::string& file : {types.mimePackage, types.desktopEntry, types.appIcon,
                                    types.documentIcon, types.tableIcon})
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const InstallRow& row : installTable())
        EXPECT_FALSE(fs::exists(folders.applications + "/" + menuEntryName(row)))
            << row.description;
    EXPECT_FALSE(fs::exists(fs::symlink_status(home.path() + "/.local/bin/ZTC")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(home.path() + "/.local/bin/Tabvane5")));
    EXPECT_EQ(slurp(data), "kept");
    EXPECT_EQ(slurp(profile), "[Settings]\r\n");
    // ... and no longer once the types are gone.
    if (mimeTools) {
        EXPECT_EQ(slurp(globs).find("*.ztv"), std::string::npos) << slurp(globs);
        EXPECT_EQ(slurp(globs).find("tabvane"), std::string::npos) << slurp(globs);
    }
}

// Uninstall run (by root, say) for a HOME whose owner planted a link in the
// place of our maker's or product's folder: the files of the installed names
// in the folder it leads to are someone else's, and all of them stay.
TEST_F(EndToEnd, UninstallRefusesALinkPlantedInThePlaceOfOurFolders) {
    const std::string maker = fs::path(folders.program).parent_path().string();
    struct Case {
        const char* name;
        std::string link;    // planted in place of this folder
        std::string victim;  // the folder of the installed names it leads to
    } const cases[] = {
        {"maker's folder", maker, scratch.file("victim-maker/Tabvane5")},
        {"product folder", folders.program, scratch.file("victim-product")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(installFiles(installTable(), payload, folders, progress).ok) << c.name;
        fs::create_directories(c.victim);
        for (const InstallRow& row : installTable())
            if (row.kind != Kind::AppData)
                std::ofstream(c.victim + "/" + row.fileName) << "victim's " << row.fileName;
        fs::remove_all(c.link);
        ASSERT_EQ(::symlink(fs::path(c.link == maker ? fs::path(c.victim).parent_path()
                                                     : fs::path(c.victim))
                                .c_str(),
                            c.link.c_str()),
                  0);

        const Outcome out = uninstallFiles(installTable(), folders, progress);
        EXPECT_FALSE(out.ok) << c.name;
        EXPECT_EQ(out.messages, (std::vector<std::string>{c.link + ": it is a link, not a folder",
                                                          "Unable to remove Tabvane"}))
            << c.name;
        for (const InstallRow& row : installTable()) {
            if (row.kind != Kind::AppData) {
                EXPECT_EQ(slurp(c.victim + "/" + row.fileName), "victim's " + row.fileName)
                    << c.name << ": " << row.fileName;
            }
        }
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.name;
        fs::remove(c.link);
    }
}

// An installation made with XDG_DATA_HOME set, removed by its own menu
// entry started as a desktop starts it (the real gio launch), by a desktop
// that does not set the variable: the installed tvsetup finds the
// installation its install recorded. With no screen to show a box on, what
// it would show goes to standard error.
TEST_F(EndToEnd, TheUninstallEntryRemovesItsInstallationWhereTheDesktopLacksXdgDataHome) {
    if (run("which gio > /dev/null") != 0)
        GTEST_SKIP() << "gio is not installed (Debian package libglib2.0-bin, which ./test.sh "
                        "installs)";
    ASSERT_TRUE(installFiles(installTable(), payload, folders, progress).ok);
    const auto entry = std::find_if(installTable().begin(), installTable().end(),
                                    [](const InstallRow& r) { return r.fileName == "tvsetup"; });
    const std::string entryFile = folders.applications + "/" + menuEntryName(*entry);
    ASSERT_TRUE(fs::exists(entryFile));
    // Read to the end: the pipe closes once gio and the program it started
    // have both ended.
    const std::string said = commandOutput(
        "env -u XDG_DATA_HOME QT_QPA_PLATFORM=offscreen "
        "timeout 120 gio launch " +
        quoted(entryFile) + " 2>&1 < /dev/null");
    EXPECT_NE(said.find("Tabvane succesfully removed"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(folders.program));
    EXPECT_FALSE(fs::exists(entryFile));
    for (const char* link : {"ZTC", "Tabvane5"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(folders.bin + "/" + link))) << link;
}

// The built tvsetup given a --prefix no menu entry could run a program
// from: refused on standard error, exit 1, nothing made.
TEST_F(EndToEnd, APrefixHoldingAPercentSignIsRefusedBeforeAnythingIsMade) {
    const std::string prefix = scratch.file("p%c");
    const std::string errors = scratch.file("errors");
    EXPECT_EQ(run("env QT_QPA_PLATFORM=offscreen " +
                  quoted(std::string(TABVANE_PROGRAM_DIR) + "/tvsetup") + " --prefix " +
                  quoted(prefix) + " 2> " + quoted(errors) + " < /dev/null"),
              1);
    EXPECT_EQ(slurp(errors), "tvsetup: Tabvane cannot be installed in " + prefix +
                                 "/share/Velmora/Tabvane5: the desktop cannot run a menu entry "
                                 "for a program whose path holds '%'; choose another folder\n");
    EXPECT_FALSE(fs::exists(prefix));
}

const std::string kUsage = "usage: tvsetup [--prefix DIR] [--uninstall]\n";

std::string builtTvsetup() {
    return quoted(std::string(TABVANE_PROGRAM_DIR) + "/tvsetup");
}

// The built tvsetup on folders it cannot reach: a name or a path too long
// for the system, and, run as another user, a folder of root's closed to
// that user, installing and uninstalling. Each says the folder and the
// system's reason on standard error and ends 1, where the first look at the
// program folder ended it in an abort (134); nothing is made.
TEST_F(EndToEnd, AFolderTvsetupCannotReachIsNamedWithTheReasonAndEnds1) {
    const ReachableScratch reachable;
    TestFolder place;
    ::chmod(place.path().c_str(), 0755);
    const std::string tooLong = place.file(std::string(NAME_MAX + 1, 'n'));
    const std::string deep = [&place] {
        std::string path = place.path();
        while (path.size() < 5000) path += "/" + std::string(199, 'd');
        return path;
    }();
    const std::string closed = place.file("closed");
    fs::create_directory(closed);
    ::chmod(closed.c_str(), 0700);
    // Run as a user of no groups who is not root (as that user's own
    // tvsetup runs), or as this test's.
    const std::string asOther = "setpriv --reuid=4343 --regid=4343 --clear-groups ";
    const std::string notMade = "tvsetup: Could not create installation directory ";
    const std::string notFound = "tvsetup: Unable to locate Tabvane install: ";
    struct Case {
        std::string arguments;
        std::string said;  // the line on standard error
        bool asUser;
    } const cases[] = {
        {" --prefix " + quoted(tooLong), notMade + tooLong + ": File name too long\n", false},
        {" --prefix " + quoted(deep), notMade + deep + "/share: File name too long\n", false},
        {" --uninstall --prefix " + quoted(tooLong), notFound + tooLong + ": File name too long\n",
         false},
        {" --prefix " + quoted(closed + "/x"), notMade + closed + "/x: Permission denied\n", true},
        {" --uninstall --prefix " + quoted(closed + "/x"),
         notFound + closed + "/x: Permission denied\n", true},
    };
    const std::string before = treeState(place.path());
    const std::string errors = scratch.file("errors");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        if (c.asUser && ::geteuid() != 0) continue;  // root's folder is closed to others only
        EXPECT_EQ(run("env QT_QPA_PLATFORM=offscreen " + (c.asUser ? asOther : "") +
                      builtTvsetup() + c.arguments + " 2> " + quoted(errors) + " < /dev/null"),
                  1);
        // Offscreen, the wizard's box is said on standard error as well.
        EXPECT_NE(slurp(errors).find(c.said), std::string::npos) << slurp(errors);
    }
    EXPECT_EQ(treeState(place.path()), before);
}

// The built tvsetup where no window can be shown: no display (as over ssh),
// or a Wayland display that answers while Qt has no Wayland plugin, or a
// platform named that no plugin serves, or a list that names no platform at
// all beside a display that answers. Whatever it is given, it says why on
// standard error and ends 1, where Qt's start would end it with an abort
// (134), and makes nothing.
TEST_F(EndToEnd, WithoutADisplayTvsetupSaysWhyAndEnds1) {
    const std::string prefix = scratch.file("p1");
    const std::string percent = scratch.file("p%c");
    const std::string bare = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    const std::string noDisplay =
        "tvsetup: the installer needs a display, and no window can be shown here (DISPLAY is "
        "not set, and WAYLAND_DISPLAY is not set)\n";
    // A Wayland session's socket in a private runtime folder; Qt's plugins
    // are looked for in a folder of the test's first, then where Qt keeps
    // them (no "platforms" folder is beside the program).
    const std::string runtime = scratch.file("runtime");
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const WaylandStandIn wayland(runtime + "/wayland-test");
    ASSERT_TRUE(wayland.listening());
    const std::string plugins = scratch.file("plugins");
    fs::create_directory(plugins);
    // The session's environment, with the platform named ("" for none).
    const auto session = [&](const std::string& platform) {
        return "env -u DISPLAY -u QT_PLUGIN_PATH " +
               std::string(platform.empty() ? "-u QT_QPA_PLATFORM " : "") +
               "XDG_RUNTIME_DIR=" + quoted(runtime) +
               " WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM_PLUGIN_PATH=" + quoted(plugins) +
               (platform.empty() ? "" : " QT_QPA_PLATFORM=" + platform) + " ";
    };
    // An X display that answers, with the platforms named as Qt reads them.
    const X11StandIn x11;
    ASSERT_TRUE(x11.listening());
    const auto onDisplay = [&](const std::string& platform) {
        return "env -u WAYLAND_DISPLAY -u QT_PLUGIN_PATH DISPLAY=" + x11.display() +
               " QT_QPA_PLATFORM_PLUGIN_PATH=" + quoted(plugins) +
               " QT_QPA_PLATFORM=" + quoted(platform) + " ";
    };
    const auto namesNone = [](const std::string& list) {
        return "tvsetup: the installer needs a display, and no window can be shown here "
               "(QT_QPA_PLATFORM \"" +
               list + "\" names no platform)\n";
    };
    const std::string searched = " in " + plugins + " or " + WaylandStandIn::qtPlatformFolder();
    const auto noPlugin = [&searched](const std::string& before, const std::string& platform) {
        return "tvsetup: the installer needs a display, and no window can be shown here (" +
               before + "Qt has no platform plugin \"" + platform + "\"" + searched + ")\n";
    };
    struct Case {
        std::string environment;
        std::string arguments;
        std::string said;
        bool wayland;  // needs Qt without its Wayland plugin
    } const cases[] = {
        {bare, " --prefix " + quoted(prefix), noDisplay, false},
        {bare, " --bogus", kUsage, false},
        {bare, " --prefix " + quoted(percent),
         "tvsetup: Tabvane cannot be installed in " + percent +
             "/share/Velmora/Tabvane5: the desktop cannot run a menu entry for a program whose "
             "path holds '%'; choose another folder\n",
         false},
        {bare, " --uninstall", noDisplay, false},
        {session(""), " --prefix " + quoted(prefix),
         noPlugin("DISPLAY is not set, and ", "wayland"), true},
        {session("wayland"), " --uninstall", noPlugin("", "wayland"), true},
        {session("'nosuch;xcb'"), " --prefix " + quoted(prefix),
         "tvsetup: the installer needs a display, and no window can be shown here (Qt has no "
         "platform plugin \"nosuch\"" +
             searched + ", and DISPLAY is not set)\n",
         false},
        {onDisplay(";"), " --prefix " + quoted(prefix), namesNone(";"), false},
        {onDisplay(":"), " --uninstall", namesNone(":"), false},
        {onDisplay(";:;"), " --prefix " + quoted(prefix), namesNone(";:;"), false},
        // The name after an empty piece is the one Qt tries.
        {onDisplay(":NoSuch:a=1"), " --prefix " + quoted(prefix), noPlugin("", "nosuch"), false},
    };
    const std::string errors = scratch.file("errors");
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment + c.arguments);
        if (c.wayland && WaylandStandIn::qtHasWaylandPlugin()) {
            skipped = true;
            continue;
        }
        EXPECT_EQ(run(c.environment + builtTvsetup() + c.arguments + " 2> " + quoted(errors) +
                      " < /dev/null"),
                  1);
        EXPECT_EQ(slurp(errors), c.said);
    }
    EXPECT_FALSE(fs::exists(prefix));
    EXPECT_FALSE(fs::exists(percent));
    if (skipped) GTEST_SKIP() << "Qt here has a Wayland plugin, which no variable hides";
}

// A copy of tvsetup with a qt.conf beside it that sends Qt's plugins to an
// empty folder (one another user could fill): a wrong argument is answered
// before Qt reads that file, with a platform named or none.
TEST_F(EndToEnd, AWrongArgumentIsAnsweredBeforeQtReadsTheQtConfBesideTvsetup) {
    const std::string copy = scratch.file("copy");
    fs::create_directories(copy);
    fs::create_directories(scratch.file("plugins"));
    fs::copy_file(std::string(TABVANE_PROGRAM_DIR) + "/tvsetup", copy + "/tvsetup");
    std::ofstream(copy + "/qt.conf") << "[Paths]\nPlugins=" << scratch.file("plugins") << "\n";
    const std::string errors = scratch.file("errors");
    for (const char* platform : {"-u QT_QPA_PLATFORM", "QT_QPA_PLATFORM=offscreen"}) {
        EXPECT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(platform) + " " +
                      quoted(copy + "/tvsetup") + " --bogus 2> " + quoted(errors) + " < /dev/null"),
                  1)
            << platform;
        EXPECT_EQ(slurp(errors), kUsage) << platform;
    }
}

// Root runs tvsetup with another user's HOME (sudo -E) on a --prefix of its
// own: the windows start on root's own folders, so nothing in that home
// changes, and no font cache appears where that user's font configuration
// says.
TEST_F(EndToEnd, RootWithAnotherUsersHomeStartsTheWindowsOnRootsOwnFolders) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's home needs root to be made (lchown)";
    const ForeignFontHome other(scratch.file("other"));
    ASSERT_TRUE(other.make());
    const std::string before = treeState(other.home);
    const std::string errors = scratch.file("errors");
    EXPECT_EQ(
        run("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME=" +
            quoted(other.home) + " " + builtTvsetup() + " --prefix " +
            quoted(scratch.file("prefix")) + " --uninstall 2> " + quoted(errors) + " < /dev/null"),
        1);
    EXPECT_NE(slurp(errors).find("Unable to locate Tabvane install"), std::string::npos)
        << slurp(errors);
    EXPECT_FALSE(fs::exists(other.cache));
    EXPECT_EQ(treeState(other.home), before);
}

// What the build makes for the payload, read as the programs read it.
// The names under folder, each with its owner and size: what a run added,
// removed or rewrote shows.
std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        names.push_back(e.path().string() + " " + std::to_string(st.st_uid) + " " +
                        std::to_string(st.st_size));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Root running the built tvsetup with another user's HOME: refused on
// standard error before the windows start, install and uninstall alike, and
// nothing under that home is written or removed.
TEST_F(EndToEnd, RootWithAnotherUsersHomeIsRefusedBeforeTheWindowsStart) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's home needs root to be made (lchown)";
    constexpr uid_t kOtherUser = 4343;
    ASSERT_TRUE(installFiles(installTable(), payload, folders, progress).ok);
    ASSERT_EQ(::lchown(home.path().c_str(), kOtherUser, kOtherUser), 0);
    for (const auto& e : fs::recursive_directory_iterator(home.path()))
        ASSERT_EQ(::lchown(e.path().c_str(), kOtherUser, kOtherUser), 0);
    const std::vector<std::string> before = listing(home.path());
    const std::pair<const char*, const char*> runs[] = {{"", "install into"},
                                                        {" --uninstall", "remove from"}};
    for (const auto& [arguments, doing] : runs) {
        SCOPED_TRACE(arguments);
        const std::string errors = scratch.file("errors");
        EXPECT_EQ(run(quoted(std::string(TABVANE_PROGRAM_DIR) + "/tvsetup") + arguments + " 2> " +
                      quoted(errors)),
                  1);
        // The advice names this tvsetup by its full path: it is on no
        // one's PATH.
        EXPECT_EQ(slurp(errors),
                  std::string("tvsetup: run as root, it would ") + doing +
                      " folders owned by user 4343 (" + home.path() +
                      "); run it as that user instead, logged in to that user's own desktop "
                      "session (not through su -, which leaves the display behind), with the "
                      "same arguments: " +
                      fs::canonical(std::string(TABVANE_PROGRAM_DIR) + "/tvsetup").string() +
                      arguments + "\n");
    }
    EXPECT_EQ(listing(home.path()), before);
}

TEST(Payload, DefaultSettingsCarryEveryKeyWithItsDefaultAndNoBuildFolder) {
    const std::string text = slurp(std::string(TABVANE_PROGRAM_DIR) + "/tabvane5.ini");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "CR LF lines";
    EXPECT_EQ(text.find(TABVANE_SOURCE_DIR), std::string::npos);
    platform::Profile ini;
    ini.parse(text);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } keys[] = {
        {"Settings", "WindowPos", "75,75,1440,760,1"},
        {"Settings", "ShowBorder", "0"},
        {"Settings", "DefaultScale", "1000"},
        {"Settings", "CellMargin", "25"},
        {"Settings", "FillColor", "12632256"},
        {"Settings", "SmartFooters", "1"},
        {"Settings", "ThinLine", "150"},
        {"Settings", "ThickLine", "250"},
        {"Settings", "NoFlicker", "1"},
        {"Settings", "TableLeftmargin", "0.50"},
        {"Settings", "TablePaper", "1"},
        {"Settings", "Header", "%f - %d"},
        {"Settings", "Footer", "Page %p of %l"},
        {"Settings", "Maximized", "0"},
        {"Values", "Range1Color", "65535"},
        {"Values", "Range3Color", "16711935"},
        {"Values", "Range1Low", "0"},
        {"Values", "FullUnderline", "1"},
        {"Values", "PercentColor", "0"},
        {"Values", "ShadeFollowAbsolute", "0"},
        {"CustColors", "Color0", "16777215"},
        {"CustColors", "Color15", "16777215"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(ini.getString(k.section, k.key, "(none)"), k.value) << k.key;
    // The installer adds the sample; the build's file names no document.
    EXPECT_FALSE(ini.hasSection("Recent File List"));
    EXPECT_FALSE(ini.hasSection("Positions"));
    EXPECT_FALSE(ini.hasKey("FileOpenPath", "FileOpenPath"));
}

}  // namespace
