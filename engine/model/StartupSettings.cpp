#include "engine/model/StartupSettings.h"

#include "engine/model/ProfileKeys.h"
#include "engine/model/ZunaList.h"
#include "platform/TypedNumber.h"

#include <string>

const char* const kTableMarginKeys[4] = {"TableLeftmargin", "TableRightmargin", "TableTopmargin",
                                         "TableBotmargin"};

StartupSettings& startupSettings() {
    static StartupSettings settings;
    return settings;
}

namespace {
// A margin text is kept when it lies between a quarter inch and an inch;
// anything else, also a text that is no number, becomes half an inch.
std::string validMarginText(const std::string& text) {
    double inches = platform::atofC(text);
    return (inches >= 0.25 && inches <= 1.0) ? text : std::string("0.50");
}

using Doc = DocumentProperties;

constexpr int kGrey = static_cast<int>(platform::rgb(192, 192, 192));

// The other lettered members of the process-wide set, and the column width
// switch of [Values], which every document's loadDefaults reads again.
constexpr ProfileKey<Doc> kLetteredKeys[] = {
    {"Settings", "FrameBorder", 0, &Doc::frameBorder},
    {"Settings", "CellMargin", 25, &Doc::cellMargin},
    {"Settings", "FillColor", kGrey, &Doc::fillColour},
    {"Settings", "TwoPage", 0, &Doc::twoPage},
    {"Settings", "SmartFooters", 1, &Doc::smartFooters},
    {"Settings", "OemToANSI", 0, &Doc::oemToAnsi},
    {"Settings", "TablePaper", 1, &Doc::paperSize},
    {"Values", "ColWidth", 0, &Doc::columnWidths},
};

constexpr ProfileKey<StartupSettings> kWindowKeys[] = {
    {"Settings", "DefaultScale", 1000, &StartupSettings::defaultScale},
    {"Settings", "PrintPreview", 0, &StartupSettings::printPreview},
    {"Settings", "CellColor", kGrey, &StartupSettings::cellColour},
    {"Settings", "ShowBorder", 0, &StartupSettings::showBorder},
    {"Settings", "UseMetric", 0, &StartupSettings::useMetric},
    {"Settings", "NoFlicker", 1, &StartupSettings::noFlicker},
    {"Settings", "AutoFreeze", 0, &StartupSettings::autoFreeze},
};

// The line widths, each replaced by its built-in value outside its range.
void readLineWidths(const platform::Profile& profile, DocumentProperties& shared) {
    int thin = profile.getInt("Settings", "ThinLine", 150);
    if (thin < 75 || thin > 300) thin = 150;
    int thick = profile.getInt("Settings", "ThickLine", 250);
    if (thick < thin || thick > 500) thick = 250;
    shared.thinLine = thin;
    shared.thickLine = thick;
}

void readMarginTexts(const platform::Profile& profile, DocumentDefaults& defaults) {
    for (int i = 0; i < 4; ++i)
        defaults.marginTexts[i] =
            validMarginText(profile.getString("Settings", kTableMarginKeys[i], "0.50"));
}

}  // namespace

void loadStartupSettings(const platform::Profile& profile) {
    DocumentDefaults& defaults = documentDefaults();
    DocumentProperties& shared = defaults.properties;
    shared.renderBorder = profile.getInt("Settings", "RenderBorder", 0);
    // New pages and grids take their border from the process-wide word.
    RenderBorder = static_cast<std::uint32_t>(shared.renderBorder);
    readProfileKeys(profile, kLetteredKeys, shared);
    readLineWidths(profile, shared);
    readMarginTexts(profile, defaults);
    readProfileKeys(profile, kWindowKeys, startupSettings());
    startupSettings().setOpenPath(profile.getString("FileOpenPath", "FileOpenPath", ""));
}
