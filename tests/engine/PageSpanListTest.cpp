// Pass 1's packed steps give back every step as it was put, however its
// numbers run: the usual page after page, gaps, steps that go back, steps
// past 4 GB, passed-over lines, and enough of them to fill several blocks.

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "engine/PageSpanList.h"

namespace {

std::vector<PageSpan> steps(std::size_t n) {
    std::vector<PageSpan> out;
    std::uint64_t at = 0;
    int tables = 0;
    for (std::size_t i = 0; i < n; ++i) {
        PageSpan s;
        s.result = i % 17 == 4 ? -1 : 0;
        s.tableIndex = i % 97 == 50 ? tables - 3 : tables;  // a recount
        s.start = at + (i % 13 == 0 ? 5 : 0);               // lines between steps
        if (i % 1009 == 7) s.start = at - 100;              // a step that overlaps
        if (i == n / 2) s.start = at + (std::uint64_t(5) << 32);
        s.end = s.start + 19000 + (i * 7919) % 4000;
        if (i % 211 == 9) s.end = s.start;      // empty
        if (i % 307 == 1) s.end = s.start - 1;  // ends before it starts
        out.push_back(s);
        at = s.end;
        if (s.result == 0) ++tables;
    }
    return out;
}

TEST(PageSpanList, GivesBackEveryStep) {
    for (const std::size_t n :
         {std::size_t(0), std::size_t(1), std::size_t(64), std::size_t(65), std::size_t(20000)}) {
        SCOPED_TRACE(n);
        const std::vector<PageSpan> put = steps(n);
        PageSpanList list;
        for (const PageSpan& s : put) list.push_back(s);
        ASSERT_EQ(list.size(), n);
        EXPECT_EQ(list.empty(), n == 0);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(list[i], put[i]) << i;
        // Out of order too, as the workers ask.
        for (std::size_t i = n; i-- > 0;) ASSERT_EQ(list[i], put[i]) << i;
        if (n == 20000) {
            EXPECT_LT(list.heldBytes(), n * 8) << "a few bytes a step";
        }
    }
}

TEST(PageSpanList, ReadsFromManyThreadsAtOnce) {
    const std::vector<PageSpan> put = steps(5000);
    PageSpanList list;
    for (const PageSpan& s : put) list.push_back(s);
    std::vector<std::thread> readers;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (std::size_t i = static_cast<std::size_t>(t); i < put.size(); i += 3)
                if (!(list[i] == put[i])) ++wrong[static_cast<std::size_t>(t)];
        });
    for (std::thread& r : readers) r.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
