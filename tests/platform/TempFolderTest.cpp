/*
 * Tests the private temporary folder each process gets. It is made on first use under TMPDIR with
 * mode 0700, handed back unchanged on later calls, emptied or removed on request, and removed
 * again by the exit handlers. A forked child makes and removes its own folder and leaves its
 * parent's alone. Document names are cut to their last component before they become paths inside
 * the folder. Most tests end with removeTempFolder, so the next test can start with no folder yet.
 */
#include "platform/TempFolder.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/common/ChildWait.h"
#include "tests/common/EnvValue.h"
#include "tests/common/ReachableScratch.h"
#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;

TEST(TempFolder, MadeOnFirstUseAsAPrivateFolderUnderTmpdir) {
    TestFolder tmp;
    // TMPDIR goes back before the folder it names does.
    const EnvValue tmpdir("TMPDIR", tmp.path() + "/");
    // Before any use there is no folder, so existingTempFolder reports "" and makes nothing.
    EXPECT_EQ(platform::existingTempFolder(), "");
    const std::string folder = platform::tempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(tmp.path()));
    const std::string leaf = fs::path(folder).filename();
    // 14 is the 8-character "tabvane-" prefix plus six more characters.
    ASSERT_EQ(leaf.size(), 14u);
    EXPECT_EQ(leaf.substr(0, 8), "tabvane-");
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(platform::tempFolder(), folder);  // one per process
    // makeTempFolder also hands back the existing folder rather than making a second one.
    EXPECT_EQ(platform::makeTempFolder(), folder);
    platform::removeTempFolder();
}

TEST(TempFolder, EmptyingKeepsTheFolderAndRemovingTakesAll) {
    const std::string folder = platform::makeTempFolder();
    ASSERT_FALSE(folder.empty());
    platform::emptyTempFolder();  // already empty: nothing happens
    std::ofstream(folder + "/a.csv") << "x";
    fs::create_directory(folder + "/sub");
    std::ofstream(folder + "/sub/b") << "y";
    platform::emptyTempFolder();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));

    std::ofstream(folder + "/c") << "z";
    EXPECT_TRUE(platform::removeTempFolder());
    EXPECT_FALSE(fs::exists(folder));
    // Once removed, the folder is forgotten, so the next tempFolder call makes a new one.
    EXPECT_EQ(platform::existingTempFolder(), "");
    const std::string fresh = platform::tempFolder();  // a new one on next use
    EXPECT_TRUE(fs::is_directory(fresh));
    platform::removeTempFolder();
}

TEST(TempFolder, RemovedWhenTheProcessExits) {
    int fds[2];
    // The pipe carries the child's folder name back, since the parent cannot see the child's
    // memory.
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string folder = platform::tempFolder();
        (void)!write(fds[1], folder.c_str(), folder.size());
        close(fds[1]);
        exit(0);  // runs the exit handlers
    }
    close(fds[1]);
    // The pipe holds the name whole, so the child ends without a reader.
    waitForChild(child);
    char buf[4096];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    ASSERT_GT(n, 0);
    // buf has no terminating zero, so the name is built from exactly n bytes.
    EXPECT_FALSE(fs::exists(std::string(buf, n)));
}

TEST(TempFolder, ChildProcessNeverDeletesItsParentsFolder) {
    const std::string parentFolder = platform::tempFolder();
    ASSERT_FALSE(parentFolder.empty());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child gets its own folder and removes only that one.
        const std::string own = platform::tempFolder();
        platform::removeTempFolder();
        // _exit skips the exit handlers, so only the explicit removal acts in the child, and 0
        // reports that its folder differed and the parent's survived.
        _exit(own != parentFolder && fs::exists(parentFolder) ? 0 : 1);
    }
    const int status = waitForChild(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::is_directory(parentFolder));
    platform::removeTempFolder();
}

// A folder that can no longer be looked at (the user closed TMPDIR while
// the run went on) is kept, and the removal at exit ends the run as usual,
// never in an abort.
TEST(TempFolder, AFolderThatCannotBeLookedAtIsKeptWithoutAnAbort) {
    if (::geteuid() != 0) GTEST_SKIP() << "root passes any mode: the child becomes a user";
    const ReachableScratch reachable;
    TestFolder scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const std::string tmp = scratch.file("tmp");
    ASSERT_TRUE(fs::create_directory(tmp));
    constexpr uid_t kUser = 4343;
    // tmp belongs to the uid and gid the child drops to, so the child can make its folder there.
    ASSERT_EQ(::chown(tmp.c_str(), kUser, kUser), 0);
    const EnvValue tmpdir("TMPDIR", tmp);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups and gid go first because after setuid the process may no longer change them; exit
        // codes 2, 3 and 4 mark which step failed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) _exit(2);
        // Mode 0 on tmp leaves the folder inside unreachable for its owner.
        if (platform::tempFolder().empty() || ::chmod(tmp.c_str(), 0) != 0) _exit(3);
        if (platform::removeTempFolder()) _exit(4);
        exit(0);  // runs the exit handlers, which try again
    }
    const int status = waitForChild(child);
    // An abort during the exit-time removal would show here as a signal instead of a normal exit.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

TEST(TempFolder, DocumentNamesAreReducedToTheirLastComponent) {
    struct Case {
        const char* name;
        const char* leaf;
    } cases[] = {
        {"logo.bmp", "logo.bmp"},
        {"C:\\data\\logo.bmp", "logo.bmp"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\x.doc", "x.doc"},
        {"C:evil.doc", "evil.doc"},
        {"name with spaces.txt", "name with spaces.txt"},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"dir/..", ""},
        {"folder\\", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::documentLeafName(c.name), c.leaf) << c.name;
    // A name holding a zero byte reduces to "".
    EXPECT_EQ(platform::documentLeafName(std::string("a\0b", 3)), "");

    // ".." has no leaf, so no path is formed.
    EXPECT_EQ(platform::tempFilePath(".."), "");
    // "C:\\x\\..\\report.csv" reduces to "report.csv", giving tempFolder() + "/report.csv"; the
    // call also makes the folder, hence the removal after.
    const std::string path = platform::tempFilePath("C:\\x\\..\\report.csv");
    EXPECT_EQ(path, platform::tempFolder() + "/report.csv");
    platform::removeTempFolder();
}
