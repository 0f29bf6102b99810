/*
 * Checks that TableDocumentExport takes its attachments flag and contents entries straight from a
 * CTabvane32Doc, keeping each entry's id, page index and title as they are, and reports an empty
 * page list for a freshly made document.
 */
#include <gtest/gtest.h>

#include "engine/CTabvane32Doc.h"
#include "engine/model/ContentsObject.h"
#include "export/TableDocumentExport.h"

TEST(HtmlExportAdapter, PropertiesAndContentsComeFromTheDocument) {
    CTabvane32Doc doc("*");
    doc.hasAttachments = 1;
    doc.contents.add(nullptr, new ContentsObject("-1", "", "Attachments", "", "", -1, 0, -1));
    // The id comes from the first string argument and the page index from the last one: "7"
    // becomes id 7 and the final 1 becomes page index 1, while the title keeps its angle brackets
    // unescaped.
    doc.contents.add(nullptr, new ContentsObject("7", "12", "Age <by> region", "", "", 0, 0, 1));
    TableDocumentExport adapter(doc);
    EXPECT_EQ(adapter.properties().hasAttachments, 1);
    const std::vector<ExportContentsEntry> entries = adapter.contentsEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, -1);
    EXPECT_EQ(entries[1].id, 7);
    EXPECT_EQ(entries[0].pageIndex, -1);
    EXPECT_EQ(entries[1].pageIndex, 1);
    EXPECT_EQ(entries[1].title, "Age <by> region");
    EXPECT_EQ(adapter.pageListSize(), 0);
}
