// The whole-document commands driven by a scripted host: the orientation
// reload (asked only for a modified document, kept as it was when the file
// has gone), Save Template's forced extension and its overwrite question,
// and the name Save As proposes.

#include <filesystem>
#include <map>

#include "DocFileFixture.h"
#include "baselib/FileName.h"
#include "engine/DocumentCommands.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/TabLoader.h"
#include "engine/TemplateFile.h"
#include "engine/model/DocumentProperties.h"
#include "platform/Folders.h"

using namespace docfiles_test;

namespace {

struct DocumentCommandsTest : ::testing::Test {
    DocumentCommandsTest() {
        platform::makeUserFolder();
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~DocumentCommandsTest() override {
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }
    void open() {
        const std::string bytes =
            readBytes(std::string(TABVANE_TEST_DATA) + "/engine/data/loader/survey.tab");
        const std::string path = dir.write("survey.tab", bytes);
        ASSERT_TRUE(openDocument(doc, path));
        doc.SetPathName(path);
        ASSERT_GT(doc.pageCount, 1);
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    AnsweringHost host;
    CTabvane32Doc doc{"*"};
};

TEST_F(DocumentCommandsTest, OrientationReloadsOnlyWhenItChanges) {
    open();
    ZunaPage* const before = doc.pageList;
    EXPECT_EQ(changeOrientation(doc, PageOrientation::Automatic, host), CommandOutcome::NotRun);
    EXPECT_EQ(doc.pageList, before);

    EXPECT_EQ(changeOrientation(doc, PageOrientation::Landscape, host), CommandOutcome::Done);
    EXPECT_TRUE(host.questions.empty());  // not modified: nothing to lose
    EXPECT_EQ(doc.orientationRequest, 1 | kNoOrientationAdvice);
    EXPECT_EQ(doc.orientation, 1);
    EXPECT_EQ(doc.propertiesChanged, 1);
    EXPECT_NE(doc.pageList, before);
    EXPECT_GT(doc.pageCount, 0);
    EXPECT_EQ(doc.pageCount + (doc.pageListSize() > doc.pageCount ? 1 : 0), doc.pageListSize());

    EXPECT_EQ(changeOrientation(doc, PageOrientation::Landscape, host), CommandOutcome::NotRun);
}

TEST_F(DocumentCommandsTest, AModifiedDocumentAsksFirstAndNoKeepsIt) {
    open();
    doc.SetModifiedFlag(true);
    host.yesNo = platform::IDNO;
    ZunaPage* const before = doc.pageList;
    EXPECT_EQ(changeOrientation(doc, PageOrientation::Portrait, host), CommandOutcome::Cancelled);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], kOrientationLosesChanges);
    EXPECT_EQ(doc.pageList, before);
    EXPECT_EQ(doc.orientationRequest, 0);
    EXPECT_TRUE(doc.IsModified());

    host.yesNo = platform::IDYES;
    EXPECT_EQ(changeOrientation(doc, PageOrientation::Portrait, host), CommandOutcome::Done);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.orientation, 2);
}

TEST_F(DocumentCommandsTest, OrientationOfADocumentWhoseFileHasGoneKeepsEverything) {
    open();
    ZunaPage* const before = doc.pageList;
    const int pages = doc.pageCount;
    std::filesystem::remove(doc.GetPathName());
    EXPECT_EQ(changeOrientation(doc, PageOrientation::Landscape, host), CommandOutcome::Failed);
    EXPECT_EQ(doc.pageList, before);
    EXPECT_EQ(doc.pageCount, pages);
    EXPECT_EQ(doc.orientationRequest, 0);
    EXPECT_EQ(doc.orientation, 0);
    EXPECT_FALSE(host.messages.empty());  // the reload said why
}

TEST_F(DocumentCommandsTest, OrientationWithoutADocumentDoesNothing) {
    EXPECT_EQ(changeOrientation(doc, PageOrientation::Portrait, host), CommandOutcome::NotRun);
    EXPECT_TRUE(host.questions.empty());
}

TEST_F(DocumentCommandsTest, SaveTemplateForcesDfnAndAsksAboutTheForcedName) {
    open();
    // The dialog confirmed "mine.txt"; the file really written is mine.DFN.
    const std::string chosen = dir.path("mine.txt");
    EXPECT_EQ(saveTemplateAs(doc, chosen, host), CommandOutcome::Done);
    EXPECT_TRUE(host.questions.empty());
    const std::string forced = dir.path("mine.DFN");
    ASSERT_TRUE(exists(forced));
    EXPECT_FALSE(exists(chosen));
    EXPECT_EQ(readBytes(forced).rfind(";Tabrine Template", 0), 0u);

    // Again: the question names mine.DFN; No leaves it alone.
    dir.write("mine.DFN", "keep me");
    host.yesNo = platform::IDNO;
    EXPECT_EQ(saveTemplateAs(doc, chosen, host), CommandOutcome::Cancelled);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find(forced), std::string::npos);
    EXPECT_EQ(readBytes(forced), "keep me");

    host.yesNo = platform::IDYES;
    EXPECT_EQ(saveTemplateAs(doc, chosen, host), CommandOutcome::Done);
    EXPECT_EQ(readBytes(forced).rfind(";Tabrine Template", 0), 0u);
}

TEST_F(DocumentCommandsTest, SaveTemplateIntoAMissingFolderFailsWithAMessage) {
    open();
    EXPECT_EQ(saveTemplateAs(doc, dir.path("no/such/folder/t"), host), CommandOutcome::Failed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("t.DFN"), std::string::npos);
}

