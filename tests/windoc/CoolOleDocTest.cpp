#include "windoc/CoolOleDoc.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Host.h"

namespace {

// A host that records the questions and answers them as told.
class AnsweringHost : public platform::BatchHost {
public:
    int answer = platform::IDNO;
    std::vector<std::string> questions;
    int askYesNo(const platform::UserText& text, int) override {
        questions.push_back(text.utf8());
        return answer;
    }
};

class ReloadCountingDoc : public CCoolOleDoc {
public:
    int opens = 0;
    int viewUpdates = 0;
    bool OnOpenDocument(const std::string& path) override {
        ++opens;
        return CCoolOleDoc::OnOpenDocument(path);
    }
    void UpdateAllViews() override { ++viewUpdates; }
};

class CoolOleDocFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tv-cooldoc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/survey.ztv";
        std::ofstream(path) << "x";
        setTime(1'000'000);
        platform::setHost(&host);
    }
    void TearDown() override {
        platform::setHost(nullptr);
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    }
    void setTime(time_t t) {
        utimbuf times{t, t};
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }

    AnsweringHost host;
    std::string folder, path;
};

}  // namespace

TEST(CoolOleDocTitle, ModifiedMarkFollowsTheFlag) {
    CCoolOleDoc doc;
    doc.SetPathName("/data/survey.ztv");
    EXPECT_EQ(doc.GetTitle(), "survey.ztv");
    doc.SetModifiedFlag(true);
    doc.SetModifiedFlag(true);  // no second mark
    EXPECT_EQ(doc.GetTitle(), "survey.ztv *");
    doc.SetModifiedFlag(false);
    doc.SetModifiedFlag(false);  // unmodified: left alone
    EXPECT_EQ(doc.GetTitle(), "survey.ztv");
    EXPECT_FALSE(doc.IsModified());
}

TEST(CoolOleDocTitle, UnmarkingLeavesATitleWithoutTheMarkWhole) {
    // A title set anew while the document was modified has no mark; taking
    // the last two characters off blindly would eat its own text.
    CCoolOleDoc doc;
    doc.SetTitle("report");
    doc.SetModifiedFlag(true);
    doc.SetTitle("renamed");
    doc.SetModifiedFlag(false);
    EXPECT_EQ(doc.GetTitle(), "renamed");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CoolOleDocFile, ReloadsOnlyWhenTheFileIsStrictlyNewer) {
    ReloadCountingDoc doc;
    doc.SetPathName(path);
    doc.OnOpenDocument(path);
    doc.opens = 0;
    EXPECT_EQ(doc.m_fileTime, 1'000'000);

    doc.checkFileChanged(false);  // same time: nothing
    EXPECT_EQ(doc.opens, 0);

    setTime(1'000'001);
    doc.checkFileChanged(false);  // one second later, no question
    EXPECT_EQ(doc.opens, 1);
    EXPECT_EQ(doc.viewUpdates, 1);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(doc.m_fileTime, 1'000'001);  // the reload recorded the new time
}

TEST_F(CoolOleDocFile, DecliningKeepsAskingWhileTheFileStaysNewer) {
    ReloadCountingDoc doc;
    doc.SetPathName(path);
    doc.OnOpenDocument(path);
    doc.opens = 0;
    setTime(1'000'100);

    host.answer = platform::IDNO;
    doc.checkFileChanged(true);
    doc.checkFileChanged(true);
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[0], "The file 'survey.ztv' has changed. Do you want to reload it?");
    EXPECT_EQ(doc.opens, 0);
    EXPECT_EQ(doc.viewUpdates, 0);
    EXPECT_EQ(doc.m_fileTime, 1'000'000);

    host.answer = platform::IDYES;
    doc.checkFileChanged(true);
    EXPECT_EQ(doc.opens, 1);
    EXPECT_EQ(doc.viewUpdates, 1);
}

// A dialog that holds pointers into the document keeps it in use: the
// check neither asks nor reloads until the dialog is over.
TEST_F(CoolOleDocFile, ADocumentInUseIsLeftAloneUntilTheUseEnds) {
    ReloadCountingDoc doc;
    doc.SetPathName(path);
    doc.OnOpenDocument(path);
    doc.opens = 0;
    setTime(1'000'100);
    host.answer = platform::IDYES;
    {
        CCoolOleDoc::InUse dialog(doc);
        CCoolOleDoc::InUse question(doc);
        doc.checkFileChanged(true);
        doc.checkFileChanged(false);
        EXPECT_TRUE(host.questions.empty());
        EXPECT_EQ(doc.opens, 0);
    }
    EXPECT_FALSE(doc.inUse());
    doc.checkFileChanged(true);
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(doc.opens, 1);
}

TEST_F(CoolOleDocFile, NoPathOrNoFileIsNeverCompared) {
    ReloadCountingDoc unsaved;  // never saved: empty path
    unsaved.checkFileChanged(true);
    ReloadCountingDoc gone;
    gone.SetPathName(folder + "/missing.ztv");
    gone.checkFileChanged(true);
    EXPECT_EQ(unsaved.opens + gone.opens, 0);
    EXPECT_TRUE(host.questions.empty());

    // A failed status read leaves the recorded time alone.
    gone.m_fileTime = 42;
    gone.OnSaveDocument(folder + "/missing.ztv");
    EXPECT_EQ(gone.m_fileTime, 42);
}
