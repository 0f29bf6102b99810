/*
 * Checks the state kept from row to row for three framing groups: stub, every and figures. update
 * turns each row's box tags into a code for each group, and that state is remembered through
 * previousTags. groupLine then takes the state together with a cell's column, last-row,
 * last-column and closing flags, and gives the line for one side as None, Thin or Thick.
 */
#include "engine/model/RowGroupState.h"

#include <gtest/gtest.h>

#include "engine/model/CellFormat.h"

// Codes traced here: 7 when a tag is set and new, 3 when it is set as before, 4 when it has just
// ended, and 0 when it is clear on two rows running. UnderlineTag has no field and changes none of
// them.
TEST(RowGroupState, CodesMarkSetTagsAndTheirChanges) {
    RowGroupState s;
    s.update(ElementFlag::None);  // unframed row: all clear
    EXPECT_EQ(s.boxStub + s.boxEvery + s.boxFigures, 0);
    // framing starts: set and changed
    s.update(ElementFlag::BoxStubTag | ElementFlag::BoxFiguresTag | ElementFlag::UnderlineTag);
    EXPECT_EQ(s.boxStub, 7);
    EXPECT_EQ(s.boxEvery, 0);
    EXPECT_EQ(s.boxFigures, 7);
    s.update(ElementFlag::BoxStubTag | ElementFlag::BoxFiguresTag);  // unchanged
    EXPECT_EQ(s.boxStub, 3);
    EXPECT_EQ(s.boxFigures, 3);
    s.update(ElementFlag::BoxEveryTag);  // stub and figures end, every starts
    EXPECT_EQ(s.boxStub, 4);
    EXPECT_EQ(s.boxEvery, 7);
    EXPECT_EQ(s.boxFigures, 4);
    s.update(ElementFlag::None);  // the end of a frame is still a change
    EXPECT_EQ(s.boxEvery, 4);
    // previousTags holds the last row's flags, so a second None row finds no change and gives 0
    // everywhere.
    EXPECT_EQ(s.previousTags, ElementFlag::None);
    s.update(ElementFlag::None);
    EXPECT_EQ(s.boxStub + s.boxEvery + s.boxFigures, 0);
}

// The rules both the painter and the RTF writer draw by; the grid style's
// weights come from the caller.
TEST(RowGroupState, GroupLinesOfEachColumn) {
    using namespace groupline;
    // Braced values go to boxStub, boxEvery and boxFigures in that order; InForce | Top is a group
    // that starts in this row, and Top alone is one that has just ended.
    const RowGroupState stubOn{InForce, 0, 0};
    const RowGroupState stubStarts{InForce | Top, 0, 0};
    const RowGroupState figuresOn{0, 0, InForce};
    const RowGroupState figuresEnded{0, 0, Top};
    const RowGroupState none{};
    // Each cell has a thin stub edge and a thick frame, so Thin and Thick tell apart which edge a
    // line belongs to.
    auto at = [](int column, bool lastRow = false, bool lastColumn = false, bool closes = false) {
        GroupCell c;
        c.column = column;
        c.lastRow = lastRow;
        c.lastColumn = lastColumn;
        c.closesGroups = closes;
        c.thickStubEdge = false;
        c.thickFrame = true;
        return c;
    };
    struct Case {
        const char* what;
        RowGroupState groups;
        GroupCell cell;
        int side;
        GroupLine expected;
    };
    const Case cases[] = {
        {"no group: no line", none, at(0, true), BorderSpec::Bottom, GroupLine::None},
        {"stub group's left edge", stubOn, at(0), BorderSpec::Left, GroupLine::Thin},
        {"stub group's top only where it starts", stubOn, at(0), BorderSpec::Top, GroupLine::None},
        {"stub group starts", stubStarts, at(0), BorderSpec::Top, GroupLine::Thin},
        {"stub group's right edge is column 1's left", stubOn, at(1), BorderSpec::Left,
         GroupLine::Thick},
        {"figures group's left edge", figuresOn, at(1), BorderSpec::Left, GroupLine::Thick},
        {"figures group's bottom", figuresOn, at(3, true), BorderSpec::Bottom, GroupLine::Thick},
        {"figures group's right edge", figuresOn, at(3, false, true), BorderSpec::Right,
         GroupLine::Thick},
        {"an ended group draws no right edge", figuresEnded, at(3, false, true), BorderSpec::Right,
         GroupLine::None},
        {"a closing column ends it all the same", figuresEnded, at(3, false, true, true),
         BorderSpec::Right, GroupLine::Thick},
        {"nothing closes column 1 on the right", figuresOn, at(1, false, true, true),
         BorderSpec::Right, GroupLine::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupLine(c.groups, c.cell, c.side), c.expected) << c.what;
}
