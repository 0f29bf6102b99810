// Installing into and removing from a scratch prefix, from a payload folder
// of small stand-in files.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "installer/InstallRoutine.h"
#include "installer/WalkedFolder.h"
#include "tests/common/EnvValue.h"
#include "tests/common/ReachableScratch.h"
#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;
using namespace installer;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class Install : public ::testing::Test {
protected:
    TestFolder payload;
    TestFolder prefix;
    InstallFolders folders = InstallFolders::underPrefix(prefix.path());
    std::vector<std::string> statuses;
    std::vector<std::pair<int, int>> steps;
    int pumps = 0;
    Progress progress{[this](const std::string& s) { statuses.push_back(s); },
                      [this](int d, int t) { steps.emplace_back(d, t); }, nullptr,
                      [this] { ++pumps; }, nullptr};

    void SetUp() override {
        for (const InstallRow& row : installTable())
            payload.write(row.source, "payload of " + row.source);
        // A stand-in main program: "-r" writes a type file where it is told.
        payload.write("Tabvane5", kStandIn);
    }
    static constexpr const char* kStandIn =
        "#!/bin/sh\nmkdir -p \"$XDG_DATA_HOME/mime/packages\"\n"
        "echo \"$1\" > \"$XDG_DATA_HOME/registered\"\n";
    std::string installed(const std::string& name) const { return folders.program + "/" + name; }
    // The files of an installation: its program folder, menu entries and
    // command links, each by path with its bytes or link text.
    static std::map<std::string, std::string> filesOf(const InstallFolders& f) {
        std::map<std::string, std::string> files;
        for (const std::string& folder : {f.program, f.applications, f.bin}) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(folder, ec))
                files[e.path().string()] = e.is_symlink()
                                               ? "link " + fs::read_symlink(e.path()).string()
                                               : slurp(e.path().string());
        }
        return files;
    }
};

TEST_F(Install, EveryRowLandsWithItsModeMenuEntryAndLink) {
    const Outcome out = installFiles(installTable(), payload.path(), folders, progress);
    ASSERT_TRUE(out.ok) << (out.messages.empty() ? "" : out.messages[0]);
    EXPECT_EQ(out.messages, std::vector<std::string>{"Tabvane succesfully installed"});
    EXPECT_EQ(folders.program, prefix.path() + "/share/Velmora/Tabvane5");
    for (const InstallRow& row : installTable()) {
        const std::string path = installed(row.fileName);
        if (row.fileName != "Tabvane5" && row.fileName != "tabvane5.ini") {
            EXPECT_EQ(slurp(path), "payload of " + row.source) << row.fileName;
        }
        EXPECT_EQ(modeOf(path), row.program ? 0755u : 0644u) << row.fileName;
    }
    // The settings name the installed sample: the first start opens it.
    const std::string settings = slurp(installed("tabvane5.ini"));
    EXPECT_EQ(settings.rfind("payload of tabvane5.ini\r\n", 0), 0u) << settings;
    EXPECT_NE(settings.find("[Recent File List]\r\nFile1=" + installed("Sample.ztv") + "\r\n"),
              std::string::npos);
    EXPECT_NE(settings.find("[Positions]\r\nWin1=0,0,900,600,4,0,0,0,0,0,0,0," +
                            installed("Sample.ztv") + "\r\n"),
              std::string::npos);
    // Names as the table gives them, and no temporary file left behind.
    EXPECT_TRUE(fs::exists(installed("Contents.dfn")));
    EXPECT_TRUE(fs::exists(installed("tabvane5.ini")));
    // The table's files and the list of the folders the install made.
    EXPECT_EQ(std::distance(fs::directory_iterator(folders.program), fs::directory_iterator()),
              static_cast<long>(installTable().size()) + 1);
    // The folders it made, and those it went into as it named them.
    EXPECT_EQ(slurp(installed("tvsetup.folders")),
              prefix.path() + "/share\n" + prefix.path() + "/share/Velmora\n" + folders.program +
                  "\n" + folders.applications + "\n" + folders.bin + "\nprefix=" + prefix.path() +
                  "\ndata=" + folders.dataHome + "\nbin=" + folders.bin +
                  "\nstate=" + prefix.path() + "/state\n");
    EXPECT_TRUE(fs::is_directory(folders.appData));
    for (const char* link : {"ZTC", "Tabvane5"}) {
        EXPECT_TRUE(fs::is_symlink(folders.bin + "/" + link)) << link;
        EXPECT_EQ(fs::read_symlink(folders.bin + "/" + link).string(), installed(link));
    }
    struct Entry {
        const char* description;
        Kind kind;
        std::string exec;
    } entries[] = {
        // The main program's entry is the one "-r" writes too: it opens the
        // chosen files.
        {"Tabvane 5", Kind::MainProgram, "Exec=\"" + installed("Tabvane5") + "\" %F\n"},
        {"Uninstall tabvane", Kind::MenuEntry,
         "Exec=\"" + installed("tvsetup") + "\" --prefix \"" + prefix.path() + "\" --uninstall\n"},
        {"Licence agreement", Kind::MenuEntry,
         "Exec=xdg-open \"file://" + installed("license.txt") + "\"\n"},
        // A percent sign in Exec is doubled.
        {"Tabvane 5 table setup", Kind::MenuEntry,
         "Exec=xdg-open \"file://" + installed("Table%%20Setup.pdf") + "\"\n"},
    };
    EXPECT_EQ(std::distance(fs::directory_iterator(folders.applications), fs::directory_iterator()),
              5);
    for (const Entry& e : entries) {
        InstallRow row;
        row.description = e.description;
        row.kind = e.kind;
        const std::string text = slurp(folders.applications + "/" + menuEntryName(row));
        EXPECT_NE(text.find("Name=" + std::string(e.description) + "\n"), std::string::npos)
            << e.description;
        EXPECT_NE(text.find(e.exec), std::string::npos) << text;
    }
    // Status per row, events between rows, progress to the end.
    // The installed main program wrote the file types under the data folder.
    EXPECT_EQ(slurp(folders.dataHome + "/registered"), "-r\n");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Tabvane5 -r ended with 0"),
              statuses.end());
    EXPECT_EQ(statuses.front(), "Install Support files");
    EXPECT_EQ(statuses.back(), "Tabvane succesfully installed");
    EXPECT_GE(pumps, static_cast<int>(installTable().size()));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::make_pair(14, 14));
}

TEST_F(Install, AMissingPayloadRowStopsThereAndEarlierRowsStay) {
    fs::remove(payload.file("ZTC"));
    const Outcome out = installFiles(installTable(), payload.path(), folders, progress);
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0], "failed to load resource ZTC");
    EXPECT_TRUE(fs::exists(installed("Tabvane5.html")));
    EXPECT_FALSE(fs::exists(installed("ZTC")));
    EXPECT_FALSE(fs::exists(installed("Tabvane5")));
}

