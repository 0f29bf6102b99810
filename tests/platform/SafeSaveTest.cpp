#include "platform/SafeSave.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Fills the temporary file the way any writer does: by its path.
bool writeThrough(const platform::SafeSave& save, const std::string& data) {
    std::ofstream out(save.tempPath(), std::ios::binary);
    out << data;
    out.close();
    return static_cast<bool>(out);
}

// Every name in the folder, for checking that no temporary file stays.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(SafeSave, ReplacesTheTargetAndKeepsTheBackup) {
    TestFolder dir;
    const std::string target = dir.write("doc.ztv", "old");
    dir.write("doc.zu1", "older");
    platform::SafeSave save(target);
    ASSERT_TRUE(save.create()) << save.error();
    EXPECT_EQ(fs::path(save.tempPath()).parent_path(), fs::path(dir.path()));
    ASSERT_TRUE(writeThrough(save, "new"));
    ASSERT_TRUE(save.commit(dir.file("doc.zu1"))) << save.error();
    EXPECT_EQ(dir.read("doc.ztv"), "new");
    EXPECT_EQ(dir.read("doc.zu1"), "old");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"doc.ztv", "doc.zu1"}));
    EXPECT_EQ(save.tempPath(), "");
}

// A read-only final mode goes on after the data: the temporary file stays
// writable while it is written (checked by its mode bits, which hold for root
// too), and the saved file ends read-only.
TEST(SafeSave, AReadOnlyFinalModeGoesOnOnlyAfterTheData) {
    TestFolder dir;
    const std::string target = dir.write("doc.ztv", "old");
    platform::SafeSave save(target, 0444);
    ASSERT_TRUE(save.create()) << save.error();
    EXPECT_EQ(modeOf(save.tempPath()), 0600u);
    ASSERT_TRUE(writeThrough(save, "new"));
    ASSERT_TRUE(save.commit()) << save.error();
    EXPECT_EQ(dir.read("doc.ztv"), "new");
    EXPECT_EQ(modeOf(target), 0444u);
}

// What is refused before anything is made: an existing target with no write
// permission (for root too), a FIFO, a device. The link to a regular file is
// followed: its target is replaced and the link stays.
TEST(SafeSave, LinksAreFollowedAndWhatCannotBeAFileIsRefused) {
    TestFolder dir;
    const std::string readOnly = dir.write("ro.csv", "old");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.csv").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/null", dir.file("null.csv").c_str()), 0);
    struct Case {
        std::string target;
        std::string reason;
    } const cases[] = {
        {readOnly, std::strerror(EACCES)},
        {dir.file("fifo.csv"), "Not a regular file"},
        {dir.file("null.csv"), "Not a regular file"},
    };
    const auto before = namesIn(dir.path());
    for (const Case& c : cases) {
        platform::SafeSave save(c.target);
        EXPECT_FALSE(save.create()) << c.target;
        EXPECT_EQ(save.error(), "cannot save " + c.target + ": " + c.reason);
        EXPECT_EQ(save.reason(), c.reason);
        EXPECT_FALSE(save.removeTarget()) << c.target;
        EXPECT_EQ(namesIn(dir.path()), before);
    }
    EXPECT_EQ(dir.read("ro.csv"), "old");

    fs::create_directory(dir.file("sub"));
    dir.write("sub/real.csv", "old");
    ASSERT_EQ(::symlink("sub/real.csv", dir.file("link.csv").c_str()), 0);
    ASSERT_EQ(::symlink("sub/new.csv", dir.file("dangling.csv").c_str()), 0);
    for (const char* link : {"link.csv", "dangling.csv"}) {
        platform::SafeSave save(dir.file(link));
        ASSERT_TRUE(save.create()) << save.error();
        ASSERT_TRUE(writeThrough(save, "new"));
        ASSERT_TRUE(save.commit()) << save.error();
        EXPECT_TRUE(fs::is_symlink(dir.file(link)));
        EXPECT_EQ(dir.read(link), "new");
    }
    EXPECT_EQ(dir.read("sub/real.csv"), "new");
}

// For folders someone else may have planted links in: the link itself is
// replaced, whatever it leads to, and what it leads to keeps its bytes and
// its mode. Nor does a temporary file swapped for a link pass a mode on.
TEST(SafeSave, ALinkToBeReplacedNeverPassesAWriteOrAModeOn) {
    TestFolder dir;
    const std::string victim = dir.write("victim", "secret");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    const mode_t umaskMode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }();
    for (const char* leadsTo : {"victim", "fifo", "folder", "missing"}) {
        const std::string link = dir.file(std::string("to-") + leadsTo);
        ASSERT_EQ(::symlink(dir.file(leadsTo).c_str(), link.c_str()), 0);
        platform::SafeSave save(link, std::nullopt, platform::LinkTarget::Replace);
        ASSERT_TRUE(save.create()) << leadsTo << ": " << save.error();
        ASSERT_TRUE(writeThrough(save, "new"));
        ASSERT_TRUE(save.commit()) << leadsTo << ": " << save.error();
        EXPECT_FALSE(fs::is_symlink(link)) << leadsTo;
        EXPECT_EQ(dir.read(std::string("to-") + leadsTo), "new") << leadsTo;
        EXPECT_EQ(modeOf(link), umaskMode) << leadsTo;
    }
    EXPECT_FALSE(fs::exists(dir.file("missing")));

    platform::SafeSave save(dir.file("out"), 0644, platform::LinkTarget::Replace);
    ASSERT_TRUE(save.create());
    ASSERT_EQ(::unlink(save.tempPath().c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), save.tempPath().c_str()), 0);
    EXPECT_FALSE(save.commit());
    EXPECT_EQ(save.reason(), std::strerror(ELOOP));
    EXPECT_EQ(dir.read("victim"), "secret");
    EXPECT_EQ(modeOf(victim), 0600u);
}

