// The files of -h are one set: a run that fails leaves the folder as it was,
// a run that must wait for another run into the folder says so, and the
// private folder of a run killed beyond its signal cleanup is cleared by
// the next run into the folder, and no other run's.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ZtcRun.h"
#include "platform/RunOwner.h"
#include "platform/TestStop.h"
#include "tests/common/ReachableScratch.h"

namespace {

namespace fs = std::filesystem;

// Copies of the two tables, a page each: survey(6) is a table file of 12
// pages. The second survey differs in the first table's title.
std::string survey(int copies, bool second = false) {
    std::string one = fixture("two_tables.tab"), all;
    if (second) one.replace(one.find("TABLE 1"), 7, "TABLE 8");
    for (int i = 0; i < copies; ++i) all += (i ? "\f\r\n" : "") + one;
    return all;
}

// The survey with its third page a table of 150 more rows: a page file of
// some 40 KB among files of a few.
std::string surveyWithABigThirdPage() {
    std::string all = survey(6, true);
    const std::size_t page3 = all.find("TABLE 8", all.find("TABLE 2"));
    std::string rows;
    char row[64];
    for (int i = 0; i < 150; ++i) {
        std::snprintf(row, sizeof row, "%-27s%3d%8d%8d\r\n\r\n",
                      ("Item " + std::to_string(i)).c_str(), 100 + i % 900, 100, 100);
        rows += row;
    }
    all.insert(all.find("Disagree", page3), rows);
    return all;
}

// Every entry under folder, hidden ones and those in hidden folders too, with
// its bytes ("" for a folder).
std::map<std::string, std::string> contentsOf(const ZtcFolder& dir, const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir.at(folder))) {
        const std::string rel = fs::relative(e.path(), dir.path()).string();
        out[rel] = e.is_regular_file() ? dir.read(rel) : "";
    }
    return out;
}

// Whether some entry of folder begins with '.'.
bool holdsHidden(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string()[0] == '.') return true;
    return false;
}

bool running(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

// Waits while pid runs until seen() holds; false when pid ended first or
// nothing came in two minutes (a hang, not a measure).
template <class Seen>
bool waitWhileRunning(pid_t pid, Seen seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!seen()) {
        if (!running(pid) || std::chrono::steady_clock::now() > deadline) return seen();
        ::usleep(500);
    }
    return true;
}

class ZtcOutputSet : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("old/x.tab", survey(6));
        dir.write("new/x.tab", survey(6, true));
    }
    ZtcFolder dir;
};

// After "Cannot write the file" for page 2 nothing else of the new set
// reaches the folder: every old file keeps its bytes, no file is added, and
// nothing hidden is left. Page 2 is refused as a read-only file (for root
// too) and as a folder of that name.
TEST_F(ZtcOutputSet, AFailedRunLeavesTheFolderAsItWas) {
    enum class Refuse { ReadOnly, Folder };
    for (const Refuse refuse : {Refuse::ReadOnly, Refuse::Folder}) {
        SCOPED_TRACE(refuse == Refuse::ReadOnly ? "read-only" : "folder");
        fs::remove_all(dir.at("site"));
        ASSERT_EQ(dir.run({"-h", "site", "old/x.tab"}).exitCode, 0);
        const std::string page2 = "site/x-Page 2.htm";
        ASSERT_TRUE(dir.exists(page2));
        ASSERT_TRUE(dir.exists("site/x-Page 12.htm"));
        if (refuse == Refuse::ReadOnly) {
            ASSERT_EQ(::chmod(dir.at(page2).c_str(), 0444), 0);
        } else {
            fs::remove(dir.at(page2));
            fs::create_directory(dir.at(page2));
        }
        const std::map<std::string, std::string> before = contentsOf(dir, "site");

        const ZtcRun r = dir.run({"-h", "site", "new/x.tab"});
        EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
        EXPECT_NE(r.out.find("Cannot write the file " + dir.at(page2) + "."), std::string::npos)
            << r.out;
        EXPECT_TRUE(contentsOf(dir, "site") == before);
        EXPECT_FALSE(holdsHidden(dir.at("site")));
        EXPECT_TRUE(dir.tempLeftovers().empty());
        ::chmod(dir.at(page2).c_str(), 0644);
    }
}

