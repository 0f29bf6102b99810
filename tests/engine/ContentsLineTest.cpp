// A document that keeps its contents entries small (the converter's) lists
// the same entries as one that keeps the fixed records: the same texts, the
// same duplicate merging, the same contents CSV.

#include "DocFileFixture.h"
#include "engine/ContentsCsv.h"
#include "engine/DocumentOpenSave.h"
#include "platform/Folders.h"

using namespace docfiles_test;

namespace {

struct ContentsLineTest : ::testing::Test {
    ContentsLineTest() {
        platform::makeUserFolder();
        resetDocumentDefaults();
        platform::setHost(&host);
        platform::setProfile(std::make_unique<platform::Profile>());
        setTemplateReader(nullptr);
    }
    ~ContentsLineTest() override {
        platform::setHost(nullptr);
        resetDocumentDefaults();
    }

    // Loads tab both ways and expects the same entries; returns how many.
    int expectSameEntries(const std::string& tab) {
        CTabvane32Doc records("*");
        EXPECT_TRUE(openDocument(records, tab));
        CTabvane32Doc small("*");
        small.compactContents = true;
        EXPECT_TRUE(openDocument(small, tab));

        EXPECT_EQ(small.contents.argc(), 0);
        EXPECT_EQ(static_cast<int>(small.contentsLines.size()), records.contents.argc());
        for (int i = 0; i < records.contents.argc() &&
                        i < static_cast<int>(small.contentsLines.size());
             ++i) {
            const ContentsObject& want = *records.contents.object(i);
            const ContentsLine got = small.contentsLines[static_cast<std::size_t>(i)];
            EXPECT_EQ(got.page, want.Page);
            EXPECT_EQ(got.table, want.Table);
            EXPECT_EQ(got.title, want.Title);
            EXPECT_EQ(got.baseDescription, want.BaseDescription);
            EXPECT_EQ(got.base, want.Base);
            EXPECT_EQ(got.annotated, want.annotated);
            EXPECT_EQ(got.significant, want.significant);
            EXPECT_EQ(got.pageIndex, want.pageIndex);
        }
        EXPECT_TRUE(records.writeContentsCsv(dir.path("records.csv"), tab).ok);
        EXPECT_TRUE(small.writeContentsCsv(dir.path("small.csv"), tab).ok);
        EXPECT_EQ(readBytes(dir.path("small.csv")), readBytes(dir.path("records.csv")));
        return records.contents.argc();
    }

    PrivateUserFolder user;
    ScratchFolder dir;
    AnsweringHost host;
};

TEST_F(ContentsLineTest, SmallEntriesListWhatTheRecordsList) {
    // The survey's third page continues the table of the second.
    const std::string tab = dir.write(
        "t.tab", readBytes(std::string(TABVANE_TEST_DATA) + "/engine/data/loader/survey.tab"));
    std::vector<int> entries;
    for (const char* duplicates : {"K87=0", "K87=1"}) {
        SCOPED_TRACE(duplicates);
        std::ofstream(platform::userFilePath("TABVANE.DFN"), std::ios::binary)
            << ";Tabrine Template\r\n"
            << duplicates << "\r\n";
        entries.push_back(expectSameEntries(tab));
    }
    EXPECT_LT(entries[1], entries[0]);  // the continued table was merged
}

TEST_F(ContentsLineTest, SmallEntriesCutTextsAsTheRecordsFieldsDo) {
    // The table text is longer than its field, and the cut falls on blanks.
    std::string bytes =
        readBytes(std::string(TABVANE_TEST_DATA) + "/engine/data/loader/survey.tab");
    const std::string first = "TABLE 1\n";
    const std::size_t at = bytes.find(first);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, first.size(), "TABLE 7 of the brand study, wave 2     results by region\n");
    const std::string tab = dir.write("long.tab", bytes);
    EXPECT_GT(expectSameEntries(tab), 0);
}

}  // namespace

namespace {

// Rows read back as they were put, across block boundaries and with texts
// longer than a block; the row a later page merges with is the latest one
// before it, and its marks change in place.
TEST(ContentsLines, KeepEveryRowWholeAndMergeIntoTheLatestBeforeAPage) {
    ContentsLines lines;
    std::vector<ContentsLine> put;
    for (int i = 0; i < 3000; ++i) {
        ContentsLine line;
        line.page = i + 1;
        line.pageIndex = i - 1;  // the first is the Attachments row
        line.table = "Table " + std::to_string(i);
        line.title = i % 997 == 5 ? std::string(70000, 'T')
                                  : std::string(static_cast<std::size_t>(i % 40), 'x');
        line.baseDescription = i % 3 ? "Base: all" : "";
        line.base = std::to_string(i * 7);
        line.annotated = i % 2;
        line.significant = i % 5;
        lines.push_back(line);
        put.push_back(line);
    }
    ASSERT_EQ(lines.size(), put.size());
    for (std::size_t i = 0; i < put.size(); ++i) {
        const ContentsLine got = lines[i];
        EXPECT_EQ(got.page, put[i].page);
        EXPECT_EQ(got.table, put[i].table);
        EXPECT_EQ(got.title, put[i].title);
        EXPECT_EQ(got.baseDescription, put[i].baseDescription);
        EXPECT_EQ(got.base, put[i].base);
        EXPECT_EQ(got.annotated, put[i].annotated);
        EXPECT_EQ(got.significant, put[i].significant);
        EXPECT_EQ(got.pageIndex, put[i].pageIndex);
    }

    EXPECT_FALSE(lines.lastBefore(-1));
    const auto earlier = lines.lastBefore(3000);
    ASSERT_TRUE(earlier);
    EXPECT_STREQ(earlier->table, "Table 2999");
    *earlier->significant = 1;
    EXPECT_EQ(lines[2999].significant, 1);
    EXPECT_STREQ(lines.lastBefore(0)->table, "Table 0");

    ContentsLines other;
    other.swap(lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(other.size(), put.size());
    other.clear();
    EXPECT_TRUE(other.empty());
}

}  // namespace