TEST_F(Install, AFileThatCannotBeReplacedKeepsTheEarlierInstallationWhole) {
    ASSERT_TRUE(installFiles(installTable(), payload.path(), folders, progress).ok);
    // No write permission for anyone: refused even to root.
    ::chmod(installed("Tabvane5").c_str(), 0555);
    for (const InstallRow& row : installTable()) payload.write(row.source, "new " + row.source);
    const Outcome out = installFiles(installTable(), payload.path(), folders, progress);
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_NE(out.messages[0].find(installed("Tabvane5")), std::string::npos) << out.messages[0];
    EXPECT_EQ(slurp(installed("Tabvane5")), kStandIn);
    EXPECT_EQ(modeOf(installed("Tabvane5")), 0555u);
    for (const auto& e : fs::directory_iterator(folders.program))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(Install, UninstallRemovesTheInstallationAndKeepsTheApplicationData) {
    ASSERT_TRUE(installFiles(installTable(), payload.path(), folders, progress).ok);
    const std::string kept = folders.appData + "/state.dat";
    std::ofstream(kept) << "keep";
    fs::remove(installed("Readme.txt"));  // deleted by hand
    const Outcome out = uninstallFiles(installTable(), folders, progress);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.messages, (std::vector<std::string>{"Failed to delete Readme.txt",
                                                      "Unable to remove Tabvane"}));
    EXPECT_FALSE(fs::exists(folders.program));
    EXPECT_FALSE(fs::exists(fs::path(folders.program).parent_path()));
    EXPECT_FALSE(fs::exists(folders.applications));  // made by the install, left empty
    EXPECT_FALSE(fs::exists(fs::symlink_status(folders.bin + "/ZTC")));
    EXPECT_EQ(slurp(kept), "keep");
    EXPECT_FALSE(fs::exists(folders.dataHome + "/mime/packages/tabvane.xml"));

    // Nothing left to remove: said so, nothing touched.
    const Outcome again = uninstallFiles(installTable(), folders, progress);
    EXPECT_FALSE(again.ok);
    ASSERT_EQ(again.messages.size(), 1u);
    EXPECT_EQ(again.messages[0], "Unable to locate Tabvane install\n\nHave you installed it?");
    EXPECT_TRUE(fs::exists(kept));
}

// Uninstall removes the folders the installs made, when empty, and no
// other: not a folder that was there before, nor one a changed record names
// outside the install folders.
TEST_F(Install, UninstallRemovesOnlyTheFoldersTheInstallsMade) {
    fs::create_directories(folders.applications);  // there before
    ASSERT_TRUE(installFiles(installTable(), payload.path(), folders, progress).ok);
    // A second install makes nothing; the first one's record stays.
    ASSERT_TRUE(installFiles(installTable(), payload.path(), folders, progress).ok);
    TestFolder other;
    const std::string outside = other.file("empty");
    fs::create_directories(outside);
    std::ofstream(installed("tvsetup.folders"), std::ios::app) << outside << "\n";

    ASSERT_TRUE(uninstallFiles(installTable(), folders, progress).ok);
    EXPECT_FALSE(fs::exists(folders.program));
    EXPECT_FALSE(fs::exists(fs::path(folders.program).parent_path()));
    EXPECT_FALSE(fs::exists(folders.bin));
    EXPECT_TRUE(fs::is_directory(folders.applications));
    EXPECT_TRUE(fs::is_directory(outside));
    EXPECT_TRUE(fs::is_directory(folders.appData));
}

// Each failure to write names the file and the reason once.
TEST_F(Install, AnEntryThatCannotBeWrittenIsNamedWithItsReason) {
    const InstallRow& main =
        *std::find_if(installTable().begin(), installTable().end(),
                      [](const InstallRow& r) { return r.kind == Kind::MainProgram; });
    const std::string entry = folders.applications + "/" + menuEntryName(main);
    fs::create_directories(entry + "/inside");  // a folder where the entry goes
    const Outcome out = installFiles(installTable(), payload.path(), folders, progress);
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].rfind("failed to open output file " + entry + ": ", 0), 0u)
        << out.messages[0];
    EXPECT_EQ(out.messages[0].find("cannot save"), std::string::npos) << out.messages[0];
}

// Links someone else planted in the install folders: never written through,
// and the file they lead to keeps its bytes and its mode.
TEST_F(Install, APlantedLinkIsReplacedOrRefusedNeverFollowed) {
    TestFolder elsewhere;
    struct Case {
        const char* name;
        std::function<std::string()> plant;  // the link's path
        bool installs;
    } const cases[] = {
        {"a program file", [&] { return installed("ZTC"); }, true},
        {"a support file", [&] { return installed("CONTENTS.HDG"); }, true},
        {"a menu entry", [&] { return folders.applications + "/tabvane5.desktop"; }, true},
        {"the settings file", [&] { return installed("tabvane5.ini"); }, true},
        // A folder link would send every file elsewhere: refused whole.
        {"the program folder", [&] { return folders.program; }, false},
        {"the maker's folder", [&] { return fs::path(folders.program).parent_path().string(); },
         false},
    };
    for (const Case& c : cases) {
        TestFolder root;
        InstallFolders f = InstallFolders::underPrefix(root.path());
        folders = f;
        const std::string victim = elsewhere.write(std::string("victim-") + c.name, "secret");
        ::chmod(victim.c_str(), 0600);
        fs::create_directories(f.applications);
        fs::create_directories(f.program);
        const std::string link = c.plant();
        const bool folderLink = fs::is_directory(link);
        const std::string victimFolder = elsewhere.file(std::string("folder-") + c.name);
        fs::create_directories(victimFolder);
        fs::remove_all(link);
        ASSERT_EQ(::symlink((folderLink ? victimFolder : victim).c_str(), link.c_str()), 0);

        const Outcome out = installFiles(installTable(), payload.path(), f, progress);
        EXPECT_EQ(out.ok, c.installs) << c.name;
        EXPECT_EQ(slurp(victim), "secret") << c.name;
        EXPECT_EQ(modeOf(victim), 0600u) << c.name;
        EXPECT_TRUE(fs::is_empty(victimFolder)) << c.name;
        if (c.installs) {
            EXPECT_FALSE(fs::is_symlink(link)) << c.name;
            EXPECT_TRUE(fs::is_regular_file(link)) << c.name;
        } else {
            ASSERT_FALSE(out.messages.empty());
            EXPECT_EQ(out.messages.back(), "Could not create installation directory " + link +
                                               ": it is a link, not a folder");
        }
    }
}

// The commands in the bin folder: ours are made and moved, a user's own are
// named and left by install and uninstall alike.
TEST_F(Install, OnlyOurOwnCommandLinksAreMadeReplacedAndRemoved) {
    fs::create_directories(folders.bin);
    const std::string ownZtc = folders.bin + "/ZTC";
    std::ofstream(ownZtc) << "#!/bin/sh\necho my own\n";
    const std::string elsewhere = payload.write("other-tabvane", "another program");
    ASSERT_EQ(::symlink(elsewhere.c_str(), (folders.bin + "/Tabvane5").c_str()), 0);

    const Outcome out = installFiles(installTable(), payload.path(), folders, progress);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(
        out.messages,
        (std::vector<std::string>{
            ownZtc + " is not a link to this installation; it was left as it is",
            folders.bin + "/Tabvane5 is not a link to this installation; it was left as it is",
            "Tabvane succesfully installed"}));
    EXPECT_EQ(slurp(ownZtc), "#!/bin/sh\necho my own\n");
    EXPECT_EQ(fs::read_symlink(folders.bin + "/Tabvane5").string(), elsewhere);

    ASSERT_TRUE(uninstallFiles(installTable(), folders, progress).ok);
    EXPECT_EQ(slurp(ownZtc), "#!/bin/sh\necho my own\n");
    EXPECT_EQ(fs::read_symlink(folders.bin + "/Tabvane5").string(), elsewhere);

    // Our own links, even relative ones, go on uninstall.
    fs::remove(ownZtc);
    fs::remove(folders.bin + "/Tabvane5");
    ASSERT_TRUE(installFiles(installTable(), payload.path(), folders, progress).ok);
    fs::remove(folders.bin + "/ZTC");
    ASSERT_EQ(::symlink("../share/Velmora/Tabvane5/ZTC", (folders.bin + "/ZTC").c_str()), 0);
    ASSERT_TRUE(uninstallFiles(installTable(), folders, progress).ok);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folders.bin + "/ZTC")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folders.bin + "/Tabvane5")));
}

