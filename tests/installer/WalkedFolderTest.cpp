// The walk install and uninstall reach their folders by: which links it
// follows, and that it ends on a loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "installer/WalkedFolder.h"
#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;
using installer::WalkedFolder;

namespace {

// A user id other than root's; chown and lchown hand folders and links to it, so the walk meets
// things that another user owns and could change.
constexpr uid_t kOtherUser = 4343;

// Each case builds its layout inside a fresh TestFolder and walks the path it returns. It then
// checks three results: whether the folder opened, where the walk refused, and which folder root
// may not go through.
TEST(WalkedFolder, FollowsOnlyLinksWhoseMakerOwnsTheFolderOrRoot) {
    struct Case {
        const char* name;
        bool needsRoot;
        // Makes the way in f and gives the path to walk.
        std::function<std::string(const TestFolder& f)> make;
        bool opened;
        const char* refusedAt;      // under f; "" for no refusal
        const char* hazardAt = "";  // under f: what root may not go through
    } const cases[] = {
        {"a relative link of one's own", false,
         [](const TestFolder& f) {
             fs::create_directories(f.file("real/inner"));
             // The target is relative, so "real" resolves inside the folder that holds the link.
             fs::create_symlink("real", f.file("link"));
             return f.file("link/inner");
         },
         true, ""},
        {"a link to a link, the second another user's to root's folder", true,
         [](const TestFolder& f) {
             fs::create_directories(f.file("real"));
             fs::create_symlink(f.file("real"), f.file("second"));
             (void)::lchown(f.file("second").c_str(), kOtherUser, kOtherUser);
             fs::create_symlink(f.file("second"), f.file("first"));
             return f.file("first");
         },
         false, "second"},
        // Followed, but root goes no further: that user could change it.
        {"root's link to another user's folder", true,
         [](const TestFolder& f) {
             fs::create_directories(f.file("theirs"));
             (void)::chown(f.file("theirs").c_str(), kOtherUser, kOtherUser);
             // The link stays root's own and only its target belongs to the other user, so the
             // walk ends there as a hazard rather than a refusal.
             fs::create_symlink(f.file("theirs"), f.file("link"));
             return f.file("link");
         },
         false, "", "theirs"},
        {"root's folder in a sticky folder anyone may write in", true,
         [](const TestFolder& f) {
             fs::create_directories(f.file("shared/root's"));
             ::chmod(f.file("shared").c_str(), 01777);
             // Mode 01777 is writable by anyone but sticky, and this case expects the folder to
             // open with no hazard; the next case drops the sticky bit and expects a hazard at
             // that folder.
             return f.file("shared/root's");
         },
         true, ""},
        {"a folder anyone may write in", true,
         [](const TestFolder& f) {
             fs::create_directories(f.file("open/x"));
             ::chmod(f.file("open").c_str(), 0777);
             return f.file("open/x");
         },
         false, "", "open"},
        {"a loop", false,
         [](const TestFolder& f) {
             // The two links point at each other, so the walk must stop with a refusal at a
             // instead of following them round.
             fs::create_symlink(f.file("b"), f.file("a"));
             fs::create_symlink(f.file("a"), f.file("b"));
             return f.file("a/x");
         },
         false, "a"},
        {"a missing folder", false, [](const TestFolder& f) { return f.file("none/x"); }, false,
         ""},
    };
    for (const Case& c : cases) {
        // Cases marked needsRoot are skipped, not failed, when the test runs as another user.
        if (c.needsRoot && ::geteuid() != 0) continue;  // links of another user: lchown
        SCOPED_TRACE(c.name);
        TestFolder f;
        // The walk happens in the constructor; the checks below only read its results.
        const WalkedFolder walked(c.make(f));
        EXPECT_EQ(walked.opened(), c.opened);
        // An empty refusedAt means no refusal is expected at all.
        if (*c.refusedAt == 0) {
            EXPECT_EQ(walked.refused(), "");
        } else {
            // rfind with a start of 0 tests that refused() begins with the path and a colon, so
            // any text after the colon is not checked.
            EXPECT_EQ(walked.refused().rfind(f.file(c.refusedAt) + ":", 0), 0u) << walked.refused();
        }
        // An empty hazardAt expects an empty hazard path.
        EXPECT_EQ(walked.rootHazard().path, *c.hazardAt ? f.file(c.hazardAt) : "");
    }
}

}  // namespace
