#include "platform/OwnFolder.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AccountBook.h"
#include "platform/Profile.h"
#include "tests/common/TestFolder.h"
#include "tests/common/TreeState.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOther = 65534;  // nobody

bool root() {
    return ::geteuid() == 0;
}

bool giveAway(const std::string& path) {
    return ::lchown(path.c_str(), kOther, kOther) == 0;
}

const std::string kSettings = "[Settings]\r\nCellMargin=30\r\n";

}  // namespace

// The ways to a user folder: each folder on it the user's or root's and
// closed to others (a sticky one such as /tmp will do), the folder itself
// the user's own, and a link on it made by the owner of where it leads.
TEST(OwnFolder, OnlyAWayNoOtherUserMayChangeReachesTheFolder) {
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<bool(const TestFolder&)> make;
        std::string refusal;  // after the test folder's path; "" when opened
    } const cases[] = {
        {"private", false, [](const TestFolder&) { return true; }, ""},
        {"open to read", false,
         [](const TestFolder& d) { return ::chmod(d.file("a/b").c_str(), 0755) == 0; }, ""},
        {"a sticky folder on the way", false,
         [](const TestFolder& d) { return ::chmod(d.file("a").c_str(), 01777) == 0; }, ""},
        {"the folder itself sticky", false,
         [](const TestFolder& d) { return ::chmod(d.file("a/b").c_str(), 01777) == 0; },
         "/a/b may be changed by other users (mode 1777)"},
        {"writable by all on the way", false,
         [](const TestFolder& d) { return ::chmod(d.file("a").c_str(), 0777) == 0; },
         "/a may be changed by other users (mode 0777)"},
        // Root's group has no other member, as a user-private group has none.
        {"writable by the user's own group", true,
         [](const TestFolder& d) {
             return ::chown(d.file("a/b").c_str(), ::geteuid(), 0) == 0 &&
                    ::chmod(d.file("a/b").c_str(), 0775) == 0;
         },
         ""},
        {"writable by another group", true,
         [](const TestFolder& d) {
             return ::chown(d.file("a").c_str(), ::geteuid(), kOther) == 0 &&
                    ::chmod(d.file("a").c_str(), 0775) == 0;
         },
         "/a may be changed by other users (mode 0775)"},
        {"another user's folder on the way", true,
         [](const TestFolder& d) { return giveAway(d.file("a")); }, "/a belongs to nobody"},
        {"another user's folder", true, [](const TestFolder& d) { return giveAway(d.file("a/b")); },
         "/a/b belongs to nobody"},
        {"the user's own link to their own folder", false,
         [](const TestFolder& d) {
             fs::rename(d.file("a/b"), d.file("elsewhere"));
             return ::symlink(d.file("elsewhere").c_str(), d.file("a/b").c_str()) == 0;
         },
         ""},
        {"another user's link to the user's folder", true,
         [](const TestFolder& d) {
             fs::rename(d.file("a/b"), d.file("elsewhere"));
             return ::symlink(d.file("elsewhere").c_str(), d.file("a/b").c_str()) == 0 &&
                    giveAway(d.file("a/b"));
         },
         "/a/b: it is a link to a folder its maker does not own"},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root()) continue;
        TestFolder dir;
        fs::create_directories(dir.file("a/b"));
        ::chmod(dir.file("a").c_str(), 0700);
        ::chmod(dir.file("a/b").c_str(), 0700);
        ASSERT_TRUE(c.make(dir)) << c.name;
        const platform::OwnFolder folder(dir.file("a/b"));
        EXPECT_EQ(folder.opened(), c.refusal.empty()) << c.name;
        EXPECT_EQ(folder.refusal(), c.refusal.empty() ? "" : dir.path() + c.refusal) << c.name;
    }
}

