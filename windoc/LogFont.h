#pragma once
// The description of a font as the design keeps it for the contents pane and
// for printing: the fields of a Windows logical font, with the height in
// tenths of a point. The face name is cut as the design's 32-byte field cuts
// it, so names written to templates read back the same.

#include <cstdint>

#include "windoc/CappedText.h"

struct LogFont {
    int height = 0;  // tenths of a point
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charset = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    CappedText<32> faceName;

    bool operator==(const LogFont& o) const {
        return height == o.height && width == o.width && escapement == o.escapement &&
               orientation == o.orientation && weight == o.weight && italic == o.italic &&
               underline == o.underline && strikeOut == o.strikeOut && charset == o.charset &&
               outPrecision == o.outPrecision && clipPrecision == o.clipPrecision &&
               quality == o.quality && pitchAndFamily == o.pitchAndFamily && faceName == o.faceName;
    }
};
