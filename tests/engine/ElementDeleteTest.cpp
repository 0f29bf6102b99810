// Delete of the selected element by its type, the menu text naming it, the
// attachment row emptied for the next one, and where an attachment is opened
// from once its file has moved.

#include <cstdio>
#include <fstream>

#include "DocFileFixture.h"
#include "engine/AnnotationCommands.h"
#include "engine/Attachments.h"
#include "engine/ElementDelete.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"

using namespace docfiles_test;

namespace {

struct ElementDeleteTest : ::testing::Test {
    // The profile path is built from dir, which is declared before profile and so already exists;
    // the user folder and the host are set up only in the body, once every member is built.
    ElementDeleteTest() : profile(dir.path("tabvane.ini")) {
        platform::makeUserFolder();
        platform::setHost(&host);
    }
    // Clears the registered host before the members go, so nothing stays registered pointing at
    // this fixture's host.
    ~ElementDeleteTest() override { platform::setHost(nullptr); }
    // The file-name cells of the Attachments page, in row order.
    std::vector<ZunaList*> fileCells() {
        std::vector<ZunaList*> out;
        // Walks the page's items through next(); with no page list the loop never runs and the
        // result is empty.
        for (ZunaList* e = doc.pageList ? doc.pageList->items() : nullptr; e; e = e->next())
            if (e->type == ZI_ATTACHMENT_FILE) out.push_back(e);
        return out;
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    AnsweringHost host;
    platform::Profile profile;
    CTabvane32Doc doc;
};

TEST_F(ElementDeleteTest, TheMenuTextNamesWhatDeleteRemoves) {
    addAttachment(doc, "/data/a.txt", "note");
    addAttachment(doc, "/data/b.txt", "");
    // Both rows are fetched before the second is emptied: row 0 keeps its file name and row 1
    // loses it.
    ZunaList* named = fileCells()[0];
    ZunaList* emptied = fileCells()[1];
    emptied->setText(nullptr, *doc.strings);
    ZunaList* box = insertAnnotation(doc, doc.pageList, {"x", 0, 2}, profile);
    // The element the named file cell links to, which is not a file cell itself.
    ZunaList* comment = named->link();
    const struct {
        const ZunaList* selected;
        const char* text;
    } cases[] = {
        {box, "&Delete Annotation\tDelete"},  {named, "&Delete Attachment\tDelete"},
        {emptied, "&Delete Picture\tDelete"}, {comment, "&Delete Picture\tDelete"},
        {nullptr, "&Delete Picture\tDelete"},
    };
    // Only an annotation box and a file cell that still holds a name get their own wording; the
    // emptied row, the linked cell and no selection all give the picture text.
    for (const auto& c : cases) EXPECT_EQ(deleteMenuText(c.selected), c.text);
}

TEST_F(ElementDeleteTest, ADeletedAttachmentLeavesAnEmptyRowThatTheNextOneFills) {
    addAttachment(doc, "/data/a.txt", "first");
    addAttachment(doc, "/data/b.txt", "second");
    ZunaList* first = fileCells()[0];
    doc.SetModifiedFlag(false);

    host.messages.clear();
    // Answering Cancel must stop the delete after the question: the file name and the unmodified
    // flag stay as they were.
    host.boxAnswer = platform::IDCANCEL;
    EXPECT_EQ(deleteElement(doc, doc.pageList, first, host), CommandOutcome::Cancelled);
    EXPECT_STREQ(first->textOrEmpty(), "/data/a.txt");
    EXPECT_FALSE(doc.IsModified());

    host.boxAnswer = platform::IDOK;
    EXPECT_EQ(deleteElement(doc, doc.pageList, first, host), CommandOutcome::Done);
    // Each call asked once, so there are two messages; the second comes from the confirmed call.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1], "Are you sure you want to delete this attachment?");
    // The row is emptied in place rather than removed: the file cell and its linked cell lose
    // their text and the link's border goes to 0.
    EXPECT_STREQ(first->textOrEmpty(), "");
    EXPECT_STREQ(first->link()->textOrEmpty(), "");
    EXPECT_EQ(first->link()->format().border, 0);
    EXPECT_TRUE(doc.IsModified());

    addAttachment(doc, "/data/c.txt", "third");
    // The new attachment fills the emptied first row instead of adding a row after b.txt.
    EXPECT_STREQ(fileCells()[0]->textOrEmpty(), "/data/c.txt");
    EXPECT_STREQ(fileCells()[1]->textOrEmpty(), "/data/b.txt");
}

TEST_F(ElementDeleteTest, AnAttachmentMovedAwayOpensItsCopyInTheTemporaryFolder) {
    const std::string original = dir.write("report.txt", "text");
    addAttachment(doc, original.c_str(), "");
    ZunaList* cell = fileCells()[0];
    // While the stored file exists, its own path is returned.
    EXPECT_EQ(attachmentFileToOpen(cell, dir.path("survey.ztv")), original);

    const std::string copy = platform::tempFilePath("report.txt");
    ASSERT_FALSE(copy.empty());
    std::ofstream(copy) << "text";
    // With the stored file gone and the document elsewhere, the same-named copy in the temporary
    // folder is returned; once that is gone too, the path is empty.
    std::remove(original.c_str());
    EXPECT_EQ(attachmentFileToOpen(cell, "/elsewhere/survey.ztv"), copy);
    std::remove(copy.c_str());
    EXPECT_EQ(attachmentFileToOpen(cell, "/elsewhere/survey.ztv"), "");
}

}  // namespace