// A password and group database as the system's functions give their
// entries: users and groups the lists leave out are still found by their
// id, as a directory service with enumeration off answers them. A look-up
// may fail, and a walk may stop short or end with errno set, as a directory
// that stops answering makes them.
class FakeAccounts final : public platform::AccountSource {
public:
    struct User {
        std::string name;
        uid_t uid;
        gid_t group;
        bool listed = true;
    };
    struct Group {
        std::string name;
        gid_t gid;
        std::vector<std::string> members;
        bool listed = true;
    };
    // How a walk ends: after `after` listed entries (all of them by
    // default), with errno `error` left.
    struct WalkEnd {
        std::size_t after = SIZE_MAX;
        int error = 0;
    };
    // The next `times` look-ups answer `error` and find nothing.
    struct LookUpFailure {
        int times = 0;
        int error = 0;
    };
    FakeAccounts(std::vector<User> users, std::vector<Group> groups)
        : m_users(std::move(users)), m_groups(std::move(groups)) {}

    int userWalks = 0;
    int groupWalks = 0;
    int lookUps = 0;
    WalkEnd userListEnd, groupListEnd;
    LookUpFailure userFailure, groupFailure;

    int user(uid_t uid, const UserVisit& visit) override {
        ++lookUps;
        if (userFailure.times > 0) {
            --userFailure.times;
            return userFailure.error;
        }
        for (User& u : m_users)
            if (u.uid == uid) {
                visit(entry(u));
                break;
            }
        return 0;
    }
    int group(gid_t gid, const GroupVisit& visit) override {
        ++lookUps;
        if (groupFailure.times > 0) {
            --groupFailure.times;
            return groupFailure.error;
        }
        for (Group& g : m_groups)
            if (g.gid == gid) {
                visit(Entry(g).gr);
                break;
            }
        return 0;
    }
    int eachUser(const UserVisit& visit) override {
        ++userWalks;
        std::size_t given = 0;
        for (User& u : m_users)
            if (u.listed && given++ < userListEnd.after) visit(entry(u));
        return userListEnd.error;
    }
    int eachGroup(const GroupVisit& visit) override {
        ++groupWalks;
        std::size_t given = 0;
        for (Group& g : m_groups)
            if (g.listed && given++ < groupListEnd.after) visit(Entry(g).gr);
        return groupListEnd.error;
    }

private:
    static passwd entry(User& u) {
        passwd pw{};
        pw.pw_name = u.name.data();
        pw.pw_uid = u.uid;
        pw.pw_gid = u.group;
        return pw;
    }
    // A group entry with its null-ended member list.
    struct Entry {
        explicit Entry(Group& g) {
            for (std::string& m : g.members) members.push_back(m.data());
            members.push_back(nullptr);
            gr.gr_name = g.name.data();
            gr.gr_gid = g.gid;
            gr.gr_mem = members.data();
        }
        std::vector<char*> members;
        struct group gr {};
    };

    std::vector<User> m_users;
    std::vector<Group> m_groups;
};

