/*
 * Rectangle arithmetic that places the main window on the screen, decides which place and size to
 * keep after that fit, and lays document windows out in a cascade.
 */
#include "app/WindowFit.h"

#include <algorithm>

namespace {
// v moved into [low, high - extent], or to low where extent is larger.
int place(int v, int low, int high, int extent) {
    // The upper bound is raised to low when extent is too large, which keeps std::clamp's low ≤
    // high rule: v=50, low=0, high=100, extent=120 gives 0.
    return std::clamp(v, low, std::max(low, high - extent));
}
}  // namespace

QRect fitOnScreen(const QRect& wanted, const QRect& available, const QMargins& frame,
                  const QSize& least) {
    const QSize around(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The inside shrinks until the frame fits, but `least` and then 1×1 win over that.
    const QSize inside =
        wanted.size().boundedTo(available.size() - around).expandedTo(least).expandedTo({1, 1});
    const QSize outer = inside + around;
    const QPoint at(
        place(wanted.x(), available.left(), available.left() + available.width(), outer.width()),
        place(wanted.y(), available.top(), available.top() + available.height(), outer.height()));
    return {at, inside};
}

QRect placeToKeep(const QRect& asked, const QRect& placed, const QRect& now) {
    if (!asked.isValid()) return now;
    // Each part is judged on its own, so the user can move the window and leave its size alone.
    const QPoint at = now.topLeft() == placed.topLeft() ? asked.topLeft() : now.topLeft();
    const QSize size = now.size() == placed.size() ? asked.size() : now.size();
    return {at, size};
}

QRect cascadeRect(int slot, const QSize& area, int step) {
    const QSize size(std::max(1, area.width() * 3 / 4), std::max(1, area.height() * 3 / 4));
    step = std::max(1, step);
    // How many windows the cascade holds before it starts again.
    const int room = std::min(area.width() - size.width(), area.height() - size.height());
    // With an 800×600 area the size is 600×450; room is 150, and step 30 gives 6 places, so slot 7
    // sits at offset 30.
    const int places = std::max(1, room / step + 1);
    const int offset = (std::max(0, slot) % places) * step;
    return {QPoint(offset, offset), size};
}
