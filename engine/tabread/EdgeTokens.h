#pragma once
// What a cell edge inside a run of non-blanks of a TAB row would cut in two:
// a figure (a count, a percentage, a statistic) or a word.

#include <optional>
#include <string_view>

// Where a figure that begins at `from` ends, looking no further than
// `limit`: an optional sign, digits with at most one decimal point or comma
// (a comma before exactly three digits groups thousands), an optional per
// cent sign and significance letters. `from` itself when none begins there.
int figureEnd(std::string_view row, int from, int limit);

// A token of the row that an edge splits: [begin, end), a figure or a word.
struct EdgeToken {
    int begin = 0;
    int end = 0;
    bool figure = false;
};

// The token that the edge at `edge` cuts, in the run of non-blanks
// [runBegin, runEnd) around it (the edge has a non-blank on either side;
// runBegin may be a later place where an earlier cut of the run stands).
// None when the edge falls between two tokens: after a figure, before one,
// or between two figures that touch with no blank (100.0100.0). A word's
// `begin` is runBegin: the edge does not say where the word began further
// left, only that its start lies in the cell left of the edge.
std::optional<EdgeToken> tokenCutByEdge(std::string_view row, int runBegin, int edge, int runEnd);
