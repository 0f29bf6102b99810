// A set of output files put in place together: written into a private folder
// beside their targets, renamed out of it only by placeAll(), and otherwise
// gone without a trace, also when a signal ends the program.

#include "platform/OutputFileSet.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Host.h"
#include "platform/OutputFile.h"
#include "platform/RunOwner.h"
#include "platform/SignalCleanup.h"
#include "platform/UserRunFolder.h"
#include "tests/common/ChildWait.h"
#include "tests/common/EnvValue.h"
#include "tests/common/FolderLockHolder.h"
#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Every name in the folder and the folders below, hidden ones too.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.push_back(e.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

bool writeInto(platform::OutputFileSet& set, const std::string& target, const std::string& data) {
    platform::OutputFile file(target);
    return file.open(set) && file.write(data) && set.hold(file);
}

// An old set of files: a.htm, b.htm (mode 0640), c.htm a link to
// other/real.htm.
struct OldSet {
    explicit OldSet(const TestFolder& dir) : dir(dir) {
        fs::create_directories(dir.file("site"));
        fs::create_directories(dir.file("other"));
        dir.write("site/a.htm", "old a");
        dir.write("site/b.htm", "old b");
        ::chmod(dir.file("site/b.htm").c_str(), 0640);
        dir.write("other/real.htm", "old c");
        fs::create_symlink("../other/real.htm", dir.file("site/c.htm"));
        before = namesIn(dir.path());
    }
    void expectWhole() const {
        EXPECT_EQ(dir.read("site/a.htm"), "old a");
        EXPECT_EQ(dir.read("site/b.htm"), "old b");
        EXPECT_EQ(dir.read("other/real.htm"), "old c");
        EXPECT_EQ(namesIn(dir.path()), before);  // and no temporary file
    }
    const TestFolder& dir;
    std::vector<std::string> before;
};

TEST(OutputFileSet, HeldFilesArePlacedTogetherUnderTheirNames) {
    TestFolder dir;
    const OldSet old(dir);
    platform::OutputFileSet set;
    // The first name takes all the 255 bytes a name may have.
    const std::string longest = std::string(251, 'x') + ".htm";
    for (const std::string name : {longest.c_str(), "a.htm", "b.htm", "c.htm", "d.htm"})
        ASSERT_TRUE(writeInto(set, dir.file("site/" + name), "new " + name))
            << name << ": " << set.reason();
    EXPECT_EQ(set.size(), 5u);
    // Held, not placed: the old files as they were, the new ones hidden.
    EXPECT_EQ(dir.read("site/a.htm"), "old a");
    EXPECT_EQ(dir.read("other/real.htm"), "old c");
    EXPECT_FALSE(fs::exists(dir.file("site/d.htm")));

    ASSERT_TRUE(set.placeAll()) << set.failedTarget() << ": " << set.reason();
    EXPECT_EQ(dir.read("site/a.htm"), "new a.htm");
    EXPECT_EQ(dir.read("site/b.htm"), "new b.htm");
    EXPECT_EQ(modeOf(dir.file("site/b.htm")), 0640u);     // the old file's permissions
    EXPECT_TRUE(fs::is_symlink(dir.file("site/c.htm")));  // the link stays...
    EXPECT_EQ(dir.read("other/real.htm"), "new c.htm");   // ...and its file is replaced
    EXPECT_EQ(dir.read("site/d.htm"), "new d.htm");
    EXPECT_EQ(dir.read("site/" + longest), "new " + longest);
    EXPECT_EQ(
        namesIn(dir.path()),
        (std::vector<std::string>{"other", "other/real.htm", "site", "site/a.htm", "site/b.htm",
                                  "site/c.htm", "site/d.htm", "site/" + longest}));
}

