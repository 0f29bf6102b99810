/*
 * Tests for Profile, an INI-style settings store. Lookup is case-insensitive, reads of numbers
 * follow getInt and getDouble rules, and every write rewrites the file with CRLF endings while
 * keeping its order and comments. The tests also cover the openers openTabvane5Profile and
 * openZtcProfile, which pick a user file and, for Tabvane5, may seed it from the program folder,
 * and the process-wide profile() and setProfile pair. The helpers at the top create sparse files,
 * socket files and link snapshots, so the refusal tests can put unusual things at the settings
 * file's name and check that the file is left exactly as it was.
 */
#include "platform/Profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "tests/common/FifoGuard.h"
#include "tests/common/TestFolder.h"

using platform::Profile;

namespace {

// The sample has a comment line, spaces around "=", a value with quotes, a colon, an "=" and
// backslashes, an empty value, a blank line before the next section, and a number with trailing
// junk.
const char* const kSample =
    "; settings\r\n"
    "[Settings]\r\n"
    "RenderBorder = 3\r\n"
    "FillColor=0x00C0C0C0\r\n"
    "Title=  \"Q1: a=b\" C:\\data\\x.tab  \r\n"
    "Empty=\r\n"
    "\r\n"
    "[Values]\r\n"
    "JoinLeft=1\r\n"
    "Range1Low=-2.5e1xyz\r\n";

// A file of `size` bytes that takes no room on the disk.
bool makeSparse(const std::string& path, off_t size) {
    // O_TRUNC makes an existing file start empty, so the ftruncate below only extends it, leaving
    // a hole rather than written bytes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool sized = ::ftruncate(fd, size) == 0;
    ::close(fd);
    // The result is that of ftruncate alone.
    return sized;
}

// A socket file bound at path, closed again (the file stays).
bool makeSocketFile(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for a closing NUL. The zero-initialized address supplies that NUL,
    // because copy writes none; a path that would fill sun_path is refused.
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Binding creates the socket file at path, and closing the descriptor leaves that file in
    // place.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// lstat describes a link itself, not its target. The file type bits plus the size let a test see
// whether anything at path was replaced, retyped, resized or removed; a failed lstat reads as
// "missing".
std::string kindOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_mode & S_IFMT) + " " + std::to_string(st.st_size);
}

}  // namespace

