/*
 * Tests the desktop-integration helpers, from the plain text builders to the calls that write
 * files. execQuote, desktopEntryText, mimePackageText, withDefaultAssociation and
 * withoutOwnDefault are checked as pure string functions. registerFileTypes and
 * removeOwnTableAssociation are then run against a TestFolder, and pathsUnder supplies the
 * expected file locations. Later cases plant links, FIFOs, folders and foreign-owned trees where
 * those files go, and check that nothing outside the tree changes and that no call blocks.
 */
#include "platform/DesktopFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "tests/common/FifoGuard.h"
#include "tests/common/TestFolder.h"
#include "tests/common/TreeState.h"

namespace fs = std::filesystem;
using namespace platform::desktop;

// Each case shows one escape rule inside the double quotes: a quote, $ and a backtick get one
// backslash, a single backslash becomes four, and % is doubled to %%.
TEST(DesktopFiles, ExecQuotesThePathAsOneArgumentKeepingItsCase) {
    struct Case {
        const char* path;
        const char* quoted;
    } cases[] = {
        {"/opt/Velmora/Tabvane5", R"("/opt/Velmora/Tabvane5")"},
        {"/home/a b/Tabvane5", R"("/home/a b/Tabvane5")"},
        {"/x/\"q\"/T", R"("/x/\"q\"/T")"},
        {"/x/$HOME/`id`", R"("/x/\$HOME/\`id\`")"},
        {"/x/a\\b", R"("/x/a\\\\b")"},
        {"/x/100%/T", R"("/x/100%%/T")"},
    };
    for (const Case& c : cases) EXPECT_EQ(execQuote(c.path), c.quoted) << c.path;
    // The capital O in /Opt checks that the path reaches the Exec line with its case unchanged,
    // followed by the %F argument.
    const std::string entry = desktopEntryText("/Opt/Tabvane5");
    EXPECT_NE(entry.find("\nExec=\"/Opt/Tabvane5\" %F\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-tabvane;text/x-tabvane-tab;\n"),
              std::string::npos);
    EXPECT_NE(entry.find("\nIcon=tabvane5\n"), std::string::npos);
}

// Each listed fragment must appear somewhere in the XML; their order is not checked.
TEST(DesktopFiles, MimePackageNamesBothTypesAndTheDocumentMagic) {
    const std::string xml = mimePackageText();
    for (const char* part :
         {"<mime-type type=\"application/x-tabvane\">", "<glob pattern=\"*.ztv\"/>",
          "value=\"ZTV COMPRESSED: 1\"", "<mime-type type=\"text/x-tabvane-tab\">",
          "<glob pattern=\"*.tab\"/>"})
        EXPECT_NE(xml.find(part), std::string::npos) << part;
}

// An empty list gets a whole new section. An existing Default Applications section keeps a table
// entry that names another program, and gains only the missing type, placed before the blank line
// that ends the section. A list holding only Added Associations gets the new section appended
// after one blank line.
TEST(DesktopFiles, DefaultAssociationIsAddedOnlyWhereNoneIsSet) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"",
         "[Default "
         "Applications]\napplication/x-tabvane=tabvane5.desktop;\ntext/"
         "x-tabvane-tab=tabvane5.desktop;\n"},
        {"[Default Applications]\ntext/x-tabvane-tab=other.desktop;\n\n[Added "
         "Associations]\nx=y;\n",
         "[Default "
         "Applications]\ntext/x-tabvane-tab=other.desktop;\napplication/"
         "x-tabvane=tabvane5.desktop;\n\n"
         "[Added Associations]\nx=y;\n"},
        {"[Added Associations]\nx=y;\n",
         "[Added Associations]\nx=y;\n\n[Default "
         "Applications]\napplication/x-tabvane=tabvane5.desktop;\n"
         "text/x-tabvane-tab=tabvane5.desktop;\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withDefaultAssociation(c.before, {"application/x-tabvane", "text/x-tabvane-tab"},
                                         kDesktopId),
                  c.after)
            << c.before;
}

// Only our id is taken out, and only under Default Applications. An entry left with no ids
// disappears entirely, an entry that also names other.desktop keeps that id, and the same line
// under Added Associations is untouched.
TEST(DesktopFiles, OnlyOurOwnTableDefaultIsRemoved) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"[Default "
         "Applications]\ntext/x-tabvane-tab=tabvane5.desktop;\napplication/"
         "x-tabvane=tabvane5.desktop;\n",
         "[Default Applications]\napplication/x-tabvane=tabvane5.desktop;\n"},
        {"[Default Applications]\ntext/x-tabvane-tab=other.desktop;\n",
         "[Default Applications]\ntext/x-tabvane-tab=other.desktop;\n"},
        {"[Default Applications]\ntext/x-tabvane-tab=tabvane5.desktop;other.desktop;\n",
         "[Default Applications]\ntext/x-tabvane-tab=other.desktop;\n"},
        {"[Added Associations]\ntext/x-tabvane-tab=tabvane5.desktop;\n",
         "[Added Associations]\ntext/x-tabvane-tab=tabvane5.desktop;\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withoutOwnDefault(c.before, kTableType, kDesktopId), c.after) << c.before;
}

// Registration writes six files: the MIME package, the desktop entry, mimeapps.list and three
// icons.
TEST(DesktopFiles, RegisteringWritesEveryFileUnderTheDataFolder) {
    TestFolder tmp;
    const std::string data = tmp.file("data");
    std::string error;
    ASSERT_TRUE(registerFileTypes(data, "/opt/T/Tabvane5", error)) << error;
    const Paths p = pathsUnder(data);
    EXPECT_EQ(p.mimePackage, data + "/mime/packages/tabvane.xml");
    EXPECT_EQ(p.desktopEntry, data + "/applications/tabvane5.desktop");
    for (const std::string& f :
         {p.mimePackage, p.desktopEntry, p.mimeApps, p.appIcon, p.documentIcon, p.tableIcon})
        EXPECT_TRUE(fs::is_regular_file(f)) << f;
    EXPECT_EQ(tmp.read("data/applications/tabvane5.desktop"), desktopEntryText("/opt/T/Tabvane5"));
    // Registering again changes nothing and fails nothing.
    ASSERT_TRUE(registerFileTypes(data, "/opt/T/Tabvane5", error)) << error;
    // After a second registration the list still matches what one addition to an empty list
    // produces, so entries are not duplicated.
    EXPECT_EQ(tmp.read("data/applications/mimeapps.list"),
              withDefaultAssociation("", {std::string(kDocumentType), std::string(kTableType)},
                                     kDesktopId));

    // Removal must drop every mention of the table type, including the entry the first
    // registration added.
    ASSERT_TRUE(removeOwnTableAssociation(data, error)) << error;
    EXPECT_EQ(tmp.read("data/applications/mimeapps.list").find("text/x-tabvane-tab"),
              std::string::npos);
}

// Because data is a regular file, no folder can be made beneath it. The error text must include
// that path.
TEST(DesktopFiles, AFolderThatCannotBeWrittenFailsWithItsReason) {
    TestFolder tmp;
    // A plain file where a folder should be stops every user, root too.
    tmp.write("data", "not a folder");
    std::string error;
    EXPECT_FALSE(registerFileTypes(tmp.file("data"), "/opt/T/Tabvane5", error));
    EXPECT_NE(error.find(tmp.file("data")), std::string::npos) << error;
}

// What may sit in the place of a desktop file: a link someone planted, a
// FIFO, a folder. Nothing is written through a link, nothing waits on a
// FIFO, and what cannot be a file is refused with its reason.
TEST(DesktopFiles, OnlyRegularFilesAreReadAndNoLinkIsWrittenThrough) {
    // file is a pointer to a Paths member and chooses which of the written files gets replaced.
    // registers is the expected return value of registerFileTypes.
    enum Kind { Link, Fifo, Folder };
    struct Case {
        const char* name;
        std::string Paths::*file;
        Kind kind;
        bool registers;
        std::string message;  // the note or the error; "<path>" stands for the file
    } const cases[] = {
        {"linked desktop entry", &Paths::desktopEntry, Link, true, ""},
        {"linked icon", &Paths::appIcon, Link, true, ""},
        {"linked MIME package", &Paths::mimePackage, Link, true, ""},
        // The user's own list, maybe kept elsewhere on purpose: left alone.
        {"linked mimeapps.list", &Paths::mimeApps, Link, true,
         "<path> is a link: it is left as it is, without the default program"},
        {"FIFO mimeapps.list", &Paths::mimeApps, Fifo, false,
         "cannot read <path>: Not a regular file"},
        {"FIFO desktop entry", &Paths::desktopEntry, Fifo, false,
         "cannot save <path>: Not a regular file"},
        {"folder mimeapps.list", &Paths::mimeApps, Folder, false,
         "cannot read <path>: Not a regular file"},
    };
    for (const Case& c : cases) {
        TestFolder tmp;
        const std::string data = tmp.file("data");
        const Paths p = pathsUnder(data);
        // The selected member is read from a Paths built the same way registration builds its own.
        const std::string& path = p.*c.file;
        fs::create_directories(fs::path(path).parent_path());
        // The victim is the file every planted link points at. Its contents and its 0600 mode are
        // checked after each call, to show nothing was written or chmod'ed through the link.
        const std::string victim = tmp.write("victim", "secret");
        ::chmod(victim.c_str(), 0600);
        // fifo stays null unless the case is a FIFO, so the hadToUnblock checks below are false
        // for every other kind.
        std::unique_ptr<FifoGuard> fifo;
        switch (c.kind) {
            case Link:
                ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
                break;
            case Fifo:
                fifo = std::make_unique<FifoGuard>(path);
                break;
            case Folder:
                fs::create_directory(path);
                break;
        }

        std::string error;
        std::vector<std::string> notes;
        EXPECT_EQ(registerFileTypes(data, "/opt/T/Tabvane5", error, &notes), c.registers)
            << c.name << ": " << error;
        std::string message = c.message;
        if (const std::size_t at = message.find("<path>"); at != std::string::npos)
            message.replace(at, 6, path);
        // A successful run is checked against its first note, or against the empty string when
        // there is none. A failed run is checked against its error.
        EXPECT_EQ(c.registers ? (notes.empty() ? "" : notes.front()) : error, message) << c.name;
        EXPECT_FALSE(fifo && fifo->hadToUnblock()) << c.name;
        EXPECT_EQ(tmp.read("victim"), "secret") << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(victim.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
        // One of our own files is ours again; the user's list keeps its link.
        EXPECT_EQ(fs::is_symlink(path), c.kind == Link && c.file == &Paths::mimeApps) << c.name;

        // Taking our default out never writes through the link either, nor
        // waits on the FIFO.
        error.clear();
        // Removal fails only when mimeapps.list is a FIFO or a folder. When one of our other files
        // was the odd one, the list is ordinary and removal succeeds.
        EXPECT_EQ(removeOwnTableAssociation(data, error),
                  c.kind == Link || c.file != &Paths::mimeApps)
            << c.name << ": " << error;
        EXPECT_FALSE(fifo && fifo->hadToUnblock()) << c.name;
        EXPECT_EQ(tmp.read("victim"), "secret") << c.name;
    }
}

// An absolute XDG_DATA_HOME is used as it is. A relative one is ignored in favour of
// HOME/.local/share.
TEST(DesktopFiles, DataHomeFollowsXdgDataHomeWhenAbsolute) {
    const char* saved = getenv("XDG_DATA_HOME");
    const std::string keep = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(dataHome(), "/somewhere/data");
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(dataHome(), std::string(getenv("HOME")) + "/.local/share");
    // Restores the earlier value, or unsets the variable if it was unset before, so later tests
    // see the environment unchanged.
    saved ? (void)setenv("XDG_DATA_HOME", keep.c_str(), 1) : (void)unsetenv("XDG_DATA_HOME");
}

// Root registers the file types only into folders of root's own: run with
// another user's HOME, where that user's links lead to root's folders, it
// writes nothing anywhere and says whose folder it met; a root install's
// own data folder (a --prefix) still gets them.
TEST(DesktopFiles, RootWritesTheFileTypesOnlyIntoItsOwnFolders) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user's folder";
    // 65534 is used as the other user's uid and gid.
    constexpr uid_t kOther = 65534;  // nobody
    struct Case {
        const char* name;
        bool linked;  // applications/ a link of the user's to a folder of root's
    } const cases[] = {{"the user's own tree", false}, {"a link to root's folder", true}};
    for (const Case& c : cases) {
        TestFolder tmp;
        const std::string home = tmp.file("home");
        const std::string data = home + "/.local/share";
        fs::create_directories(data);
        fs::create_directories(tmp.file("rootapps"));
        const std::string apps = data + "/applications";
        if (c.linked) {
            // In the linked case, applications is the user's link to rootapps, a folder owned by
            // root.
            ASSERT_EQ(::symlink(tmp.file("rootapps").c_str(), apps.c_str()), 0);
        } else {
            fs::create_directory(apps);
        }
        // lchown changes the owner of a link itself and leaves its target alone, so rootapps stays
        // root's.
        for (const std::string& f : {home, home + "/.local", data, apps})
            ASSERT_EQ(::lchown(f.c_str(), kOther, kOther), 0) << f;
        // The tree is recorded before both calls and compared after them, to show that neither
        // call created, changed or removed anything.
        const std::string before = treeState(tmp.path());
        std::string error;
        EXPECT_FALSE(registerFileTypes(data, "/opt/T/Tabvane5", error)) << c.name;
        // The expected error names home, the top folder owned by nobody, rather than the link or
        // the folder it points to.
        EXPECT_EQ(error, "the file types are not registered under " + data + ": " + home +
                             " belongs to nobody")
            << c.name;
        EXPECT_FALSE(removeOwnTableAssociation(data, error)) << c.name;
        EXPECT_EQ(treeState(tmp.path()), before) << c.name;
    }
    // A data folder that root created itself, as with an install prefix, is still registered
    // normally.
    TestFolder prefix;
    const std::string data = prefix.file("share");
    std::string error;
    ASSERT_TRUE(registerFileTypes(data, "/opt/T/Tabvane5", error)) << error;
    EXPECT_TRUE(fs::is_regular_file(pathsUnder(data).desktopEntry));
    EXPECT_TRUE(fs::is_regular_file(pathsUnder(data).mimePackage));
}
