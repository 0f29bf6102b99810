// Inserting and deleting pictures with a scripted host: sizing from the
// file, the all-pages question, one group number for every copy, and delete
// with its questions taking one copy or all of them.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "DocFileFixture.h"
#include "baselib/FileName.h"
#include "engine/AnnotationCommands.h"
#include "engine/Attachments.h"
#include "engine/DocumentCommands.h"
#include "engine/DocumentOpenSave.h"
#include "engine/ElementDelete.h"
#include "engine/PictureCommands.h"
#include "engine/model/DocumentProperties.h"
#include "engine/model/ZunaPage.h"
#include "platform/Cp1252.h"
#include "platform/Folders.h"

using namespace docfiles_test;

namespace {

void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A 24-bit BMP of width x height black pixels.
std::string bmpBytes(int width, int height) {
    const std::uint32_t row = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t pixels = row * static_cast<std::uint32_t>(height);
    std::string s = "BM";
    put32(s, 54 + pixels);
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, static_cast<std::uint32_t>(width));
    put32(s, static_cast<std::uint32_t>(height));
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);
    put32(s, pixels);
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    s.append(pixels, '\0');
    return s;
}

std::vector<ZunaList*> picturesOf(ZunaPage* page) {
    std::vector<ZunaList*> out;
    for (ZunaList* e = page->items(); e; e = e->next())
        if (e->type == ZI_PICTURE) out.push_back(e);
    return out;
}

struct PictureCommandsTest : OpenedSurveyTest {
    PictureCommandsTest() { doc.printArea = {720, 1080, 720 + 10800, 1080 + 14400}; }
    ZunaPage* page(int i) { return doc.pageAt(i); }
    int picturesEverywhere() {
        int n = 0;
        for (int i = 0; i < doc.pageListSize(); ++i)
            n += static_cast<int>(picturesOf(page(i)).size());
        return n;
    }
};

