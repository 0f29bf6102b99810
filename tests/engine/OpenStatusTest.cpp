// What openDocument hands back of the TAB loader's status: callers that must
// tell a load that stopped early from a whole one (the console converter)
// read it instead of the bare true/false.

#include "DocFileFixture.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/TabLoader.h"
#include "platform/Folders.h"

using namespace docfiles_test;

namespace {

std::string loaderFixture(const std::string& name) {
    return std::string(TABVANE_TEST_DATA) + "/engine/data/loader/" + name;
}

struct OpenStatusTest : ::testing::Test {
    OpenStatusTest() {
        platform::makeUserFolder();
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~OpenStatusTest() override {
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    AnsweringHost host;
};

TEST_F(OpenStatusTest, TableFilesReportTheLoadersStatus) {
    struct Case {
        std::string path;
        bool opened;
        TabLoadResult result;
        int pages;  // -1: whatever the file holds
        int stoppedAtPage;
    };
    const Case cases[] = {
        {loaderFixture("survey.tab"), true, TabLoadResult::Loaded, -1, 0},
        // A load that stopped early is an open that succeeded: the pages
        // before the refused one are the document.
        {loaderFixture("stops.tab"), true, TabLoadResult::StoppedEarly, 2, 3},
        {loaderFixture("empty.tab"), false, TabLoadResult::NotATableFile, 0, 0},
        {dir.path("missing.tab"), false, TabLoadResult::CannotOpen, 0, 0},
    };
    for (const Case& c : cases) {
        CTabvane32Doc doc("*");
        TabLoadStatus status;
        status.pages = -99;  // must be overwritten
        EXPECT_EQ(openDocument(doc, "*" + c.path, &status), c.opened) << c.path;
        EXPECT_EQ(status.result, c.result) << c.path;
        EXPECT_EQ(status.pages, doc.pageCount) << c.path;
        if (c.pages >= 0) {
            EXPECT_EQ(status.pages, c.pages) << c.path;
        }
        EXPECT_EQ(status.stoppedAtPage, c.stoppedAtPage) << c.path;
        if (c.result == TabLoadResult::Loaded) {
            EXPECT_GT(doc.pageCount, 1);
        }
    }
}

TEST_F(OpenStatusTest, StatusIsLeftAloneWhenNoTableFileWasLoaded) {
    // A saved document, and a file refused before anything is read.
    CTabvane32Doc saved("*");
    ASSERT_TRUE(openDocument(saved, "*" + loaderFixture("stops.tab")));
    ASSERT_EQ(writeDocument(saved, dir.path("doc.ztv"), 1), DocumentWritten);
    const struct {
        std::string path;
        bool opened;
    } cases[] = {
        {dir.path("doc.ztv"), true},
        {dir.write("styles.dfn", ";Tabrine Template\r\n"), false},
    };
    for (const auto& c : cases) {
        CTabvane32Doc doc("*");
        TabLoadStatus status;
        status.result = TabLoadResult::CancelledPass1;
        status.pages = -7;
        EXPECT_EQ(openDocument(doc, "*" + c.path, &status), c.opened) << c.path;
        EXPECT_EQ(status.result, TabLoadResult::CancelledPass1) << c.path;
        EXPECT_EQ(status.pages, -7) << c.path;
    }
}

}  // namespace
