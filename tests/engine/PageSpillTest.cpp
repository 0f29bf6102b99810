// The spill gives back every byte in order, wherever its memory ends and
// its file begins, and leaves no file behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SpillFiles.h"
#include "baselib/PackedNumber.h"
#include "engine/PageSpill.h"
#include "platform/TempFolder.h"

namespace {

// Bytes that show a piece out of place: no two 251-byte runs alike.
std::string pattern(std::size_t n, std::size_t seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + seed * 13 + i / 251) & 0xFF);
    return s;
}

TEST(PageSpill, GivesBackWhatWasPutInAcrossMemoryChunksAndFile) {
    const std::size_t mib = std::size_t(1) << 20;
    // All in memory over several chunks, cut inside a chunk, all in the
    // file; then pieces all short enough to wait in the file's buffer, which
    // they fill again and again.
    const struct {
        std::size_t budget;
        std::size_t longest;  // piece
    } cases[] = {{4 * mib, 70000}, {mib + mib / 2, 70000}, {0, 70000}, {0, 8000}};
    for (const auto [budget, longest] : cases) {
        SCOPED_TRACE(budget);
        SCOPED_TRACE(longest);
        PageSpill spill(budget);
        std::string all;
        // Pieces of odd sizes, with numbers between them as the pages have.
        for (std::size_t i = 0; all.size() < 3 * mib; ++i) {
            const std::string piece = pattern(1 + (i * 104729) % longest, i);
            char number[10];
            const std::uint64_t value = i * 0x9E3779B97F4A7ull;
            const std::size_t size = putPackedNumber(number, value) - number;
            ASSERT_TRUE(spill.append(number, size));
            ASSERT_TRUE(spill.append(piece));
            all.append(number, size);
            all += piece;
        }
        EXPECT_EQ(spill.bytes(), all.size());
        EXPECT_EQ(spill.fileBytes(), budget >= all.size() ? 0 : all.size() - budget);

        ASSERT_TRUE(spill.rewind());
        std::string back, piece;
        for (std::size_t i = 0; back.size() < all.size(); ++i) {
            std::uint64_t value = 0;
            const std::size_t before = back.size();
            ASSERT_TRUE(spill.readNumber(value));
            EXPECT_EQ(value, i * 0x9E3779B97F4A7ull);
            char number[10];
            back.append(number, putPackedNumber(number, value) - number);
            ASSERT_TRUE(spill.read(piece, 1 + (i * 104729) % longest));
            back += piece;
            ASSERT_TRUE(
                back.compare(before, std::string::npos, all, before, back.size() - before) == 0)
                << "piece " << i;
        }
        EXPECT_FALSE(spill.read(piece, 1)) << "nothing is left";
        EXPECT_EQ(spill.error(), 0);
    }
}

TEST(PageSpill, ViewsGiveThePiecesWhereverTheyAreCut) {
    const std::size_t mib = std::size_t(1) << 20;
    // Pieces cut by the file buffer's end and by a memory chunk's, and
    // longer than the buffer, which come copied.
    const std::size_t sizes[] = {70001, 1, 9000, mib - 5000, 12000, mib + 3, 40, 2 * mib, 5};
    for (const std::size_t budget : {mib + mib / 2, std::size_t(0)}) {
        SCOPED_TRACE(budget);
        PageSpill spill(budget);
        std::size_t i = 0;
        for (const std::size_t size : sizes) ASSERT_TRUE(spill.append(pattern(size, i++)));
        ASSERT_TRUE(spill.rewind());
        std::string scratch;
        i = 0;
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(i);
            const char* piece = spill.view(size, scratch);
            ASSERT_NE(piece, nullptr);
            EXPECT_TRUE(std::string(piece, size) == pattern(size, i++));
        }
        EXPECT_EQ(spill.view(1, scratch), nullptr) << "nothing is left";
        EXPECT_EQ(spill.error(), 0);
    }
}

TEST(PageSpill, NumbersReadFromMemoryStopAtTheirEnd) {
    const std::uint64_t values[] = {0, 1, 127, 128, 16383, 16384, ~std::uint64_t(0)};
    for (const std::uint64_t v : values) {
        char bytes[10];
        const char* end = putPackedNumber(bytes, v);
        std::uint64_t back = 1;
        EXPECT_EQ(getPackedNumber(bytes, end, back), end);
        EXPECT_EQ(back, v);
        // Cut short by a byte: no number.
        EXPECT_EQ(getPackedNumber(bytes, end - 1, back), nullptr);
    }
}

TEST(PageSpill, ItsFileIsMadeOnlyPastTheBudgetAndGoesWhenDroppedOrDestroyed) {
    const int before = spillFilesInTempFolder();
    {
        PageSpill spill(100);
        ASSERT_TRUE(spill.append(pattern(100, 1)));
        EXPECT_EQ(spillFilesInTempFolder(), before);
        ASSERT_TRUE(spill.append(pattern(1, 1)));
        EXPECT_EQ(spillFilesInTempFolder(), before + 1);
    }
    EXPECT_EQ(spillFilesInTempFolder(), before);

    PageSpill spill(0);
    ASSERT_TRUE(spill.append(pattern(100, 2)));
    EXPECT_EQ(spillFilesInTempFolder(), before + 1);
    ASSERT_TRUE(spill.rewind());
    std::string back;
    ASSERT_TRUE(spill.read(back, 100));
    EXPECT_TRUE(back == pattern(100, 2));
    spill.drop();
    EXPECT_EQ(spillFilesInTempFolder(), before);
    EXPECT_FALSE(spill.read(back, 1));
}

}  // namespace
