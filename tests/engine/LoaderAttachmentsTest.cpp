/*
 * Tests addAttachment against a real document. The first attachment puts a new page at the head of
 * the page list: a title and kAttachmentRows rows, each a name element linked to its comment
 * element. It also puts an "Attachments" contents entry first, marks the document modified and
 * notifies observers. Later calls fill the rows from the top until none is free. The new page
 * takes its size from the first page, the document's page size or its paper size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaPage.h"

namespace {

// Keeps each change kind an observer is told of, in order, so a test can check that views were
// notified; the second argument is not kept.
struct Recorder : DocumentObserver {
    void documentChanged(DocumentChange change, int) override { changes.push_back(change); }
    std::vector<DocumentChange> changes;
};

struct AttachmentsTest : ::testing::Test {
    // Returns what addAttachment returns: 0 when the attachment took a row, 1 when every row was
    // already in use.
    int attach(const char* name, const char* comment) { return addAttachment(doc, name, comment); }
    // Row k's name and comment cells.
    std::pair<ZunaList*, ZunaList*> row(int k) {
        // The page's first item is the title, so next() gives row 0's name. Each row is two
        // elements, name then comment, so row k's name is 2k elements further on; row 2, for
        // example, skips four elements.
        ZunaList* e = doc.pageList->items()->next();
        for (int i = 0; i < k; ++i) e = e->next()->next();
        return {e, e->next()};
    }

    CTabvane32Doc doc{"*"};
};

TEST_F(AttachmentsTest, FirstAttachmentBuildsThePageAtTheHead) {
    // A table page placed before any attachment, so the test can see the attachments page go ahead
    // of it and copy its size.
    ZunaPage* table = ZunaPage::create(*doc.pagePool, ZunaRect{0, 0, 15840, 12240});
    doc.appendPage(table);
    // One existing contents entry, so the test can check that the attachments entry is placed
    // before it.
    doc.contents.add(nullptr, new ContentsObject("1", "T1", "First", "", "", 0, 0, 0));
    Recorder views;
    doc.observers.add(&views);

    ASSERT_EQ(attach("/data/questionnaire.pdf", "Final wording"), 0);
    EXPECT_EQ(doc.hasAttachments, 1);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_NE(doc.pageList, table);
    EXPECT_EQ(doc.pageList->next(), table);
    EXPECT_EQ(doc.pageList->rect, table->rect);
    // All three base rows are -1 on the attachments page.
    EXPECT_EQ(doc.pageList->baseRow, -1);
    EXPECT_EQ(doc.pageList->wtBaseRow, -1);
    EXPECT_EQ(doc.pageList->unwBaseRow, -1);
    ASSERT_EQ(doc.contents.argc(), 2);
    EXPECT_STREQ(doc.contents.object(0)->Title, "Attachments");
    EXPECT_EQ(doc.contents.object(0)->pageIndex, -1);
    EXPECT_STREQ(doc.contents.object(1)->Title, "First");
    // pageCount is still 0 after attaching.
    EXPECT_EQ(doc.pageCount, 0);
    EXPECT_FALSE(views.changes.empty());

    ZunaList* title = doc.pageList->items();
    EXPECT_STREQ(title->textOrEmpty(), "Attachments");
    EXPECT_EQ(title->rect, (ZunaRect{1900, 360, 10900, 1080}));
    EXPECT_EQ(title->format().font.size, -140);
    EXPECT_EQ(title->format().font.weightNibble(), 7u);
    EXPECT_EQ(title->format().justification, 1);
    EXPECT_EQ(title->style, nullptr);

    int rows = 0;
    for (ZunaList* e = title->next(); e; e = e->next()->next(), ++rows) {
        ZunaList* comment = e->next();
        ASSERT_NE(comment, nullptr);
        // y is the bottom of the row: row 0 spans 1440 to 2160, and each later row is 720 lower.
        const int y = 2160 + 720 * rows;
        EXPECT_EQ(e->type, ZI_ATTACHMENT_FILE);
        EXPECT_EQ(comment->type, ZI_ATTACHMENT_COMMENT);
        EXPECT_EQ(e->link(), comment);
        EXPECT_EQ(e->rect, (ZunaRect{820, y - 720, 4060, y}));
        EXPECT_EQ(comment->rect, (ZunaRect{4420, y - 720, 10900, y}));
        EXPECT_EQ(e->format().font.size, -100);
        EXPECT_EQ(e->format().font.weightNibble(), 7u);
        EXPECT_EQ(comment->format().font.weightNibble(), 4u);
    }
    EXPECT_EQ(rows, kAttachmentRows);

    EXPECT_STREQ(row(0).first->textOrEmpty(), "/data/questionnaire.pdf");
    EXPECT_STREQ(row(0).second->textOrEmpty(), "Final wording");
    // Only a row that holds an attachment has a bordered comment; the unused row 1 has border 0.
    EXPECT_EQ(row(0).second->format().border, 0x1111);
    EXPECT_EQ(row(1).second->format().border, 0);
    doc.observers.remove(&views);
}

TEST_F(AttachmentsTest, RowsFillFromTheTopUntilFull) {
    doc.pageWidth = 12240;
    doc.pageHeight = 15840;
    // An empty name leaves its row free; a missing comment still borders it.
    ASSERT_EQ(attach("", "lost"), 0);
    EXPECT_FALSE(row(0).first->hasText());
    EXPECT_EQ(row(0).second->format().border, 0x1111);
    ASSERT_EQ(attach("a.txt", nullptr), 0);
    EXPECT_STREQ(row(0).first->textOrEmpty(), "a.txt");
    EXPECT_FALSE(row(0).second->hasText());
    ZunaPage* made = doc.pageList;
    EXPECT_EQ(made->rect, (ZunaRect{0, 0, 12240, 15840}));

    for (int k = 1; k < kAttachmentRows; ++k) ASSERT_EQ(attach("b.txt", "more"), 0) << k;
    // Clearing the flag first shows that even a refused attachment marks the document modified.
    doc.SetModifiedFlag(false);
    EXPECT_EQ(attach("c.txt", "full"), 1);
    EXPECT_TRUE(doc.IsModified());
    // A full page gets no second attachments page and no second contents entry; the last row keeps
    // its earlier name.
    EXPECT_EQ(doc.pageList, made);
    EXPECT_EQ(doc.contents.argc(), 1);
    EXPECT_STREQ(row(kAttachmentRows - 1).first->textOrEmpty(), "b.txt");
}

TEST_F(AttachmentsTest, DocumentWithoutPageSizeTakesItsPaper) {
    doc.paperSize = 9;  // A4
    // With no page width or height set, the page size comes from paperSize.
    ASSERT_EQ(attach("x", "y"), 0);
    EXPECT_EQ(doc.pageList->rect, (ZunaRect{0, 0, 11905, 16837}));
}

}  // namespace
