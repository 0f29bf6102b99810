/*
 * Tests FileName and the free path helpers under Linux rules: '/' is the only separator, '\' and
 * drive letters are ordinary bytes, and names keep their case. Relative paths resolve against the
 * current directory. Making a path full is purely lexical and needs no existing file, and
 * MakeRelativePath compares whole folder names after normalizing both paths.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "baselib/FileName.h"
#include "tests/common/TestFolder.h"

namespace {
std::string cwd() {
    char buf[4096];
    // Returns "" if getcwd fails, and every relative case then compares against a path without the
    // directory.
    return ::getcwd(buf, sizeof buf) ? buf : "";
}
}  // namespace

TEST(FileName, MakeJoinsNameFolderAndDefaultExtension) {
    const std::string here = cwd();
    struct Case {
        const char* name;
        const char* folder;
        const char* ext;
        std::string expected;
    } cases[] = {
        {"report", "/data", "tab", "/data/report.tab"},
        {"report.txt", "/data", "tab", "/data/report.txt"},
        {"report", "/data/", nullptr, "/data/report"},
        {"/x/y.tab", "/data", "csv", "/x/y.tab"},
        {"/x/y", nullptr, "csv", "/x/y.csv"},
        {"a/b.tab", nullptr, nullptr, here + "/a/b.tab"},
        {"b", "sub", "ztv", here + "/sub/b.ztv"},
        {"win\\name", "/d", nullptr, "/d/win\\name"},  // '\' is part of a Linux name
    };
    for (const auto& c : cases) {
        FileName f;
        // The default extension is added only when the name has none, and an absolute name ignores
        // the folder. A null folder means the current directory, and a relative folder is placed
        // under it.
        f.make(c.name, c.folder, c.ext);
        EXPECT_EQ(f.path, c.expected) << c.name << " in " << (c.folder ? c.folder : "null");
    }
    FileName f;
    f.make("x", "/a", nullptr);
    // append adds the part under the current path and applies the default extension to the result.
    f.append("/y", "tab");
    EXPECT_EQ(f.path, "/a/x/y.tab");
}

TEST(FileName, PartsOfAPath) {
    struct Case {
        const char* path;
        const char* ext;  // null: none
        const char* file;
        const char* base;
        const char* dir;
    } cases[] = {
        {"/x/a.b.c", "c", "a.b.c", "a", "/x"}, {"/a.b/name", nullptr, "name", "name", "/a.b"},
        {"/top", nullptr, "top", "top", "/"},  {"plain.txt", "txt", "plain.txt", "plain", ""},
        {"/dir/", nullptr, "", "", "/dir"},
    };
    for (const auto& c : cases) {
        // The last dot of the file name starts the extension, while baseName ends at the first
        // dot, so "a.b.c" gives "c" and "a". A dot in a folder is no extension, and a trailing '/'
        // gives an empty file name.
        FileName f(c.path);
        if (c.ext)
            EXPECT_STREQ(f.extension(), c.ext) << c.path;
        else
            EXPECT_EQ(f.extension(), nullptr) << c.path;
        EXPECT_STREQ(f.fileName(), c.file) << c.path;
        EXPECT_STREQ(f.baseName(), c.base) << c.path;
        EXPECT_STREQ(f.directory(), c.dir) << c.path;
    }
}

TEST(FileName, SetExtension) {
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/a.b/name", ".csv", "/a.b/name.csv"},
        {"/x/name.txt", ".csv", "/x/name.csv"},
        {"/x/name.txt", "", "/x/name."},
        {"/x/name", "", "/x/name"},
        {"/x/name.", "csv", "/x/name.csv"},
        {"/x/name.txt", nullptr, "/x/name.txt"},
        {"", "csv", "csv"},
    };
    for (const auto& c : cases) {
        FileName f(c.path);
        // A leading dot in the new extension is optional. "" keeps only the dot of an existing
        // extension and leaves a name with none unchanged, and null changes nothing.
        f.setExtension(c.ext);
        EXPECT_EQ(f.path, c.expected) << c.path;
    }
}

TEST(FileName, MakeFullIsLexical) {
    const std::string here = cwd();
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"/a/./b/../c", "/a/c"},
        {"/../..", "/"},
        {"//a///b/", "/a/b/"},
        {"/does/not/exist/file.ztv", "/does/not/exist/file.ztv"},
        {"rel/x.tab", here + "/rel/x.tab"},
        {".", here},
    };
    for (const auto& c : cases) {
        FileName f(c.path);
        // "." and ".." are resolved and repeated slashes collapsed without touching the disk, a
        // trailing slash stays, and ".." at the root stays at "/". makeFull returns 1, or 0 for an
        // empty path.
        EXPECT_EQ(f.makeFull(), 1) << c.path;
        EXPECT_EQ(f.path, c.expected) << c.path;
    }
    FileName empty;
    EXPECT_EQ(empty.makeFull(), 0);

    // Two 300-byte folder names make a path longer than 600 bytes.
    std::string deep = "/" + std::string(300, 'd') + "/" + std::string(300, 'e') + "/f";
    FileName longPath(deep.c_str());
    EXPECT_EQ(longPath.makeFull(), 1);
    EXPECT_EQ(longPath.path, deep);  // no 260-byte limit
}

TEST(FileName, AbsolutePaths) {
    // Only a leading '/' makes a path absolute, so drive and share forms are relative here.
    EXPECT_TRUE(isAbsolutePath("/"));
    EXPECT_TRUE(isAbsolutePath("/x"));
    EXPECT_FALSE(isAbsolutePath(nullptr));
    EXPECT_FALSE(isAbsolutePath(""));
    EXPECT_FALSE(isAbsolutePath("x/y"));
    EXPECT_FALSE(isAbsolutePath("C:\\x"));
    EXPECT_FALSE(isAbsolutePath("\\\\server\\share"));
}

TEST(PathParts, FolderLeafAndExtensionOfAText) {
    struct Case {
        const char* path;
        const char* folder;
        const char* leaf;
        const char* extension;
    };
    const Case cases[] = {
        {"/home/u/survey.tab", "/home/u", "survey.tab", "tab"},
        {"/survey.tab", "/", "survey.tab", "tab"},
        {"survey", "", "survey", ""},
        {"wave.2/survey", "wave.2", "survey", ""},  // a dot in a folder is no extension
        {"a\\b.ztv", "", "a\\b.ztv", "ztv"},        // '\' is an ordinary byte here
    };
    for (const Case& c : cases) {
        // The folder is "" for a bare name and "/" for a file at the root, and the extension comes
        // only from the leaf.
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(leafOf(c.path), c.leaf) << c.path;
        EXPECT_EQ(extensionOf(c.path), c.extension) << c.path;
    }
}

TEST(MakeRelativePath, ShowsAFileFromTheRememberedFolder) {
    struct Case {
        const char* base;
        const char* file;
        bool keepRootAbsolute;
        const char* relative;
    };
    const Case cases[] = {
        {"/data", "/data/t1.ztv", true, "t1.ztv"},
        {"/data/", "/data/t1.ztv", true, "t1.ztv"},
        {"/data/A", "/data/B/t1.ztv", true, "../B/t1.ztv"},
        {"/data/A/B", "/data/t1.ztv", true, "../../t1.ztv"},
        {"/data", "/data/A/B/t1.ztv", true, "A/B/t1.ztv"},
        // A folder name that begins like another is a different folder.
        {"/work/data", "/work/database/t1.ztv", true, "../database/t1.ztv"},
        {"/data", "/database/t1.ztv", true, "/database/t1.ztv"},
        {"/X", "/Y/t1.ztv", true, "/Y/t1.ztv"},
        {"/X", "/Y/t1.ztv", false, "../Y/t1.ztv"},
        {"/", "/Y/t1.ztv", false, "Y/t1.ztv"},
        // Linux names keep their case: /Data is not /data.
        {"/Data", "/data/t1.ztv", true, "/data/t1.ztv"},
        {"/data/./A/..", "/data/x/../t1.ztv", true, "t1.ztv"},
    };
    // With no common folder below the root, keepRootAbsolute true returns the file's absolute
    // path, and false climbs with "../". Folders match only as whole names, so "data" is no prefix
    // of "database".
    for (const Case& c : cases)
        EXPECT_EQ(MakeRelativePath(c.file, c.base, c.keepRootAbsolute), c.relative)
            << c.base << " " << c.file;
}
