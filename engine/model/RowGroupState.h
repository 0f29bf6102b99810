#pragma once
// The group lines the box tags (<bs>, <be>, <bf>) draw around the rows of a
// grid: what each row's tags make of the three groups, carried from row to row,
// and which line a side of a grid cell gets from them. The painter (screen and
// print) and the RTF writer draw their group lines from this one state, so the
// two agree on where a group opens, runs on and closes.

#include "engine/model/ElementFlags.h"

// The lines a group asks for, as bits of its code: a tag in force draws its
// group's left and right edges, a tag that changed since the previous row a line
// on top. A code is one of 0, InForce, Top and InForce | Top.
namespace groupline {
inline constexpr int Right = 1;
inline constexpr int Left = 2;
inline constexpr int Top = 4;
inline constexpr int InForce = Left | Right;
}  // namespace groupline

struct RowGroupState {
    // The codes of the group of the stub (<bs>), of every column (<be>) and
    // of the figures (<bf>).
    int boxStub = 0;
    int boxEvery = 0;
    int boxFigures = 0;
    ElementFlag previousTags = ElementFlag::None;  // box tags of the previous row

    // Moves on to a row whose last cell carries these flags.
    void update(ElementFlag lastCellFlags);
    // Outside a grid: no group, and none remembered.
    void clear() { *this = {}; }
};

// Where a grid cell stands, as its group lines read it.
struct GroupCell {
    int column = 0;
    bool lastRow = false;
    bool lastColumn = false;
    // The column closes the row on the right though columns follow it (the
    // totals column of a totals-only export): its right side ends every group
    // of the row, one that ended here too.
    bool closesGroups = false;
    bool thickStubEdge = false;  // the stub group's left edge is a thick line
    bool thickFrame = false;     // the other edges of a group are thick lines
};

// None: the side has no group line, and the grid's frame and the side's own
// code decide.
enum class GroupLine { None, Thin, Thick };

// The group line of one side of a grid cell; side is numbered as in BorderSpec
// (0 left, 1 top, 2 right, 3 bottom).
GroupLine groupLine(const RowGroupState& groups, const GroupCell& cell, int side);
