#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "baselib/PoolPoison.h"

namespace {

std::size_t blockCount(const BlockHeader& h) {
    std::size_t n = 0;
    for (SingleList* b = h.head; b; b = b->next) ++n;
    return n;
}

bool allZero(const void* p, std::size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    return std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
}

TEST(StringPool, OversizedFirstRequestGetsBlockOfItsOwnSize) {
    Strings pool(8192);
    char* big = static_cast<char*>(pool.alloc(10000));
    ASSERT_NE(pool.head, nullptr);
    EXPECT_EQ(pool.head->capacity, 10000u);
    EXPECT_EQ(big, pool.head->data());

    pool.alloc(1);
    EXPECT_EQ(blockCount(pool), 2u);
    EXPECT_EQ(pool.head->capacity, 8192u);
    EXPECT_EQ(pool.head->used, 1u);
}

TEST(StringPool, RunThatDoesNotFitStartsNewBlockAndWastesTheRest) {
    Strings pool(8192);
    char* a = static_cast<char*>(pool.alloc(5000));
    Block* first = pool.head;
    char* b = static_cast<char*>(pool.alloc(5000));
    EXPECT_EQ(blockCount(pool), 2u);
    EXPECT_EQ(first->used, 5000u);
    EXPECT_EQ(b, pool.head->data());
    EXPECT_NE(a, b);
}

TEST(StringPool, RequestsOf64KElementsOrMoreNeverOverlapLaterRuns) {
    // A 16-bit `used` would wrap at 70000 to 4464 and hand the next run out
    // of the middle of the first.
    ZunaStrings pool(32512);
    auto* big = static_cast<unsigned char*>(pool.alloc(70000));
    std::memset(big, 0xAA, 70000);
    for (int i = 0; i < 10; ++i) {
        auto* small = static_cast<unsigned char*>(pool.alloc(100));
        EXPECT_TRUE(small + 100 <= big || small >= big + 70000);
        EXPECT_TRUE(allZero(small, 100));
    }
    EXPECT_TRUE(std::all_of(big, big + 70000, [](unsigned char c) { return c == 0xAA; }));
}

TEST(StringPool, CopiesStringsAndAlignsRecords) {
    Strings pool(64);
    char* s = pool.copyString("abc");
    EXPECT_STREQ(s, "abc");
    EXPECT_STREQ(pool.copyString(""), "");
    pool.alloc(1);
    struct Rec {
        double d;
        int i;
    };
    Rec* r = pool.create<Rec>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r) % alignof(Rec), 0u);
    EXPECT_EQ(r->i, 0);
    // Thousands of runs over many blocks are all released by the destructor
    // (the leak checker of the test build sees any block left behind).
    for (int i = 0; i < 5000; ++i) pool.copyString("some element text");
    EXPECT_GT(blockCount(pool), 100u);
}

TEST(StringPoolDeath, DamagedChainStopsTheProgram) {
    EXPECT_DEATH(
        {
            auto* pool = new Strings(16);
            pool->alloc(16);
            pool->alloc(16);
            static_cast<Glist*>(pool->head->next)->magic = 0;
            delete pool;
        },
        "p->magic == GlistMagic");
}

TEST(FreeList, HandsOutHighestAddressFirstAndReusesFreedItemZeroed) {
    FreeList list(32, 24);
    std::vector<char*> items;
    for (int i = 0; i < 32; ++i) items.push_back(static_cast<char*>(list.alloc()));
    EXPECT_EQ(items.front(), *std::max_element(items.begin(), items.end()));
    EXPECT_EQ(items.back(), *std::min_element(items.begin(), items.end()));
    EXPECT_EQ(list.inUse, 32u);
    EXPECT_EQ(list.blocks->next, nullptr);

    std::memset(items[5], 0x5A, list.itemSize);
    list.free(items[5]);
    EXPECT_EQ(list.inUse, 31u);
    char* again = static_cast<char*>(list.alloc());
    EXPECT_EQ(again, items[5]);
    EXPECT_TRUE(allZero(again, list.itemSize));

    list.alloc();  // the 33rd item takes a second block
    EXPECT_NE(list.blocks->next, nullptr);
}

