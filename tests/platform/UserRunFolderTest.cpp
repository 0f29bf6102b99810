// The user's run folder (locks, records of private folders): one place per
// user that every run of the user finds, whatever its environment, and that
// no other user can take or switch off.

#include "platform/UserRunFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/EnvValue.h"
#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Not the user's: a folder of another user's (root gives it away; others
// cannot make one), a link to a folder of the user's own, a file.
struct Taker {
    const char* what;
    std::function<bool(const std::string& path, const TestFolder& dir)> take;
};

const Taker kTakers[] = {
    {"a link to a folder of the user's",
     [](const std::string& path, const TestFolder& dir) {
         fs::create_directory(dir.file("mine"));
         ::chmod(dir.file("mine").c_str(), 0700);
         fs::create_symlink(dir.file("mine"), path);
         return true;
     }},
    {"a file",
     [](const std::string& path, const TestFolder& dir) {
         dir.write(fs::path(path).filename().string(), "x");
         return true;
     }},
    // Last: only root can make it.
    {"another user's folder",
     [](const std::string& path, const TestFolder&) {
         return fs::create_directory(path) && ::chown(path.c_str(), 65534, 65534) == 0;
     }},
};

}  // namespace

// The home (as the password database has it) first; its state folder is
// made private. A home that the user or root alone cannot change, or a
// folder on the way there that others may change (the folders above the
// home among them, and those a link leads through), is passed over for the
// shared folder: another user could move the home away between two runs.
// A link on the way is followed only when root made it or its maker owns
// where it leads.
TEST(UserRunFolder, TheHomeComesFirstWhenOnlyTheUserCanChangeIt) {
    const uid_t me = ::geteuid();
    constexpr uid_t kOther = 65534;  // nobody
    struct Case {
        const char* what;
        // Spoils the folders under dir; the home it gives.
        std::function<std::string(const TestFolder& dir)> spoil;
        bool home;
        bool needsRoot = false;  // gives a folder or a link to another user
    } const cases[] = {
        {"a home of the user's", [](const TestFolder& d) { return d.file("home"); }, true},
        {"a home others may write into",
         [](const TestFolder& d) {
             ::chmod(d.file("home").c_str(), 0777);
             return d.file("home");
         },
         false},
        {"a state folder others may write into",
         [](const TestFolder& d) {
             fs::create_directories(d.file("home/.local/state"));
             ::chmod(d.file("home/.local/state").c_str(), 0777);
             return d.file("home");
         },
         false},
        {".local a link",
         [](const TestFolder& d) {
             fs::create_directories(d.file("home/elsewhere"));
             fs::create_directory_symlink(d.file("home/elsewhere"), d.file("home/.local"));
             return d.file("home");
         },
         false},
        {"no home at all",
         [](const TestFolder& d) {
             fs::remove_all(d.file("home"));
             return d.file("home");
         },
         false},
        {"a folder above the home others may write into",
         [](const TestFolder& d) {
             ::chmod(d.path().c_str(), 0777);
             return d.file("home");
         },
         false},
        {"a folder above the home open to all but sticky",
         [](const TestFolder& d) {
             ::chmod(d.path().c_str(), 01777);
             return d.file("home");
         },
         true},
        {"the home reached through the user's link to a folder of the user's",
         [](const TestFolder& d) {
             fs::create_directory_symlink(d.path(), d.file("homes"));
             return d.file("homes/home");
         },
         true},
        {"a folder above the home another user's",
         [](const TestFolder& d) {
             EXPECT_EQ(::chown(d.path().c_str(), kOther, kOther), 0);
             return d.file("home");
         },
         false, true},
        {"a link above the home another user made",
         [](const TestFolder& d) {
             fs::create_directory_symlink(d.path(), d.file("homes"));
             EXPECT_EQ(::lchown(d.file("homes").c_str(), kOther, kOther), 0);
             return d.file("homes/home");
         },
         false, true},
        {"a link above the home to another user's folder",
         [](const TestFolder& d) {
             fs::create_directories(d.file("theirs/home"));
             EXPECT_EQ(::chown(d.file("theirs").c_str(), kOther, kOther), 0);
             fs::create_directory_symlink(d.file("theirs"), d.file("homes"));
             return d.file("homes/home");
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && me != 0) continue;  // another user's folder needs root to be made
        TestFolder dir;
        TestFolder shared;
        fs::create_directories(dir.file("home"));
        ::chmod(dir.file("home").c_str(), 0755);
        const std::string home = c.spoil(dir);
        const platform::UserRunFolder got = platform::userRunFolderUnder(home, shared.path(), me);
        const std::string expected = c.home ? home + "/.local/state/tabvane"
                                            : shared.file("tabvane-locks-" + std::to_string(me));
        EXPECT_EQ(got.path, expected);
        EXPECT_EQ(got.all, std::vector<std::string>{expected});
        EXPECT_EQ(modeOf(expected), 0700u);
        ::chmod(dir.path().c_str(), 0700);
        ::chown(dir.path().c_str(), me, me);
    }
}

// In the shared folder a name another user (or anything not the user's own
// folder) took first is passed over for the next; every run of the user
// takes the same one. Once all are taken no folder is had, and why is said.
TEST(UserRunFolder, ATakenSharedNameIsPassedOverForTheNext) {
    const uid_t me = ::geteuid();
    for (const Taker& taker : kTakers) {
        SCOPED_TRACE(taker.what);
        if (&taker == &kTakers[2] && me != 0)
            GTEST_SKIP() << "another user's folder needs root to be made";
        TestFolder dir;
        const std::string base = dir.file("tabvane-locks-" + std::to_string(me));
        ASSERT_TRUE(taker.take(base, dir));
        const std::string noHome = dir.file("no-home");
        const platform::UserRunFolder first = platform::userRunFolderUnder(noHome, dir.path(), me);
        EXPECT_EQ(first.path, base + "-1");
        EXPECT_EQ(modeOf(base + "-1"), 0700u);
        EXPECT_EQ(platform::userRunFolderUnder(noHome, dir.path(), me).path, first.path);

        fs::remove(base + "-1");
        for (int n = 1; n < platform::kSharedTries; ++n)
            ASSERT_TRUE(taker.take(base + "-" + std::to_string(n), dir)) << n;
        const platform::UserRunFolder none = platform::userRunFolderUnder(noHome, dir.path(), me);
        EXPECT_EQ(none.path, "");
        EXPECT_EQ(none.problem, "no folder of your own for the locks could be had under " + noHome +
                                    " or in " + dir.path());
    }
}

// A run finds the user's folder among all the shared names before it makes
// one: once another user frees a name they took, the user's next run keeps
// to the folder further on, where an earlier run may hold its lock. Where
// two runs made a folder each meanwhile, a run has both, the first to make
// its locks in. A shared folder others may rename in, or one reached
// through another user's link, gives none, and says why.
TEST(UserRunFolder, ARunFindsTheUsersFolderAmongAllTheNamesBeforeMakingOne) {
    const uid_t me = ::geteuid();
    TestFolder dir;
    const std::string noHome = dir.file("no-home");
    const std::string base = dir.file("tabvane-locks-" + std::to_string(me));
    ASSERT_TRUE(kTakers[1].take(base, dir));
    ASSERT_EQ(platform::userRunFolderUnder(noHome, dir.path(), me).path, base + "-1");

    fs::remove(base);  // the other user frees the name
    const platform::UserRunFolder next = platform::userRunFolderUnder(noHome, dir.path(), me);
    EXPECT_EQ(next.path, base + "-1");
    EXPECT_EQ(next.all, std::vector<std::string>{base + "-1"});
    EXPECT_FALSE(fs::exists(base));

    fs::create_directory(base);  // as another run of the user's makes it
    const platform::UserRunFolder both = platform::userRunFolderUnder(noHome, dir.path(), me);
    EXPECT_EQ(both.path, base);
    EXPECT_EQ(both.all, (std::vector<std::string>{base, base + "-1"}));
    EXPECT_EQ(modeOf(base), 0700u);

    struct Case {
        const char* what;
        std::function<std::string()> spoil;  // the shared folder it gives
        const char* why;
        bool needsRoot = false;
    } const cases[] = {
        {"others may rename in the shared folder",
         [&] {
             fs::create_directories(dir.file("open"));
             ::chmod(dir.file("open").c_str(), 0777);
             return dir.file("open");
         },
         ": others may rename what is in it"},
        {"the shared folder through another user's link",
         [&] {
             fs::create_directories(dir.file("root-owned"));
             fs::create_directory_symlink(dir.file("root-owned"), dir.file("link"));
             EXPECT_EQ(::lchown(dir.file("link").c_str(), 65534, 65534), 0);
             return dir.file("link");
         },
         ": it is a link to a folder its maker does not own", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && me != 0) continue;  // another user's link needs root to be made
        const std::string shared = c.spoil();
        const platform::UserRunFolder none = platform::userRunFolderUnder(noHome, shared, me);
        EXPECT_EQ(none.path, "");
        EXPECT_TRUE(none.all.empty());
        EXPECT_EQ(none.problem, "no folder of your own for the locks could be had under " + noHome +
                                    " or in " + shared + " (" + shared + c.why + ")");
        EXPECT_FALSE(fs::exists(shared + "/tabvane-locks-" + std::to_string(me)));
    }
}

// The folder follows from the user id alone: the environment of the run
// (a desktop's runtime folder, cron's or env -i's none, another HOME) does
// not move it.
TEST(UserRunFolder, EveryRunOfTheUserFindsTheSameFolder) {
    const std::string usual = platform::userRunFolder().path;
    ASSERT_FALSE(usual.empty()) << platform::userRunFolder().problem;
    TestFolder dir;
    fs::create_directories(dir.file("runtime"));
    ::chmod(dir.file("runtime").c_str(), 0700);
    {
        EnvValue runtime("XDG_RUNTIME_DIR", dir.file("runtime"));
        EnvValue home("HOME", dir.path());
        EnvValue state("XDG_STATE_HOME", dir.path());
        EXPECT_EQ(platform::userRunFolder().path, usual);
    }
    {
        EnvValue runtime("XDG_RUNTIME_DIR", "");
        ::unsetenv("XDG_RUNTIME_DIR");
        EnvValue home("HOME", "");
        ::unsetenv("HOME");
        EnvValue tmp("TMPDIR", dir.path());
        EXPECT_EQ(platform::userRunFolder().path, usual);
    }
}
