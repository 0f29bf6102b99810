// The signal cleanup in a forked child, so that the signal ends the child and
// not the test: recorded files and folders (with files and folders inside)
// are removed, forgotten ones stay, and the child dies by the signal.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/SignalCleanup.h"
#include "tests/common/ChildWait.h"

namespace fs = std::filesystem;

namespace {

class SignalCleanup : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "signal-cleanup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    void touch(const fs::path& p) { std::ofstream(p) << "x"; }

    // Runs body in a child with its signals at their defaults except those
    // in ignored; the wait status.
    template <class Body>
    int inChild(Body body, std::initializer_list<int> ignored = {}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ})
                ::signal(sig, SIG_DFL);
            for (const int sig : ignored) ::signal(sig, SIG_IGN);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT's core
            body();
            ::_exit(0);
        }
        return waitForChild(pid);
    }

    fs::path root;
};

TEST_F(SignalCleanup, RemovesWhatIsRecordedAndDiesByTheSignal) {
    using Kind = platform::SignalCleanupPath::Kind;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(sig);
        const fs::path folder = root / "tabvane-x";
        fs::create_directories(folder / "pipe-1" / "deeper");
        for (const fs::path& p : {folder / "a", folder / ".hidden", folder / "pipe-1" / "b",
                                  folder / "pipe-1" / "deeper" / "c"})
            touch(p);
        for (int i = 0; i < 300; ++i) touch(folder / ("page-" + std::to_string(i)));
        touch(root / ".out.csv.tmp");
        touch(root / "kept.tmp");
        touch(root / "out.csv");

        const int status = inChild([&] {
            platform::installSignalCleanup();
            platform::SignalCleanupPath temp, folderPath, forgotten;
            temp.set((root / ".out.csv.tmp").string(), Kind::File);
            folderPath.set(folder.string(), Kind::Folder);
            forgotten.set((root / "kept.tmp").string(), Kind::File);
            forgotten.clear();
            ::raise(sig);
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_FALSE(fs::exists(root / ".out.csv.tmp"));
        EXPECT_TRUE(fs::exists(root / "kept.tmp"));
        EXPECT_TRUE(fs::exists(root / "out.csv"));
        fs::remove(root / "kept.tmp");
    }
}

// Many paths live at once (the page files of an HTML export wait to be put
// in place together) while others are forgotten and their slots taken again,
// by shorter and by longer paths: every path still recorded is removed, and
// no forgotten one.
TEST_F(SignalCleanup, SlotsFreedAmongManyLiveOnesAreTakenAgainWithoutLosingAPath) {
    using Kind = platform::SignalCleanupPath::Kind;
    auto name = [&](const std::string& stem, int i) {
        return (root / (stem + std::to_string(i))).string();
    };
    for (int i = 0; i < 40; ++i) touch(name("page-", i));
    for (int i = 0; i < 10; ++i) touch(name("p", i));
    for (int i = 0; i < 10; ++i) touch(name("a-much-longer-page-name-", i));

    const int status = inChild([&] {
        platform::installSignalCleanup();
        std::vector<std::unique_ptr<platform::SignalCleanupPath>> live;
        for (int i = 0; i < 40; ++i) {
            live.push_back(std::make_unique<platform::SignalCleanupPath>());
            live.back()->set(name("page-", i), Kind::File);
        }
        for (int i = 0; i < 40; i += 4) live[i]->clear();  // page-0, page-4, ... stay
        std::vector<std::unique_ptr<platform::SignalCleanupPath>> later;
        for (int i = 0; i < 10; ++i) {
            later.push_back(std::make_unique<platform::SignalCleanupPath>());
            later.back()->set(name(i % 2 ? "p" : "a-much-longer-page-name-", i), Kind::File);
        }
        later[3]->clear();  // p3 stays
        ::raise(SIGTERM);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(fs::exists(name("page-", i)), i % 4 == 0) << i;
    for (int i = 0; i < 10; ++i) {
        const std::string path = name(i % 2 ? "p" : "a-much-longer-page-name-", i);
        EXPECT_EQ(fs::exists(path), i == 3) << path;
    }
}

// A recorded folder that someone renamed away, and another folder renamed
// onto its name (anyone may rename in a shared folder without the sticky
// bit): the handler leaves that one and what it holds alone.
TEST_F(SignalCleanup, AFolderRenamedOntoARecordedNameIsLeftAlone) {
    const fs::path recorded = root / ".private";
    fs::create_directories(recorded);
    fs::create_directories(root / "results");
    touch(root / "results" / "a.htm");
    const int status = inChild([&] {
        platform::installSignalCleanup();
        platform::SignalCleanupPath folder;
        folder.set(recorded.string(), platform::SignalCleanupPath::Kind::Folder);
        fs::rename(recorded, root / "moved-away");
        fs::rename(root / "results", recorded);
        ::raise(SIGTERM);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(fs::exists(recorded / "a.htm"));
}

// A reader that went away ends nothing: the write fails with EPIPE, a
// SIGPIPE sent from outside passes, the recorded file stays, and a program
// started afterwards gets the signal at its default (it is not ignored).
TEST_F(SignalCleanup, AClosedReaderFailsTheWriteAndEndsNothing) {
    touch(root / "temp");
    const int status = inChild([&] {
        platform::installSignalCleanup();
        platform::SignalCleanupPath temp;
        temp.set((root / "temp").string(), platform::SignalCleanupPath::Kind::File);
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(3);
        ::close(ends[0]);
        const bool failed = ::write(ends[1], "x", 1) == -1 && errno == EPIPE;
        ::raise(SIGPIPE);
        const pid_t started = ::fork();
        if (started == 0) {
            ::execl("/bin/sh", "sh", "-c", "kill -PIPE $$; exit 0", static_cast<char*>(nullptr));
            ::_exit(4);
        }
        const int startedStatus = waitForChild(started);
        temp.clear();
        const bool defaulted = WIFSIGNALED(startedStatus) && WTERMSIG(startedStatus) == SIGPIPE;
        ::_exit(!failed ? 1 : !defaulted ? 2 : 0);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::exists(root / "temp"));
}

// nohup: a signal ignored when the program starts stays ignored. A
// file-size limit's signal is ignored, so the write fails instead.
TEST_F(SignalCleanup, KeepsIgnoredSignalsIgnoredAndIgnoresTheFileSizeSignal) {
    touch(root / "temp");
    const int status = inChild(
        [&] {
            platform::installSignalCleanup();
            platform::SignalCleanupPath temp;
            temp.set((root / "temp").string(), platform::SignalCleanupPath::Kind::File);
            ::raise(SIGHUP);
            ::raise(SIGXFSZ);
            temp.clear();
        },
        {SIGHUP});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::exists(root / "temp"));
}

// A child forked after paths were recorded leaves its parent's files alone.
TEST_F(SignalCleanup, AForkedChildLeavesItsParentsFiles) {
    touch(root / "parent.tmp");
    const int status = inChild([&] {
        platform::SignalCleanupPath parents;
        parents.set((root / "parent.tmp").string(), platform::SignalCleanupPath::Kind::File);
        platform::installSignalCleanup();
        if (::fork() == 0) {
            ::raise(SIGTERM);
            ::_exit(1);
        }
        int childStatus = 0;
        ::wait(&childStatus);
        parents.clear();
        ::_exit(WIFSIGNALED(childStatus) && WTERMSIG(childStatus) == SIGTERM ? 0 : 2);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::exists(root / "parent.tmp"));
}

}  // namespace