// Section and key names match in any case, and a value is everything after the first "=", trimmed
// at both ends.
TEST(Profile, SectionsAndKeysIgnoreCaseAndValuesStayAsWritten) {
    Profile p;
    p.parse(kSample);
    EXPECT_EQ(p.getString("SETTINGS", "renderborder", "x"), "3");
    // The surrounding spaces go, but the quotes, the colon, the inner "=" and the backslashes
    // stay.
    EXPECT_EQ(p.getString("settings", "Title"), "\"Q1: a=b\" C:\\data\\x.tab");
    EXPECT_EQ(p.getString("Settings", "Empty", "dflt"), "");  // present but empty
    EXPECT_EQ(p.getString("Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(p.getString("NoSuch", "RenderBorder", "dflt"), "dflt");
    // A line starting with ';' is a comment, never a key.
    EXPECT_FALSE(p.hasKey("Settings", "; settings"));
    // keyNames gives the keys in file order and with their spelling as written.
    EXPECT_EQ(p.keyNames("values"), (std::vector<std::string>{"JoinLeft", "Range1Low"}));
}

// getInt reads a leading number. Hex is accepted (0x1F is 31), the first non-digit ends the number
// ("42px" gives 42), no digits give 0, and an overflow is clamped to INT_MAX. An empty value gives
// the default, just as a missing key does.
TEST(Profile, NumbersReadLikeTheWindowsFunctions) {
    Profile p;
    p.parse(
        "[N]\r\nneg=-12\r\nhex=0x1F\r\njunk=abc\r\ntail=42px\r\nhuge=99999999999\r\n"
        "empty=\r\nreal=0.50\r\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"neg", -12},      {"hex", 31},  {"junk", 0},   {"tail", 42},
                 {"huge", INT_MAX}, {"empty", 7}, {"missing", 7}};
    for (const Case& c : cases) EXPECT_EQ(p.getInt("n", c.key, 7), c.expected) << c.key;
    // getDouble follows the same rules: trailing text stops the number, junk gives 0, and only a
    // missing key gives the default.
    EXPECT_DOUBLE_EQ(p.getDouble("N", "real", 9), 0.5);
    EXPECT_DOUBLE_EQ(p.getDouble("N", "tail", 9), 42);
    EXPECT_DOUBLE_EQ(p.getDouble("N", "junk", 9), 0);
    EXPECT_DOUBLE_EQ(p.getDouble("N", "missing", 9), 9);
}

// A write rewrites the whole file in a normalized form: spaces around "=" and around values go,
// while comments, blank lines and CRLF endings stay.
TEST(Profile, RewriteKeepsOrderCommentsAndCrLf) {
    TestFolder dir;
    const std::string path = dir.write("a.ini", kSample);
    Profile p(path);
    // The key matches FillColor in any case, and the spelling already in the file is kept.
    ASSERT_TRUE(p.writeString("settings", "FILLCOLOR", "255"));  // updated in place
    // A new key goes after the last key of its section, ahead of the blank line that ends it.
    ASSERT_TRUE(p.writeString("Settings", "New", "n"));          // before the blank line
    // A section that is not yet in the file is appended at the end.
    ASSERT_TRUE(p.writeInt("Options", "ExportAs", 4));           // new section at the end
    EXPECT_EQ(dir.read("a.ini"),
              "; settings\r\n"
              "[Settings]\r\n"
              "RenderBorder=3\r\n"
              "FillColor=255\r\n"
              "Title=\"Q1: a=b\" C:\\data\\x.tab\r\n"
              "Empty=\r\n"
              "New=n\r\n"
              "\r\n"
              "[Values]\r\n"
              "JoinLeft=1\r\n"
              "Range1Low=-2.5e1xyz\r\n"
              "[Options]\r\n"
              "ExportAs=4\r\n");
    // What was written reads back from a fresh object.
    Profile again(path);
    // A new object built from the same path rereads the file, so this proves the write reached the
    // disk.
    EXPECT_EQ(again.getInt("OPTIONS", "exportas", 0), 4);
}

TEST(Profile, NullKeyDeletesTheSectionAndNullValueTheKey) {
    TestFolder dir;
    // The second section differs from the first only in case, and the lines end in bare LF.
    const std::string path = dir.write("a.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");  // bare LF
    Profile p(path);
    // Only the first copy of a section is read, so the key in the later [a] is hidden.
    EXPECT_EQ(p.getString("a", "w", "-"), "-");  // the first [A] wins
    // A null value removes just that key.
    ASSERT_TRUE(p.writeProfileString("A", "x", nullptr));
    EXPECT_FALSE(p.hasKey("A", "x"));
    EXPECT_EQ(p.getString("A", "y"), "2");
    // A null key removes the section, and every copy of it, so the hidden [a] cannot show up
    // afterwards.
    ASSERT_TRUE(p.writeProfileString("a", nullptr, nullptr));
    EXPECT_FALSE(p.hasSection("A"));  // both copies gone: no older one shows through
    // Reading the file back shows the bare LF endings rewritten as CRLF.
    EXPECT_EQ(Profile(path).text(), "[B]\r\nz=3\r\n");
    // Deleting a key from a section that does not exist still returns true.
    EXPECT_TRUE(p.deleteKey("Nothing", "here"));  // deleting what is not there is no error
}

// A key or section name that would read back as something else is refused: an "=" or brackets in
// the key, a "]" in the section name, a line break in the key. A value is instead cut at its first
// line break, so it cannot start a new section.
TEST(Profile, WritesThatWouldBreakTheFileAreRefusedOrCut) {
    Profile p;
    EXPECT_FALSE(p.writeString("S", "a=b", "1"));
    EXPECT_FALSE(p.writeString("S", "[x]", "1"));
    EXPECT_FALSE(p.writeString("S]", "k", "1"));
    EXPECT_FALSE(p.writeString("S", "k\r\nj", "1"));
    ASSERT_TRUE(p.writeString("S", "k", "line1\r\n[Evil]\r\nx=1"));
    EXPECT_EQ(p.getString("S", "k"), "line1");
    EXPECT_FALSE(p.hasSection("Evil"));
}

// Reals are written with printf %g: six significant digits, no trailing zeros, and an exponent
// once the exponent reaches six (1e6 gives "1e+06", while 123456 stays).
TEST(Profile, RealsAreWrittenAsPrintfG) {
    Profile p;
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"}, {2.0, "2"}, {1e6, "1e+06"}, {123456, "123456"}, {-0.0001, "-0.0001"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(p.writeDouble("R", "v", c.value));
        EXPECT_EQ(p.getString("R", "v"), c.text);
    }
}

// Constructing and reading create nothing; the first write makes the missing folders, with mode
// 0700, and then the file.
TEST(Profile, FileAndFoldersAreMadeByTheFirstWrite) {
    TestFolder dir;
    const std::string path = dir.path() + "/new/deeper/p.ini";
    Profile p(path);
    EXPECT_FALSE(std::filesystem::exists(path));  // reading makes nothing
    ASSERT_TRUE(p.writeInt("S", "k", 1));
    struct stat st;
    ASSERT_EQ(stat((dir.path() + "/new").c_str(), &st), 0);
    // Only the first folder made is checked for the 0700 mode.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(dir.read("new/deeper/p.ini"), "[S]\r\nk=1\r\n");
}

// A regular file in the folder path means no folder can be made there, so the write returns false.
TEST(Profile, FailedWriteIsReported) {
    TestFolder dir;
    dir.write("file", "x");
    Profile p(dir.path() + "/file/p.ini");  // a file where a folder is needed
    EXPECT_FALSE(p.writeInt("S", "k", 1));
}

// Passing false makes the profile read-only. Writes still return true and change the values in
// memory, but the file keeps its old text.
TEST(Profile, ReadOnlyProfileKeepsChangesInMemoryOnly) {
    TestFolder dir;
    const std::string path = dir.write("ZTC.INI", "[Values]\r\nJoinLeft=1\r\n");
    Profile p(path, false);
    EXPECT_TRUE(p.writeInt("Values", "JoinLeft", 0));
    EXPECT_EQ(p.getInt("Values", "JoinLeft", 5), 0);
    EXPECT_EQ(dir.read("ZTC.INI"), "[Values]\r\nJoinLeft=1\r\n");
}

// The seed file in the program folder is spelled TABVANE5.ini, while the user's copy is
// Tabvane5.INI in the given user folder. The seed is read only while the user's copy is missing,
// and writes go to the user's copy.
TEST(Profile, Tabvane5ProfileIsSeededFromTheProgramFolderOnce) {
    TestFolder user, program;
    program.write("TABVANE5.ini", "[Settings]\r\nCellMargin=30\r\n");
    auto first = platform::openTabvane5Profile(user.path() + "/tabvane", program.path());
    EXPECT_EQ(first->path(), user.path() + "/tabvane/Tabvane5.INI");
    EXPECT_EQ(first->getInt("Settings", "CellMargin", 25), 30);
    ASSERT_TRUE(first->writeInt("Settings", "CellMargin", 40));
    // A later start reads the user's copy, not the seed again.
    auto second = platform::openTabvane5Profile(user.path() + "/tabvane", program.path());
    // The second open finds the user's file with the written value, and the seed in the program
    // folder is unchanged.
    EXPECT_EQ(second->getInt("Settings", "CellMargin", 25), 40);
    EXPECT_EQ(program.read("TABVANE5.ini"), "[Settings]\r\nCellMargin=30\r\n");
}

// With no ZTC file present, the profile is empty, and a write succeeds without creating anything.
// A present file, here spelled in lower case, is read but never writable.
TEST(Profile, ZtcProfileIsReadWhenPresentAndNeverWritten) {
    TestFolder user;
    auto none = platform::openZtcProfile(user.path());
    EXPECT_EQ(none->getInt("Values", "JoinLeft", 0), 0);
    EXPECT_TRUE(none->writeInt("Values", "JoinLeft", 1));
    EXPECT_TRUE(std::filesystem::is_empty(user.path()));

    user.write("ztc.ini", "[values]\r\njoinleft=1\r\n");
    auto found = platform::openZtcProfile(user.path());
    EXPECT_EQ(found->getInt("Values", "JoinLeft", 0), 1);
    EXPECT_FALSE(found->writable());
}

// The global profile has to be untouched by earlier tests for the first check to hold. Passing
// null to setProfile brings back an empty profile.
TEST(Profile, CurrentProfileStartsEmptyAndCanBeReplaced) {
    EXPECT_EQ(platform::profile().getInt("Settings", "Anything", 3), 3);
    auto p = std::make_unique<Profile>();
    p->parse("[Settings]\r\nAnything=8\r\n");
    platform::setProfile(std::move(p));
    EXPECT_EQ(platform::profile().getInt("Settings", "Anything", 3), 8);
    platform::setProfile(nullptr);
    EXPECT_EQ(platform::profile().getInt("Settings", "Anything", 3), 3);
}

// Whatever stands at the settings file's name, the read never waits, never
// takes in more than a settings file may hold, names the file with its
// reason, and leaves the file as it is: the run's settings stay in memory.
TEST(Profile, OnlyARegularFileOfASettingsFilesSizeIsReadAndARefusedOneIsKept) {
    TestFolder dir;
    const std::string path = dir.file("Tabvane5.INI");
    // The FIFO guard lives outside the lambdas, so the FIFO lasts while the Profile opens it; each
    // round resets it.
    std::unique_ptr<FifoGuard> fifo;
    struct Case {
        const char* name;
        std::function<bool()> make;
        std::string reason;
    } cases[] = {
        {"FIFO with no writer",
         [&] {
             // The guard's hadToUnblock is checked after the round, so a Profile that waited on
             // the FIFO fails the case.
             fifo = std::make_unique<FifoGuard>(path);
             return fifo->made();
         },
         "it is a FIFO, not a regular file"},
        {"folder", [&] { return ::mkdir(path.c_str(), 0700) == 0; },
         "it is a folder, not a regular file"},
        {"link to a device", [&] { return ::symlink("/dev/null", path.c_str()) == 0; },
         "it is a device, not a regular file"},
        {"socket", [&] { return makeSocketFile(path); }, "it is a socket, not a regular file"},
        {"sparse file of 1 GiB", [&] { return makeSparse(path, off_t(1) << 30); },
         "it holds 1073741824 bytes, more than the 1048576 a settings file may hold"},
        {"one byte over the limit",
         [&] { return makeSparse(path, off_t(platform::kSettingsFileLimit) + 1); },
         "it holds 1048577 bytes, more than the 1048576 a settings file may hold"},
        {"link loop", [&] { return ::symlink("Tabvane5.INI", path.c_str()) == 0; },
         "Too many levels of symbolic links"},
    };
    // For each case: clear the name, make the odd file, snapshot it, then check that the Profile
    // refuses it, still works in memory, and leaves the file as it was.
    for (const Case& c : cases) {
        // remove_all also clears a folder left by an earlier case, so each case starts with
        // nothing at path.
        std::filesystem::remove_all(path);
        fifo.reset();
        ASSERT_TRUE(c.make()) << c.name;
        // The snapshot comes from lstat, so a link case compares the link itself, not the device
        // it leads to.
        const std::string before = kindOf(path);
        Profile p(path);
        // A refused file is named, with a reason; the link to /dev/null is described by its
        // target's kind, and the link loop by the system's ELOOP text.
        EXPECT_EQ(p.refusedFile(), path) << c.name;
        EXPECT_EQ(p.refusalReason(), c.reason) << c.name;
        EXPECT_FALSE(p.writable()) << c.name;
        EXPECT_EQ(p.getInt("Settings", "CellMargin", 25), 25) << c.name;
        // Writes to a refused profile succeed in memory only: the value reads back as 40, and the
        // file snapshot is unchanged.
        EXPECT_TRUE(p.writeInt("Settings", "CellMargin", 40)) << c.name;
        EXPECT_EQ(p.getInt("Settings", "CellMargin", 25), 40) << c.name;
        EXPECT_EQ(kindOf(path), before) << c.name;
        if (fifo) {
            EXPECT_FALSE(fifo->hadToUnblock()) << c.name;
        }
    }
    // This cleanup keeps the FIFO and sparse files from reaching the exact-limit check.
    std::filesystem::remove_all(path);
    fifo.reset();

    // A file of exactly the limit is read whole.
    const std::string head = "[Settings]\r\nCellMargin=30\r\n;";
    // The head ends in ';', so the padding of 'x' is one comment line, and the file is exactly
    // kSettingsFileLimit bytes, the size just below the one-over case.
    dir.write("Tabvane5.INI", head + std::string(platform::kSettingsFileLimit - head.size(), 'x'));
    Profile full(path);
    EXPECT_EQ(full.refusedFile(), "");
    EXPECT_EQ(full.getInt("Settings", "CellMargin", 25), 30);
    EXPECT_TRUE(full.writable());
}

// Mode 0200 lets the owner write but not read, so the open fails with EACCES and the reason is
// that error's text. Root is skipped because it would read the file anyway.
TEST(Profile, AFileThatCannotBeReadIsRefusedWithTheSystemsReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TestFolder dir;
    const std::string path = dir.write("Tabvane5.INI", "[Settings]\r\nCellMargin=30\r\n");
    ::chmod(path.c_str(), 0200);
    Profile p(path);
    EXPECT_EQ(p.refusedFile(), path);
    EXPECT_EQ(p.refusalReason(), "Permission denied");
    // The write's result is ignored; what matters is that the refused file was not written over.
    p.writeInt("Settings", "CellMargin", 40);
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(dir.read("Tabvane5.INI"), "[Settings]\r\nCellMargin=30\r\n");
}

// The user's settings file may be a link to a file of their own elsewhere:
// it is read through the link, and a save replaces the file it leads to,
// keeping the link.
TEST(Profile, ALinkToTheUsersOwnFileIsReadAndWrittenThrough) {
    // A link in the user folder that leads to the user's own file counts as the user's copy, so
    // the program folder's seed of 10 is not used.
    TestFolder user, program;
    program.write("Tabvane5.INI", "[Settings]\r\nCellMargin=10\r\n");
    std::filesystem::create_directories(user.file("tabvane"));
    const std::string mine = user.write("mine.ini", "[Settings]\r\nCellMargin=30\r\n");
    const std::string link = user.file("tabvane/Tabvane5.INI");
    ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);
    auto p = platform::openTabvane5Profile(user.file("tabvane"), program.path());
    EXPECT_EQ(p->refusedFile(), "");
    EXPECT_EQ(p->getInt("Settings", "CellMargin", 25), 30);
    ASSERT_TRUE(p->writeInt("Settings", "CellMargin", 40));
    // The save replaced the file the link leads to, and the link still stands.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(user.read("mine.ini"), "[Settings]\r\nCellMargin=40\r\n");
}

