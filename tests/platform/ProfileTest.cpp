#include "platform/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/common/TestFolder.h"

using platform::Profile;

namespace {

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

}  // namespace

TEST(Profile, SectionsAndKeysIgnoreCaseAndValuesStayAsWritten) {
    Profile p;
    p.parse(kSample);
    EXPECT_EQ(p.getString("SETTINGS", "renderborder", "x"), "3");
    EXPECT_EQ(p.getString("settings", "Title"), "\"Q1: a=b\" C:\\data\\x.tab");
    EXPECT_EQ(p.getString("Settings", "Empty", "dflt"), "");  // present but empty
    EXPECT_EQ(p.getString("Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(p.getString("NoSuch", "RenderBorder", "dflt"), "dflt");
    EXPECT_FALSE(p.hasKey("Settings", "; settings"));
    EXPECT_EQ(p.keyNames("values"), (std::vector<std::string>{"JoinLeft", "Range1Low"}));
}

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
    EXPECT_DOUBLE_EQ(p.getDouble("N", "real", 9), 0.5);
    EXPECT_DOUBLE_EQ(p.getDouble("N", "tail", 9), 42);
    EXPECT_DOUBLE_EQ(p.getDouble("N", "junk", 9), 0);
    EXPECT_DOUBLE_EQ(p.getDouble("N", "missing", 9), 9);
}

TEST(Profile, RewriteKeepsOrderCommentsAndCrLf) {
    TestFolder dir;
    const std::string path = dir.write("a.ini", kSample);
    Profile p(path);
    ASSERT_TRUE(p.writeString("settings", "FILLCOLOR", "255"));  // updated in place
    ASSERT_TRUE(p.writeString("Settings", "New", "n"));          // before the blank line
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
    EXPECT_EQ(again.getInt("OPTIONS", "exportas", 0), 4);
}

TEST(Profile, NullKeyDeletesTheSectionAndNullValueTheKey) {
    TestFolder dir;
    const std::string path = dir.write("a.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");  // bare LF
    Profile p(path);
    EXPECT_EQ(p.getString("a", "w", "-"), "-");  // the first [A] wins
    ASSERT_TRUE(p.writeProfileString("A", "x", nullptr));
    EXPECT_FALSE(p.hasKey("A", "x"));
    EXPECT_EQ(p.getString("A", "y"), "2");
    ASSERT_TRUE(p.writeProfileString("a", nullptr, nullptr));
    EXPECT_FALSE(p.hasSection("A"));  // both copies gone: no older one shows through
    EXPECT_EQ(Profile(path).text(), "[B]\r\nz=3\r\n");
    EXPECT_TRUE(p.deleteKey("Nothing", "here"));  // deleting what is not there is no error
}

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

TEST(Profile, FileAndFoldersAreMadeByTheFirstWrite) {
    TestFolder dir;
    const std::string path = dir.path() + "/new/deeper/p.ini";
    Profile p(path);
    EXPECT_FALSE(std::filesystem::exists(path));  // reading makes nothing
    ASSERT_TRUE(p.writeInt("S", "k", 1));
    struct stat st;
    ASSERT_EQ(stat((dir.path() + "/new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(dir.read("new/deeper/p.ini"), "[S]\r\nk=1\r\n");
}

TEST(Profile, FailedWriteIsReported) {
    TestFolder dir;
    dir.write("file", "x");
    Profile p(dir.path() + "/file/p.ini");  // a file where a folder is needed
    EXPECT_FALSE(p.writeInt("S", "k", 1));
}

TEST(Profile, ReadOnlyProfileKeepsChangesInMemoryOnly) {
    TestFolder dir;
    const std::string path = dir.write("ZTC.INI", "[Values]\r\nJoinLeft=1\r\n");
    Profile p(path, false);
    EXPECT_TRUE(p.writeInt("Values", "JoinLeft", 0));
    EXPECT_EQ(p.getInt("Values", "JoinLeft", 5), 0);
    EXPECT_EQ(dir.read("ZTC.INI"), "[Values]\r\nJoinLeft=1\r\n");
}

TEST(Profile, Tabvane5ProfileIsSeededFromTheProgramFolderOnce) {
    TestFolder user, program;
    program.write("TABVANE5.ini", "[Settings]\r\nCellMargin=30\r\n");
    auto first = platform::openTabvane5Profile(user.path() + "/tabvane", program.path());
    EXPECT_EQ(first->path(), user.path() + "/tabvane/Tabvane5.INI");
    EXPECT_EQ(first->getInt("Settings", "CellMargin", 25), 30);
    ASSERT_TRUE(first->writeInt("Settings", "CellMargin", 40));
    // A later start reads the user's copy, not the seed again.
    auto second = platform::openTabvane5Profile(user.path() + "/tabvane", program.path());
    EXPECT_EQ(second->getInt("Settings", "CellMargin", 25), 40);
    EXPECT_EQ(program.read("TABVANE5.ini"), "[Settings]\r\nCellMargin=30\r\n");
}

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

TEST(Profile, CurrentProfileStartsEmptyAndCanBeReplaced) {
    EXPECT_EQ(platform::profile().getInt("Settings", "Anything", 3), 3);
    auto p = std::make_unique<Profile>();
    p->parse("[Settings]\r\nAnything=8\r\n");
    platform::setProfile(std::move(p));
    EXPECT_EQ(platform::profile().getInt("Settings", "Anything", 3), 8);
    platform::setProfile(nullptr);
    EXPECT_EQ(platform::profile().getInt("Settings", "Anything", 3), 3);
}
