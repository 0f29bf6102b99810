/*
 * Holds the program-level settings in one static AppSettings and moves them between that object
 * and the profile. Loading calls the other layers' loaders first, then reads each key with its
 * default, cutting strings to fixed lengths and replacing out-of-range margins. Saving copies the
 * profile's text into a scratch Profile, writes every key there (including those owned by
 * StartupSettings, DocumentDefaults and the export options) and parses the result back into the
 * profile. [Values] keys are taken from the profile itself and rewritten in normal form.
 */
#include "app/AppSettings.h"

#include <cstdio>

#include "engine/model/DocumentProperties.h"
#include "engine/model/StartupSettings.h"
#include "export/ExcelExportOptions.h"
#include "platform/Profile.h"
#include "platform/TypedNumber.h"
#include "windoc/CustomColours.h"

namespace {

struct IntKey {
    const char* key;
    int defaultValue;
};

// [Settings] keys only carried from start to close, in file order.
constexpr IntKey kCarriedInts[] = {
    {"Autonew", 0},           {"NumberLines", 0},     {"WrapLines", 0},
    {"UpdateRegistry", 0},    {"PrintEditOrient", 1}, {"PrintQueryOrient", 2},
    {"PrintReportOrient", 2}, {"PrintEditPaper", 1},  {"PrintQueryPaper", 1},
    {"PrintReportPaper", 1},  {"PrintEditDuplex", 1}, {"PrintQueryDuplex", 1},
    {"PrintReportDuplex", 1}, {"Backup", 1},          {"Undosave", 0},
    {"RestoreSession", 0},    {"Cursor", 0},          {"Barenable", 1},
};
// Keeps the key table and the carried array the same length: adding a key without growing the
// array, or the reverse, stops the build.
static_assert(std::size(kCarriedInts) == std::tuple_size_v<decltype(AppSettings::carried)>);

constexpr const char* kPrintMarginKeys[4] = {"Leftmargin", "Rightmargin", "Topmargin", "Botmargin"};

// The screen switches, written in this order; StartupSettings loads them.
struct ScreenKey {
    const char* key;
    // A pointer to member, so the save loop can read each switch from the one StartupSettings
    // object through startup.*member.
    int StartupSettings::*member;
};
constexpr ScreenKey kScreenKeys[] = {
    {"AutoFreeze", &StartupSettings::autoFreeze},
    {"NoFlicker", &StartupSettings::noFlicker},
    {"UseMetric", &StartupSettings::useMetric},
};

// [Values] that the documents read: integers with their defaults, and the
// six range bounds kept as reals.
constexpr IntKey kValueInts[] = {
    {"Range1Color", 65535},     {"Range2Color", 65280},     {"Range3Color", 16711935},
    {"EnableRange1", 0},        {"EnableRange2", 0},        {"EnableRange3", 0},
    {"EnableValues", 0},        {"UseAbsolutes", 0},        {"ExcludeBase", 0},
    {"ExcludeTotals", 0},       {"ExcludeSigs", 0},         {"ColorForeground", 0},
    {"FullUnderline", 1},       {"PercentColor", 12632256}, {"AbsoluteColor", 12632256},
    {"ShadePercent", 0},        {"ShadeAbsolute", 0},       {"ShadeFollowPercent", 0},
    {"ShadeFollowAbsolute", 0},
};
constexpr const char* kRangeBounds[] = {"Range1Low", "Range1Hi",  "Range2Low",
                                        "Range2Hi",  "Range3Low", "Range3Hi"};

// Cuts by byte count; a string of limit bytes or fewer comes back unchanged.
std::string capped(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

AppSettings::AppSettings() {
    // The array starts zeroed, so the table's defaults are copied in here; without this,
    // resetAppSettings would leave PrintQueryOrient at 0 instead of 2.
    for (std::size_t i = 0; i < carried.size(); ++i) carried[i] = kCarriedInts[i].defaultValue;
}

int AppSettings::carriedInt(const char* key) const {
    // A key that is not in the table gives 0, not a default.
    for (std::size_t i = 0; i < carried.size(); ++i)
        if (std::string_view(kCarriedInts[i].key) == key) return carried[i];
    return 0;
}

AppSettings& appSettings() {
    static AppSettings settings;
    return settings;
}

void resetAppSettings() {
    appSettings() = AppSettings();
}

std::string checkedMarginText(const std::string& text) {
    const double inches = platform::atofC(text);
    // The bounds are inclusive: "0.75" is kept, "2" becomes "0.50", and "0.333333" is kept but cut
    // to "0.333".
    return capped(inches >= 0.25 && inches <= 1.0 ? text : std::string("0.50"), 5);
}

std::string formatReal(double value) {
    char text[64];
    // With six significant digits, 0.5 gives "0.5" and 0.1234567 gives "0.123457".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void loadAppSettings(const platform::Profile& p, const std::string& programFolder) {
    AppSettings& s = appSettings();
    // The document defaults of [Settings] and the export switches have
    // loaders of their own.
    loadStartupSettings(p);
    excelExportOptions.load(p);

    for (std::size_t i = 0; i < s.carried.size(); ++i)
        s.carried[i] = p.getInt("Settings", kCarriedInts[i].key, kCarriedInts[i].defaultValue);
    s.header = capped(p.getString("Settings", "Header", "%f - %d"), 39);
    s.footer = capped(p.getString("Settings", "Footer", "Page %p of %l"), 39);
    s.autosave = capped(p.getString("Settings", "Autosave", "1"), 5);
    for (int i = 0; i < 4; ++i)
        s.printMargins[i] = checkedMarginText(p.getString("Settings", kPrintMarginKeys[i], "0.50"));

    s.maximized = p.getInt("Settings", "Maximized", 0);
    loadCustomColours(p);
    // Runs after loadStartupSettings, so a folder stored in the profile wins and the program
    // folder is only the fallback.
    if (startupSettings().openPath.empty()) startupSettings().setOpenPath(programFolder);

    s.toolbars = p.getInt("General", "Toolbars", 1);
    s.noAutoRegister = p.getInt("Preferences", "NoAutoRegister", 0);
    s.paneFontName = capped(p.getString("Fonts", "PaneFontName", "Segoe UI"), 31);
    s.paneFontSize = p.getInt("Fonts", "PaneFontSize", 90);
    s.paneFontWeight = p.getInt("Fonts", "PaneFontWeight", 400);
    s.paneFontItalic = p.getInt("Fonts", "PaneFontItalic", 0);
    s.paneFontCharset = p.getInt("Fonts", "PaneFontCharset", 0);
    s.paneFontOutPrecision = p.getInt("Fonts", "PaneFontOutPrecision", 1);
}

void saveAppSettings(platform::Profile& p, bool anyMaximised) {
    AppSettings& s = appSettings();
    const DocumentDefaults& defaults = documentDefaults();
    const DocumentProperties& shared = defaults.properties;
    StartupSettings& startup = startupSettings();

    // Every key goes into a copy first, so the file is rewritten once.
    platform::Profile out;
    out.parse(p.text());

    // Header and Footer are written right after WrapLines, Autosave after RestoreSession and the
    // four margins after Cursor, so the keys are written in that interleaved order.
    for (std::size_t i = 0; i < s.carried.size(); ++i) {
        out.writeInt("Settings", kCarriedInts[i].key, s.carried[i]);
        if (std::string_view(kCarriedInts[i].key) == "WrapLines") {
            out.writeString("Settings", "Header", s.header);
            out.writeString("Settings", "Footer", s.footer);
        }
        if (std::string_view(kCarriedInts[i].key) == "RestoreSession")
            out.writeString("Settings", "Autosave", s.autosave);
        if (std::string_view(kCarriedInts[i].key) == "Cursor")
            for (int m = 0; m < 4; ++m)
                out.writeString("Settings", kPrintMarginKeys[m], s.printMargins[m]);
    }
    const std::pair<const char*, int> driving[] = {
        {"ShowBorder", startup.showBorder},
        {"RenderBorder", shared.renderBorder},
        {"FrameBorder", shared.frameBorder},
        {"DefaultScale", startup.defaultScale},
        {"PrintPreview", startup.printPreview},
        {"CellMargin", shared.cellMargin},
        {"FillColor", static_cast<int>(shared.fillColour)},
        {"CellColor", static_cast<int>(startup.cellColour)},
        {"TwoPage", shared.twoPage},
        {"SmartFooters", shared.smartFooters},
        {"OemToANSI", shared.oemToAnsi},
        {"ThinLine", shared.thinLine},
        {"ThickLine", shared.thickLine},
    };
    for (const auto& [key, value] : driving) out.writeInt("Settings", key, value);
    for (const ScreenKey& k : kScreenKeys) out.writeInt("Settings", k.key, startup.*k.member);
    for (int m = 0; m < 4; ++m)
        out.writeString("Settings", kTableMarginKeys[m], defaults.marginTexts[m].str());
    out.writeInt("Settings", "TablePaper", shared.paperSize);
    excelExportOptions.save(out);

    // A key missing from the profile is written with its default, so after a save every [Values]
    // key is present.
    for (const IntKey& k : kValueInts)
        out.writeInt("Values", k.key, p.getInt("Values", k.key, k.defaultValue));
    for (const char* key : kRangeBounds)
        out.writeString("Values", key,
                        formatReal(platform::atofC(p.getString("Values", key, "0"))));

    // s.maximized still holds the loaded value, so a 1 read at start is written again even when no
    // window is maximised now.
    if (anyMaximised) s.maximized = 1;
    out.writeInt("Settings", "Maximized", s.maximized);
    saveCustomColours(out);
    out.writeString("FileOpenPath", "FileOpenPath", startup.openPath);

    // The profile takes the whole scratch text at once; until this point it still holds the values
    // read at load, which the [Values] loops above read from.
    p.parse(out.text());
    // One write puts the whole text into the file.
    p.writeInt("Settings", "Maximized", s.maximized);
}
