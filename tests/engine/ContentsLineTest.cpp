// A document that keeps its contents entries small (the converter's) lists
// the same entries as one that keeps the fixed records: the same texts, the
// same duplicate merging, the same contents CSV, whether its older rows went
// to a file or not.

#include <fcntl.h>
#include <unistd.h>

#include "DocFileFixture.h"
#include "SpillFiles.h"
#include "engine/ContentsCsv.h"
#include "engine/DocumentOpenSave.h"
#include "engine/PageSpill.h"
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
        // Only the latest row kept in memory: every other one goes to the file.
        CTabvane32Doc spilled("*");
        spilled.compactContents = true;
        ContentsLines oneRow(1);
        spilled.contentsLines.swap(oneRow);
        EXPECT_TRUE(openDocument(spilled, tab));
        EXPECT_EQ(spilled.contentsLines.size(), small.contentsLines.size());
        if (small.contentsLines.size() > 1) {
            EXPECT_GT(spilled.contentsLines.packedBytes(), 0u);
        }

        EXPECT_EQ(small.contents.argc(), 0);
        EXPECT_EQ(static_cast<int>(small.contentsLines.size()), records.contents.argc());
        for (int i = 0;
             i < records.contents.argc() && i < static_cast<int>(small.contentsLines.size()); ++i) {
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
        EXPECT_TRUE(spilled.writeContentsCsv(dir.path("spilled.csv"), tab).ok);
        EXPECT_EQ(readBytes(dir.path("small.csv")), readBytes(dir.path("records.csv")));
        EXPECT_EQ(readBytes(dir.path("spilled.csv")), readBytes(dir.path("records.csv")));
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

// Rows read back as they were put, whether kept in memory or in the file
// (across its blocks, with texts longer than a block, in a second sweep and
// after going back); the row a later page merges with is the latest one
// before it, and its marks change in place. The file goes with the rows.
TEST(ContentsLines, KeepEveryRowWholeAndMergeIntoTheLatestBeforeAPage) {
    std::vector<ContentsLine> put;
    for (int i = 0; i < 3000; ++i) {
        ContentsLine line;
        line.page = i % 11 == 3 ? -i : i + 1;
        line.pageIndex = i - 1;  // the first is the Attachments row
        line.table = "Table " + std::to_string(i);
        line.title = i % 997 == 5 ? std::string(70000, 'T')
                                  : std::string(static_cast<std::size_t>(i % 40), 'x');
        line.baseDescription = i % 3 ? "Base: all" : "";
        line.base = std::to_string(i * 7);
        line.annotated = i % 2;
        line.significant = i % 5;
        put.push_back(line);
    }
    auto expectRow = [&](const ContentsLines& lines, std::size_t i) {
        SCOPED_TRACE(i);
        const ContentsLine got = lines[i];
        EXPECT_EQ(got.page, put[i].page);
        EXPECT_EQ(got.table, put[i].table);
        EXPECT_EQ(got.title, put[i].title);
        EXPECT_EQ(got.baseDescription, put[i].baseDescription);
        EXPECT_EQ(got.base, put[i].base);
        EXPECT_EQ(got.annotated, put[i].annotated);
        EXPECT_EQ(got.significant, put[i].significant);
        EXPECT_EQ(got.pageIndex, put[i].pageIndex);
    };

    for (const std::size_t window :
         {std::size_t(5000), ContentsLines::kDefaultWindow, std::size_t(1)}) {
        SCOPED_TRACE(window);
        const int filesBefore = spillFilesInTempFolder();
        {
            ContentsLines lines(window);
            for (std::size_t i = 0; i < put.size(); ++i) {
                lines.push_back(put[i]);
                if (i == 1500) {
                    // Marks set while loading reach the row, wherever it ends up.
                    const auto earlier = lines.lastBefore(static_cast<int>(i));
                    ASSERT_TRUE(earlier);
                    EXPECT_STREQ(earlier->table, "Table 1500");
                    *earlier->annotated = 1;
                    put[i].annotated = 1;
                }
            }
            ASSERT_EQ(lines.size(), put.size());
            EXPECT_EQ(lines.packedBytes() > 0, window < put.size());
            EXPECT_EQ(spillFilesInTempFolder(), filesBefore + (window < put.size() ? 1 : 0));
            for (int sweep = 0; sweep < 2; ++sweep)
                for (std::size_t i = 0; i < put.size(); ++i) expectRow(lines, i);
            for (const std::size_t i :
                 {std::size_t(2999), std::size_t(7), std::size_t(2000), std::size_t(6)})
                expectRow(lines, i);
            EXPECT_EQ(lines.readError(), 0);

            EXPECT_FALSE(lines.lastBefore(-1));
            const auto earlier = lines.lastBefore(3000);
            ASSERT_TRUE(earlier);
            EXPECT_STREQ(earlier->table, "Table 2999");
            *earlier->significant = 1;
            EXPECT_EQ(lines[2999].significant, 1);
            // Further back than the rows in memory: they come back from the file.
            EXPECT_STREQ(lines.lastBefore(0)->table, "Table 0");
            EXPECT_STREQ(lines.lastBefore(11)->table, "Table 11");
            put[2999].significant = 1;
            for (std::size_t i = 0; i < put.size(); ++i) expectRow(lines, i);

            lines.push_back(put[0]);
            ContentsLines other;
            other.swap(lines);
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(other.size(), put.size() + 1);
            expectRow(other, 0);
            other.clear();
            EXPECT_TRUE(other.empty());
            other.push_back(put[3]);
            EXPECT_EQ(other[0].table, "Table 3");
        }
        EXPECT_EQ(spillFilesInTempFolder(), filesBefore);
        put[2999].significant = 2999 % 5;
    }
}

// A file that cannot be read back gives empty rows and says so, and the
// contents CSV is then not written: the old one stays.
TEST(ContentsLines, RowsThatCannotBeReadBackLeaveTheOldContentsCsv) {
    ScratchFolder dir;
    const std::string csv = dir.write("c.csv", "old\r\n");
    const int filesBefore = spillFilesInTempFolder();
    {
        ContentsLines lines(2);
        for (int i = 0; i < 50000; ++i) {
            ContentsLine line;
            line.page = i + 1;
            line.pageIndex = i;
            line.table = "Table " + std::to_string(i);
            lines.push_back(line);
        }
        ASSERT_GT(lines.packedBytes(), 0u);
        // The file loses its bytes behind the rows' back.
        const std::string folder = platform::existingTempFolder();
        bool cut = false;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name).rfind("contents-rows-", 0) == 0)
                    cut = ::truncate((folder + "/" + e->d_name).c_str(), 0) == 0 || cut;
            ::closedir(d);
        }
        ASSERT_TRUE(cut);

        EXPECT_EQ(lines[0].table, "");
        EXPECT_NE(lines.readError(), 0);
        const ContentsCsvResult result = writeContentsCsv(lines, "", "t.tab", csv);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.reason.empty());
        EXPECT_EQ(readBytes(csv), "old\r\n")
            << (exists(csv)        ? "the old file was emptied"
                : exists(dir.root) ? "the old file is gone"
                                   : "the old file is gone with its folder")
            << "; the write said: " << result.reason;
        EXPECT_EQ(lines[49999].table, "Table 49999") << "the rows in memory are whole";
    }
    EXPECT_EQ(spillFilesInTempFolder(), filesBefore) << "the file goes with the rows";
}

// Without a temporary folder to put them in, the older rows stay in memory,
// packed, and read back the same; a spill of page code fails with a reason.
TEST(ContentsLines, WithoutATemporaryFolderKeepTheRowsInMemory) {
    platform::removeTempFolder();
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", "/nonexistent-tabvane-folder/below", 1);
    {
        ContentsLines lines(1);
        for (int i = 0; i < 20000; ++i) {
            ContentsLine line;
            line.page = i;
            line.pageIndex = i;
            line.table = "Table " + std::to_string(i);
            lines.push_back(line);
        }
        EXPECT_GT(lines.packedBytes(), 64u * 1024);
        EXPECT_EQ(platform::existingTempFolder(), "");
        for (const int i : {0, 1, 12345, 19999}) {
            const ContentsLine got = lines[static_cast<std::size_t>(i)];
            EXPECT_EQ(got.table, "Table " + std::to_string(i));
            EXPECT_EQ(got.page, i);
        }
        EXPECT_EQ(lines.readError(), 0);

        PageSpill spill(0);
        EXPECT_FALSE(spill.append("page", 4));
        EXPECT_NE(spill.error(), 0);
    }
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

}  // namespace
