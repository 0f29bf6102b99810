/*
 * Turns the box tags of each row's last cell into the three group codes, and reads those codes
 * back into the line one side of a grid cell gets. update must run once per row from the top,
 * because the Top bit compares this row's tags with the ones it stored for the row before;
 * groupLine only reads the state.
 */
#include "engine/model/RowGroupState.h"

#include "engine/model/CellFormat.h"

void RowGroupState::update(ElementFlag lastCellFlags) {
    const ElementFlag tags = lastCellFlags & kBoxTags;
    // Neither this row nor the one before carries a box tag: all codes fall to 0, and previousTags
    // is already None.
    if (!any(previousTags) && !any(tags)) {
        boxStub = boxEvery = boxFigures = 0;
        return;
    }
    // Example: a tag set on both rows gives InForce (3); a tag new on this row gives 3 + 4 = 7; a
    // tag that was dropped gives 4, a top line that closes the group above.
    auto code = [&](ElementFlag tag) {
        return (any(tags & tag) ? groupline::InForce : 0) +
               (any((tags ^ previousTags) & tag) ? groupline::Top : 0);
    };
    boxStub = code(ElementFlag::BoxStubTag);
    boxEvery = code(ElementFlag::BoxEveryTag);
    boxFigures = code(ElementFlag::BoxFiguresTag);
    previousTags = tags;
}

GroupLine groupLine(const RowGroupState& g, const GroupCell& cell, int side) {
    using namespace groupline;
    const GroupLine frame = cell.thickFrame ? GroupLine::Thick : GroupLine::Thin;
    // The stub column draws a left edge, a top edge and a bottom edge on the last row only; its
    // right edge is drawn as column 1's left.
    if (cell.column == 0) {
        const int m = g.boxEvery | g.boxStub;
        if (m == 0) return GroupLine::None;
        if (side == BorderSpec::Left && (m & Left))
            return cell.thickStubEdge ? GroupLine::Thick : GroupLine::Thin;
        if (side == BorderSpec::Top && (m & Top)) return GroupLine::Thin;
        if (side == BorderSpec::Bottom && cell.lastRow) return GroupLine::Thin;
        return GroupLine::None;
    }
    if (cell.column == 1) {
        // Column 1's left edge is both the figures group's left and the stub
        // group's right.
        if ((g.boxFigures | g.boxEvery | g.boxStub) == 0) return GroupLine::None;
        if (side == BorderSpec::Left && ((g.boxFigures & Left) || (g.boxStub & Right)))
            return frame;
        if (side == BorderSpec::Top && ((g.boxFigures | g.boxEvery) & Top)) return GroupLine::Thin;
        if (side == BorderSpec::Bottom && cell.lastRow) return frame;
        return GroupLine::None;
    }
    // From column 2 on, a right edge is drawn only on the last column, or on one that closes the
    // groups.
    int m = g.boxFigures | g.boxEvery;
    if (m == 0) return GroupLine::None;
    if (cell.closesGroups) m |= Right;
    if (side == BorderSpec::Top && (m & Top)) return GroupLine::Thin;
    if (side == BorderSpec::Bottom && cell.lastRow) return frame;
    if (side == BorderSpec::Right && cell.lastColumn && (m & Right)) return frame;
    return GroupLine::None;
}
