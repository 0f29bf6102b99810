#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Every test runs with a home, XDG folders and a temporary folder of its own
// inside the build tree (the folder above the one the test programs are in),
// so no test reads or writes the real user's files.
TEST(TestEnvironment, EveryUserFolderIsInsideTheBuildTree) {
    const fs::path buildTree = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                             "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
        SCOPED_TRACE(name);
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr);
        const fs::path folder = fs::weakly_canonical(value);
        const auto [end, rest] =
            std::mismatch(buildTree.begin(), buildTree.end(), folder.begin(), folder.end());
        EXPECT_EQ(end, buildTree.end()) << folder << " is outside " << buildTree;
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
    struct stat st {};
    ASSERT_EQ(::stat(std::getenv("XDG_RUNTIME_DIR"), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::temp_directory_path(), fs::path(std::getenv("TMPDIR")));
}
