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

// The old file's mode goes on after the data: the temporary file stays
// writable while it is written (checked by its mode bits, which hold for root
// too), and the saved file is as read-only as the one it replaced.
TEST(SafeSave, AReadOnlyOldFileGivesItsModeOnlyAfterTheData) {
    TestFolder dir;
    const std::string target = dir.write("doc.ztv", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    platform::SafeSave save(target);
    ASSERT_TRUE(save.create()) << save.error();
    EXPECT_EQ(modeOf(save.tempPath()), 0600u);
    ASSERT_TRUE(writeThrough(save, "new"));
    ASSERT_TRUE(save.commit()) << save.error();
    EXPECT_EQ(dir.read("doc.ztv"), "new");
    EXPECT_EQ(modeOf(target), 0444u);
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
        const char* named;   // what the message names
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
    EXPECT_EQ(save.error(), "cannot save " + dir.file("locked/doc.ztv") + ": " + std::strerror(EACCES));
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