// A file refused or not written whole part way through: the files held
// before it go too, every old file stays, and nothing of the set is left.
TEST(OutputFileSet, AFailureLeavesTheOldSetWholeAndNoTemporaryFile) {
    struct Case {
        const char* what;
        const char* bad;  // the third file of the set
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only target, refused for root too", "site/ro.htm", "Permission denied"},
        {"a folder", "site/sub", "Is a directory"},
        {"a file never written", nullptr, "nothing was written"},
        {"a set dropped unplaced", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder dir;
        fs::create_directories(dir.file("site/sub"));
        dir.write("site/ro.htm", "read-only");
        ::chmod(dir.file("site/ro.htm").c_str(), 0444);
        const OldSet old(dir);
        {
            platform::OutputFileSet set;
            ASSERT_TRUE(writeInto(set, dir.file("site/a.htm"), "new a"));
            ASSERT_TRUE(writeInto(set, dir.file("site/c.htm"), "new c"));
            if (!c.bad) {
                platform::OutputFile unopened(dir.file("site/d.htm"));
                EXPECT_FALSE(set.hold(unopened));
                EXPECT_EQ(set.failedTarget(), dir.file("site/d.htm"));
                EXPECT_NE(set.reason().find(c.reason), std::string::npos) << set.reason();
                EXPECT_EQ(set.size(), 0u);
            } else if (*c.bad) {
                platform::OutputFile file(dir.file(c.bad));
                EXPECT_FALSE(file.open(set));
                EXPECT_EQ(file.error(), "cannot save " + dir.file(c.bad) + ": " + c.reason);
                set.abandonAll();
            }
        }
        old.expectWhole();
        EXPECT_EQ(dir.read("site/ro.htm"), "read-only");
    }
}

// SIGTERM while files are held: the program dies by it, the old files stay
// and the private folders go with what they hold.
TEST(OutputFileSet, ASignalLeavesTheOldSetWholeAndNoTemporaryFile) {
    TestFolder dir;
    const OldSet old(dir);
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) ::signal(sig, SIG_DFL);
        platform::installSignalCleanup();
        platform::OutputFileSet set;
        bool written = true;
        for (const char* name : {"a.htm", "c.htm", "d.htm"})
            written = written && writeInto(set, dir.file(std::string("site/") + name), "new");
        // A file still being written when the signal comes.
        platform::OutputFile open(dir.file("site/b.htm"));
        written = written && open.open(set) && open.write("part");
        if (!written) ::_exit(3);
        ::raise(SIGTERM);
        ::_exit(2);
    }
    const int status = waitForChild(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    old.expectWhole();
}

}  // namespace

namespace {

// A windowed host as the set sees it: what it says while it waits is its
// progress line. At each pump, once the line is said, it lets the other run
// go or asks to cancel.
struct ProgressHost : platform::BatchHost {
    void progress(const platform::UserText& text) override { lines.push_back(text.utf8()); }
    void waiting(const platform::UserText& text) override { Host::waiting(text); }
    void waitingOver() override { lines.push_back("(over)"); }
    void pumpMessages() override {
        ++pumps;
        if (!lines.empty() && onPump) onPump();
    }
    bool cancelRequested() override { return cancel; }
    std::vector<std::string> lines;
    std::function<void()> onPump;
    int pumps = 0;
    bool cancel = false;
};

}  // namespace

namespace {

// A user without a usable home, in this test: its runs, forked ones too,
// keep their locks and records in a shared folder of the test's, where
// another user took the first name.
struct SharedRunFolder {
    SharedRunFolder() {
        platform::standInForUserRunFolder(shared.file("no-home"), shared.path());
        shared.write(fs::path(base()).filename().string(), "taken");
    }
    ~SharedRunFolder() { platform::standInForUserRunFolder("", ""); }
    SharedRunFolder(const SharedRunFolder&) = delete;
    SharedRunFolder& operator=(const SharedRunFolder&) = delete;

    std::string base() const { return shared.file("tabvane-locks-" + std::to_string(::geteuid())); }
    // The other user frees the first name.
    void free() const { fs::remove(base()); }

    TestFolder shared;
};

}  // namespace

// Another run of this user writing into the folder (a helper process that
// holds a set there) makes a set for the folder wait; the set says so once,
// as the host's progress line, pumps the host's messages meanwhile, and goes
// on once the helper is gone, or, when the user cancels, fails with nothing
// written. Either way the host hears that the wait is over.
TEST(OutputFileSet, ASetWaitsForAnotherRunSaysSoAndCanBeCancelled) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "waited");
        TestFolder dir;
        fs::create_directories(dir.file("site"));
        FolderLockHolder other(dir.file("site/a.htm"));
        ASSERT_TRUE(other.held());

        ProgressHost host;
        host.onPump = [&] {
            if (cancel)
                host.cancel = true;
            else
                other.release();
        };
        platform::setHost(&host);
        std::string path;
        int error = 0;
        {
            platform::OutputFileSet set;
            path = set.temporaryPathFor(dir.file("site/b.htm"));
            error = set.folderError();
        }
        platform::setHost(nullptr);
        other.release();
        EXPECT_EQ(path.empty(), cancel);
        EXPECT_EQ(error, cancel ? ECANCELED : 0);
        EXPECT_GE(host.pumps, 1);
        EXPECT_EQ(host.lines, (std::vector<std::string>{
                                  "waiting for another run writing into '" + dir.file("site") + "'",
                                  "(over)"}));
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"site"});
    }
}

