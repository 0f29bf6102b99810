#pragma once
// The paragraph styles a title can be taken from, in the order the lists of
// the Export dialog (file names made from titles) and of the contents sheet
// (the contents entries' title styles) show them; the first item is none.

#include <array>

inline constexpr std::array<const char*, 23> kTitleStyleChoices = {
    "",
    "TableTitle",
    "LeftTitle",
    "LeftUnderlineTitle",
    "LeftSubTitle",
    "LeftUnderlineSubTitle",
    "MainTitle",
    "UserDefinedTitle",
    "VariableNamesTitle",
    "FilterTitle",
    "LevelTitle",
    "WeightTitle",
    "UnitsTitle",
    "MeansTitle",
    "TypeTitle",
    "LeftBoldHeading",
    "SubTitle",
    "UserDef1",
    "UserDef2",
    "UserDef3",
    "UserDef4",
    "UserDef5",
    "UserDef6",
};
