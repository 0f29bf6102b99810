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

namespace {
// Raises t a twip at a time until it lands on d, no further than a pixel's
// worth of twips at the smallest scale.
template <typename Back>
int raisedTo(int d, int t, Back back) {
    for (int step = 0; step < 1440 && back(t) < d; ++step) ++t;
    return t;
}
}  // namespace

int ViewGeometry::edgeToTwipsX(int d) const {
    return raisedTo(d, toTwipsX(d), [this](int t) { return toDeviceX(t); });
}

int ViewGeometry::edgeToTwipsY(int d) const {
    return raisedTo(d, toTwipsY(d), [this](int t) { return toDeviceY(t); });
}

int ViewGeometry::lengthToDeviceX(int w) const {
    return scaled(w, scale, unitsX);
}

int ViewGeometry::lengthToDeviceY(int h) const {
    return scaled(h, scale, unitsY);
}

}  // namespace paint
