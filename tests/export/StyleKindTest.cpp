/*
 * Tests styleKind, which gives a style symbol, or an element through its style, a kind number by
 * looking the style up in a ZunaTable against the rows of styleKindTable. Styles named in those
 * rows get their row's kind, with EmptyLine giving -1. A name outside the rows and a null symbol
 * or element both give 1. Any call, even with null, interns and numbers every row of
 * styleKindTable into the table first.
 */
#include "export/StyleKind.h"

#include <gtest/gtest.h>

#include "baselib/BlockHeader.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaTable.h"

TEST(StyleKind, KindsComeFromTheTableAndUnknownStylesAreBody) {
    ZunaTable table{64};
    struct Case {
        const char* style;
        int kind;
    };
    // MyOwnStyle is in no row of styleKindTable, so it lands on kind 1, the same as the null
    // symbol checked after the loop.
    for (const Case& c : {Case{"MainTitle", 3}, Case{"EmptyLine", -1}, Case{"Caption", 2},
                          Case{"BottomCaption", 1}, Case{"TopCaption", 2}, Case{"LeftMainTitle", 1},
                          Case{"CenterFooter", 2}, Case{"UserDef5", 1}, Case{"MyOwnStyle", 1}}) {
        ZunaSymbol* s = table.numbered(table.intern(c.style));
        EXPECT_EQ(styleKind(table, s), c.kind) << c.style;
    }
    EXPECT_EQ(styleKind(table, static_cast<const ZunaSymbol*>(nullptr)), 1);
}

TEST(StyleKind, MissingRowsAreInternedAndNumbered) {
    ZunaTable table{64};
    ASSERT_EQ(table.find("UserDef5"), nullptr);
    // This call is made only for its side effect: afterwards each row's name must be in the table
    // and carry a nonzero number.
    styleKind(table, static_cast<const ZunaSymbol*>(nullptr));
    for (const StyleKindRow& row : styleKindTable) {
        ZunaSymbol* s = table.find(row.name);
        ASSERT_NE(s, nullptr) << row.name;
        EXPECT_NE(s->number, 0) << row.name;
    }
}

TEST(StyleKind, AnElementIsKnownByItsStyle) {
    ZunaTable table{64};
    ZunaStrings strings;
    ZunaCell cell(ZunaRect{0, 0, 10, 10}, strings, nullptr, ZI_TEXT, nullptr, nullptr);
    // The cell is built with no style, so it gets kind 1, as a null element does.
    EXPECT_EQ(styleKind(table, &cell), 1);
    cell.style = table.numbered(table.intern("MainTitle"));
    EXPECT_EQ(styleKind(table, &cell), 3);
    EXPECT_EQ(styleKind(table, static_cast<const ZunaList*>(nullptr)), 1);
}
