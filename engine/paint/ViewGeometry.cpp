#include "engine/paint/ViewGeometry.h"

#include <cstdint>

namespace paint {

namespace {

using Wide = std::int64_t;

// ((v x scale + 500) / 100) x units / 10000, each step truncating.
int scaled(Wide v, int scale, int units) {
    Wide hundredths = (v * scale + 500) / 100;
    return static_cast<int>(hundredths * units / 10000);
}

// ((d x 10000) / units x 100) / scale, each step truncating; a zero factor
// (a view not sized yet) gives 0 rather than a division by zero.
int unscaled(Wide d, int scale, int units) {
    if (units == 0 || scale == 0) return 0;
    Wide perUnit = d * 10000 / units;
    return static_cast<int>(perUnit * 100 / scale);
}

}  // namespace

int ViewGeometry::toDeviceX(int x) const {
    return scaled(Wide(x) + offsetX, scale, unitsX) - contentOffsetX - scrollX + rulerWidth;
}

int ViewGeometry::toDeviceY(int y) const {
    return scaled(Wide(y) + offsetY, scale, unitsY) - contentOffsetY - scrollY + rulerHeight;
}

int ViewGeometry::toTwipsX(int d) const {
    return unscaled(Wide(d) + contentOffsetX - rulerWidth + scrollX, scale, unitsX) - offsetX;
}

int ViewGeometry::toTwipsY(int d) const {
    return unscaled(Wide(d) + contentOffsetY - rulerHeight + scrollY, scale, unitsY) - offsetY;
}

int ViewGeometry::lengthToDeviceX(int w) const {
    return scaled(w, scale, unitsX);
}

int ViewGeometry::lengthToDeviceY(int h) const {
    return scaled(h, scale, unitsY);
}

}  // namespace paint