namespace {

// A set for dir's site waits for the other run holding it, says so once,
// and goes on once the other lets go.
void expectASetWaitsFor(FolderLockHolder& other, const TestFolder& dir) {
    ProgressHost host;
    host.onPump = [&] { other.release(); };
    platform::setHost(&host);
    std::string path;
    {
        platform::OutputFileSet set;
        path = set.temporaryPathFor(dir.file("site/b.htm"));
    }
    platform::setHost(nullptr);
    EXPECT_FALSE(path.empty());
    EXPECT_EQ(host.lines,
              (std::vector<std::string>{
                  "waiting for another run writing into '" + dir.file("site") + "'", "(over)"}));
}

}  // namespace

// Runs of one user wait for each other whatever their environment: a run
// with its own runtime folder and HOME (a desktop's) holds the folder, and
// one with neither (cron, env -i) waits for it.
TEST(OutputFileSet, RunsOfOneUserWaitForEachOtherWhateverTheirEnvironment) {
    TestFolder dir;
    fs::create_directories(dir.file("site"));
    fs::create_directories(dir.file("runtime"));
    ::chmod(dir.file("runtime").c_str(), 0700);
    std::optional<FolderLockHolder> other;
    {
        EnvValue runtime("XDG_RUNTIME_DIR", dir.file("runtime"));
        EnvValue home("HOME", dir.file("runtime"));
        other.emplace(dir.file("site/a.htm"));
    }
    ASSERT_TRUE(other->held());
    EnvValue runtime("XDG_RUNTIME_DIR", "");
    ::unsetenv("XDG_RUNTIME_DIR");

    expectASetWaitsFor(*other, dir);
}

// A user without a usable home: another user took the first shared name,
// so a run of the user holds its lock in the next; then the other user
// frees the name. The user's next run into the folder waits for that run,
// also when a run of the user has made a folder under the freed name
// meanwhile.
TEST(OutputFileSet, RunsOfAUserWithoutAHomeMeetWhenASharedNameIsFreed) {
    for (const bool madeMeanwhile : {false, true}) {
        SCOPED_TRACE(madeMeanwhile ? "a folder made under the freed name" : "the name left free");
        TestFolder dir;
        const SharedRunFolder runs;
        fs::create_directories(dir.file("site"));
        FolderLockHolder other(dir.file("site/a.htm"));
        ASSERT_TRUE(other.held());
        ASSERT_TRUE(fs::is_directory(runs.base() + "-1"));
        runs.free();
        if (madeMeanwhile) fs::create_directory(runs.base());

        expectASetWaitsFor(other, dir);
    }
}

