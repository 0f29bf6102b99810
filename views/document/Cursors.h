#pragma once
// The cursors of the table view's hit codes, bundled with the program:
// 140 left-right, 141 up-down, 142 and 143 the diagonals, 144 a hollow
// cross, 145 four arrows, 146 and 147 the unused pair, 148 an arrow down,
// 149 an arrow right, 150 a cross-hair. Each is 32 x 32 with its hot spot at
// (15, 15). Resource 0 is the standard arrow.

#include <QCursor>
#include <QImage>

QCursor hitCursor(int resource);
// The cursor's picture (null for resource 0 and unknown ones), for tests.
QImage hitCursorImage(int resource);
