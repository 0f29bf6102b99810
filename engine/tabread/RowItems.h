#pragma once
// Cutting one line of a TAB page along the page's column starts into the
// items of one row: the stub (row label) and one item per figure column.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/model/DocumentProperties.h"
#include "engine/tabread/LineClassification.h"
#include "engine/tabread/ParsedPage.h"

// Tag word bits (set by tag lines such as "<ls>", "<bd>").
inline constexpr int TB_LineStub = 0x1;
inline constexpr int TB_LineFigures = 0x2;
inline constexpr int TB_LineEvery = 0x4;
inline constexpr int TB_UnderStub = 0x8;
inline constexpr int TB_UnderFigures = 0x10;
inline constexpr int TB_UnderEvery = 0x20;
inline constexpr int TB_FrameStub = 0x40;
inline constexpr int TB_FrameFigures = 0x80;
inline constexpr int TB_FrameEvery = 0x100;
inline constexpr int TB_BoxStub = 0x200;
inline constexpr int TB_BoxEvery = 0x400;
inline constexpr int TB_BoxFigures = 0x800;
inline constexpr int TB_Bold = 0x1000;
inline constexpr int TB_Italic = 0x2000;

// Row items of text, left to right, one per column; null when the text
// yields none (a row of font tags). boundaries: the codes of the last heading
// level (null: none). headingMode 0 for body rows, 2 for heading texts.
// edgeFlags: heading edge flags, or 0x800 for a body row after a rule.
// bodyDistance: the line's distance from the first body line (-1 for heading
// texts).
ItemHeader* makeRowItems(std::string_view text, ParsedPage& page, int row,
                         const std::vector<int>* boundaries, int headingMode, int edgeFlags,
                         uint32_t lineword, int tagWord, const DocumentProperties& doc,
                         uint16_t& rowState, int lineIndex, int bodyDistance, StubState& stub);
