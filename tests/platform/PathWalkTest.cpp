// The folder walk's options: stopping at the first missing name, and a
// check that also looks at the links it follows.

#include "platform/PathWalk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;

namespace {

platform::WalkOptions stoppingAtMissing() {
    platform::WalkOptions options;
    options.stopAtMissing = true;
    return options;
}

// a/b (folders), a/in -> b (a link), a/gone -> nothing (a dangling link).
struct Tree {
    TestFolder dir;
    Tree() {
        fs::create_directories(dir.file("a/b"));
        fs::create_symlink("b", dir.file("a/in"));
        fs::create_symlink("nothing", dir.file("a/gone"));
    }
};

TEST(PathWalk, StopsAtTheFirstMissingNameWithTheFolderReachedAndTheRest) {
    const Tree t;
    struct Case {
        const char* path;  // under the tree
        bool reached;      // a folder is given
        const char* at;    // under the tree: the folder reached
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {"a/b", true, "a/b", {}},
        {"a/b/c/d", true, "a/b", {"c", "d"}},
        // A link on the way is followed before the walk stops below it.
        {"a/in/c", true, "a/in", {"c"}},
        // ".." is never a missing name.
        {"a/b/../x", true, "a", {"x"}},
        // A missing name in a link's own text is no place to make folders.
        {"a/gone/c", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const platform::WalkedPath walked =
            platform::walkPath(t.dir.file(c.path), stoppingAtMissing());
        EXPECT_EQ(walked.fd >= 0, c.reached);
        if (!c.reached) continue;
        struct stat got {
        }, want{};
        ASSERT_EQ(::fstat(walked.fd, &got), 0);
        ASSERT_EQ(::stat(t.dir.file(c.at).c_str(), &want), 0);
        EXPECT_EQ(got.st_ino, want.st_ino);
        EXPECT_EQ(walked.reached, t.dir.file(c.at));
        EXPECT_EQ(walked.rest, c.rest);
        EXPECT_EQ(walked.refused, "");
    }
    // Without the option a missing name is simply not reached.
    const platform::WalkedPath whole = platform::walkPath(t.dir.file("a/b/c"));
    EXPECT_LT(whole.fd, 0);
    EXPECT_TRUE(whole.rest.empty());
}

TEST(PathWalk, TheCheckSeesLinksOnlyWhenAsked) {
    const Tree t;
    std::vector<std::string> seen;
    const platform::WalkCheck noLinks = [&seen](const struct stat& st, const std::string& shown) {
        if (!S_ISLNK(st.st_mode)) return std::string();
        seen.push_back(shown);
        return std::string("a link");
    };
    const platform::WalkedPath folders = platform::walkPath(t.dir.file("a/in"), {.check = noLinks});
    EXPECT_GE(folders.fd, 0);
    EXPECT_TRUE(seen.empty());

    const platform::WalkedPath links =
        platform::walkPath(t.dir.file("a/in"), {.check = noLinks, .checkLinks = true});
    EXPECT_LT(links.fd, 0);
    EXPECT_EQ(seen, std::vector<std::string>{t.dir.file("a/in")});
    EXPECT_EQ(links.refused, t.dir.file("a/in") + ": a link");
}

TEST(PathWalk, WalksOnFromAnOpenFolder) {
    const Tree t;
    const platform::WalkedPath a = platform::walkPath(t.dir.file("a"));
    ASSERT_GE(a.fd, 0);
    const platform::WalkedPath below =
        platform::walkPath(a.fd, "in/c", t.dir.file("a"), stoppingAtMissing());
    ASSERT_GE(below.fd, 0);
    EXPECT_EQ(below.reached, t.dir.file("a/in"));
    EXPECT_EQ(below.rest, std::vector<std::string>{"c"});
    // The folder walked from stays open for the caller.
    struct stat st {};
    EXPECT_EQ(::fstat(a.fd, &st), 0);
}

}  // namespace
