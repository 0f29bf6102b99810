/*
 * Tests the application base: the queue of files waiting to open, the command line and folders,
 * change checks across open documents, the "Positions" entries for window placement, the reopening
 * of saved windows, idle handling and the recent file list. RecordingApp replaces opening with a
 * record of each path, together with the placement and restoring flag in force at that moment.
 * ScratchProfile installs a profile in a temporary folder for the test's lifetime and clears it on
 * destruction, so profile-reading calls such as InitInstance see only the keys a case writes.
 */
#include "windoc/BaseApp.h"

#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "tests/common/TestFolder.h"
#include "windoc/CoolOleDoc.h"

namespace {
// Records what it opens; opening "chain" queues two more files, as a second
// instance's hand-off can while the first file loads.
class RecordingApp : public CBaseApp {
public:
    std::vector<std::string> opened;
    // A copy is taken at each open, so later changes to m_placement do not alter what was
    // recorded.
    std::vector<WindowPlacementRecord> places;  // m_placement as each open saw it
    std::vector<int> restoring;
    int idleUpdates = 0;
    void onIdleUpdate() override { ++idleUpdates; }
    bool OpenDocumentFile(const std::string& path) override {
        opened.push_back(path);
        places.push_back(m_placement);
        restoring.push_back(m_restoring);
        if (path == "chain") {
            m_pendingFiles.add("late1");
            m_pendingFiles.add("late2");
        }
        return true;
    }
};

struct CheckedDoc : CCoolOleDoc {
    int checks = 0;
    // Counts calls, so a test can tell how often each document was checked.
    void checkFileChanged(bool) override { ++checks; }
};
}  // namespace

// Files queued during an open are handled in the same openPendingFiles call, after the files
// already waiting, and the queue ends empty.
TEST(BaseApp, QueuedFilesAreAllOpenedInOneCallOldestFirst) {
    RecordingApp app;
    app.m_pendingFiles.add("/data/a.tab");
    app.m_pendingFiles.add("chain");
    app.m_pendingFiles.add("/data/b.ztv");
    app.openPendingFiles();
    EXPECT_EQ(app.opened,
              (std::vector<std::string>{"/data/a.tab", "chain", "/data/b.ztv", "late1", "late2"}));
    EXPECT_EQ(app.m_pendingFiles.argc(), 0);
}

TEST(BaseApp, KeepsTheCommandLineAndTheFolders) {
    {
        RecordingApp app;
        // Constructing the app registers it as g_baseApp, and destroying it at the end of the
        // block sets that back to null.
        EXPECT_EQ(g_baseApp, &app);
        const char* argv[] = {"Tabvane5", "", "/data/survey.tab"};
        app.m_useRegistry = 0;
        app.initProfilePath(3, argv);
        ASSERT_EQ(app.m_args.argc(), 3);
        EXPECT_STREQ(app.m_args.argv(0), "Tabvane5");
        // An empty argument is kept as its own entry, not dropped.
        EXPECT_STREQ(app.m_args.argv(1), "");
        EXPECT_STREQ(app.m_args.argv(2), "/data/survey.tab");
        // The folder of the running test program, not of the bare name.
        EXPECT_EQ(app.m_programDir, platform::programFolder());
        EXPECT_FALSE(app.m_programDir.empty());
        EXPECT_NE(app.m_programDir.back(), '/');
        EXPECT_FALSE(app.m_startDir.empty());
        // Settings now go to the program's own INI in the user folder.
        EXPECT_EQ(app.profile().path(), platform::userFilePath("Tabvane5.INI"));
        EXPECT_EQ(app.GetProfileInt("Settings", "Missing", 7), 7);
    }
    EXPECT_EQ(g_baseApp, nullptr);
    // The profile that initProfilePath installed is cleared so later tests do not see it.
    platform::setProfile(nullptr);
}

TEST(BaseApp, ChangeCheckReachesEveryOpenDocument) {
    RecordingApp app;
    CheckedDoc a, b;
    app.addDocument(&a);
    app.addDocument(&b);
    // Adding a twice still gives one check per call, and after removal only b is checked.
    app.addDocument(&a);
    app.checkDocumentsChanged(true);
    app.removeDocument(&a);
    app.checkDocumentsChanged(true);
    EXPECT_EQ(a.checks, 1);
    EXPECT_EQ(b.checks, 2);
}