TEST(SafeSave, FinalModeComesFromTheCallerTheOldFileOrTheUmask) {
    const mode_t mask = ::umask(022);
    struct Case {
        const char* name;
        mode_t oldMode;  // 0: no old file
        std::optional<mode_t> given;
        mode_t expected;
    } const cases[] = {
        {"old file's mode", 0640, std::nullopt, 0640},
        {"caller's mode over the old file's", 0644, 0600, 0600},
        {"caller's mode for a new file", 0, 0640, 0640},
        {"a new file under the umask", 0, std::nullopt, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder dir;
        const std::string target = dir.file("out.csv");
        if (c.oldMode) {
            dir.write("out.csv", "old");
            ASSERT_EQ(::chmod(target.c_str(), c.oldMode), 0);
        }
        platform::SafeSave save(target, c.given);
        ASSERT_TRUE(save.create()) << save.error();
        ASSERT_TRUE(writeThrough(save, "new"));
        ASSERT_TRUE(save.commit()) << save.error();
        EXPECT_EQ(modeOf(target), c.expected);
    }
    ::umask(mask);
}

// A cancelled write: the temporary file goes, the old file stays untouched,
// and the destructor does the same for a save that was never committed.
TEST(SafeSave, AbandonLeavesTheOldFileAndNoTemporary) {
    TestFolder dir;
    const std::string target = dir.write("doc.ztv", "old");
    {
        platform::SafeSave save(target);
        ASSERT_TRUE(save.create());
        ASSERT_TRUE(writeThrough(save, "half"));
        save.abandon();
        EXPECT_EQ(save.tempPath(), "");
        EXPECT_FALSE(save.commit());
    }
    {
        platform::SafeSave save(target);
        ASSERT_TRUE(save.create());
        ASSERT_TRUE(writeThrough(save, "half"));
    }
    EXPECT_EQ(dir.read("doc.ztv"), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"doc.ztv"});
}

// Failures that hold for root too. The message names the file the user chose
// and the system's reason, never the hidden temporary file, and nothing of
// the failed save stays behind.
TEST(SafeSave, ErrorsNameTheTargetAndTheSystemsReason) {
    struct Case {
        const char* name;
        const char* target;  // inside the test folder
        const char* backup;  // "" for none
        int err;
        const char* named;  // what the message names
    } const cases[] = {
        {"missing folder", "missing/doc.ztv", "", ENOENT, "missing/doc.ztv"},
        {"folder that is a file", "plain/doc.ztv", "", ENOTDIR, "plain/doc.ztv"},
        {"target that is a folder", "sub", "", EISDIR, "sub"},
        {"backup in a missing folder", "doc.ztv", "missing/doc.zu1", ENOENT, "doc.ztv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder dir;
        dir.write("plain", "not a folder");
        dir.write("doc.ztv", "old");
        fs::create_directory(dir.file("sub"));
        const auto before = namesIn(dir.path());
        const std::string target = dir.file(c.target);
        platform::SafeSave save(target);
        std::string temp;
        bool ok = save.create();
        if (ok) {
            temp = save.tempPath();
            ASSERT_TRUE(writeThrough(save, "new"));
            ok = save.commit(*c.backup ? dir.file(c.backup) : std::string());
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(save.error().find(dir.file(c.named)), std::string::npos) << save.error();
        EXPECT_NE(save.error().find(std::strerror(c.err)), std::string::npos) << save.error();
        if (!temp.empty()) {
            EXPECT_EQ(save.error().find(temp), std::string::npos) << save.error();
        }
        EXPECT_EQ(namesIn(dir.path()), before);
        EXPECT_EQ(dir.read("doc.ztv"), "old");
    }
}

TEST(SafeSave, AFolderThatCannotBeWrittenIsNamedWithTheReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    TestFolder dir;
    fs::create_directory(dir.file("locked"));
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0500), 0);
    platform::SafeSave save(dir.file("locked/doc.ztv"));
    EXPECT_FALSE(save.create());
    EXPECT_EQ(save.error(),
              "cannot save " + dir.file("locked/doc.ztv") + ": " + std::strerror(EACCES));
    ::chmod(dir.file("locked").c_str(), 0700);
}

TEST(SafeSave, TheWritersOwnFailureIsReportedLikeSafeSaves) {
    TestFolder dir;
    const std::string target = dir.write("doc.ztv", "old");
    platform::SafeSave save(target);
    ASSERT_TRUE(save.create());
    EXPECT_FALSE(save.writeFailed(ENOSPC));
    EXPECT_EQ(save.error(), "cannot write " + target + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(save.tempPath(), "");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"doc.ztv"});
}