// A file-size limit part way through the set: the new folder holds nothing.
TEST_F(ZtcOutputSet, AFileSizeLimitLeavesANewFolderEmpty) {
    dir.write("new/x.tab", surveyWithABigThirdPage());
    const ZtcRun r = dir.shell("ulimit -f 16; $ZTC -h site new/x.tab");
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.out.find("File too large"), std::string::npos) << r.out;
    EXPECT_TRUE(!fs::exists(dir.at("site")) || fs::is_empty(dir.at("site")));
}

// A run into a folder that another run holds (here one stopped as by
// Ctrl-Z, its first page file held) says once that it waits, and goes on
// when the other is done; both sets are then placed whole.
TEST_F(ZtcOutputSet, ARunThatMustWaitSaysSoAndGoesOn) {
    dir.write("first.tab", survey(6));
    ZtcFolder other;
    other.write("x.tab", survey(6, true));
    fs::create_directories(dir.at("site"));

    // Stopped where it holds a page file, not by a look at the folder that
    // a fast run is through with, or a slow one not yet at.
    const pid_t first = dir.start({"-h", "site", "first.tab"}, platform::kStopHeldFile);
    if (!ZtcFolder::stoppedAtPoint(first)) {
        const ZtcRun r = dir.finish(first);
        FAIL() << "the first run ended (" << r.exitCode << ") before it held its set\n" << r.out;
    }
    const bool heldThere = holdsHidden(dir.at("site"));

    const pid_t second = other.start({"-h", dir.at("site"), "x.tab"});
    const std::string waiting = "waiting for another run writing into '" + dir.at("site") + "'";
    const bool said = waitWhileRunning(
        second, [&] { return other.read("stdout.txt").find(waiting) != std::string::npos; });
    ::kill(first, SIGCONT);
    const ZtcRun a = dir.finish(first);
    const ZtcRun b = other.finish(second);
    EXPECT_TRUE(heldThere) << "no page file held where the first run stopped";
    ASSERT_TRUE(said) << b.out;
    EXPECT_EQ(a.exitCode, 0) << a.out;
    EXPECT_EQ(b.exitCode, 0) << b.out;
    EXPECT_EQ(b.out.find(waiting), b.out.rfind(waiting)) << "said more than once: " << b.out;
    EXPECT_EQ(a.out.find("waiting"), std::string::npos) << a.out;
    EXPECT_NE(dir.read("site/x-Page 1.htm").find("TABLE 8"), std::string::npos);
    EXPECT_TRUE(dir.exists("site/first-Page 12.htm"));
    EXPECT_FALSE(holdsHidden(dir.at("site")));
}