namespace {
// A program profile in a scratch folder, installed for one test.
struct ScratchProfile {
    TestFolder folder;
    explicit ScratchProfile(const std::string& text = {}) {
        auto p = std::make_unique<platform::Profile>(folder.file("Tabvane5.INI"));
        // The text is parsed before the profile is handed over, and the raw pointer stays usable
        // for writes after ownership moves to the platform.
        p->parse(text);
        profile = p.get();
        platform::setProfile(std::move(p));
    }
    ~ScratchProfile() { platform::setProfile(nullptr); }
    platform::Profile* profile = nullptr;
};

std::string entry(const std::string& numbers, const std::string& path) {
    return numbers + "," + path;
}
}  // namespace

TEST(BaseApp, PositionsEntriesReadAsAtoiDoes) {
    struct Case {
        const char* value;
        bool read;
        WindowPlacementRecord record;
        const char* path;
    };
    // Twelve numbers come before the path, and everything after the twelfth comma is the path,
    // commas included. Negative origins read as 0. " 3x" reads 3, "junk" and an empty field read
    // 0, and 99999999999 is held at 2147483647. A value with only eleven commas, or an empty
    // value, is not read.
    const Case cases[] = {
        {"10,12,600,400,4,0,0,0,0,0,0,0,/data/survey.ztv",
         true,
         {10, 12, 600, 400, 4, {}},
         "/data/survey.ztv"},
        {"-5,-7,600,400,6,1,2,3,4,5,6,7,/d/a,b.tab",
         true,
         {0, 0, 600, 400, 6, {1, 2, 3, 4, 5, 6, 7}},
         "/d/a,b.tab"},
        {" 3x,junk,,99999999999,4,0,0,0,0,0,0,0,", true, {3, 0, 0, 2147483647, 4, {}}, ""},
        {"10,12,600,400,4,0,0,0,0,0,0,0", false, {}, ""},  // eleven commas
        {"", false, {}, ""},
    };
    for (const Case& c : cases) {
        WindowPlacementRecord r;
        std::string path;
        EXPECT_EQ(parsePositionsEntry(c.value, r, path), c.read) << c.value;
        if (!c.read) continue;
        EXPECT_EQ(r, c.record) << c.value;
        EXPECT_EQ(path, c.path) << c.value;
        // Only the first character of the formatted entry is compared with the first digit of x.
        EXPECT_EQ(formatPositionsEntry(r, path).substr(0, 1), std::to_string(r.x).substr(0, 1));
    }
    WindowPlacementRecord r{1, 2, 3, 4, 5, {6, 7, 8, 9, 10, 11, 12}};
    // Twelve numbers and the path, joined by commas.
    EXPECT_EQ(formatPositionsEntry(r, "/x.tab"), "1,2,3,4,5,6,7,8,9,10,11,12,/x.tab");
}