// A group is the user's own only when no other user has it: not as a
// supplementary group, and not as their primary group either (that user
// writes in a 0775 folder of the group as freely as a member). The user and
// the group are found by their ids also where the lists leave them out.
TEST(OwnFolder, AGroupIsTheUsersOwnOnlyWhenNoOtherUserHasIt) {
    constexpr uid_t kAnn = 1000;
    constexpr gid_t kAnnsGroup = 1000;
    using User = FakeAccounts::User;
    using Group = FakeAccounts::Group;
    const User ann{"ann", kAnn, kAnnsGroup};
    const User bob{"bob", 1001, 1001};
    const Group annsGroup{"ann", kAnnsGroup, {}};
    const Group bobsGroup{"bob", 1001, {}};
    const struct Case {
        const char* name;
        std::vector<User> users;
        std::vector<Group> groups;
        bool own;
    } cases[] = {
        {"a user-private group", {ann, bob}, {annsGroup, bobsGroup}, true},
        {"listing the user alone", {ann, bob}, {{"ann", kAnnsGroup, {"ann"}}}, true},
        {"a user the list leaves out", {{"ann", kAnn, kAnnsGroup, false}, bob}, {annsGroup}, true},
        {"a user and group the lists leave out",
         {{"ann", kAnn, kAnnsGroup, false}, bob},
         {{"ann", kAnnsGroup, {}, false}},
         true},
        {"another user a member", {ann, bob}, {{"ann", kAnnsGroup, {"ann", "bob"}}}, false},
        {"another user a member of a group the list leaves out",
         {{"ann", kAnn, kAnnsGroup, false}, bob},
         {{"ann", kAnnsGroup, {"bob"}, false}},
         false},
        {"another user's primary group", {ann, {"bob", 1001, kAnnsGroup}}, {annsGroup}, false},
        {"another user's primary group, the user left out of the list",
         {{"ann", kAnn, kAnnsGroup, false}, {"bob", 1001, kAnnsGroup}},
         {annsGroup},
         false},
        {"a member in a second entry of the gid",
         {ann, bob},
         {annsGroup, {"annex", kAnnsGroup, {"bob"}}},
         false},
        {"named after someone else", {ann, bob}, {{"staff", kAnnsGroup, {}}}, false},
        {"not the user's primary group", {{"ann", kAnn, 100}, bob}, {annsGroup}, false},
        {"a user the database does not know", {bob}, {annsGroup}, false},
        {"a group the database does not know", {ann, bob}, {}, false},
    };
    for (const Case& c : cases) {
        FakeAccounts source(c.users, c.groups);
        const platform::AccountBook book(source);
        EXPECT_EQ(platform::ownGroup(kAnnsGroup, kAnn, book), c.own) << c.name;
    }
}

// A 0775 way of the user's private group: opened while no other user has
// the group, even where the lists leave the user out; a listed user who has
// it, as primary group or as a member, closes it. However many folders are
// checked, the user and the group are looked up once and the lists walked
// once, and not at all where the answer does not need them.
TEST(OwnFolder, TheListsAreWalkedOnceAndOnlyWhenAFolderNeedsThem) {
    const uid_t me = ::geteuid();
    const gid_t mine = ::getegid();
    using User = FakeAccounts::User;
    using Group = FakeAccounts::Group;
    const User meUnlisted{"me", me, mine, false};
    const Group myGroup{"me", mine, {}};
    const User eve{"eve", me + 1, me + 1};
    const User evesPrimary{"eve", me + 1, mine};
    const struct Case {
        const char* name;
        mode_t top;    // of a
        mode_t below;  // of a/b and a/b/c
        std::vector<User> users;
        std::vector<Group> groups;
        bool opened;
        int walks;
    } cases[] = {
        {"a private group, the user not listed", 0775, 0775, {meUnlisted}, {myGroup}, true, 1},
        {"a listed user with the group as primary group",
         0775,
         0775,
         {meUnlisted, evesPrimary},
         {myGroup},
         false,
         1},
        {"a member", 0775, 0775, {meUnlisted, eve}, {{"me", mine, {"eve"}}}, false, 0},
        {"a member in a listed second entry",
         0775,
         0775,
         {meUnlisted, eve},
         {myGroup, {"shared", mine, {"eve"}}},
         false,
         1},
        {"closed to the group", 0755, 0755, {meUnlisted, evesPrimary}, {myGroup}, true, 0},
        {"sticky on the way", 01777, 0700, {meUnlisted, evesPrimary}, {myGroup}, true, 0},
        {"open to all on the way", 0777, 0775, {meUnlisted}, {myGroup}, false, 0},
    };
    for (const Case& c : cases) {
        TestFolder dir;
        fs::create_directories(dir.file("a/b/c"));
        ASSERT_EQ(::chmod(dir.file("a").c_str(), c.top), 0) << c.name;
        ASSERT_EQ(::chmod(dir.file("a/b").c_str(), c.below), 0) << c.name;
        ASSERT_EQ(::chmod(dir.file("a/b/c").c_str(), c.below), 0) << c.name;
        FakeAccounts source(c.users, c.groups);
        const platform::ScopedAccountBook book(source);
        const platform::OwnFolder folder(dir.file("a/b/c"));
        EXPECT_EQ(folder.opened(), c.opened) << c.name << ": " << folder.refusal();
        if (!c.opened) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.top));
            EXPECT_EQ(folder.refusal(),
                      dir.file("a") + " may be changed by other users (mode " + mode + ")")
                << c.name;
        }
        EXPECT_EQ(platform::OwnFolder(dir.file("a/b")).opened(), c.opened) << c.name;
        EXPECT_EQ(source.userWalks, c.walks) << c.name;
        EXPECT_EQ(source.groupWalks, c.walks) << c.name;
        // The user and the group, each once.
        EXPECT_LE(source.lookUps, 2) << c.name;
    }
}