// A process id that is no longer running: a child that ended and was reaped.
pid_t deadProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// The private folder a run killed by SIGKILL leaves is removed by the next
// run into the folder. Folders merely named as runs name them (planted, or
// the user's renamed) stay, whoever the name says made them: a dead or live
// process of this user, a process id used again, another user, a process
// this machine cannot see.
TEST_F(ZtcOutputSet, TheNextRunClearsThePrivateFoldersOfDeadRunsOnly) {
    dir.write("killed.tab", survey(6));
    fs::create_directories(dir.at("site"));
    // Killed where its private folder holds a page file.
    const pid_t killed = dir.start({"-h", "site", "killed.tab"}, platform::kStopHeldFile);
    if (!ZtcFolder::stoppedAtPoint(killed)) {
        const ZtcRun r = dir.finish(killed);
        FAIL() << "the run ended (" << r.exitCode << ") before it held a file\n" << r.out;
    }
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    EXPECT_EQ(dir.finish(killed).signal, SIGKILL);
    ASSERT_TRUE(holdsHidden(dir.at("site")));  // what the killed run left

    // Private folders as runs of this machine would name them: of a dead
    // process, of this live one, of this one's id with another start time
    // (a process id used again), of another user, and of a process id of
    // another machine or namespace, which this one cannot see.
    const platform::RunOwner self = platform::RunOwner::self();
    const auto named = [&](const char* file, platform::RunOwner owner, const char* unique) {
        return std::string(".") + file + "." + owner.tag() + "." + unique;
    };
    platform::RunOwner gone = self;
    gone.pid = deadProcess();
    platform::RunOwner again = self;
    again.start += 1;
    platform::RunOwner otherUserRun = gone;
    otherUserRun.uid += 1;
    platform::RunOwner elsewhereRun = gone;
    elsewhereRun.where += 1;
    const std::string dead = named("x-Page 1.htm", gone, "a1b2c3");
    const std::string live = named("x-Page 1.htm", self, "d4e5f6");
    const std::string reused = named("y-Page 1.htm", again, "g7h8i9");
    const std::string otherUser = named("x-Page 1.htm", otherUserRun, "j1k2l3");
    const std::string elsewhere = named("x-Page 1.htm", elsewhereRun, "m4n5o6");
    for (const std::string& name : {dead, live, reused, otherUser, elsewhere})
        dir.write("site/" + name + "/x-Page 1.htm", "held");

    const ZtcRun r = dir.run({"-h", "site", "old/x.tab"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(dir.at("site")))
        if (e.path().filename().string()[0] == '.') hidden.push_back(e.path().filename().string());
    std::sort(hidden.begin(), hidden.end());
    std::vector<std::string> expected{dead, live, reused, otherUser, elsewhere};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(hidden, expected);
    for (const std::string& name : expected)
        EXPECT_EQ(dir.read("site/" + name + "/x-Page 1.htm"), "held") << name;
}

// Another user who may rename entries in the folder renames a folder of
// the user's to the name of a dead run's private folder: the user's next
// run there leaves it and its files as they are. In a shared folder open
// to all (no sticky bit), the user's results; and root's folder made by
// root's -h into a folder of the other user's, under which root writes
// again.
TEST_F(ZtcOutputSet, AFolderAnotherUserRenamedIsNotCleared) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's process needs root to be made";
    constexpr uid_t kOther = 65534;  // nobody
    struct Case {
        const char* what;
        const char* shared;   // the folder the other user may rename in
        const char* results;  // the user's folder in it
        uid_t sharedOwner;
        mode_t sharedMode;
    } const cases[] = {
        {"a shared folder open to all", "shared", "shared/results", 0, 0777},
        {"root writing into another user's folder", "theirs", "theirs/made-by-root", kOther, 0755},
    };
    // The other user must reach the folder, and the test's own temporary
    // folder may be private to root.
    const ReachableScratch reachable;
    const ZtcFolder folder;
    folder.write("old/x.tab", survey(6));
    folder.write("new/x.tab", survey(6, true));
    ::chmod(folder.path().c_str(), 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(folder.at(c.shared));
        ASSERT_EQ(folder.run({"-h", c.results, "old/x.tab"}).exitCode, 0);
        const std::map<std::string, std::string> before = contentsOf(folder, c.results);
        ASSERT_EQ(::chown(folder.at(c.shared).c_str(), c.sharedOwner, c.sharedOwner), 0);
        ASSERT_EQ(::chmod(folder.at(c.shared).c_str(), c.sharedMode), 0);

        platform::RunOwner gone = platform::RunOwner::self();
        gone.pid = deadProcess();
        const std::string hidden =
            std::string(c.shared) + "/.x-Page 1.htm." + gone.tag() + ".abcdef";
        const pid_t other = ::fork();
        if (other == 0) {
            if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) ::_exit(3);
            ::_exit(::rename(folder.at(c.results).c_str(), folder.at(hidden).c_str()) == 0 ? 0 : 4);
        }
        int status = 0;
        ::waitpid(other, &status, 0);
        ASSERT_EQ(status, 0) << "the other user's rename";

        const ZtcRun r = folder.run({"-h", c.shared, "new/x.tab"});
        EXPECT_EQ(r.exitCode, 0) << r.out;
        std::map<std::string, std::string> after;
        for (const auto& [name, bytes] : contentsOf(folder, hidden))
            after[std::string(c.results) + name.substr(hidden.size())] = bytes;
        EXPECT_TRUE(after == before);
    }
}

}  // namespace