TEST_F(PictureCommandsTest, ABitmapIsShrunkToTheContentRectangleOnTheCurrentPage) {
    const std::string bmp = dir.write("wide.bmp", bmpBytes(960, 480));
    host.yesNoCancel = platform::IDNO;
    ASSERT_EQ(placePicture(doc, page(1), bmp, host), CommandOutcome::Done);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "Do you want the image 'wide.bmp' to be placed on all pages?");
    const auto placed = picturesOf(page(1));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->rect, (platform::Rect{720, 1080, 720 + 10800, 1080 + 5400}));
    EXPECT_EQ(std::string(placed[0]->textOrEmpty()), bmp);
    EXPECT_FALSE(placed[0]->hasFlag(ElementFlag::PictureOnAllPages));
    EXPECT_EQ(picturesEverywhere(), 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PictureCommandsTest, AnUnreadableFileIsReportedAndNothingIsPlaced) {
    const std::string bad = dir.write("bad.png", "not a picture");
    EXPECT_EQ(placePicture(doc, page(0), bad, host), CommandOutcome::Failed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "The file 'bad.png' is not in a supported image format.");
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(picturesEverywhere(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(PictureCommandsTest, CancelPlacesNothing) {
    const std::string bmp = dir.write("p.bmp", bmpBytes(96, 96));
    host.yesNoCancel = platform::IDCANCEL;
    EXPECT_EQ(placePicture(doc, page(0), bmp, host), CommandOutcome::Cancelled);
    EXPECT_EQ(picturesEverywhere(), 0);
}

TEST_F(PictureCommandsTest, OnAllPagesOneGroupAndDeleteTakesOneOrAll) {
    const std::string bmp = dir.write("logo.bmp", bmpBytes(96, 96));
    const std::int32_t group = pictureSequenceNumber();
    host.yesNoCancel = platform::IDYES;
    ASSERT_EQ(placePicture(doc, page(0), bmp, host), CommandOutcome::Done);
    const int pages = doc.pageListSize();
    ASSERT_EQ(picturesEverywhere(), pages);
    for (int i = 0; i < pages; ++i) {
        const auto placed = picturesOf(page(i));
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0]->format().justification, group);
        EXPECT_TRUE(placed[0]->hasFlag(ElementFlag::PictureOnAllPages));
        EXPECT_EQ(placed[0]->rect, (platform::Rect{720, 1080, 720 + 1440, 1080 + 1440}));
    }
    EXPECT_EQ(pictureSequenceNumber(), group + 1);

    // OK, then No: only the current page's copy goes.
    host.questions.clear();
    host.yesNoCancel = platform::IDNO;
    EXPECT_EQ(deletePicture(doc, page(1), picturesOf(page(1))[0], host), CommandOutcome::Done);
    EXPECT_EQ(host.messages.back(), "Are you sure you want to delete this picture?");
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(picturesEverywhere(), pages - 1);
    EXPECT_TRUE(picturesOf(page(1)).empty());

    // Cancel keeps everything.
    host.yesNoCancel = platform::IDCANCEL;
    EXPECT_EQ(deletePicture(doc, page(0), picturesOf(page(0))[0], host), CommandOutcome::Cancelled);
    EXPECT_EQ(picturesEverywhere(), pages - 1);

    // Yes: every copy goes.
    host.yesNoCancel = platform::IDYES;
    EXPECT_EQ(deletePicture(doc, page(0), picturesOf(page(0))[0], host), CommandOutcome::Done);
    EXPECT_EQ(picturesEverywhere(), 0);
}

// A selection outlives a page turn: Delete then names an element of another
// page, and takes it from that page, never the copy on the current one.
TEST_F(PictureCommandsTest, DeleteTakesTheSelectedElementFromItsOwnPage) {
    const std::string bmp = dir.write("logo.bmp", bmpBytes(96, 96));
    host.yesNoCancel = platform::IDYES;
    ASSERT_EQ(placePicture(doc, page(0), bmp, host), CommandOutcome::Done);
    ZunaList* box = insertAnnotation(doc, page(2), {"note", 0, 2}, platform::profile());
    ASSERT_NE(box, nullptr);
    const std::vector<ZunaList*> onFirst = picturesOf(page(0));

    host.yesNoCancel = platform::IDNO;  // this copy only
    EXPECT_EQ(deleteElement(doc, page(0), picturesOf(page(1))[0], host), CommandOutcome::Done);
    EXPECT_TRUE(picturesOf(page(1)).empty());
    EXPECT_EQ(picturesOf(page(0)), onFirst);

    EXPECT_EQ(deleteElement(doc, page(0), box, host), CommandOutcome::Done);
    for (ZunaList* e = page(2)->items(); e; e = e->next()) {
        EXPECT_NE(e->type, ZI_ANNOTATION);
        EXPECT_NE(e->type, ZI_ANNOTATION_LINE);
    }
    EXPECT_EQ(picturesEverywhere(), doc.pageListSize() - 1);
}

// Save Template keeps the pictures placed on every page, where they stand
// on the first page; a picture on one page only is not a template picture.
TEST_F(PictureCommandsTest, SaveTemplateKeepsThePicturesPlacedOnEveryPage) {
    const std::string logo = dir.write("logo.bmp", bmpBytes(96, 96));
    const std::string once = dir.write("once.bmp", bmpBytes(48, 48));
    host.yesNoCancel = platform::IDYES;
    ASSERT_EQ(placePicture(doc, page(0), logo, host), CommandOutcome::Done);
    host.yesNoCancel = platform::IDNO;
    ASSERT_EQ(placePicture(doc, page(0), once, host), CommandOutcome::Done);
    ASSERT_GT(doc.pageListSize(), 1);

    ASSERT_EQ(saveTemplateAs(doc, dir.path("kept"), host), CommandOutcome::Done);
    std::string text = readBytes(dir.path("kept.DFN"));
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(text.find("LOGO.BMP"), std::string::npos) << text;
    EXPECT_EQ(text.find("ONCE.BMP"), std::string::npos) << text;
}

// A picture and an attachment whose names have letters of their own: the
// question names the file on disk by its own name, the elements keep the
// names as document text, and a saved document stores the files under their
// names upper-cased (a-z only), extracts them again and finds them there.
TEST_F(PictureCommandsTest, NamesInTheirOwnLettersSurviveSaveAndOpenAgain) {
    struct Case {
        std::string picture, attached;  // the file system's names
        std::string storedPicture, storedAttachment;
    };
    const Case cases[] = {
        {"caf\u00E9.bmp", "r\u00E9sum\u00E9.txt", "CAF\xE9.BMP", "R\xE9SUM\xE9.TXT"},
        {"\u03BB.bmp", "\u03C3\u03B7\u03BC.txt", "&#955;.BMP", "&#963;&#951;&#956;.TXT"},
    };
    host.yesNoCancel = platform::IDNO;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedPicture);
        const std::string pictureBytes = bmpBytes(4, 2);
        const std::string picture = dir.write(c.picture, pictureBytes);
        const std::string attached = dir.write(c.attached, "notes");
        ASSERT_EQ(addAttachment(doc, attached.c_str(), "notes"), 0);
        host.questions.clear();
        ASSERT_EQ(placePicture(doc, page(2), picture, host), CommandOutcome::Done);
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0],
                  "Do you want the image '" + c.picture + "' to be placed on all pages?");
        EXPECT_STREQ(picturesOf(page(2))[0]->textOrEmpty(),
                     platform::fileNameToText(picture).c_str());

        const std::string saved = dir.path("names.ztv");
        ASSERT_TRUE(saveDocument(doc, saved));
        std::remove(picture.c_str());
        std::remove(attached.c_str());
        CTabvane32Doc again;
        ASSERT_TRUE(openDocument(again, saved));
        // The newest picture comes first on its page; the row filled last
        // holds the attachment.
        const ZunaList* pic = picturesOf(again.pageAt(2)).front();
        EXPECT_EQ(leafOf(pic->textOrEmpty()), c.storedPicture);
        EXPECT_EQ(readBytes(platform::resolveStoredPath(pic->textOrEmpty(), saved)), pictureBytes);
        const ZunaList* file = nullptr;
        for (ZunaList* e = again.pageList->items(); e; e = e->next())
            if (e->type == ZI_ATTACHMENT_FILE && *e->textOrEmpty()) file = e;
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(leafOf(file->textOrEmpty()), c.storedAttachment);
        EXPECT_EQ(readBytes(attachmentFileToOpen(file, saved)), "notes");
    }
}

}  // namespace