TEST(FreeList, BuildsAndDestroysTypedObjects) {
    static int destroyed = 0;
    struct Obj {
        explicit Obj(int v) : value(v) {}
        ~Obj() { ++destroyed; }
        void* pointer = nullptr;  // a pointer member: no 4-byte layout assumed
        int value;
    };
    FreeList list(4, sizeof(Obj));
    Obj* a = list.create<Obj>(7);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(a->pointer, nullptr);
    list.destroy(a);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.inUse, 0u);
    Obj* b = list.create<Obj>(8);
    EXPECT_EQ(static_cast<void*>(b), static_cast<void*>(a));
    list.destroy(b);
}

// In the sanitizer build a freed item is poisoned: a read of it stops the
// program with AddressSanitizer's report, where a view that kept a deleted
// picture would read it. Handed out again, the item is whole.
TEST(FreeList, AFreedItemIsPoisonedInTheSanitizerBuild) {
    if (!kPoolsPoisoned) GTEST_SKIP() << "free items are poisoned only under AddressSanitizer";
    FreeList list(4, 32);
    auto* item = static_cast<volatile char*>(list.alloc());
    item[8] = 1;
    list.free(const_cast<char*>(item));
    EXPECT_DEATH((void)item[8], "use-after-poison");
    EXPECT_DEATH(list.free(const_cast<char*>(item)), "use-after-poison");  // freed twice
    auto* again = static_cast<volatile char*>(list.alloc());
    EXPECT_EQ(again, item);
    again[8] = 2;
    EXPECT_EQ(again[8], 2);
    list.free(const_cast<char*>(again));
}

TEST(FreeList, ForeignAddressIsIgnoredQuietlyAndFatalOtherwise) {
    FreeList list(8, 16);
    char* item = static_cast<char*>(list.alloc());
    int outside = 0;
    list.free(&outside, true);
    list.free(item + 1, true);  // inside an item but not an item
    EXPECT_EQ(list.inUse, 1u);
    EXPECT_DEATH(list.free(&outside), "quiet");
}

}  // namespace

namespace {

// A page built in pools of its own and then handed to the document's: the
// adopting list frees the adopted items and hands out their spare ones;
// the adopting string pool keeps filling its own head block.
TEST(FreeList, AdoptedBlocksOfAnotherSizeBelongToTheAdoptingList) {
    FreeList mine(4, 32), page(1, 32);
    void* own = mine.alloc();
    void* built = page.alloc();
    void* second = page.alloc();  // a second one-item block
    page.free(second);
    mine.adopt(page);
    EXPECT_EQ(page.blocks, nullptr);
    EXPECT_EQ(page.inUse, 0u);
    EXPECT_EQ(mine.inUse, 2u);
    mine.free(built);  // would stop the program were the block not adopted
    mine.free(own);
    EXPECT_EQ(mine.inUse, 0u);
    // The adopted spare items are handed out again.
    std::vector<void*> items;
    for (int i = 0; i < 6; ++i) items.push_back(mine.alloc());
    EXPECT_NE(std::find(items.begin(), items.end(), second), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), built), items.end());
}

TEST(StringPool, AdoptedBlocksFollowTheHeadThatKeepsFilling) {
    StringHeader mine(64), page(64);
    char* a = mine.copyString("first");
    char* b = page.copyString("page text");
    mine.adopt(page);
    EXPECT_EQ(page.head, nullptr);
    EXPECT_EQ(blockCount(mine), 2u);
    char* c = mine.copyString("next");
    EXPECT_EQ(c, a + 6);  // still the old head
    EXPECT_STREQ(b, "page text");
}

}  // namespace