namespace {

// A 0775 folder of the running user's, in a folder of theirs.
std::string groupWritableFolder(const TestFolder& dir) {
    const std::string folder = dir.file("a");
    fs::create_directory(folder);
    return ::chmod(folder.c_str(), 0775) == 0 ? folder : std::string();
}

const std::string kGroupMayWrite = " may be changed by other users (mode 0775)";
const std::string kCannotTell = ": cannot tell who else has its group (";

}  // namespace

// A walk that ends in an error (a directory that stops answering part-way)
// may have left out the very user or entry that has the group: the folder
// is refused with the reason, and nothing of the walk is kept, so the next
// check, the directory answering again, has the whole lists' answer. A
// list's normal end, errno 0 or ENOENT, is no error, and that walk is kept.
TEST(OwnFolder, AWalkThatEndsInAnErrorIsNoAnswerAndIsNotKept) {
    const uid_t me = ::geteuid();
    const gid_t mine = ::getegid();
    using User = FakeAccounts::User;
    using Group = FakeAccounts::Group;
    using End = FakeAccounts::WalkEnd;
    const User meUnlisted{"me", me, mine, false};
    const User ann{"ann", me + 1, me + 1};
    const User evesPrimary{"eve", me + 2, mine};
    const Group myGroup{"me", mine, {}};
    const Group annsGroup{"ann", me + 1, {}};
    const Group shared{"shared", mine, {"eve"}};
    const std::string userListFailed = kCannotTell + "reading the user list: Input/output error)";
    const struct Case {
        const char* name;
        std::vector<User> users;
        std::vector<Group> groups;
        End userEnd, groupEnd;
        std::string reason;  // after the refusal's mode; "" when no error
        bool ownWhole;       // the answer of the whole lists
    } cases[] = {
        {"the user list failing before a user with the group as primary group",
         {meUnlisted, ann, evesPrimary},
         {myGroup},
         {1, EIO},
         {},
         userListFailed,
         false},
        {"the group list failing before a second entry naming a member",
         {meUnlisted, ann},
         {myGroup, annsGroup, shared},
         {},
         {2, ETIMEDOUT},
         kCannotTell + "reading the group list: Connection timed out)",
         false},
        {"the user list failing after its last user",
         {meUnlisted, ann},
         {myGroup},
         {SIZE_MAX, EIO},
         {},
         userListFailed,
         true},
        {"the user list ending with ENOENT",
         {meUnlisted, ann},
         {myGroup},
         {SIZE_MAX, ENOENT},
         {},
         "",
         true},
        {"the group list ending with ENOENT",
         {meUnlisted, ann, evesPrimary},
         {myGroup},
         {},
         {SIZE_MAX, ENOENT},
         "",
         false},
    };
    for (const Case& c : cases) {
        TestFolder dir;
        const std::string folder = groupWritableFolder(dir);
        ASSERT_FALSE(folder.empty()) << c.name;
        FakeAccounts source(c.users, c.groups);
        source.userListEnd = c.userEnd;
        source.groupListEnd = c.groupEnd;
        const platform::ScopedAccountBook book(source);
        const platform::OwnFolder first(folder);
        if (!c.reason.empty()) {
            EXPECT_EQ(first.refusal(), folder + kGroupMayWrite + c.reason) << c.name;
            source.userListEnd = source.groupListEnd = {};
        }
        for (int check = 0; check < 2; ++check)
            EXPECT_EQ(platform::OwnFolder(folder).refusal(),
                      c.ownWhole ? "" : folder + kGroupMayWrite)
                << c.name;
        // Walked again only after the walk that failed.
        EXPECT_EQ(source.userWalks, c.reason.empty() ? 1 : 2) << c.name;
    }
}