constexpr uid_t kOtherUser = 4343;

// The desktop's database tools, first on the PATH while it lives: each
// leaves its own name in the folder it is given, "ran".
struct StandInTools {
    TestFolder folder;
    EnvValue path{"PATH", folder.path() + ":" + std::getenv("PATH")};
    StandInTools() {
        for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
            const std::string file =
                folder.write(tool, "#!/bin/sh\necho ran > \"$1/" + std::string(tool) + "\"\n");
            ::chmod(file.c_str(), 0755);
        }
    }
};

// Gives folder and everything in it to uid (links themselves, not what they
// lead to).
void giveTree(const std::string& folder, uid_t uid) {
    ASSERT_EQ(::lchown(folder.c_str(), uid, uid), 0);
    for (const auto& e : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(e.path().c_str(), uid, uid), 0) << e.path();
}

// Runs body in a child process that has become uid for good (no groups,
// its group and user, a way back to root checked to fail), as that user's
// own tvsetup runs; what went wrong there, or "".
std::string asUser(uid_t uid, const std::function<std::string()>& body) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no child";
    if (pid == 0) {
        ::close(ends[0]);
        std::string problem;
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0 ||
            ::setuid(0) == 0)
            problem = "could not become user " + std::to_string(uid) + " for good";
        else
            problem = body();
        if (!problem.empty()) (void)!::write(ends[1], problem.data(), problem.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string problem;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) problem.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) problem += " (the child died)";
    return problem;
}

// Every entry under folder, by path: a file's bytes, a link's text, a
// folder's mark, each with its owner; nothing is followed.
std::map<std::string, std::string> treeOf(const std::string& folder) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string& entry = tree[e.path().string()];
        entry = std::to_string(st.st_uid) + " ";
        if (S_ISLNK(st.st_mode))
            entry += "link " + fs::read_symlink(e.path()).string();
        else if (S_ISDIR(st.st_mode))
            entry += "folder";
        else
            entry += "file " + slurp(e.path().string());
    }
    return tree;
}

// The regular files under folder and their bytes, by path.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().string()] = slurp(e.path().string());
    return files;
}

// A link on the way to the installation's folders is followed only where
// its maker owns the folder it leads to. Run for another user (root with
// their HOME), a link that user made to someone else's installation stops
// install and uninstall before anything is written or removed; the user's
// own link to a folder of their own (as dotfile managers make) works for
// both.
TEST_F(Install, ALinkOnTheWayIsFollowedOnlyWhereItsMakerOwnsTheFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to be made (lchown)";
    struct Case {
        const char* link;     // under the home
        const char* xdgData;  // XDG_DATA_HOME under the home; "" for none
        const char* target;   // the victim's folder it leads to, under their home
    } const cases[] = {
        {".local", "", ".local"},
        {".local/share", "", ".local/share"},
        {"data", "data", ".local/share"},
        {".local/share/applications", "", ".local/share/applications"},
        {".local/share/mime/packages", "", ".local/share/mime/packages"},
    };
    // Every folder the other user's run reaches is made where that user can
    // reach it, the payload too.
    const ReachableScratch reachable;
    TestFolder ownPayload;
    for (const auto& e : fs::directory_iterator(payload.path()))
        fs::copy_file(e.path(), ownPayload.file(e.path().filename().string()));
    ::chmod(ownPayload.file("Tabvane5").c_str(), 0755);
    ::chmod(ownPayload.path().c_str(), 0755);
    for (const Case& c : cases) {
        for (const bool own : {false, true}) {
            SCOPED_TRACE(std::string(c.link) + (own ? ", the user's own" : ", to the victim's"));
            TestFolder victim;
            TestFolder home;
            // The state folders under the homes: each run makes what it
            // needs, whoever runs it and whatever the process was given.
            const EnvValue noState("XDG_STATE_HOME", "");
            {
                const EnvValue victimHome("HOME", victim.path());
                const EnvValue noData("XDG_DATA_HOME", "");
                ASSERT_TRUE(installFiles(installTable(), payload.path(), InstallFolders::forUser(),
                                         progress)
                                .ok);
                std::ofstream(victim.file(".local/share/Velmora/Tabvane5/keep.txt")) << "keep";
                std::ofstream(victim.file(".local/share/mime/packages/tabvane.xml")) << "types";
            }
            const std::map<std::string, std::string> victimFiles = filesUnder(victim.path());
            const EnvValue userHome("HOME", home.path());
            const EnvValue data("XDG_DATA_HOME", *c.xdgData ? home.file(c.xdgData) : "");
            const InstallFolders f = InstallFolders::forUser();
            // The user's own installation, where the link leaves it a place.
            ASSERT_TRUE(installFiles(installTable(), payload.path(), f, progress).ok);
            const std::string link = home.file(c.link);
            fs::remove_all(link);
            const std::string target = own ? home.file("dotfiles") : victim.file(c.target);
            fs::create_directories(target);
            ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
            ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
            if (own) {
                ASSERT_EQ(::chown(target.c_str(), kOtherUser, kOtherUser), 0);
            }
            const std::map<std::string, std::string> userFiles = filesUnder(home.path());

            if (own) {
                // Through the link: installed again, removed again, the
                // user's folder kept. Root would refuse the user's folders:
                // the user runs it.
                giveTree(home.path(), kOtherUser);
                const std::string problem = asUser(kOtherUser, [&]() -> std::string {
                    const Outcome put =
                        installFiles(installTable(), ownPayload.path(), f, progress);
                    if (!put.ok) return "install: " + put.messages.front();
                    if (!fs::exists(f.program + "/ZTC")) return "no ZTC installed";
                    const Outcome removed = uninstallFiles(installTable(), f, progress);
                    if (removed.messages.back() != "Tabvane succesfully removed")
                        return "uninstall: " + removed.messages.back();
                    if (fs::exists(f.program + "/ZTC")) return "ZTC left";
                    return fs::is_directory(target) ? "" : "the user's folder went";
                });
                EXPECT_EQ(problem, "");
            } else {
                const Outcome removed = uninstallFiles(installTable(), f, progress);
                EXPECT_EQ(removed.messages, (std::vector<std::string>{link + kForeignLink,
                                                                      "Unable to remove Tabvane"}));
                EXPECT_EQ(filesUnder(home.path()), userFiles);
                const Outcome put = installFiles(installTable(), payload.path(), f, progress);
                EXPECT_FALSE(put.ok);
                EXPECT_EQ(put.messages,
                          std::vector<std::string>{"Could not create installation directory " +
                                                   link + kForeignLink});
            }
            EXPECT_EQ(filesUnder(victim.path()), victimFiles);
        }
    }
}