namespace {

// The hidden entries of a folder (private folders), sorted.
std::vector<std::string> hiddenIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs that hold a.htm and b.htm for site, all at once, and are then killed
// beyond their signal cleanup: the names of the private folders they leave
// there. (Each locks a folder of its own first, so that none waits for
// another, and none clears another's folder, since all are alive.)
std::vector<std::string> killedRunsFolders(const TestFolder& dir, int runs) {
    int ready[2];
    if (::pipe(ready) != 0) return {};
    std::vector<pid_t> pids;
    for (int i = 0; i < runs; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string own = dir.file("own" + std::to_string(i));
            fs::create_directories(own);
            platform::OutputFileSet set;
            if (!writeInto(set, own + "/x.htm", "x") ||
                !writeInto(set, dir.file("site/a.htm"), "held a") ||
                !writeInto(set, dir.file("site/b.htm"), "held b"))
                ::_exit(3);
            if (::write(ready[1], "y", 1) != 1) ::_exit(4);
            for (;;) ::pause();
        }
        pids.push_back(pid);
    }
    char c = 0;
    for (int i = 0; i < runs; ++i) EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    for (const pid_t pid : pids) {
        ::kill(pid, SIGKILL);
        const int status = waitForChild(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    return hiddenIn(dir.file("site"));
}

// The record the user's run folder keeps of a private folder.
std::string recordOf(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return {};
    char name[64];
    std::snprintf(name, sizeof name, "/%llx-%llx.held", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return platform::userRunFolder().path + name;
}

}  // namespace

// A private folder is cleared only when a dead run of this user made it:
// the next set into the folder removes the files that run held there and
// the folder. A folder of the user's renamed to such a name (anyone who may
// rename in the folder can, and the name tells a dead run of this user) is
// not touched, nor is a private folder whose mark is gone (as a folder that
// took the inode of a private folder long gone); a file of the user's put
// into a dead run's folder stays, and with it the folder.
TEST(OutputFileSet, OnlyAFolderTiedToADeadRunIsCleared) {
    TestFolder dir;
    fs::create_directories(dir.file("site"));
    const std::vector<std::string> killed = killedRunsFolders(dir, 3);
    ASSERT_EQ(killed.size(), 3u);
    const std::string& cleared = killed[0];
    const std::string& withForeignFile = killed[1];
    const std::string& unmarked = killed[2];
    const std::string clearedRecord = recordOf(dir.file("site/" + cleared));
    ASSERT_TRUE(fs::exists(clearedRecord)) << clearedRecord;
    dir.write("site/" + withForeignFile + "/keep.txt", "the user's");
    fs::remove(dir.file("site/" + unmarked + "/" + unmarked));

    // The user's own results, renamed to the name of a dead run's folder.
    fs::create_directories(dir.file("results"));
    dir.write("results/a.htm", "the user's a");
    dir.write("results/b.htm", "the user's b");
    const std::string renamed = cleared.substr(0, cleared.size() - 6) + "abcdef";
    fs::rename(dir.file("results"), dir.file("site/" + renamed));

    platform::OutputFileSet set;
    ASSERT_TRUE(writeInto(set, dir.file("site/a.htm"), "new a"));
    ASSERT_TRUE(set.placeAll()) << set.reason();

    std::vector<std::string> left{withForeignFile, unmarked, renamed};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(hiddenIn(dir.file("site")), left);
    EXPECT_FALSE(fs::exists(clearedRecord));
    EXPECT_EQ(namesIn(dir.file("site/" + withForeignFile)), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(namesIn(dir.file("site/" + unmarked)), (std::vector<std::string>{"a.htm", "b.htm"}));
    EXPECT_EQ(dir.read("site/" + renamed + "/a.htm"), "the user's a");
    EXPECT_EQ(dir.read("site/" + renamed + "/b.htm"), "the user's b");
    fs::remove(recordOf(dir.file("site/" + unmarked)));
}

// A run killed beyond its signal cleanup kept its record in the user's
// shared folder further on; the next run, which makes its own records in
// a folder under the freed first name, still finds it and clears the dead
// run's folder.
TEST(OutputFileSet, ADeadRunsFolderIsClearedWhicheverOfTheUsersFoldersHoldsItsRecord) {
    TestFolder dir;
    const SharedRunFolder runs;
    fs::create_directories(dir.file("site"));
    const std::vector<std::string> killed = killedRunsFolders(dir, 1);
    ASSERT_EQ(killed.size(), 1u);
    const std::string record = recordOf(dir.file("site/" + killed[0]));
    ASSERT_EQ(record.rfind(runs.base() + "-1/", 0), 0u) << record;
    runs.free();
    fs::create_directory(runs.base());

    platform::OutputFileSet set;
    ASSERT_TRUE(writeInto(set, dir.file("site/a.htm"), "new a"));
    ASSERT_TRUE(set.placeAll()) << set.reason();
    EXPECT_EQ(hiddenIn(dir.file("site")), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(record));
}

namespace {

platform::OutputFileSet::MakingStep g_killAt;

void killAtStep(platform::OutputFileSet::MakingStep step) {
    if (step == g_killAt) ::kill(::getpid(), SIGKILL);
}

}  // namespace

// A run killed while it makes its private folder, at each step before the
// folder is tied to it, leaves nothing the next run into the folder keeps:
// the empty folder goes, and its record. An empty folder named after a
// live run of the user's (which may be making it) stays.
TEST(OutputFileSet, ARunKilledWhileMakingItsFolderLeavesNothingBehind) {
    using Step = platform::OutputFileSet::MakingStep;
    for (const Step step : {Step::Made, Step::Recorded}) {
        SCOPED_TRACE(step == Step::Made ? "killed once the folder is made"
                                        : "killed once its record is written");
        TestFolder dir;
        const SharedRunFolder runs;
        fs::create_directories(dir.file("site"));
        g_killAt = step;
        const pid_t pid = ::fork();
        if (pid == 0) {
            platform::OutputFileSet::setMakingHook(killAtStep);
            platform::OutputFileSet set;
            writeInto(set, dir.file("site/a.htm"), "held");
            ::_exit(2);
        }
        const int status = waitForChild(pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_EQ(hiddenIn(dir.file("site")).size(), 1u);
        const std::string live = ".a.htm." + platform::RunOwner::self().tag() + ".abcdef";
        fs::create_directory(dir.file("site/" + live));

        platform::OutputFileSet set;
        ASSERT_TRUE(writeInto(set, dir.file("site/a.htm"), "new a"));
        ASSERT_TRUE(set.placeAll()) << set.reason();
        EXPECT_EQ(hiddenIn(dir.file("site")), std::vector<std::string>{live});
        for (const std::string& name : namesIn(runs.base() + "-1"))
            EXPECT_EQ(fs::path(name).extension(), ".lock") << name;
    }
}

namespace {

// An old set of 20 files, and a new set of 20 of the same names placed
// over it in a forked child, where hook runs after the first file is under
// its name (the test's signal comes from there).
struct PlacingChild {
    explicit PlacingChild(const TestFolder& dir) : dir(dir) {
        fs::create_directories(dir.file("site"));
        for (int i = 0; i < 20; ++i) dir.write(page(i), "old");
    }
    std::string page(int i) const { return "site/p" + std::to_string(i) + ".htm"; }

    // otherThread: the child has a second thread, which hook may signal.
    pid_t start(void (*hook)(const std::string&), bool otherThread = false) const;
    // Every page of one set, and nothing hidden.
    void expectWholeNew() const {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(dir.read(page(i)), "new") << page(i);
        EXPECT_EQ(hiddenIn(dir.file("site")), std::vector<std::string>{});
    }
    const TestFolder& dir;
};

std::atomic<int> g_signal{0};
std::atomic<bool> g_fired{false};
pthread_t g_other;

// The hook raises g_signal once: in this thread, or in the child's other
// thread.
void raiseOnce(const std::string&) {
    if (!g_fired.exchange(true)) ::raise(g_signal);
}

// Set once the other thread's handler has run.
std::atomic<bool> g_taken{false};

void raiseInOtherThreadOnce(const std::string&) {
    if (g_fired.exchange(true)) return;
    ::pthread_kill(g_other, g_signal);
    // The other thread takes the signal in its own time; on a busy machine
    // the set could be whole, and the child gone, before it does. Waiting
    // here keeps the signal inside the placing, which is what is tried.
    for (int waited = 0; waited < 10000 && !g_taken; ++waited) ::usleep(1000);
}

pid_t PlacingChild::start(void (*hook)(const std::string&), bool otherThread) const {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // A stop is thrown away in a group with no parent outside it in its
    // session, as this test's is when the runner starts it in a session of
    // its own: the child takes a group of its own, this test being outside.
    ::setpgid(0, 0);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP})
        ::signal(sig, SIG_DFL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT's core
    platform::installSignalCleanup();
    platform::OutputFileSet set;
    for (int i = 0; i < 20; ++i)
        if (!writeInto(set, dir.file(page(i)), "new")) ::_exit(3);
    if (otherThread) {
        std::thread waiter([] {
            for (;;)
                if (::pause() == -1 && errno == EINTR) g_taken = true;
        });
        g_other = waiter.native_handle();
        waiter.detach();
    }
    platform::OutputFileSet::setPlacedHook(hook);
    set.placeAll();
    ::_exit(2);  // the signal was not honoured after the set was placed
}

}  // namespace

// A signal that comes once the first file of a set is under its name ends
// the program only after the last one is: the folder holds the whole new
// set, and nothing hidden. So for each signal that ends a run, also when
// another thread of the program takes it.
TEST(OutputFileSet, ASignalWhilePlacingTakesEffectOnceTheSetIsWhole) {
    for (const bool otherThread : {false, true}) {
        for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
            SCOPED_TRACE(std::string(otherThread ? "another thread, " : "") + strsignal(sig));
            TestFolder dir;
            const PlacingChild child(dir);
            g_signal = sig;
            const pid_t pid =
                otherThread ? child.start(raiseInOtherThreadOnce, true) : child.start(raiseOnce);
            const int status = waitForChild(pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
            child.expectWholeNew();
        }
    }
}

// Ctrl-Z while a set is placed stops the program once the set is whole;
// the hang-up and the continuation that a closed terminal then sends (to a
// stopped program left without its shell) end it, the set still whole.
TEST(OutputFileSet, AStopWhilePlacingWaitsUntilTheSetIsWhole) {
    TestFolder dir;
    const PlacingChild child(dir);
    g_signal = SIGTSTP;
    const pid_t pid = child.start(raiseOnce);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WUNTRACED | WNOHANG) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(dir.read(child.page(i)), "new") << child.page(i);
    ::kill(pid, SIGHUP);
    ::kill(pid, SIGCONT);
    status = waitForChild(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
    child.expectWholeNew();
}
