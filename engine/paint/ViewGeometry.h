#pragma once
// The coordinate model of the table view: page positions in twips to window
// pixels and back. Every painter, hit test and drag goes through these six
// conversions so that they agree to the pixel. Each division truncates toward
// zero on its own, and the division by 100 comes before the multiplication by
// the unit factor; the arithmetic is wide so that no value overflows.

namespace paint {

struct ViewGeometry {
    int unitsX = 66;  // device units per 1000 twips at scale 1000
    int unitsY = 66;
    int scale = 1000;      // per mille
    int baseScale = 1000;  // 100000 / zoom percentage
    int offsetX = 288;     // twips added before scaling
    int offsetY = 288;
    int extentX = 0;  // twips shown
    int extentY = 0;
    int scrollX = 0;  // device pixels
    int scrollY = 0;
    int contentOffsetX = 0;  // device pixels taken off after scaling
    int contentOffsetY = 0;
    int rulerWidth = 19;  // device pixels
    int rulerHeight = 19;

    int toDeviceX(int x) const;
    int toDeviceY(int y) const;
    int toTwipsX(int d) const;
    int toTwipsY(int d) const;
    // The twips of a device edge that converts back to that same edge: the
    // plain conversion truncates, and back on the device it can land a pixel
    // short of where it came from.
    int edgeToTwipsX(int d) const;
    int edgeToTwipsY(int d) const;
    int lengthToDeviceX(int w) const;
    int lengthToDeviceY(int h) const;
};

}  // namespace paint