// Run by root with another user's folders on the way: that user could swap
// any of them, at any moment, for a link to root's own folders. Root
// refuses before anything is made, written or removed, and says whom to run
// it as. The swap is made at the seam between the walk and the first write;
// a run that went on would meet it there.
TEST_F(Install, RootRefusesFoldersAnotherUserCanChange) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folders need root to be made (lchown)";
    struct Case {
        const char* name;
        // Gives the other user what they hold, under the home (or prefix
        // parent) h; the folder the message names.
        std::function<std::string(const TestFolder& h)> give;
        bool underPrefix;
        // The message for the folder named, doing what, with the arguments
        // that do it again.
        std::string (*expected)(const std::string& named, const char* doing,
                                const std::string& arguments);
    };
    const auto owned = [](const std::string& named, const char* doing,
                          const std::string& arguments) {
        return std::string("tvsetup: run as root, it would ") + doing +
               " folders owned by user 4343 (" + named +
               "); run it as that user instead, logged in to that user's own desktop session "
               "(not through su -, which leaves the display behind), with the same arguments: " +
               fs::read_symlink("/proc/self/exe").string() + arguments;
    };
    const auto open = [](const std::string& named, const char* doing, const std::string&) {
        return std::string("tvsetup: run as root, it would ") + doing + " " + named +
               ", a folder other users can change; run it as the user the installation is for, "
               "or give it folders only root can change";
    };
    const Case cases[] = {
        {"the whole home",
         [](const TestFolder& h) {
             giveTree(h.path(), kOtherUser);
             return h.path();
         },
         false, owned},
        {"the bin folder alone",
         [](const TestFolder& h) {
             giveTree(h.file(".local/bin"), kOtherUser);
             return h.file(".local/bin");
         },
         false, owned},
        {"the user's link to a data folder of their own",
         [](const TestFolder& h) {
             fs::rename(h.file(".local/share"), h.file("real-share"));
             giveTree(h.file("real-share"), kOtherUser);
             fs::create_symlink(h.file("real-share"), h.file(".local/share"));
             EXPECT_EQ(::lchown(h.file(".local/share").c_str(), kOtherUser, kOtherUser), 0);
             return h.file("real-share");
         },
         false, owned},
        {"a folder anyone may write in",
         [](const TestFolder& h) {
             ::chmod(h.file(".local").c_str(), 0777);
             return h.file(".local");
         },
         false, open},
        {"root's prefix in another user's folder",
         [](const TestFolder& h) {
             EXPECT_EQ(::lchown(h.path().c_str(), kOtherUser, kOtherUser), 0);
             return h.path();
         },
         true, owned},
    };
    const StandInTools tools;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root's own folders, where the swapped links would lead.
        TestFolder rootShare;
        TestFolder rootBin;
        rootShare.write("mime/globs", "root's globs");
        fs::create_directories(rootShare.file("Velmora/Tabvane5"));
        rootShare.write("Velmora/Tabvane5/ZTC", "root's ZTC");
        rootBin.write("tool", "root's tool");
        TestFolder home;
        ::chmod(home.path().c_str(), 0755);
        const EnvValue userHome("HOME", home.path());
        const EnvValue noData("XDG_DATA_HOME", "");
        const EnvValue noState("XDG_STATE_HOME", "");
        const InstallFolders f = c.underPrefix ? InstallFolders::underPrefix(home.file("prefix"))
                                               : InstallFolders::forUser();
        // Installed by root while the folders were root's alone.
        ASSERT_TRUE(installFiles(installTable(), payload.path(), f, progress).ok);
        const std::string named = fs::path(c.give(home)).lexically_normal().string();
        const std::string share = c.underPrefix ? f.dataHome : home.file(".local/share");
        bool swapped = false;
        Progress seam = progress;
        seam.walked = [&] {
            swapped = true;
            for (const auto& [place, to] :
                 {std::pair{share, rootShare.path()}, std::pair{f.bin, rootBin.path()}}) {
                fs::rename(place, place + ".walked");
                fs::create_symlink(to, place);
                ::lchown(place.c_str(), kOtherUser, kOtherUser);
            }
        };
        const std::map<std::string, std::string> rootFiles = treeOf(rootShare.path());
        const std::map<std::string, std::string> rootBinFiles = treeOf(rootBin.path());
        const std::map<std::string, std::string> userFiles = treeOf(home.path());

        const Outcome put = installFiles(installTable(), payload.path(), f, seam);
        EXPECT_FALSE(put.ok);
        const std::string prefixGiven = c.underPrefix ? " --prefix " + f.prefix : "";
        EXPECT_EQ(put.messages,
                  std::vector<std::string>{c.expected(named, "install into", prefixGiven)});
        const Outcome removed = uninstallFiles(installTable(), f, seam);
        EXPECT_FALSE(removed.ok);
        EXPECT_EQ(removed.messages,
                  (std::vector<std::string>{
                      c.expected(named, "remove from", prefixGiven + " --uninstall"),
                      "Unable to remove Tabvane"}));

        EXPECT_FALSE(swapped);
        EXPECT_EQ(treeOf(rootShare.path()), rootFiles);
        EXPECT_EQ(treeOf(rootBin.path()), rootBinFiles);
        EXPECT_EQ(treeOf(home.path()), userFiles);
    }
}

// The folders a user's install writes in must be theirs, by the rule the
// installed programs apply to their own folders: a data folder another user
// may change (an XDG_DATA_HOME in a folder open to all) would otherwise
// get every program and the links in ~/.local/bin would lead there, and
// only the installed "Tabvane5 -r" would then refuse it. Refused in the
// programs' words before anything is made, by the wizard's first page too.
TEST_F(Install, FoldersNotTheUsersOwnAreRefusedBeforeAnythingIsMade) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folders need root to be made (lchown)";
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* name;
        // Sets the folders up under the user's home h, beside the shared
        // folder another user owns; the XDG_DATA_HOME the user runs with
        // ("" for none).
        std::function<std::string(const TestFolder& h, const std::string& shared)> setUp;
        // The refusal, '~' standing for the home and '@' for the shared
        // folder.
        std::string message;
    } const cases[] = {
        {"XDG_DATA_HOME another user's folder open to all",
         [](const TestFolder&, const std::string& shared) { return shared; },
         "Could not create installation directory @: @ belongs to nobody"},
        {"XDG_DATA_HOME the user's own folder open to all",
         [](const TestFolder& h, const std::string&) {
             fs::create_directory(h.file("data"));
             ::chmod(h.file("data").c_str(), 0777);
             return h.file("data");
         },
         "Could not create installation directory ~/data: ~/data may be changed by other users "
         "(mode 0777)"},
        {"XDG_DATA_HOME a link to another user's folder open to all",
         [](const TestFolder& h, const std::string& shared) {
             fs::create_directory_symlink(shared, h.file("data"));
             return h.file("data");
         },
         "Could not create installation directory ~/data: @ belongs to nobody"},
        {"a home others of its group may write in",
         [](const TestFolder& h, const std::string&) {
             EXPECT_EQ(::chown(h.path().c_str(), kOtherUser, kNobody), 0);
             ::chmod(h.path().c_str(), 0775);
             return std::string();
         },
         "Could not create installation directory ~/.local/share: ~ may be changed by other "
         "users (mode 0775)"},
        {"~/.local/bin another user's",
         [](const TestFolder& h, const std::string&) {
             fs::create_directories(h.file(".local/bin"));
             EXPECT_EQ(::chown(h.file(".local/bin").c_str(), kNobody, kNobody), 0);
             return std::string();
         },
         "Could not create installation directory ~/.local/bin: ~/.local/bin belongs to nobody"},
        {"the state folder open to all",
         [](const TestFolder& h, const std::string&) {
             fs::create_directories(h.file(".local/state"));
             ::chmod(h.file(".local/state").c_str(), 0777);
             return std::string();
         },
         "Could not create installation directory ~/.local/state/Velmora/Tabvane5: "
         "~/.local/state may be changed by other users (mode 0777)"},
    };
    const ReachableScratch reachable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder home;
        TestFolder around;
        ::chmod(around.path().c_str(), 0755);
        const std::string shared = around.file("shared");
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), kNobody, kNobody), 0);
        ::chmod(shared.c_str(), 0777);
        const EnvValue dataHome("XDG_DATA_HOME", c.setUp(home, shared));
        // The rest of the home is the user's.
        const auto toUser = [](const fs::path& p) {
            struct stat st {};
            return ::lstat(p.c_str(), &st) == 0 &&
                   (st.st_uid != 0 || ::lchown(p.c_str(), kOtherUser, kOtherUser) == 0);
        };
        ASSERT_TRUE(toUser(home.path()));
        for (const auto& e : fs::recursive_directory_iterator(home.path()))
            ASSERT_TRUE(toUser(e.path())) << e.path();
        const EnvValue userHome("HOME", home.path());
        const EnvValue noState("XDG_STATE_HOME", "");
        const InstallFolders f = InstallFolders::forUser();
        std::string expected;
        for (const char ch : c.message)
            expected += ch == '~' ? home.path() : ch == '@' ? shared : std::string(1, ch);
        const std::map<std::string, std::string> before = treeOf(around.path());
        const std::map<std::string, std::string> homeBefore = treeOf(home.path());
        const std::string problem = asUser(kOtherUser, [&]() -> std::string {
            if (const std::string why = refusedFolders(f); why != expected)
                return "checked: " + why;
            if (const std::string why = makeProgramFolders(f); why != expected)
                return "the first page: " + why;
            const Outcome put = installFiles(installTable(), payload.path(), f, progress);
            if (put.ok || put.messages != std::vector<std::string>{expected})
                return "install: " + (put.messages.empty() ? "" : put.messages.front());
            return "";
        });
        EXPECT_EQ(problem, "");
        EXPECT_EQ(treeOf(around.path()), before);
        EXPECT_EQ(treeOf(home.path()), homeBefore);
    }
}

