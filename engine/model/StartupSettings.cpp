#include "engine/model/StartupSettings.h"

#include "engine/model/ZunaList.h"

#include <locale.h>
#include <stdlib.h>

#include <string>

const char* const kTableMarginKeys[4] = {"TableLeftmargin", "TableRightmargin", "TableTopmargin",
                                         "TableBotmargin"};

StartupSettings& startupSettings() {
    static StartupSettings settings;
    return settings;
}

double atofC(std::string_view text) {
    // strtod in a C locale of its own, whatever LC_NUMERIC the process has.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

namespace {
// A margin text is kept when it lies between a quarter inch and an inch;
// anything else, also a text that is no number, becomes half an inch.
std::string validMarginText(const std::string& text) {
    double inches = atofC(text);
    return (inches >= 0.25 && inches <= 1.0) ? text : std::string("0.50");
}
}  // namespace

void loadStartupSettings(const platform::Profile& profile) {
    DocumentDefaults& defaults = documentDefaults();
    DocumentProperties& shared = defaults.properties;
    StartupSettings& settings = startupSettings();

    shared.renderBorder = profile.getInt("Settings", "RenderBorder", 0);
    // New pages and grids take their border from the process-wide word.
    RenderBorder = static_cast<std::uint32_t>(shared.renderBorder);
    shared.frameBorder = profile.getInt("Settings", "FrameBorder", 0);
    settings.defaultScale = profile.getInt("Settings", "DefaultScale", 1000);
    settings.printPreview = profile.getInt("Settings", "PrintPreview", 0);
    shared.cellMargin = profile.getInt("Settings", "CellMargin", 25);
    shared.fillColour = static_cast<ColourRef>(
        profile.getInt("Settings", "FillColor", static_cast<int>(platform::rgb(192, 192, 192))));
    settings.cellColour = static_cast<ColourRef>(
        profile.getInt("Settings", "CellColor", static_cast<int>(platform::rgb(192, 192, 192))));
    shared.twoPage = profile.getInt("Settings", "TwoPage", 0);
    shared.smartFooters = profile.getInt("Settings", "SmartFooters", 1);
    shared.oemToAnsi = profile.getInt("Settings", "OemToANSI", 0);

    int thin = profile.getInt("Settings", "ThinLine", 150);
    if (thin < 75 || thin > 300) thin = 150;
    int thick = profile.getInt("Settings", "ThickLine", 250);
    if (thick < thin || thick > 500) thick = 250;
    shared.thinLine = thin;
    shared.thickLine = thick;

    for (int i = 0; i < 4; ++i)
        defaults.marginTexts[i] =
            validMarginText(profile.getString("Settings", kTableMarginKeys[i], "0.50"));
    shared.paperSize = profile.getInt("Settings", "TablePaper", 1);

    settings.showBorder = profile.getInt("Settings", "ShowBorder", 0);
    settings.useMetric = profile.getInt("Settings", "UseMetric", 0);
    settings.noFlicker = profile.getInt("Settings", "NoFlicker", 1);
    shared.columnWidths = profile.getInt("Values", "ColWidth", 0);
}
