// Building the table of contents again from the pages gives what the reader
// gave: the Attachments page its own entry, the table pages numbered from
// their first.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Attachments.h"
#include "engine/CTabvane32Doc.h"
#include "engine/ContentsEntry.h"
#include "tests/common/TestFolder.h"

namespace {

struct Entry {
    int page;
    int pageIndex;
    std::string title;
    bool operator==(const Entry&) const = default;
};

// Copies each of the doc.contents.argc() entries, in order, into a plain value, so the list taken
// before rebuildContents can be compared with the one after it through the defaulted operator==,
// which compares page, pageIndex and title.
std::vector<Entry> entries(const CTabvane32Doc& doc) {
    std::vector<Entry> out;
    for (int i = 0; i < doc.contents.argc(); ++i) {
        const ContentsObject* e = doc.contents.object(i);
        out.push_back({e->Page, e->pageIndex, e->Title});
    }
    return out;
}

TEST(RebuildContents, NumbersAsTheReaderDoesWithAnAttachmentsPage) {
    TestFolder folder;
    // The sample is read whole in binary and written into the test folder, so the document opened
    // is that copy.
    std::ifstream in(std::string(TABVANE_SOURCE_DIR) + "/samples/demo.tab", std::ios::binary);
    const std::string demo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = folder.write("t.tab", demo);
    CTabvane32Doc doc{"*"};
    ASSERT_TRUE(doc.OnOpenDocument("*" + path));
    // The attachment gives the contents an Attachments entry ahead of the pages, so the reader's
    // list holds one entry more than there are pages.
    ASSERT_EQ(addAttachment(doc, "/data/notes.txt", "notes"), 0);
    const std::vector<Entry> read = entries(doc);
    ASSERT_EQ(read.size(), 1u + doc.pageCount);

    // The return value is the number of entries made: one for Attachments plus one per page.
    EXPECT_EQ(rebuildContents(doc), 1 + doc.pageCount);
    const std::vector<Entry> rebuilt = entries(doc);
    EXPECT_EQ(rebuilt, read);
    EXPECT_STREQ(doc.contents.object(0)->Title, "Attachments");
    // Attachments takes pageIndex -1 and the pages count from 0; with four pages, entries 1 to 4
    // carry pageIndex 0 to 3.
    EXPECT_EQ(doc.contents.object(0)->pageIndex, -1);
    EXPECT_EQ(doc.contents.object(1)->pageIndex, 0);
    EXPECT_EQ(doc.contents.object(doc.pageCount)->pageIndex, doc.pageCount - 1);
}

TEST(RebuildContents, AnEmptyDocumentHasNoEntries) {
    CTabvane32Doc doc{"*"};
    // With no pages and no attachment, nothing is made.
    EXPECT_EQ(rebuildContents(doc), 0);
}

}  // namespace