// A folder the install cannot make or enter stops it before anything is
// made, and the message names that folder with the system's reason: a
// --prefix of root's that the user may not write in or not enter, one in a
// folder of the user's own closed to everyone, a plain file in the place of
// the prefix or of a folder in it, a name or a path too long for the
// system. The wizard's first page, which makes the program folder, meets
// the same. A folder on the way that cannot be entered, and a path too
// long, are refused before the windows start; uninstall names a folder on
// its way that cannot be entered.
TEST_F(Install, AFolderThatCannotBeMadeIsNamedWithTheSystemsReason) {
    const ReachableScratch reachable;
    TestFolder around;
    ::chmod(around.path().c_str(), 0755);
    const auto folder = [](mode_t mode, uid_t owner = 0) {
        return [mode, owner](const std::string& p) {
            fs::create_directory(p);
            if (owner != 0) {
                EXPECT_EQ(::lchown(p.c_str(), owner, owner), 0);
            }
            ::chmod(p.c_str(), mode);
        };
    };
    const std::string longName(NAME_MAX + 1, 'n');
    std::string longPath;
    while (longPath.size() <= PATH_MAX) longPath += "/" + std::string(200, 'p');
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> make;
        std::string below;  // the prefix, below the case's folder
        bool asUser;        // run by another user (root passes any mode)
        std::string named;  // the folder named, below the case's folder
        const char* reason;
        bool beforeWindows;   // refused before the windows start
        bool uninstallNames;  // uninstall names it too
    } const cases[] = {
        {"root's folder, 0755", folder(0755), "", true, "/share", "Permission denied", false,
         false},
        {"root's folder, 0700", folder(0700), "", true, "/share", "Permission denied", true, true},
        {"the user's own folder, 0000, above the prefix", folder(0000, kOtherUser), "/x", true,
         "/x", "Permission denied", true, true},
        {"a file for the prefix", [](const std::string& p) { std::ofstream{p}; }, "", false, "",
         "Not a directory", true, true},
        {"a file for its share",
         [](const std::string& p) {
             fs::create_directory(p);
             std::ofstream{p + "/share"};
         },
         "", false, "/share", "Not a directory", true, true},
        {"a name too long for the system", folder(0755), "/" + longName, false, "/" + longName,
         "File name too long", true, true},
        {"a path too long for the system", folder(0755), longPath, false, longPath + "/share",
         "File name too long", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asUser && ::geteuid() != 0) continue;  // a folder of root's needs root
        const std::string p = around.file(std::to_string(&c - cases));
        c.make(p);
        const InstallFolders f = InstallFolders::underPrefix(p + c.below);
        const std::string where = p + c.named + ": " + c.reason;
        const std::string expected = "Could not create installation directory " + where;
        const std::map<std::string, std::string> before = treeOf(around.path());
        const auto attempt = [&]() -> std::string {
            if (const std::string why = refusedFolders(f); why != (c.beforeWindows ? expected : ""))
                return "before the windows: " + why;
            if (const std::string why = makeProgramFolders(f); why != expected)
                return "the first page: " + why;
            const Outcome put = installFiles(installTable(), payload.path(), f, progress);
            if (put.ok || put.messages != std::vector<std::string>{expected})
                return "install: " + (put.messages.empty() ? "" : put.messages.front());
            const Outcome removed = uninstallFiles(installTable(), f, progress);
            const std::string located =
                c.uninstallNames ? "Unable to locate Tabvane install: " + where
                                 : "Unable to locate Tabvane install\n\nHave you installed it?";
            if (removed.ok || removed.messages != std::vector<std::string>{located})
                return "uninstall: " + (removed.messages.empty() ? "" : removed.messages.front());
            return "";
        };
        EXPECT_EQ(c.asUser ? asUser(kOtherUser, attempt) : attempt(), "");
        EXPECT_EQ(treeOf(around.path()), before);
    }
}

// Folders swapped after the walk, between it and the first write: every
// file, folder and link still goes into the folders walked, the main
// program's "-r" runs from there and writes there, and so do the desktop's
// database tools; the folders the swapped links lead to stay as they were.
// Uninstall likewise removes only from the folders it walked.
TEST_F(Install, AFolderSwappedAfterTheWalkIsNeverReachedByPath) {
    const StandInTools tools;
    TestFolder elsewhere;
    const std::string share = prefix.file("share");
    const std::string walkedShare = share + ".walked";
    const std::string walkedBin = folders.bin + ".walked";
    const auto swap = [&](const std::string& place) {
        fs::rename(place, place + ".walked");
        const std::string to = elsewhere.file(fs::path(place).filename().string());
        fs::create_directories(to);
        fs::create_symlink(to, place);
    };
    const auto putBack = [&](const std::string& place) {
        fs::remove(place);
        fs::rename(place + ".walked", place);
    };
    // A first install, then one whose folders are swapped at the seam.
    ASSERT_TRUE(installFiles(installTable(), payload.path(), folders, progress).ok);
    for (const char* marker :
         {"registered", "mime/update-mime-database", "applications/update-desktop-database"})
        fs::remove(share + "/" + marker);
    fs::remove(folders.bin + "/ZTC");
    Progress seam = progress;
    seam.walked = [&] {
        swap(share);
        swap(folders.bin);
    };
    const Outcome put = installFiles(installTable(), payload.path(), folders, seam);
    ASSERT_TRUE(put.ok) << put.messages.front();
    EXPECT_TRUE(fs::is_empty(elsewhere.file("share")));
    EXPECT_TRUE(fs::is_empty(elsewhere.file("bin")));
    EXPECT_EQ(slurp(walkedShare + "/registered"), "-r\n");
    EXPECT_EQ(slurp(walkedShare + "/mime/update-mime-database"), "ran\n");
    EXPECT_EQ(slurp(walkedShare + "/applications/update-desktop-database"), "ran\n");
    std::error_code ec;
    EXPECT_EQ(fs::read_symlink(walkedBin + "/ZTC", ec).string(), installed("ZTC"));
    putBack(share);
    putBack(folders.bin);

    // Uninstall, swapped at its seam: the walked folders are emptied.
    fs::remove_all(elsewhere.path() + "/share");
    fs::remove_all(elsewhere.path() + "/bin");
    elsewhere.write("share-kept", "kept");
    const std::string victim = elsewhere.file("share");
    fs::create_directories(victim + "/Velmora/Tabvane5");
    fs::create_directories(victim + "/mime/packages");
    std::ofstream(victim + "/Velmora/Tabvane5/ZTC") << "someone's ZTC";
    std::ofstream(victim + "/Velmora/Tabvane5/tvsetup.folders") << victim << "/mime\n";
    std::ofstream(victim + "/mime/packages/tabvane.xml") << "someone's types";
    std::ofstream(share + "/mime/packages/tabvane.xml") << "our types";
    const std::map<std::string, std::string> before = treeOf(elsewhere.path());
    seam.walked = [&] {
        fs::rename(share, walkedShare);
        fs::create_symlink(victim, share);
    };
    const Outcome removed = uninstallFiles(installTable(), folders, seam);
    EXPECT_EQ(removed.messages.back(), "Tabvane succesfully removed");
    EXPECT_EQ(treeOf(elsewhere.path()), before);
    EXPECT_FALSE(fs::exists(walkedShare + "/Velmora/Tabvane5/ZTC"));
    EXPECT_FALSE(fs::exists(walkedShare + "/mime/packages/tabvane.xml"));
    EXPECT_EQ(slurp(walkedShare + "/mime/update-mime-database"), "ran\n");
}

