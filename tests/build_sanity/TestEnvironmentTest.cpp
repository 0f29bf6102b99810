#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TestFolder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool inside(const fs::path& folder, const fs::path& tree) {
    const auto [end, rest] = std::mismatch(tree.begin(), tree.end(), folder.begin(), folder.end());
    return end == tree.end();
}

}  // namespace

// Every test runs with a home and XDG folders of its own inside the tests'
// home: under CTest the one in the build tree (the folder above the one the
// test programs are in), with a temporary folder there too; started by hand,
// one the test program made. So no test reads or writes the real user's files.
TEST(TestEnvironment, EveryUserFolderIsInsideTheTestsHome) {
    const char* root = std::getenv("TABVANE_TEST_HOME");
    ASSERT_NE(root, nullptr);
    const fs::path testsHome = fs::weakly_canonical(root);
    std::vector<const char*> names = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                      "XDG_STATE_HOME", "XDG_CACHE_HOME",  "XDG_RUNTIME_DIR"};
    if (!std::getenv("TABVANE_TESTS_BY_HAND")) {
        const fs::path buildTree = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
        EXPECT_TRUE(inside(testsHome, buildTree)) << testsHome << " is outside " << buildTree;
        names.push_back("TMPDIR");
        EXPECT_EQ(fs::temp_directory_path(), fs::path(std::getenv("TMPDIR")));
    }
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr);
        const fs::path folder = fs::weakly_canonical(value);
        EXPECT_TRUE(inside(folder, testsHome)) << folder << " is outside " << testsHome;
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
    struct stat st {};
    ASSERT_EQ(::stat(std::getenv("XDG_RUNTIME_DIR"), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A test program started by hand, with nothing but the user's home set,
// makes its folders itself: the check above passes in it, nothing is
// written in that home, and its folders are gone once it passed.
TEST(TestEnvironment, AProgramStartedByHandMakesItsOwnFolders) {
    if (std::getenv("TABVANE_TESTS_BY_HAND")) GTEST_SKIP() << "this is the run by hand";
    TestFolder scratch;
    const std::string home = scratch.file("home"), tmp = scratch.file("tmp");
    fs::create_directory(home);
    fs::create_directory(tmp);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "HOME" || name == "TMPDIR" || name == "TABVANE_TEST_HOME" ||
            name.rfind("XDG_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("HOME=" + home);
    env.push_back("TMPDIR=" + tmp);
    env.push_back("TABVANE_TESTS_BY_HAND=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=TestEnvironment.EveryUserFolderIsInsideTheTestsHome";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_TRUE(fs::is_empty(tmp));
}