TEST(BaseApp, ReopensSavedWindowsInOrderUntilAnEmptyOrBrokenEntry) {
    TestFolder files;
    const std::string a = files.write("a.tab", "x"), b = files.write("b.ztv", "x"),
                      c = files.write("c.tab", "x");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> keys;
        std::vector<std::string> opened;
    };
    const std::string n = "10,12,600,400,4,0,0,0,0,0,0,0";
    // Entries are read Win1, Win2 and on. The loop stops at the first missing key, empty value or
    // unreadable entry, so a gap hides every later key. A file that no longer exists, or a
    // relative path, is skipped without stopping the loop.
    const Case cases[] = {
        {"no section", {}, {}},
        {"empty Win1", {{"Win1", ""}, {"Win2", entry(n, a)}}, {}},
        {"gap at Win2", {{"Win1", entry(n, a)}, {"Win3", entry(n, b)}}, {a}},
        {"missing and relative skipped",
         {{"Win1", entry(n, files.file("gone.tab"))},
          {"Win2", entry(n, "a.tab")},
          {"Win3", entry(n, b)}},
         {b}},
        {"eleven commas end the loop",
         {{"Win1", entry(n, a)}, {"Win2", "1,2,3,4,4,0,0,0,0,0,0," + b}, {"Win3", entry(n, c)}},
         {a}},
        {"all three",
         {{"Win1", entry(n, a)}, {"Win2", entry(n, b)}, {"Win3", entry(n, c)}},
         {a, b, c}},
    };
    for (const Case& k : cases) {
        ScratchProfile p;
        for (const auto& [key, value] : k.keys) p.profile->writeString("Positions", key, value);
        RecordingApp app;
        // Without m_restoreWindows nothing opens. Each reopen sees m_restoring as 1, and the flag
        // is back to 0 once InitInstance returns.
        EXPECT_FALSE(app.InitInstance()) << k.name;
        EXPECT_TRUE(app.opened.empty()) << k.name << ": nothing without m_restoreWindows";
        app.m_restoreWindows = 1;
        app.InitInstance();
        EXPECT_EQ(app.opened, k.opened) << k.name;
        for (int r : app.restoring) EXPECT_EQ(r, 1) << k.name;
        EXPECT_EQ(app.m_restoring, 0) << k.name;
    }
}

TEST(BaseApp, AReopenedWindowSeesItsPlacementWithNegativeOriginsAtZero) {
    TestFolder files;
    const std::string a = files.write("a.tab", "x");
    ScratchProfile p;
    p.profile->writeString("Positions", "Win1", entry("-5,-7,300,200,6,0,0,0,0,0,0,0", a));
    RecordingApp app;
    app.m_restoreWindows = 1;
    app.InitInstance();
    ASSERT_EQ(app.places.size(), 1u);
    EXPECT_EQ(app.places[0], (WindowPlacementRecord{0, 0, 300, 200, 6, {}}));
}

// The first record in the list, the bottom window, becomes Win1. Keys from before, such as Win7,
// are gone, and an empty view array is written as seven zeros.
TEST(BaseApp, PositionsAreWrittenBottomWindowFirstAndReplaceTheOldSection) {
    ScratchProfile p;
    p.profile->writeString("Positions", "Win7", "old");
    writePositions(*p.profile,
                   {{{1, 2, 3, 4, 4, {}}, "/bottom.tab"}, {{5, 6, 7, 8, 6, {}}, "/top.ztv"}});
    EXPECT_EQ(p.profile->keyNames("Positions"), (std::vector<std::string>{"Win1", "Win2"}));
    EXPECT_EQ(p.profile->getString("Positions", "Win2", ""), "5,6,7,8,6,0,0,0,0,0,0,0,/top.ztv");
}

// One OnIdle updates the frame once and then opens the waiting file.
TEST(BaseApp, IdleUpdatesTheFrameThenOpensTheQueue) {
    RecordingApp app;
    app.m_pendingFiles.add("/a.tab");
    app.OnIdle();
    EXPECT_EQ(app.idleUpdates, 1);
    EXPECT_EQ(app.opened, std::vector<std::string>{"/a.tab"});
}

TEST(BaseApp, LoadsRecentFilesAndPreviewPages) {
    ScratchProfile p(
        "[Recent File List]\r\nFile1=/a.tab\r\nFile2=/skip.tab\r\nFile3=/c.ztv\r\n"
        "[Settings]\r\nPreviewPages=2\r\n");
    RecordingApp app;
    // The filter rejects "/skip.tab", and that slot stays as an empty string, so the later files
    // keep their positions in the nine-slot list. PreviewPages is read into m_previewPages.
    app.loadProfileSettings([](const std::string& v) { return v != "/skip.tab"; });
    EXPECT_EQ(app.m_previewPages, 2);
    ASSERT_EQ(app.recentFiles().size(), 9);
    EXPECT_EQ(app.recentFiles()[0], "/a.tab");
    EXPECT_EQ(app.recentFiles()[1], "");  // a gap where the filter said no
    EXPECT_EQ(app.recentFiles()[2], "/c.ztv");
}
