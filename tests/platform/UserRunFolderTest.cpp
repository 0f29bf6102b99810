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
// made private. A home others may write into, or a folder on the way that
// is a link, is passed over for the shared folder.
TEST(UserRunFolder, TheHomeComesFirstWhenOnlyTheUserCanChangeIt) {
    const uid_t me = ::geteuid();
    struct Case {
        const char* what;
        std::function<void(const std::string& home)> spoil;
        bool home;
    } const cases[] = {
        {"a home of the user's", [](const std::string&) {}, true},
        {"a home others may write into", [](const std::string& h) { ::chmod(h.c_str(), 0777); },
         false},
        {"a state folder others may write into",
         [](const std::string& h) {
             fs::create_directories(h + "/.local/state");
             ::chmod((h + "/.local/state").c_str(), 0777);
         },
         false},
        {".local a link",
         [](const std::string& h) {
             fs::create_directories(h + "/elsewhere");
             fs::create_directory_symlink(h + "/elsewhere", h + "/.local");
         },
         false},
        {"no home at all", [](const std::string& h) { fs::remove_all(h); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder dir;
        const std::string home = dir.file("home");
        fs::create_directories(home);
        ::chmod(home.c_str(), 0755);
        fs::create_directories(dir.file("tmp"));
        c.spoil(home);
        const platform::UserRunFolder got = platform::userRunFolderUnder(home, dir.file("tmp"), me);
        const std::string expected = c.home ? home + "/.local/state/tabvane"
                                            : dir.file("tmp/tabvane-locks-" + std::to_string(me));
        EXPECT_EQ(got.path, expected);
        EXPECT_EQ(modeOf(expected), 0700u);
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
