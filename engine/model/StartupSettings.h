#pragma once
// The windowed program's start-up settings that steer documents: the
// lettered document defaults and margin texts of [Settings], and the
// process-wide switches read with them. These variables are the one copy of
// each setting for the run: commands change them here and the program writes
// them back when its main window closes. The console converter never loads
// them, so its documents keep the built-in values.

#include "engine/model/DocumentProperties.h"
#include "platform/Profile.h"

#include <string>
#include <string_view>

struct StartupSettings {
    int defaultScale = 1000;                              // [Settings] DefaultScale, 1000 = 100 %
    ColourRef cellColour = platform::rgb(192, 192, 192);  // [Settings] CellColor: cell outlines
    int printPreview = 0;                                 // [Settings] PrintPreview: title shows it
    int showBorder = 0;                                   // [Settings] ShowBorder: cell outlines on
    int useMetric = 0;   // [Settings] UseMetric: lengths shown in millimetres
    int noFlicker = 1;   // [Settings] NoFlicker
    int autoFreeze = 0;  // [Settings] AutoFreeze: headings frozen as pages open
    // [FileOpenPath] FileOpenPath: where File Open starts; empty until the
    // windowed program puts its folder there. Set through setOpenPath, which
    // keeps it to the field's length.
    std::string openPath;
    static constexpr std::size_t kOpenPathLength = 259;
    void setOpenPath(std::string_view folder) {
        openPath = std::string(folder.substr(0, kOpenPathLength));
    }
};
StartupSettings& startupSettings();

// Reads [Settings] into the process-wide document defaults and the settings
// above (the export settings it goes with are ExcelExportOptions::load, one
// layer up: the windowed program calls both), with the rules that keep a damaged profile from
// reaching documents: a margin text outside 0.25..1.0 inch becomes "0.50" (and is kept to 5
// characters), ThinLine outside 75..300 becomes 150, ThickLine outside
// ThinLine..500 becomes 250.
void loadStartupSettings(const platform::Profile& profile = platform::profile());

// Profile keys of the four margin texts, in the order of MarginIndex.
extern const char* const kTableMarginKeys[4];