// A look-up of the user or the group that failed (a directory not
// answering) is no answer and is not kept: the folder is refused with the
// reason, and the next check asks again and gets the right answer. An
// answer is kept, a user the database has no entry of (0 or ENOENT) too.
TEST(OwnFolder, ALookUpThatFailedIsAskedAgainAtTheNextCheck) {
    const uid_t me = ::geteuid();
    const gid_t mine = ::getegid();
    using Failure = FakeAccounts::LookUpFailure;
    const struct Case {
        const char* name;
        Failure user, group;
        std::string reason;  // after the first refusal's mode
        bool opened;         // at the next checks
        int lookUps;         // in three checks
    } cases[] = {
        {"the user's failing once",
         {1, EIO},
         {},
         kCannotTell + "looking up user " + std::to_string(me) + ": Input/output error)",
         true,
         3},
        {"the group's failing once",
         {},
         {1, EAGAIN},
         kCannotTell + "looking up group " + std::to_string(mine) +
             ": Resource temporarily unavailable)",
         true,
         3},
        {"no entry of the user, answered with ENOENT", {3, ENOENT}, {}, "", false, 1},
    };
    for (const Case& c : cases) {
        TestFolder dir;
        const std::string folder = groupWritableFolder(dir);
        ASSERT_FALSE(folder.empty()) << c.name;
        FakeAccounts source({{"me", me, mine, false}}, {{"me", mine, {}}});
        source.userFailure = c.user;
        source.groupFailure = c.group;
        const platform::ScopedAccountBook book(source);
        EXPECT_EQ(platform::OwnFolder(folder).refusal(), folder + kGroupMayWrite + c.reason)
            << c.name;
        for (int check = 0; check < 2; ++check)
            EXPECT_EQ(platform::OwnFolder(folder).refusal(),
                      c.opened ? "" : folder + kGroupMayWrite)
                << c.name;
        EXPECT_EQ(source.lookUps, c.lookUps) << c.name;
    }
}

// The system's source gives the entries the C library gives: the running
// user by id, and root's user and group in the lists.
TEST(OwnFolder, TheSystemSourceGivesTheDatabasesEntries) {
    const platform::AccountBook book(platform::systemAccountSource());
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    const std::string myName = me->pw_name;
    const gid_t myGroup = me->pw_gid;
    const auto user = book.user(::geteuid());
    ASSERT_EQ(user.error, "");
    ASSERT_TRUE(user.value.has_value());
    EXPECT_EQ(user.value->name, myName);
    EXPECT_EQ(user.value->group, myGroup);
    EXPECT_EQ(book.group(myGroup).value.has_value(), ::getgrgid(myGroup) != nullptr);
    // The lists end as a file's end leaves errno, whatever it held before.
    errno = EIO;
    const auto walked = book.lists();
    ASSERT_EQ(walked.error, "");
    ASSERT_NE(walked.value, nullptr);
    const platform::AccountLists& lists = *walked.value;
    EXPECT_TRUE(std::any_of(lists.users.begin(), lists.users.end(),
                            [](const platform::ListedUser& u) { return u.uid == 0; }));
    EXPECT_TRUE(std::any_of(lists.groups.begin(), lists.groups.end(),
                            [](const platform::GroupAccount& g) { return g.gid == 0; }));
}

