/*
 * Checks the arena allocator: pieces it hands out keep their alignment and contents while later
 * allocations make it grow, and copied strings keep every byte, embedded NULs included, with a NUL
 * after them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "baselib/Arena.h"

namespace {

// Pieces of mixed sizes and alignments, some larger than a block, written
// through and read back after the arena has grown: none overlaps another,
// each is aligned as asked.
TEST(Arena, PiecesStayPutAlignedAndApartWhileTheArenaGrows) {
    Arena arena;
    struct Piece {
        unsigned char* p;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Piece> pieces;
    // Sizes cycle every 12 rounds and alignments every 5, so the 40 rounds pair them in varied
    // ways; round 13, for example, asks 3 bytes at alignment 8.
    const std::size_t sizes[] = {1, 3, 8, 24, 100, 255, 256, 1000, 5000, 9000, 70000, 7};
    const std::size_t aligns[] = {1, 2, 4, 8, 16};
    for (int round = 0; round < 40; ++round) {
        const std::size_t size = sizes[round % std::size(sizes)];
        const std::size_t align = aligns[round % std::size(aligns)];
        auto* p = static_cast<unsigned char*>(arena.allocate(size, align));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << round;
        // The fill is round + 1, so it runs from 1 to 40 and differs for each piece. A piece that
        // overlaps another therefore shows a wrong byte when it is read back.
        const auto fill = static_cast<unsigned char>(round + 1);
        std::memset(p, fill, size);
        pieces.push_back({p, size, fill});
    }
    for (const Piece& piece : pieces)
        for (std::size_t i = 0; i < piece.size; ++i) ASSERT_EQ(piece.p[i], piece.fill);
    std::size_t asked = 0;
    for (const Piece& piece : pieces) asked += piece.size;
    EXPECT_GE(arena.bytes(), asked);
}

TEST(Arena, CopiedStringsKeepTheirBytesAndEndInNul) {
    Arena arena;
    // The texts are the empty string and one byte. One has an embedded NUL that a strlen copy
    // would cut. Then come a long string and one of exactly kBlockSize bytes, which with its NUL
    // needs a byte more than a block.
    const std::string texts[] = {"", "a", std::string("x\0y", 3), std::string(300, 'q'),
                                 std::string(Arena::kBlockSize, 'z')};
    std::vector<const char*> copies;
    for (const std::string& t : texts) copies.push_back(arena.copyString(t));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        // memcmp over size() bytes, not strcmp, so the byte after the embedded NUL is compared
        // too.
        EXPECT_EQ(std::memcmp(copies[i], texts[i].data(), texts[i].size()), 0) << i;
        EXPECT_EQ(copies[i][texts[i].size()], '\0') << i;
    }
}

}  // namespace