// The programs' openers: a FIFO at the name in the user folder is refused by
// name, not taken for a missing file to seed or write over; a seed the
// profile may not read leaves the built-in settings, saved to the user's own
// new file.
TEST(Profile, OpenersNameARefusedFileAndNeverSeedOverIt) {
    // For each name, a FIFO sits where the user file belongs. The opener must name it as refused,
    // keep the built-in default of 25, and leave the FIFO in place after a write.
    TestFolder user, program;
    program.write("Tabvane5.INI", "[Settings]\r\nCellMargin=10\r\n");
    for (const char* name : {"Tabvane5.INI", "ZTC.INI"}) {
        FifoGuard fifo(user.file(name));
        ASSERT_TRUE(fifo.made());
        // ZTC is opened from the user folder alone; Tabvane5 also gets the program folder to seed
        // from.
        const bool ztc = std::string(name) == "ZTC.INI";
        auto p = ztc ? platform::openZtcProfile(user.path())
                     : platform::openTabvane5Profile(user.path(), program.path());
        EXPECT_EQ(p->refusedFile(), user.file(name)) << name;
        EXPECT_EQ(p->getInt("Settings", "CellMargin", 25), 25) << name;
        // The write result is ignored; the checks below are that no open waited on the FIFO and
        // that it still stands.
        p->writeInt("Settings", "CellMargin", 40);
        EXPECT_FALSE(fifo.hadToUnblock()) << name;
        EXPECT_TRUE(std::filesystem::is_fifo(user.file(name))) << name;
        std::filesystem::remove(user.file(name));
    }

    // A 1 GiB sparse seed is refused by the seed's own name and with its size in the reason. The
    // profile stays writable, and the first write creates the user's file with only the written
    // key.
    TestFolder fresh;
    ASSERT_TRUE(makeSparse(program.file("Tabvane5.INI"), off_t(1) << 30));
    auto seeded = platform::openTabvane5Profile(fresh.path(), program.path());
    EXPECT_EQ(seeded->refusedFile(), program.file("Tabvane5.INI"));
    EXPECT_NE(seeded->refusalReason().find("1073741824 bytes"), std::string::npos);
    EXPECT_TRUE(seeded->writable());
    ASSERT_TRUE(seeded->writeInt("Settings", "CellMargin", 40));
    EXPECT_EQ(fresh.read("Tabvane5.INI"), "[Settings]\r\nCellMargin=40\r\n");
}
