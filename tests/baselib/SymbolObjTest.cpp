/*
 * Checks symbolHash against fixed bucket numbers, then SymbolTable's interning, lookup, bucket
 * order, ownership and bounds check. TestSymbol is the stored type, so destructor runs can be
 * counted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "baselib/SymbolObj.h"

namespace {

// Each row gives a name, how many of its bytes count, the bucket count and the expected bucket. An
// empty name or a zero byte limit gives 0, and with 0xFFFFFFFF buckets the raw first step shows
// through.
TEST(SymbolHash, GoldenBuckets) {
    struct Case {
        const char* name;
        std::size_t maxChars;
        std::uint32_t buckets;
        std::uint32_t expected;
    } cases[] = {
        {"A", 32, 211, 65},
        // Bytes from 0x80 count negative: the first step adds 0xFFFFFFE9.
        {"\xE9", 32, 0xFFFFFFFFu, 0xFFFFFFE9u},
        {"\xE9", 32, 211, 28},
        {"caf\xE9", 32, 211, 44},  // 89 if the byte were taken unsigned
        {"Arial", 32, 211, 160},
        {"Normal", 32, 211, 81},
        {"TotalPercent", 32, 211, 89},
        {"Arial", 3, 211, 124},  // only "Ari" counts
        {"Arial", 0, 211, 0},
        {"", 32, 211, 0},
        {"Red", 32, 31, 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(symbolHash(c.name, c.maxChars, c.buckets), c.expected) << c.name;
}

// destroyed is shared by every instance and only grows, so a test that reads it must reset it
// first.
struct TestSymbol : BaseSymbol {
    ~TestSymbol() override { ++destroyed; }
    int type = 0;
    int number = 0;
    void* format = nullptr;
    static inline int destroyed = 0;
};

// Normal lands in bucket 81, the number GoldenBuckets expects for it with 211 buckets, which ties
// the table to symbolHash. The lowercase lookup shows that matching is case-sensitive.
TEST(SymbolTable, InternFindsTheSameSymbolAndCountsItOnce) {
    SymbolTable<TestSymbol> table(211, 512, 8192, 32);
    TestSymbol* a = table.intern("Normal");
    EXPECT_STREQ(a->name, "Normal");
    EXPECT_EQ(a->type, 0);
    EXPECT_EQ(a->format, nullptr);
    a->number = 3;
    EXPECT_EQ(table.intern("Normal"), a);
    EXPECT_EQ(table.find("Normal"), a);
    EXPECT_EQ(table.find("normal"), nullptr);
    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(*table.bucket(81), a);
}

// A 40-byte name is kept as its first 32 bytes, so any name sharing those 32 bytes finds the same
// symbol, whatever follows.
TEST(SymbolTable, NamesAreKeyedOnTheirFirstMaxKeyBytes) {
    SymbolTable<TestSymbol> table(31, 32, 512, 32);
    const std::string forty(40, 'x');
    TestSymbol* s = table.intern(forty.c_str());
    EXPECT_EQ(std::strlen(s->name), 32u);
    EXPECT_EQ(table.find(forty.c_str()), s);
    EXPECT_EQ(table.find((std::string(32, 'x') + "different").c_str()), s);
    EXPECT_EQ(table.count(), 1u);
}

TEST(SymbolTable, ExplicitLengthMatchesOnlyANameOfThatLength) {
    SymbolTable<TestSymbol> table(211, 32, 512, 32);
    TestSymbol* arial = table.intern("Arial");
    EXPECT_EQ(table.find("Arial", 3), nullptr);
    TestSymbol* ari = table.intern("Arial", 3);
    EXPECT_NE(ari, arial);
    EXPECT_STREQ(ari->name, "Ari");
    EXPECT_EQ(table.find("Arial", 3), ari);
    EXPECT_EQ(table.find("Arial", 5), arial);
    // A length past the name's own end stops at its NUL.
    EXPECT_EQ(table.find("Ari", 10), ari);
}

// Interning Ah, Ab, Aa, Ao, Ai puts Ao, Aa, Ah in bucket 0 and Ai, Ab in bucket 1, newest at the
// head, so forEach yields all of bucket 0 before bucket 1.
TEST(SymbolTable, NewestFirstInBucketAndWalkInBucketOrder) {
    // With 7 buckets Aa, Ah and Ao share bucket 0, Ab and Ai bucket 1.
    SymbolTable<TestSymbol> table(7, 4, 64, 32);
    for (const char* n : {"Ah", "Ab", "Aa", "Ao", "Ai"}) table.intern(n);
    EXPECT_STREQ((*table.bucket(0))->name, "Ao");
    std::vector<std::string> walked;
    table.forEach([&](BaseSymbol* s) { walked.push_back(s->name); });
    EXPECT_EQ(walked, (std::vector<std::string>{"Ao", "Aa", "Ah", "Ai", "Ab"}));
}

// 1000 names in 31 buckets make long chains; 1000 destructor runs show the table deletes each
// symbol it made exactly once.
TEST(SymbolTable, DestroysEverySymbolOnceWithTheTable) {
    TestSymbol::destroyed = 0;
    {
        SymbolTable<TestSymbol> table(31, 32, 512, 32);
        for (int i = 0; i < 1000; ++i) table.intern(("name" + std::to_string(i)).c_str());
        EXPECT_EQ(table.count(), 1000u);
    }
    EXPECT_EQ(TestSymbol::destroyed, 1000);
}

// With 31 buckets the valid indices are 0 to 30; the death message must name _n_buckets.
TEST(SymbolTableDeath, BucketIndexOutOfRange) {
    SymbolTable<TestSymbol> table(31, 32, 512, 32);
    EXPECT_DEATH(table.bucket(31), "_n_buckets");
}

}  // namespace
