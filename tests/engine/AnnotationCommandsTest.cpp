// Annotations with a scripted host: the box and its line as the painter and
// the writers expect them, the choice kept in the profile, and the contents
// entry of the page marked while the annotation is there.

#include "DocFileFixture.h"
#include "engine/AnnotationCommands.h"
#include "engine/DocumentOpenSave.h"
#include "engine/model/ContentsObject.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaPage.h"
#include "platform/Folders.h"

using namespace docfiles_test;

namespace {

struct AnnotationCommandsTest : OpenedSurveyTest {
    AnnotationCommandsTest() : profile(dir.path("tabvane.ini")) {}
    // The annotated mark of the contents entry of the page at a 0-based index.
    int annotatedMark(int pageIndex) {
        for (int i = 0; i < doc.contents.argc(); ++i)
            if (doc.contents.object(i)->pageIndex == pageIndex)
                return doc.contents.object(i)->annotated;
        return -99;
    }

    platform::Profile profile;
};

TEST_F(AnnotationCommandsTest, TheLastChoiceComesFromTheProfile) {
    AnnotationChoice c = lastAnnotationChoice(profile);
    EXPECT_EQ(c.lineType, 0);
    EXPECT_EQ(c.lineStyle, 2);
    keepAnnotationChoice(profile, {"", 3, 1});
    c = lastAnnotationChoice(profile);
    EXPECT_EQ(c.lineType, 3);
    EXPECT_EQ(c.lineStyle, 1);
    EXPECT_EQ(annotationLineWord(c), 7);
}

TEST_F(AnnotationCommandsTest, InsertBuildsBoxAndLineAndMarksTheContents) {
    ZunaPage* page = doc.pageAt(1);
    const int entries = doc.contents.argc();
    ASSERT_EQ(annotatedMark(1), 0);
    const std::string longText(6000, 'x');  // longer than any fixed buffer
    ZunaList* box = insertAnnotation(doc, page, {longText, 1, 2}, profile);
    ASSERT_NE(box, nullptr);
    const int l = doc.printArea.left, t = doc.printArea.top;
    ZunaList* line = page->items();
    ASSERT_EQ(line->type, ZI_ANNOTATION_LINE);
    EXPECT_EQ(line->next(), box);
    EXPECT_EQ(box->link(), line);
    EXPECT_EQ(box->type, ZI_ANNOTATION);
    EXPECT_EQ(box->rect, (platform::Rect{l, t, l + 1440, t + 720}));
    EXPECT_EQ(line->rect, (platform::Rect{l, t, l + 720, t + 360}));
    EXPECT_EQ(std::string(box->textOrEmpty()), longText);
    EXPECT_EQ(box->format().border, 0x1111);
    ASSERT_NE(box->style, nullptr);
    EXPECT_EQ(static_cast<ZunaCell*>(line)->indentWord, 2 * 4 + 1);
    EXPECT_EQ(profile.getInt("Settings", "LineType", -1), 1);
    EXPECT_EQ(profile.getInt("Settings", "LineStyle", -1), 2);
    EXPECT_EQ(doc.contents.argc(), entries);
    EXPECT_EQ(annotatedMark(1), 1);
    EXPECT_EQ(annotatedMark(0), 0);
    EXPECT_TRUE(doc.IsModified());

    host.messages.clear();
    EXPECT_EQ(deleteAnnotation(doc, page, box, host), CommandOutcome::Done);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Are you sure you want to delete this annotation?");
    for (ZunaList* e = page->items(); e; e = e->next()) {
        EXPECT_NE(e->type, ZI_ANNOTATION);
        EXPECT_NE(e->type, ZI_ANNOTATION_LINE);
    }
    EXPECT_EQ(annotatedMark(1), 0);
}

TEST_F(AnnotationCommandsTest, EditingChangesOnlyWhatDiffersAndKeepsLongTexts) {
    ZunaPage* page = doc.pageAt(0);
    ZunaList* box = insertAnnotation(doc, page, {"one\rtwo", 0, 2}, profile);
    ASSERT_NE(box, nullptr);
    doc.SetModifiedFlag(false);
    // The lone carriage return opens as a line break and, unchanged, changes nothing.
    AnnotationChoice shown = annotationChoiceOf(box);
    EXPECT_EQ(shown.text, "one\r\ntwo");
    EXPECT_EQ(shown.lineStyle, 2);
    EXPECT_FALSE(editAnnotation(doc, box, shown, profile));
    EXPECT_FALSE(doc.IsModified());

    // Only the line type: the text stays whole, the line word follows.
    shown.lineType = 3;
    EXPECT_TRUE(editAnnotation(doc, box, shown, profile));
    EXPECT_EQ(static_cast<ZunaCell*>(box->link())->indentWord, 2 * 4 + 3);
    EXPECT_EQ(profile.getInt("Settings", "LineType", -1), 3);
    EXPECT_TRUE(doc.IsModified());

    const std::string longText(5000, 'y');
    shown.text = longText;
    EXPECT_TRUE(editAnnotation(doc, box, shown, profile));
    EXPECT_EQ(std::string(box->textOrEmpty()), longText);
}

}  // namespace
