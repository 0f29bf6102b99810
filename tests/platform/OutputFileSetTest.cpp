// A set of output files put in place together: written into a private folder
// beside their targets, renamed out of it only by placeAll(), and otherwise
// gone without a trace, also when a signal ends the program.

#include "platform/OutputFileSet.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/OutputFile.h"
#include "platform/SignalCleanup.h"
#include "tests/common/ChildWait.h"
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
    void progress(const std::string& text) override { lines.push_back(text); }
    void waiting(const std::string& text) override { Host::waiting(text); }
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
