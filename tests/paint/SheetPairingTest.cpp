/*
 * Checks how SheetPairing puts table pages two to a sheet in order, with page 0 alone on the first
 * sheet when it is the Attachments page and a lone last page on a sheet of its own. Each case is
 * walked sheet by sheet, checking both directions of the page-to-sheet mapping and that pairStart
 * gives a sheet's first page.
 */
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "engine/paint/SheetPairing.h"

using paint::SheetPairing;

TEST(SheetPairing, TablePagesPairInOrderAndTheAttachmentsPageStandsAlone) {
    struct Case {
        int pages;
        bool attachments;
        int sheets;
        // first and second page of each sheet, in order
        std::vector<std::pair<int, int>> layout;
    };
    const Case cases[] = {
        {0, false, 0, {}},
        {1, false, 1, {{0, -1}}},
        {4, false, 2, {{0, 1}, {2, 3}}},
        {5, false, 3, {{0, 1}, {2, 3}, {4, -1}}},  // a lone last page keeps its sheet
        {1, true, 1, {{0, -1}}},
        {4, true, 3, {{0, -1}, {1, 2}, {3, -1}}},
        {5, true, 3, {{0, -1}, {1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) {
        const SheetPairing p{c.pages, c.attachments};
        ASSERT_EQ(p.sheetCount(), c.sheets) << c.pages << " " << c.attachments;
        for (int s = 0; s < c.sheets; ++s) {
            const auto [first, second] = c.layout[static_cast<size_t>(s)];
            EXPECT_EQ(p.firstPageOfSheet(s), first);
            EXPECT_EQ(p.secondPageOfSheet(s), second);
            EXPECT_EQ(p.sheetOfPage(first), s);
            EXPECT_EQ(p.pairStart(first), first);
            if (second >= 0) {
                EXPECT_EQ(p.sheetOfPage(second), s);
                EXPECT_EQ(p.pairStart(second), first);
            }
        }
        // One past the last sheet or page, and page -1, all give -1.
        EXPECT_EQ(p.firstPageOfSheet(c.sheets), -1);
        EXPECT_EQ(p.sheetOfPage(c.pages), -1);
        EXPECT_EQ(p.sheetOfPage(-1), -1);
    }
}
