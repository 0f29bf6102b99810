/*
 * Maps the style numbers and colours of created pens and brushes onto platform pens and brushes;
 * both the WMF and the EMF record sets call these.
 */
#include "windoc/MetafileFields.h"

namespace metafile {

platform::PenStyle penStyle(std::uint32_t style) {
    // Only the low four bits decide the style. For example, 0x105 gives 5 (Null). Styles 3 and 4
    // both dash-dot, and 0 or anything above 5 draws solid.
    switch (style & 0xF) {
        case 1:
            return platform::PenStyle::Dash;
        case 2:
            return platform::PenStyle::Dot;
        case 3:
        case 4:
            return platform::PenStyle::DashDot;
        case 5:
            return platform::PenStyle::Null;
        default:
            return platform::PenStyle::Solid;
    }
}

LogicalPen logicalPen(std::uint32_t style, double width, std::uint32_t colour) {
    // A negative width becomes its absolute value, so -3 gives a pen of width 3.
    return LogicalPen{penStyle(style), width < 0 ? -width : width, colourRef(colour)};
}

platform::Brush logicalBrush(std::uint32_t style, std::uint32_t colour) {
    // Hatched brushes fill with their colour; pattern brushes with mid grey.
    if (style == 1) return platform::Brush{platform::BrushStyle::Null, 0};
    if (style == 0 || style == 2)
        return platform::Brush{platform::BrushStyle::Solid, colourRef(colour)};
    return platform::Brush{platform::BrushStyle::Solid, platform::rgb(128, 128, 128)};
}

platform::Brush patternBrush() {
    return logicalBrush(3, 0);
}

}  // namespace metafile