// Run by root, the payload and every folder above it must be such that
// only root can change them, or another user could swap a program that root
// installs where only root may write, and runs: refused before anything is
// made, naming what that user can change.
TEST_F(Install, RootRefusesAPayloadAnotherUserCanChange) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's payload needs root to be made (lchown)";
    struct Case {
        const char* name;
        // Gives the other user a part of the payload folder p (in the
        // folder a); what the message names.
        std::function<std::string(const std::string& a, const std::string& p)> give;
        bool owned;  // named as the other user's, else as anyone's
    };
    const Case cases[] = {
        {"a payload folder the user's group may write in",
         [](const std::string&, const std::string& p) {
             EXPECT_EQ(::chown(p.c_str(), 0, kOtherUser), 0);
             ::chmod(p.c_str(), 0775);
             return p;
         },
         false},
        {"the user's own payload folder",
         [](const std::string&, const std::string& p) {
             EXPECT_EQ(::lchown(p.c_str(), kOtherUser, kOtherUser), 0);
             return p;
         },
         true},
        {"a folder above it of the user's",
         [](const std::string& a, const std::string&) {
             EXPECT_EQ(::lchown(a.c_str(), kOtherUser, kOtherUser), 0);
             return a;
         },
         true},
        {"a program of the user's",
         [](const std::string&, const std::string& p) {
             EXPECT_EQ(::lchown((p + "/Tabvane5").c_str(), kOtherUser, kOtherUser), 0);
             return p + "/Tabvane5";
         },
         true},
        {"a file anyone may write",
         [](const std::string&, const std::string& p) {
             ::chmod((p + "/TABVANE.DFN").c_str(), 0666);
             return p + "/TABVANE.DFN";
         },
         false},
        {"the user's link to a file of root's",
         [this](const std::string&, const std::string& p) {
             fs::remove(p + "/ZTC");
             fs::create_symlink(payload.file("ZTC"), p + "/ZTC");
             EXPECT_EQ(::lchown((p + "/ZTC").c_str(), kOtherUser, kOtherUser), 0);
             return p + "/ZTC";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder base;
        ::chmod(base.path().c_str(), 0755);
        const std::string above = base.file("above");
        const std::string bin = above + "/bin";
        fs::create_directories(bin);
        for (const auto& e : fs::directory_iterator(payload.path()))
            fs::copy_file(e.path(), bin + "/" + e.path().filename().string());
        ::chmod((bin + "/Tabvane5").c_str(), 0755);
        const std::string named = c.give(above, bin);
        const std::string expected =
            "tvsetup: run as root, it would install files from " + bin + ", but " +
            (c.owned ? "user 4343" : "other users") + " can change " + named +
            "; copy tvsetup and the files beside it to a folder only root can change, and run "
            "it from there";
        const std::map<std::string, std::string> before = treeOf(prefix.path());
        EXPECT_EQ(refusedToRoot(folders, false, installTable(), bin), expected);
        EXPECT_EQ(refusedToRoot(folders, true, installTable(), bin), "");
        bool walked = false;
        Progress seam = progress;
        seam.walked = [&] { walked = true; };
        const Outcome out = installFiles(installTable(), bin, folders, seam);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.messages, std::vector<std::string>{expected});
        EXPECT_FALSE(walked);
        EXPECT_EQ(treeOf(prefix.path()), before);
    }
    // Root's own link to root's own file, in root's folders, is read.
    fs::remove(payload.file("ZTC"));
    TestFolder rootFiles;
    ::chmod(rootFiles.path().c_str(), 0755);
    fs::create_symlink(rootFiles.write("ZTC", "root's ZTC"), payload.file("ZTC"));
    ::chmod(payload.path().c_str(), 0755);
    ASSERT_TRUE(installFiles(installTable(), payload.path(), folders, progress).ok);
    EXPECT_EQ(slurp(installed("ZTC")), "root's ZTC");
}

// The payload is read from the folder walked before anything was made: one
// swapped for a link to other files meanwhile is never read.
TEST_F(Install, APayloadSwappedAfterTheWalkIsNeverRead) {
    TestFolder other;
    for (const InstallRow& row : installTable()) other.write(row.source, "swapped " + row.source);
    const std::string walkedPayload = payload.path() + ".walked";
    Progress seam = progress;
    seam.walked = [&] {
        fs::rename(payload.path(), walkedPayload);
        fs::create_symlink(other.path(), payload.path());
    };
    const Outcome out = installFiles(installTable(), payload.path(), folders, seam);
    fs::remove(payload.path());
    fs::rename(walkedPayload, payload.path());
    ASSERT_TRUE(out.ok) << out.messages.front();
    for (const InstallRow& row : installTable())
        if (row.fileName != "Tabvane5" && row.fileName != "tabvane5.ini") {
            EXPECT_EQ(slurp(installed(row.fileName)), "payload of " + row.source);
        }
    EXPECT_EQ(slurp(installed("Tabvane5")), kStandIn);
}

// A program install or uninstall starts that does not end is stopped once
// the wait's limit has passed, and named: the main program's "-r" fails the
// installation, a database tool is only named.
TEST_F(Install, AStartedProgramThatDoesNotEndIsStoppedAndNamed) {
    const std::chrono::milliseconds limit{300};
    constexpr const char* kNeverEnds = "#!/bin/sh\necho starting >&2\nsleep 1000\n";
    {
        payload.write("Tabvane5", kNeverEnds);
        const Outcome out = installFiles(installTable(), payload.path(), folders, progress, limit);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.messages,
                  std::vector<std::string>{
                      "The file types could not be registered: " + installed("Tabvane5") +
                      " -r did not end within 300 ms and was "
                      "stopped"});
        EXPECT_NE(
            std::find(statuses.begin(), statuses.end(), "Tabvane5 -r was stopped after 300 ms"),
            statuses.end());
        payload.write("Tabvane5", kStandIn);
    }
    const StandInTools tools;
    const std::string hanging = tools.folder.write("update-mime-database", kNeverEnds);
    ::chmod(hanging.c_str(), 0755);
    const std::string stopped = "update-mime-database did not end within 300 ms and was stopped";
    const Outcome put = installFiles(installTable(), payload.path(), folders, progress, limit);
    EXPECT_TRUE(put.ok);
    EXPECT_EQ(put.messages, (std::vector<std::string>{stopped, "Tabvane succesfully installed"}));
    EXPECT_EQ(slurp(folders.dataHome + "/applications/update-desktop-database"), "ran\n");
    const Outcome removed = uninstallFiles(installTable(), folders, progress, limit);
    EXPECT_EQ(removed.messages, (std::vector<std::string>{stopped, "Tabvane succesfully removed"}));
    EXPECT_FALSE(fs::exists(folders.program));
}

