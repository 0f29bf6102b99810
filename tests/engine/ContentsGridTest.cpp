// The contents pane's grid: the Attachments entry's texts and place, the
// sort keys of the pane, the pages its rows open and the selection by page.

#include <gtest/gtest.h>

#include <string>

#include "engine/CTabvane32Doc.h"
#include "engine/ContentsGrid.h"

namespace {

struct ContentsGridTest : ::testing::Test {
    CTabvane32Doc doc{"*"};
    // Entry of table page `page`: shown page number page + 1.
    void addEntry(int page, const char* table, const char* title, int annotated = 0,
                  int significant = 0) {
        const std::string number = std::to_string(page + 1);
        doc.contents.add(nullptr, new ContentsObject(number.c_str(), table, title, "All", "100",
                                                     annotated, significant, page));
    }
    void addAttachments() {
        doc.hasAttachments = 1;
        doc.contents.add(nullptr, new ContentsObject("", "", "", "", "", -1, 0, -1));
    }
    std::string titles(const ContentsGrid& g) {
        std::string out;
        const int title = g.titleColumn();
        for (int i = 0; i < g.rowCount(); ++i) out += (i ? "|" : "") + g.cellText(i, title);
        return out;
    }
};

TEST_F(ContentsGridTest, TheAttachmentsEntryShowsItsNameAndStaysFirst) {
    addAttachments();
    addEntry(0, "T1", "Zebra", 0, 0);
    addEntry(1, "T2", "apple", 1, 1);
    addEntry(2, "T3", "Mango", 0, 1);
    ContentsGrid g(doc);
    g.refresh();
    ASSERT_GE(g.titleColumn(), 0);
    ASSERT_GE(g.pageColumn(), 0);
    EXPECT_EQ(g.cellText(0, g.pageColumn()), "");
    EXPECT_EQ(titles(g), "Attachments|Zebra|apple|Mango");
    g.sortContents(g.titleColumn(), 2);
    EXPECT_EQ(titles(g), "Attachments|apple|Mango|Zebra");
    g.sortContents(g.titleColumn(), 1);
    EXPECT_EQ(titles(g), "Attachments|Zebra|Mango|apple");
    // The tag column ascending: both marks first, then the significant one.
    g.sortContents(-1, 2);
    EXPECT_EQ(titles(g), "Attachments|apple|Mango|Zebra");
    g.sortContents(-1, 1);
    EXPECT_EQ(titles(g), "Attachments|Zebra|Mango|apple");
    // Equal keys break by page.
    g.sortContents(g.columns().columns.argc() > 0 ? 0 : 0, 2);
    EXPECT_EQ(g.rows().recordIndex(0), 0);
}

TEST_F(ContentsGridTest, RowsOpenTheirEntrysPage) {
    addAttachments();
    addEntry(0, "T1", "One");
    addEntry(1, "T2", "Two");
    ContentsGrid g(doc);
    g.refresh();
    EXPECT_EQ(g.listIndexOfRow(0), 0);  // the Attachments page
    EXPECT_EQ(g.listIndexOfRow(1), 1);  // table page 0 is list index 1
    EXPECT_EQ(g.listIndexOfRow(9), -1);
    g.sortContents(g.titleColumn(), 1);  // "Two" before "One"
    EXPECT_EQ(g.listIndexOfRow(1), 2);
}

TEST_F(ContentsGridTest, SelectionFollowsPagesAndSurvivesARefresh) {
    addEntry(0, "T1", "One");
    addEntry(1, "T2", "Two");
    addEntry(2, "T3", "Three");
    ContentsGrid g(doc);
    g.refresh();
    EXPECT_EQ(g.currentRow, 0);  // no Attachments page: the first table page
    EXPECT_TRUE(g.selectPage(2));
    EXPECT_EQ(g.currentRow, 2);
    EXPECT_FALSE(g.selectPage(7));
    EXPECT_EQ(g.currentRow, -1);
    g.selectPage(1);
    g.sortContents(g.titleColumn(), 2);  // One Three Two
    EXPECT_EQ(g.currentRow, 2);
    g.refresh();  // back in contents order, still on page 1
    EXPECT_EQ(g.currentRow, 1);
    EXPECT_EQ(titles(g), "One|Two|Three");
}

TEST_F(ContentsGridTest, EntriesArrivingAddRowsAndSelectTheFirstPageOnce) {
    const platform::RunWidth measure = [](std::string_view text) {
        return static_cast<int>(text.size()) * 8;
    };
    ContentsGrid g(doc);
    g.refresh();
    EXPECT_EQ(g.currentRow, -1);
    // The first page arrives after a later one: it is selected, among the new rows.
    addEntry(1, "T2", "Two");
    addEntry(0, "T1", "One");
    EXPECT_TRUE(g.appendEntries(measure));
    EXPECT_EQ(g.currentRow, 1);
    g.selectPage(1);
    addEntry(2, "T3", "Three");
    EXPECT_TRUE(g.appendEntries(measure));
    EXPECT_EQ(g.currentRow, 0);  // the user's choice stays
    EXPECT_EQ(titles(g), "Two|One|Three");
    // Sorted rows are made again, in contents order, on the same page.
    g.sortContents(g.titleColumn(), 2);
    addEntry(3, "T4", "Four");
    EXPECT_FALSE(g.appendEntries(measure));
    EXPECT_EQ(titles(g), "Two|One|Three|Four");
    EXPECT_EQ(g.currentRow, 0);
}

TEST_F(ContentsGridTest, FindSearchesTheShownTexts) {
    addAttachments();
    addEntry(0, "T1", "Brand awareness");
    addEntry(1, "T2", "Ad recall");
    ContentsGrid g(doc);
    g.refresh();
    EXPECT_EQ(g.currentRow, 0);
    EXPECT_EQ(g.findRow("RECALL", true), 2);
    EXPECT_EQ(g.findRow("attachments", true), 0);  // wraps to the current row
}

}  // namespace
