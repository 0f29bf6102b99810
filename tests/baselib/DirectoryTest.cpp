/*
 * Tests pattern matching and folder listing. wildcardMatch follows the Windows rules for * and ?,
 * ignoring case. ArgcArgv::addDirectory appends matching names in sorted order, filtered by an
 * optional predicate and by attribute. fileExists and directoryExists tell files from folders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "baselib/Directory.h"
#include "tests/common/TestFolder.h"

TEST(Wildcards, WindowsRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "report.tab", true},
        {"*.*", "noext", true},
        {"*.*", ".hidden", true},
        {"*", "anything.x", true},
        {"*.TAB", "report.tab", true},
        {"*.tab", "REPORT.TAB", true},
        {"*.tab", "report.tabx", false},
        {"r?port.*", "report", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*.", "noext", true},
        {"*.", "has.ext", false},
        {"\xC9t\xE9.*", "\xE9T\xC9.txt", true},  // Windows-1252 letters fold too
        {"?", "", false},
    };
    // "*." matches only names without a dot, "*.*" also matches names without one, and "?" needs
    // exactly one character.
    for (const auto& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST(Directory, ListingsFollowPatternsAndAttributeFilters) {
    TestFolder tmp;
    // sub.tab is made a folder that matches *.tab, and c.txt is made read-only, for the attribute
    // filters below.
    for (const char* n : {"b.tab", "A.TAB", "noext", "c.txt", ".dot"}) tmp.write(n, "x");
    ::mkdir(tmp.file("sub.tab").c_str(), 0700);
    ::chmod(tmp.file("c.txt").c_str(), 0400);

    ArgcArgv files;
    files.addDirectory((tmp.path() + "/*.*").c_str(), 0);
    std::vector<std::string> got;
    for (int i = 0; i < files.argc(); ++i) got.emplace_back(files.argv(i));
    // Attribute 0 lists plain files only: the folder sub.tab matches *.* but is left out, while
    // the dot-file is listed.
    EXPECT_EQ(got, (std::vector<std::string>{".dot", "A.TAB", "b.tab", "c.txt", "noext"}));

    ArgcArgv tabs;
    tabs.add("kept");  // the list is not cleared first
    EXPECT_EQ(tabs.addDirectory((tmp.path() + "/*.tab").c_str(), 0,
                                [](const char* n) { return n[0] != 'b'; }),
              2);
    // The predicate drops b.tab, and "kept" stays at index 0, so A.TAB lands at index 1.
    EXPECT_STREQ(tabs.argv(1), "A.TAB");

    ArgcArgv dirs;
    // kAttrDirectory yields folders alone here.
    dirs.addDirectory((tmp.path() + "/*").c_str(), kAttrDirectory);
    ASSERT_EQ(dirs.argc(), 1);  // "." and ".." never pass
    EXPECT_STREQ(dirs.argv(0), "sub.tab");

    ArgcArgv readOnly;
    // kAttrReadOnly yields only c.txt, the file set to mode 0400.
    readOnly.addDirectory((tmp.path() + "/*").c_str(), kAttrReadOnly);
    ASSERT_EQ(readOnly.argc(), 1);
    EXPECT_STREQ(readOnly.argv(0), "c.txt");

    ArgcArgv none;
    // A null pattern, or a pattern in a folder that does not exist, adds nothing and returns 0.
    EXPECT_EQ(none.addDirectory(nullptr, 0), 0);
    EXPECT_EQ(none.addDirectory((tmp.path() + "/missing/*.*").c_str(), 0), 0);
}

TEST(Directory, ExistenceOfFilesAndFolders) {
    TestFolder tmp;
    tmp.write("data.tab", "12345");
    ::mkdir(tmp.file("folder").c_str(), 0700);

    FindData d;
    EXPECT_TRUE(fileExists(tmp.file("data.tab"), &d));
    EXPECT_EQ(d.name, "data.tab");
    EXPECT_EQ(d.size, 5);
    EXPECT_FALSE(fileExists(tmp.file("Data.tab")));  // a plain name is exact
    EXPECT_TRUE(fileExists(tmp.file("DATA.*")));     // a pattern ignores case
    // A folder does not count as a file for fileExists.
    EXPECT_FALSE(fileExists(tmp.file("folder"), &d));
    EXPECT_EQ(d.name, "");  // zeroed when nothing was found
    EXPECT_TRUE(directoryExists(tmp.file("folder")));
    EXPECT_TRUE(directoryExists(tmp.path()));
    EXPECT_FALSE(directoryExists(tmp.file("data.tab")));
    EXPECT_FALSE(fileExists(tmp.file("nothing")));
    EXPECT_FALSE(fileExists(""));
}