// Root's installation under a prefix, in every user's menu: a user's
// uninstall is told once whose it is, and removes nothing.
TEST_F(Install, AnotherUsersInstallationIsLeftWholeWithOneMessage) {
    if (::geteuid() != 0) GTEST_SKIP() << "root's installation and another user need root";
    const ReachableScratch reachable;
    TestFolder opt;
    ::chmod(opt.path().c_str(), 0755);
    folders = InstallFolders::underPrefix(opt.path());
    ASSERT_TRUE(installFiles(installTable(), payload.path(), folders, progress).ok);
    const std::map<std::string, std::string> before = treeOf(opt.path());
    const std::string problem = asUser(kOtherUser, [&]() -> std::string {
        const Outcome out = uninstallFiles(installTable(), folders, progress);
        const std::vector<std::string> expected{"Unable to remove Tabvane: you may not change " +
                                                folders.program +
                                                "; its owner, root, may remove it"};
        return out.messages == expected ? "" : "said: " + out.messages.front();
    });
    EXPECT_EQ(problem, "");
    EXPECT_EQ(treeOf(opt.path()), before);
}

// The folders uninstall removes are reached from the folders it walked: a
// folder swapped for a link after the walk leads to someone's empty
// folders of the same names, and they stay.
TEST_F(Install, UninstallRemovesTheFoldersMadeFromTheWalkedFoldersOnly) {
    fs::create_directories(prefix.file("share"));  // there before: not recorded
    ASSERT_TRUE(installFiles(installTable(), payload.path(), folders, progress).ok);
    TestFolder elsewhere;
    fs::create_directories(elsewhere.file("Velmora/Tabvane5"));
    fs::create_directories(elsewhere.file("applications"));
    const std::map<std::string, std::string> before = treeOf(elsewhere.path());
    const std::string share = prefix.file("share");
    Progress seam = progress;
    seam.walked = [&] {
        fs::rename(share, share + ".walked");
        fs::create_symlink(elsewhere.path(), share);
    };
    const Outcome out = uninstallFiles(installTable(), folders, seam);
    EXPECT_EQ(out.messages, std::vector<std::string>{"Tabvane succesfully removed"});
    EXPECT_EQ(treeOf(elsewhere.path()), before);
    EXPECT_FALSE(fs::exists(share + ".walked/Velmora"));
    EXPECT_FALSE(fs::exists(share + ".walked/applications"));
    EXPECT_FALSE(fs::exists(folders.bin));
    EXPECT_TRUE(fs::is_symlink(share));
}

// Every folder under top by path, as "folder" or "link": nothing followed.
std::map<std::string, std::string> foldersUnder(const std::string& top) {
    std::map<std::string, std::string> folders;
    for (const auto& e : fs::recursive_directory_iterator(top))
        if (e.is_symlink() || e.is_directory())
            folders[e.path().string()] = e.is_symlink() ? "link" : "folder";
    return folders;
}

// A share folder that is a link whose target's parent holds a namesake of
// the folder the install makes beside the link: a user's ~/.local/share
// leading to ~/dotfiles/share beside their own empty ~/dotfiles/bin (as
// dotfile managers make it), and a --prefix whose share leads to lt/share
// beside an empty lt/bin. Uninstall by the installed tvsetup, whose folder
// the system gives with the link resolved, from its menu entry (with the
// --prefix the install had) or typed without --prefix, removes every folder
// and link the install made where it made them; every folder there before
// stays.
TEST_F(Install, BehindALinkedShareUninstallRemovesWhatItsInstallMadeAndNoNamesake) {
    for (const auto& [underPrefix, typed] :
         {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
        SCOPED_TRACE(
            std::string(underPrefix ? "a --prefix whose share is a link" : "a user's dotfiles") +
            (typed ? ", typed" : ", from the menu"));
        TestFolder h;
        const EnvValue home("HOME", h.path());
        const EnvValue noData("XDG_DATA_HOME", "");
        const EnvValue noState("XDG_STATE_HOME", "");
        const std::string target = h.file(underPrefix ? "lt" : "dotfiles");
        const std::string share = h.file(underPrefix ? "prefix/share" : ".local/share");
        fs::create_directories(target + "/share");
        fs::create_directories(target + "/bin");
        fs::create_directories(fs::path(share).parent_path());
        fs::create_symlink(target + "/share", share);
        const InstallFolders f =
            underPrefix ? InstallFolders::underPrefix(h.file("prefix")) : InstallFolders::forUser();
        const std::map<std::string, std::string> before = foldersUnder(h.path());
        ASSERT_TRUE(installFiles(installTable(), payload.path(), f, progress).ok);
        const std::string bin = h.file(underPrefix ? "prefix/bin" : ".local/bin");
        ASSERT_TRUE(fs::is_symlink(bin + "/ZTC"));
        const std::vector<std::string> made = {share + "/Velmora", f.program, f.applications, bin};

        Arguments given;
        given.uninstall = true;
        if (!typed) given.prefix = f.prefix;
        const InstallFolders chosen = foldersFor(given, fs::canonical(f.program).string());
        EXPECT_EQ(chosen.bin, bin);
        const Outcome out = uninstallFiles(installTable(), chosen, progress);
        EXPECT_EQ(out.messages, std::vector<std::string>{"Tabvane succesfully removed"});
        for (const std::string& folder : made) EXPECT_FALSE(fs::exists(folder)) << folder;
        for (const char* link : {"ZTC", "Tabvane5"})
            EXPECT_FALSE(fs::exists(fs::symlink_status(bin + "/" + link))) << link;
        const std::map<std::string, std::string> after = foldersUnder(h.path());
        for (const auto& [folder, kind] : before) {
            const auto found = after.find(folder);
            EXPECT_TRUE(found != after.end() && found->second == kind) << folder;
        }
    }
}

// A folder the desktop's menu entries could not run a program from (it
// reads '%' as the start of a field code; a line break ends the entry's
// line) is refused before anything is made, on the wizard's first page too.
TEST_F(Install, AFolderNoMenuEntryCouldRunFromIsRefusedBeforeAnythingIsMade) {
    const std::pair<const char*, const char*> cases[] = {
        {"100%", "holds '%'"}, {"p%c", "holds '%'"}, {"two\nlines", "holds a control character"}};
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        TestFolder top;
        const InstallFolders f = InstallFolders::underPrefix(top.file(name));
        const std::string refused = "Tabvane cannot be installed in " + f.program +
                                    ": the desktop cannot run a menu entry for a program whose "
                                    "path " +
                                    why + "; choose another folder";
        const Outcome out = installFiles(installTable(), payload.path(), f, progress);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.messages, std::vector<std::string>{refused});
        EXPECT_EQ(makeProgramFolders(f), refused);
        EXPECT_TRUE(fs::is_empty(top.path()));
    }
}

