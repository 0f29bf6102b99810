#pragma once
// Fields that both record sets (WMF and EMF) spell the same way: the style
// numbers of pens and brushes, colour references and the background mode.
// Used by the two record sets only.

#include <cstdint>

#include "platform/DeviceContext.h"
#include "windoc/MetafilePlayer.h"

namespace metafile {

platform::PenStyle penStyle(std::uint32_t style);

// A created pen: a negative width counts as its size.
LogicalPen logicalPen(std::uint32_t style, double width, std::uint32_t colour);

// A created brush of a logical-brush style.
platform::Brush logicalBrush(std::uint32_t style, std::uint32_t colour);

// The brush a pattern or bitmap brush fills with.
platform::Brush patternBrush();

// The colour of a COLORREF: its top byte (palette flags) is dropped.
constexpr platform::Colour colourRef(std::uint32_t value) {
    return value & 0xFFFFFF;
}

constexpr platform::BackMode backMode(std::uint32_t mode) {
    return mode == 1 ? platform::BackMode::Transparent : platform::BackMode::Opaque;
}

}  // namespace metafile
