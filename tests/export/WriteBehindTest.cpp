#include "export/WriteBehind.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/OutputFile.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TestFolder.h"

namespace {

// Pieces of every size around the writer's batch and its bound, each
// telling its place, so that a piece dropped, doubled or moved shows.
std::string piece(int i) {
    static const std::size_t sizes[] = {1, 17, 300, 1000, 4096, 5000, 9000};
    std::string bytes = "<" + std::to_string(i) + ">";
    bytes.resize(sizes[i % 7] + bytes.size(), static_cast<char>('a' + i % 26));
    return bytes;
}

}  // namespace

// Small batches and a bound of a few pieces make the writer sleep, wake and
// hold the giver back many times; a piece larger than the bound still goes.
TEST(WriteBehind, WritesEveryPieceInOrderThroughSleepsAndAFullBound) {
    TestFolder dir;
    platform::OutputFile file(dir.file("out.csv"));
    ASSERT_TRUE(file.open());
    std::string expected;
    {
        WriteBehind behind(file, 2000, 12000);
        for (int i = 0; i < 3000; ++i) {
            expected += piece(i);
            behind.write(piece(i));
        }
        const std::string large(50000, 'L');
        expected += large;
        behind.write(large);
        behind.finish();
        EXPECT_FALSE(behind.failed());
        // After finish the bytes go to the file directly.
        behind.write("tail");
        expected += "tail";
    }
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(dir.read("out.csv"), expected);
}

// A write that fails drops the rest without the giver waiting for room that
// never comes, and the file keeps its failure: the old file stays.
TEST(WriteBehind, AFailedWriteDropsTheRestAndLeavesTheOldFile) {
    TestFolder dir;
    dir.write("out.csv", "old");
    platform::OutputFile file(dir.file("out.csv"));
    ASSERT_TRUE(file.open());
    {
        const FileSizeLimit limit(64 * 1024);
        WriteBehind behind(file, 4096, 16384);
        for (int i = 0; i < 2000; ++i) behind.write(piece(i));
        behind.finish();
        EXPECT_TRUE(behind.failed());
    }
    EXPECT_FALSE(file.ok());
    EXPECT_FALSE(file.commit());
    EXPECT_NE(file.reason().find("too large"), std::string::npos) << file.reason();
    EXPECT_EQ(dir.read("out.csv"), "old");
}