// The file types are part of the installation: a main program whose "-r"
// fails (or cannot run) fails the installation with its reason.
TEST_F(Install, AFailedRegistrationRunFailsTheInstallWithItsReason) {
    struct Case {
        const char* program;
        std::string message;
    } const cases[] = {
        {"#!/bin/sh\necho 'cannot save x: Permission denied' >&2\nexit 1\n",
         "The file types could not be registered: cannot save x: Permission denied"},
        {"#!/bin/sh\nexit 3\n", "The file types could not be registered: Tabvane5 -r ended with 3"},
        {"#!/nonexistent/shell\n", "The file types could not be registered: " +
                                       installed("Tabvane5") + " -r could not be run"},
    };
    for (const Case& c : cases) {
        payload.write("Tabvane5", c.program);
        const Outcome out = installFiles(installTable(), payload.path(), folders, progress);
        EXPECT_FALSE(out.ok) << c.program;
        ASSERT_FALSE(out.messages.empty());
        EXPECT_EQ(out.messages.back(), c.message);
    }
}

TEST(InstallFoldersTest, PerUserFollowsTheXdgFoldersAndAPrefixIsMadeAbsolute) {
    const InstallFolders f = InstallFolders::underPrefix("/opt/tv");
    EXPECT_EQ(f.program, "/opt/tv/share/Velmora/Tabvane5");
    EXPECT_EQ(f.bin, "/opt/tv/bin");
    EXPECT_EQ(f.applications, "/opt/tv/share/applications");
    EXPECT_EQ(f.prefix, "/opt/tv");
    {
        const EnvValue data("XDG_DATA_HOME", "/x/data");
        const EnvValue state("XDG_STATE_HOME", "/x/state");
        const EnvValue home("HOME", "/x/home");
        const InstallFolders u = InstallFolders::forUser();
        EXPECT_EQ(u.program, "/x/data/Velmora/Tabvane5");
        EXPECT_EQ(u.appData, "/x/state/Velmora/Tabvane5");
        EXPECT_EQ(u.bin, "/x/home/.local/bin");
        EXPECT_EQ(u.prefix, "");
    }
    // A relative prefix is taken from the current folder, by name only.
    TestFolder here;
    const fs::path before = fs::current_path();
    fs::current_path(here.path());
    const struct {
        const char* given;
        std::string prefix;
    } cases[] = {
        {"relprefix", here.file("relprefix")},
        {"./a/../relprefix/", here.file("relprefix")},
        {"/opt//tv/", "/opt/tv"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        const InstallFolders r = InstallFolders::underPrefix(c.given);
        EXPECT_EQ(r.prefix, c.prefix) << c.given;
        EXPECT_EQ(r.program, (c.prefix == "/" ? "" : c.prefix) + "/share/Velmora/Tabvane5")
            << c.given;
    }
    fs::current_path(before);
}

// A desktop entry's Exec value split into the arguments the desktop runs:
// the string escapes first, then the quoting of arguments, "%%" a '%', and
// the field codes (none in ours) dropped.
std::vector<std::string> execArguments(const std::string& entry) {
    const std::size_t at = entry.find("\nExec=");
    if (at == std::string::npos) return {};
    const std::string value = entry.substr(at + 6, entry.find('\n', at + 6) - at - 6);
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (value[i] == '\\' && std::strchr("sntr\\", next) && next) {
            ++i;
            unescaped += next == 's'   ? ' '
                         : next == 'n' ? '\n'
                         : next == 't' ? '\t'
                         : next == 'r' ? '\r'
                                       : '\\';
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> args;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            word += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) args.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '%' && i + 1 < unescaped.size()) {
            if (unescaped[++i] == '%') word += '%';
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) args.push_back(word);
    return args;
}

// A per-user installation and one under --prefix side by side: the
// uninstall entry of each, run as the desktop runs its Exec line (and the
// installed tvsetup typed with --uninstall alone), removes its own
// installation and leaves the other whole.
TEST_F(Install, EachUninstallEntryRemovesOnlyItsOwnInstallation) {
    // Names the desktop's quoting must keep whole.
    TestFolder homeFolder;
    const std::string homePath = homeFolder.file("my \"home\" $x");
    fs::create_directories(homePath);
    const EnvValue home("HOME", homePath);
    const EnvValue noData("XDG_DATA_HOME", "");
    const EnvValue noState("XDG_STATE_HOME", "");
    const InstallFolders user = InstallFolders::forUser();
    const InstallFolders opt = InstallFolders::underPrefix(homePath + "/opt/t v 100");
    const InstallRow& uninstallRow =
        *std::find_if(installTable().begin(), installTable().end(),
                      [](const InstallRow& r) { return r.fileName == "tvsetup"; });
    const std::string entryName = menuEntryName(uninstallRow);
    for (const bool typed : {false, true}) {
        for (const bool prefixFirst : {false, true}) {
            SCOPED_TRACE(std::string(typed ? "typed" : "menu entry") +
                         (prefixFirst ? ", the prefix's" : ", the user's"));
            const InstallFolders& mine = prefixFirst ? opt : user;
            const InstallFolders& other = prefixFirst ? user : opt;
            for (const InstallFolders* f : {&user, &opt})
                ASSERT_TRUE(installFiles(installTable(), payload.path(), *f, progress).ok);
            std::vector<std::string> args =
                execArguments(slurp(mine.applications + "/" + entryName));
            ASSERT_FALSE(args.empty());
            EXPECT_EQ(args[0], mine.program + "/tvsetup");
            if (typed) args = {args[0], "--uninstall"};
            const Arguments given =
                readArguments(std::vector<std::string>(args.begin() + 1, args.end()));
            EXPECT_TRUE(given.known);
            EXPECT_TRUE(given.uninstall);
            const InstallFolders chosen =
                foldersFor(given, fs::path(args[0]).parent_path().string());
            EXPECT_EQ(chosen.program, mine.program);
            EXPECT_EQ(chosen.bin, mine.bin);
            EXPECT_EQ(chosen.applications, mine.applications);
            const std::map<std::string, std::string> others = filesOf(other);
            ASSERT_EQ(uninstallFiles(installTable(), chosen, progress).messages,
                      std::vector<std::string>{"Tabvane succesfully removed"});
            EXPECT_FALSE(fs::exists(mine.program));
            EXPECT_FALSE(fs::exists(fs::symlink_status(mine.bin + "/ZTC")));
            EXPECT_EQ(filesOf(other), others);
            ASSERT_TRUE(uninstallFiles(installTable(), other, progress).ok);
        }
    }
}

}  // namespace

namespace {

TEST(Payload, GreekTableMovesTheOemGreekLettersToTheWindowsGreekPage) {
    const std::string table = slurp(TABVANE_SOURCE_DIR "/support/files/greek.trn");
    ASSERT_EQ(table.size(), 256u);
    const std::pair<int, int> cases[] = {
        {0, 0},     {65, 65},   {127, 127}, {128, 193}, {144, 209}, {145, 211},
        {151, 217}, {152, 225}, {168, 241}, {169, 243}, {170, 242}, {171, 244},
        {175, 248}, {176, 176}, {224, 249}, {225, 220}, {227, 222}, {228, 250},
        {229, 223}, {230, 252}, {231, 253}, {232, 251}, {233, 254}, {234, 182},
        {235, 184}, {237, 186}, {238, 188}, {239, 190}, {240, 191}, {241, 177},
        {242, 242}, {248, 176}, {249, 163}, {250, 183}, {253, 178}, {255, 160}};
    for (auto [from, to] : cases) EXPECT_EQ(static_cast<unsigned char>(table[from]), to) << from;
}

}  // namespace
