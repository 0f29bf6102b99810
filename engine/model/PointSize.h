#pragma once
// The largest point size a user can give a cell (typed into a size box);
// its tenths, also divided by the smallest style zoom (0.001), stay well
// inside an int.

inline constexpr double kLargestPointSize = 1638;