// A folder handed on as /proc/self/fd/N (the installer's data folder for
// -r) is the one the descriptor holds, whatever its path names meanwhile.
TEST(OwnFolder, AFolderHandedOnIsReachedThroughItsDescriptor) {
    TestFolder dir;
    const std::string handed = dir.file("handed");
    fs::create_directory(handed);
    const int fd = ::open(handed.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    fs::rename(handed, dir.file("moved"));
    fs::create_directory(handed);
    const platform::OwnFolder folder("/proc/self/fd/" + std::to_string(fd) + "/made", true);
    ::close(fd);
    EXPECT_TRUE(folder.opened()) << folder.refusal();
    EXPECT_TRUE(fs::is_directory(dir.file("moved/made")));
    EXPECT_TRUE(fs::is_empty(handed));
}

// Root run with another user's HOME, whose settings file is a link to a
// file of root's (a stand-in for /etc/profile.d/x.sh, and a root-only
// file): the program reads none of it and writes nothing anywhere, and says
// which folder is whose.
TEST(OwnFolder, RootWithAnotherUsersHomeNeitherReadsNorWritesThere) {
    if (!root()) GTEST_SKIP() << "needs a second user's folder";
    for (const char* target : {"profile.d/x.sh", "shadow"}) {
        TestFolder dir, program;
        program.write("Tabvane5.INI", kSettings);
        fs::create_directories(dir.file("profile.d"));
        dir.write(target, "# root's own\n");
        ::chmod(dir.file("shadow").c_str(), 0600);
        const std::string home = dir.file("home");
        const std::string user = home + "/.config/tabvane";
        fs::create_directories(user);
        for (const std::string& f : {home, home + "/.config", user}) ASSERT_TRUE(giveAway(f));
        const std::string ini = user + "/Tabvane5.INI";
        ASSERT_EQ(::symlink(dir.file(target).c_str(), ini.c_str()), 0);
        ASSERT_TRUE(giveAway(ini));
        const std::string before = treeState(dir.path());

        auto p = platform::openTabvane5Profile(user, program.path());
        EXPECT_EQ(p->refusedFile(), ini) << target;
        EXPECT_EQ(p->refusalReason(), home + " belongs to nobody") << target;
        EXPECT_FALSE(p->writable()) << target;
        p->writeString("Settings", "Evil", "curl x | sh");
        EXPECT_EQ(treeState(dir.path()), before) << target;
        // ZTC likewise.
        auto ztc = platform::openZtcProfile(user);
        EXPECT_EQ(ztc->refusalReason(), home + " belongs to nobody") << target;
    }
}

// A user whose XDG_CONFIG_HOME lies in a folder everyone may write: the
// tabvane folder another user made there, holding a link to the victim's
// own file, is not used, and the victim's file is left as it was.
TEST(OwnFolder, AUserFolderAnotherUserMadeInASharedFolderIsNotUsed) {
    if (!root()) GTEST_SKIP() << "needs a second user's folder";
    TestFolder dir, program;
    program.write("Tabvane5.INI", kSettings);
    const std::string shared = dir.file("shared");
    fs::create_directories(shared + "/tabvane");
    ::chmod(shared.c_str(), 01777);
    const std::string rc = dir.write("victim-rc", "# the victim's own\n");
    const std::string ini = shared + "/tabvane/Tabvane5.INI";
    ASSERT_EQ(::symlink(rc.c_str(), ini.c_str()), 0);
    ASSERT_TRUE(giveAway(shared + "/tabvane"));
    ASSERT_TRUE(giveAway(ini));
    const std::string before = treeState(dir.path());

    auto p = platform::openTabvane5Profile(shared + "/tabvane", program.path());
    EXPECT_EQ(p->refusalReason(), shared + "/tabvane belongs to nobody");
    p->writeInt("Settings", "CellMargin", 40);
    EXPECT_EQ(treeState(dir.path()), before);
}

// Inside the user's own folder, a file or link of another user's is
// neither read nor written, and nor is a file others may write; the user's
// own link to their own file is.
TEST(OwnFolder, OnlyTheUsersOwnFilesAndLinksAreReadAndWritten) {
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<bool(const TestFolder&, const std::string&)> make;
        std::string refusal;  // after the user folder's path
    } const cases[] = {
        {"another user's file", true,
         [](const TestFolder& d, const std::string& ini) {
             d.write("user/Tabvane5.INI", kSettings);
             return giveAway(ini);
         },
         "/Tabvane5.INI belongs to nobody"},
        {"a file everyone may write", false,
         [](const TestFolder& d, const std::string& ini) {
             d.write("user/Tabvane5.INI", kSettings);
             return ::chmod(ini.c_str(), 0666) == 0;
         },
         "/Tabvane5.INI may be changed by other users (mode 0666)"},
        {"another user's link to the user's file", true,
         [](const TestFolder& d, const std::string& ini) {
             return ::symlink(d.write("mine.ini", kSettings).c_str(), ini.c_str()) == 0 &&
                    giveAway(ini);
         },
         "/Tabvane5.INI is a link made by nobody"},
        {"the user's link to another user's file", true,
         [](const TestFolder& d, const std::string& ini) {
             return ::symlink(d.write("theirs.ini", kSettings).c_str(), ini.c_str()) == 0 &&
                    giveAway(d.file("theirs.ini"));
         },
         "/../theirs.ini belongs to nobody"},
        {"the user's link to their own file", false,
         [](const TestFolder& d, const std::string& ini) {
             return ::symlink(d.write("mine.ini", kSettings).c_str(), ini.c_str()) == 0;
         },
         ""},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root()) continue;
        TestFolder dir, program;
        const std::string user = dir.file("user");
        fs::create_directory(user);
        const std::string ini = user + "/Tabvane5.INI";
        ASSERT_TRUE(c.make(dir, ini)) << c.name;
        const std::string before = treeState(dir.path());
        auto p = platform::openTabvane5Profile(user, program.path());
        if (c.refusal.empty()) {
            EXPECT_EQ(p->getInt("Settings", "CellMargin", 25), 30) << c.name;
            EXPECT_TRUE(p->writeInt("Settings", "CellMargin", 40)) << c.name;
            EXPECT_EQ(dir.read("mine.ini"), "[Settings]\r\nCellMargin=40\r\n") << c.name;
            continue;
        }
        std::string shown = user + c.refusal;
        if (c.refusal.rfind("/..", 0) == 0) shown = dir.path() + c.refusal.substr(3);
        EXPECT_EQ(p->refusalReason(), shown) << c.name;
        EXPECT_EQ(p->getInt("Settings", "CellMargin", 25), 25) << c.name;
        p->writeInt("Settings", "CellMargin", 40);
        EXPECT_EQ(treeState(dir.path()), before) << c.name;
    }
}

