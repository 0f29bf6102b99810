#include "platform/Folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/TempFolder.h"
#include "tests/common/CommandOutput.h"
#include "tests/common/EnvValue.h"
#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;

TEST(Folders, ProgramFolderIsTheFolderOfTheRunningExecutable) {
    const std::string folder = platform::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder[0], '/');
    EXPECT_TRUE(fs::exists(folder + "/platform_tests"));
}

TEST(Folders, UserFolderFollowsXdgConfigHome) {
    TestFolder home;
    setenv("XDG_CONFIG_HOME", (home.path() + "/cfg").c_str(), 1);
    EXPECT_EQ(platform::userFolder(), home.path() + "/cfg/tabvane");
    EXPECT_FALSE(fs::exists(platform::userFolder()));  // asking makes nothing
    ASSERT_TRUE(platform::makeUserFolder());
    struct stat st;
    ASSERT_EQ(stat(platform::userFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Unset, empty or relative: the default under HOME.
    setenv("HOME", home.path().c_str(), 1);
    for (const char* value : {"", "relative/cfg"}) {
        setenv("XDG_CONFIG_HOME", value, 1);
        EXPECT_EQ(platform::userFolder(), home.path() + "/.config/tabvane") << value;
    }
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::userFolder(), home.path() + "/.config/tabvane");
}

TEST(Folders, FindFileMatchesExactNameFirstThenWithoutCase) {
    TestFolder dir;
    dir.write("CONTENTS.DFN", "upper");
    fs::create_directory(dir.file("contents.hdg"));  // a folder never counts as the file
    EXPECT_EQ(platform::findFileNoCase(dir.path(), "Contents.dfn"), dir.file("CONTENTS.DFN"));
    EXPECT_EQ(platform::findFileNoCase(dir.path(), "CONTENTS.HDG"), "");
    EXPECT_EQ(platform::findFileNoCase(dir.path(), "missing.dfn"), "");
    EXPECT_EQ(platform::findFileNoCase(dir.path(), "../x"), "");

    dir.write("contents.dfn", "lower");
    EXPECT_EQ(platform::findFileNoCase(dir.path(), "contents.dfn"), dir.file("contents.dfn"));
    EXPECT_EQ(platform::findFileNoCase(dir.path(), "CONTENTS.DFN"), dir.file("CONTENTS.DFN"));
    EXPECT_EQ(platform::findFileNoCase(dir.path(), "Contents.Dfn"), dir.file("CONTENTS.DFN"));
}

// The program folder is the one the running program lies in, so the lookup
// runs in a copy of a small program placed in a folder the test made: the
// test programs' own folder may be another user's, and is shared.
TEST(Folders, SupportFilesAreLookedUpInTheUserFolderBeforeTheProgramFolder) {
    TestFolder home, program;
    const EnvValue config("XDG_CONFIG_HOME", home.path());
    ASSERT_TRUE(platform::makeUserFolder());
    const std::string lookup = program.file("support_file_lookup");
    ASSERT_TRUE(fs::copy_file(platform::programFolder() + "/support_file_lookup", lookup));
    const auto found = [&](const std::string& name) {
        return commandOutput("'" + lookup + "' '" + name + "'");
    };

    const std::string inProgram = program.write("PROBE.DFN", "installed");
    EXPECT_EQ(found("probe.dfn"), inProgram);

    const std::string inUser = platform::userFilePath("PROBE.DFN");
    std::ofstream(inUser) << "user's own";
    EXPECT_EQ(found("PROBE.DFN"), inUser);
    EXPECT_EQ(found("nonexistent.trn"), "");
}

TEST(Folders, ForcedExtensionKeepsTheCaseTheNameHas) {
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/d/report.ZTV", "ztv", "/d/report.ZTV"}, {"/d/report.ztv", "ZTV", "/d/report.ztv"},
        {"/d/report", "ztv", "/d/report.ztv"},     {"/d/report.txt", ".csv", "/d/report.csv"},
        {"/d.x/report", "DFN", "/d.x/report.DFN"},  // a dot in a folder is no extension
        {"/d/report.", "csv", "/d/report.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::forceExtension(c.path, c.ext), c.expected) << c.path;
}

TEST(Folders, StoredWindowsPathsAreLookedUpAtThePathBesideTheDocumentThenInTemp) {
    EXPECT_EQ(platform::storedPathToNative("C:\\data\\pics\\logo.bmp"), "/data/pics/logo.bmp");
    EXPECT_EQ(platform::storedPathToNative("pics\\logo.bmp"), "pics/logo.bmp");

    TestFolder dir;
    fs::create_directory(dir.file("pics"));
    const std::string doc = dir.file("report.ztv");
    // Absolute stored path that exists here as it is.
    const std::string direct = dir.write("direct.bmp", "d");
    EXPECT_EQ(platform::resolveStoredPath(direct, doc), direct);
    // Relative stored path, taken relative to the document.
    dir.write("pics/logo.bmp", "l");
    EXPECT_EQ(platform::resolveStoredPath("pics\\logo.bmp", doc), dir.file("pics/logo.bmp"));
    // A Windows path elsewhere: the file name beside the document.
    dir.write("chart.bmp", "c");
    EXPECT_EQ(platform::resolveStoredPath("X:\\old\\place\\chart.bmp", doc), dir.file("chart.bmp"));
    // Not beside the document: the temporary folder.
    const std::string extracted = platform::tempFilePath("attach.doc");
    std::ofstream(extracted) << "a";
    EXPECT_EQ(platform::resolveStoredPath("Q:\\attach.doc", doc), extracted);
    EXPECT_EQ(platform::resolveStoredPath("Q:\\nowhere.doc", doc), "");
    EXPECT_EQ(platform::resolveStoredPath("", doc), "");
    platform::removeTempFolder();
}