TEST_F(DocumentCommandsTest, ApplyTemplateRefusesWhatIsNotATemplate) {
    open();
    ZunaPage* const before = doc.pageList;
    EXPECT_EQ(applyTemplate(doc, dir.write("junk.DFN", "hello\r\n"), host), CommandOutcome::Failed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], kNotATemplate);
    EXPECT_EQ(doc.pageList, before);
    // A file that has gone does nothing at all.
    EXPECT_EQ(applyTemplate(doc, dir.path("gone.DFN"), host), CommandOutcome::NotRun);
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(DocumentCommandsTest, ApplyTemplateUsesLocalStylesAndReloadsATabDocument) {
    open();
    ASSERT_EQ(saveTemplateAs(doc, dir.path("mine"), host), CommandOutcome::Done);
    const std::string tpl = dir.path("mine.DFN");
    const platform::Rect area = doc.printArea;

    // Modified: the reload is asked about, and No keeps the pages and edits.
    doc.SetModifiedFlag(true);
    doc.templateIsGlobal = 1;
    host.yesNo = platform::IDNO;
    ZunaPage* const before = doc.pageList;
    EXPECT_EQ(applyTemplate(doc, tpl, host), CommandOutcome::Done);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], kTemplateReloadLosesChanges);
    EXPECT_EQ(doc.pageList, before);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.templatePath, tpl);
    EXPECT_EQ(doc.templateIsGlobal, 0);
    EXPECT_EQ(doc.printArea, area);

    // Unmodified: read again at once, with no question.
    doc.SetModifiedFlag(false);
    doc.propertiesChanged = 1;
    host.questions.clear();
    EXPECT_TRUE(confirmApplyTemplate(doc, host) == false);  // No to losing the properties
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], kTemplateLosesPropertyChanges);
    host.questions.clear();
    EXPECT_EQ(applyTemplate(doc, tpl, host), CommandOutcome::Done);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_NE(doc.pageList, before);
    EXPECT_EQ(doc.propertiesChanged, 0);
    EXPECT_FALSE(doc.IsModified());
}

// A document read from its own file cannot be laid out again: the
// restyled pages are all it holds, so it is marked changed and closing it
// asks before they are lost.
TEST_F(DocumentCommandsTest, ApplyTemplateMarksADocumentFileChanged) {
    open();
    ASSERT_EQ(saveTemplateAs(doc, dir.path("mine"), host), CommandOutcome::Done);
    const std::string ztv = dir.path("survey.ztv");
    ASSERT_EQ(writeDocument(doc, ztv, 1, nullptr), DocumentWritten);
    CTabvane32Doc again{"*"};
    ASSERT_TRUE(openDocument(again, ztv));
    again.SetPathName(ztv);
    ASSERT_NE(again.fromDocumentFile, 0);
    again.SetModifiedFlag(false);
    host.questions.clear();
    EXPECT_EQ(applyTemplate(again, dir.path("mine.DFN"), host), CommandOutcome::Done);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(again.IsModified());
}

// The working sizes of every style, by name.
std::map<std::string, std::pair<int, int>> styleSizes(CTabvane32Doc& doc) {
    std::map<std::string, std::pair<int, int>> out;
    doc.symbolTable->forEach([&](BaseSymbol* b) {
        auto* s = static_cast<ZunaSymbol*>(b);
        if (s->type == SY_STYLE_ID && s->format)
            out[s->name] = {s->format->font.size, s->format->pointsAfter};
    });
    return out;
}

// A template that redefines one style leaves the others as the document
// read them: applied twice to a document file at a zoom, no style (and no
// element of one) is scaled again, and the styles look as they do once the
// saved file is read back.
TEST_F(DocumentCommandsTest, ApplyTemplateScalesEveryStyleOnce) {
    open();
    const std::string ztv = dir.path("survey.ztv");
    ASSERT_EQ(writeDocument(doc, ztv, 1, nullptr), DocumentWritten);
    CTabvane32Doc again{"*"};
    ASSERT_TRUE(openDocument(again, ztv));
    again.SetPathName(ztv);
    again.zoom = 0.9;  // a zoom whose second scaling shows
    again.resetStyleSizes();
    again.scaleStyleSizes();
    const auto before = styleSizes(again);
    ASSERT_GT(before.size(), 1u);

    const std::string tpl =
        dir.write("one.DFN", ";Tabrine Template\r\nS1=Normal,J3,G0,n16,P80\r\n");
    EXPECT_EQ(applyTemplate(again, tpl, host), CommandOutcome::Done);
    EXPECT_EQ(applyTemplate(again, tpl, host), CommandOutcome::Done);
    auto after = styleSizes(again);
    EXPECT_EQ(after["Normal"].first, -72);
    after.erase("Normal");
    auto unchanged = before;
    unchanged.erase("Normal");
    EXPECT_EQ(after, unchanged);

    const std::string saved = dir.path("saved.ztv");
    ASSERT_EQ(writeDocument(again, saved, 1, nullptr), DocumentWritten);
    CTabvane32Doc reread{"*"};
    ASSERT_TRUE(openDocument(reread, saved));
    EXPECT_EQ(styleSizes(reread), styleSizes(again));
}

TEST(SaveAsProposalTest, TheDocumentNameWithZtv) {
    EXPECT_EQ(saveAsProposal("/data/w3.tab"), "w3.ztv");
    EXPECT_EQ(saveAsProposal("/data/w3.ZTV"), "w3.ZTV");
    EXPECT_EQ(saveAsProposal("/data/noext"), "noext.ztv");
}

}  // namespace