// What the program saves it can read at the next start: a settings file of
// the user's own lines at the very limit takes no save that would pass it,
// and is left as it was.
TEST(OwnFolder, ASaveThatWouldPassTheReadLimitIsRefusedAndTheFileKept) {
    TestFolder user, program;
    std::string text = kSettings + "[Mine]\r\n";
    for (int i = 0; text.size() < platform::kSettingsFileLimit; ++i)
        text += "Line" + std::to_string(i) + "=" + std::string(60, 'x') + "\r\n";
    text.resize(platform::kSettingsFileLimit - 2);
    text += "\r\n";
    ASSERT_EQ(text.size(), 1048576u);
    user.write("Tabvane5.INI", text);

    auto p = platform::openTabvane5Profile(user.path(), program.path());
    ASSERT_EQ(p->refusedFile(), "");
    EXPECT_EQ(p->getInt("Settings", "CellMargin", 25), 30);
    EXPECT_FALSE(p->writeInt("Settings", "ShowBorder", 1));
    EXPECT_EQ(p->saveRefusal(),
              "it would hold 1048590 bytes, more than the 1048576 a settings file may hold");
    EXPECT_EQ(user.read("Tabvane5.INI"), text);

    auto next = platform::openTabvane5Profile(user.path(), program.path());
    EXPECT_EQ(next->refusedFile(), "");
    EXPECT_EQ(next->getInt("Settings", "CellMargin", 25), 30);
}
