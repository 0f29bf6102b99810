#include "windoc/BaseApp.h"

#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "windoc/CoolOleDoc.h"

namespace {
// Records what it opens; opening "chain" queues two more files, as a second
// instance's hand-off can while the first file loads.
class RecordingApp : public CBaseApp {
public:
    std::vector<std::string> opened;
    bool OpenDocumentFile(const std::string& path) override {
        opened.push_back(path);
        if (path == "chain") {
            m_pendingFiles.add("late1");
            m_pendingFiles.add("late2");
        }
        return true;
    }
};

struct CheckedDoc : CCoolOleDoc {
    int checks = 0;
    void checkFileChanged(bool) override { ++checks; }
};
}  // namespace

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
        EXPECT_EQ(g_baseApp, &app);
        const char* argv[] = {"Tabvane5", "", "/data/survey.tab"};
        app.m_useRegistry = 0;
        app.initProfilePath(3, argv);
        ASSERT_EQ(app.m_args.argc(), 3);
        EXPECT_STREQ(app.m_args.argv(0), "Tabvane5");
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
    platform::setProfile(nullptr);
}

TEST(BaseApp, ChangeCheckReachesEveryOpenDocument) {
    RecordingApp app;
    CheckedDoc a, b;
    app.addDocument(&a);
    app.addDocument(&b);
    app.addDocument(&a);
    app.checkDocumentsChanged(true);
    app.removeDocument(&a);
    app.checkDocumentsChanged(true);
    EXPECT_EQ(a.checks, 1);
    EXPECT_EQ(b.checks, 2);
}
