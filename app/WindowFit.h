#pragma once
// Where windows go: the main window on the screen, the document windows in
// their area. Plain rectangle arithmetic, so each rule can be checked on any
// screen without showing a window.

#include <QMargins>
#include <QRect>
#include <QSize>

// A window asked for at `wanted` (the top left of its frame, the size of its
// inside) on a screen whose free part is `available`, with `frame` around
// its inside: the inside is made small enough for the frame to fit, but no
// smaller than `least`, and the frame is moved onto the screen. Where even
// `least` does not fit, the top left (title bar, menus) stays on the screen.
// The result is again the frame's top left and the inside's size.
QRect fitOnScreen(const QRect& wanted, const QRect& available, const QMargins& frame,
                  const QSize& least);

// What is kept of a window that fitOnScreen put at `placed` when `asked`
// was wanted and it is at `now`: the place asked for while the window is
// still at the place the screen gave it, else where it is; likewise the
// size. A screen smaller for a session (another scale factor, another
// monitor) so leaves the user's place and size to the next. With nothing
// asked (an invalid rect) it is `now`.
QRect placeToKeep(const QRect& asked, const QRect& placed, const QRect& now);

// The cascade of document windows in an area of `area` size, each window's
// title bar `step` pixels high: window `slot` (from 0, bottom of the stack
// first) of a cascade is three quarters of the area in each direction,
// moved `step` pixels right and down from the one before; a window that
// would leave the area starts the cascade again at the top left.
QRect cascadeRect(int slot, const QSize& area, int step);
