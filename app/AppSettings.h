#pragma once
// The settings of Tabvane5 that no lower layer loads: the keys that are only
// carried from start to close, Maximized, the toolbar switch, NoAutoRegister
// and the pane font. loadAppSettings reads them with the loaders of the other
// layers (document defaults and the screen switches with the File Open
// folder in StartupSettings, export options, custom colours);
// saveAppSettings writes every key back at close, each from its one owner.
// Window-free.
//
// [Values] (value colouring and shading) is read again from the profile by
// every new document, and Global Styles writes it at once; the save writes
// each key back in its normal form (reals with "%g") from the profile itself.

#include <array>
#include <string>

namespace platform {
class Profile;
}

struct AppSettings {
    int maximized = 0;  // [Settings] document windows open maximised; never reset
    // ---- [Settings] carried unchanged ------------------------------------
    std::string header = "%f - %d";        // at most 39 characters
    std::string footer = "Page %p of %l";  // at most 39 characters
    std::string autosave = "1";            // at most 5 characters
    std::array<std::string, 4> printMargins{"0.50", "0.50", "0.50",
                                            "0.50"};  // Left, Right, Top, Bot
    // The carried integers, by key: see kCarriedInts in AppSettings.cpp.
    std::array<int, 18> carried{};
    // ---- elsewhere --------------------------------------------------------
    int toolbars = 1;        // [General] Toolbars
    int noAutoRegister = 0;  // [Preferences] NoAutoRegister, read once
    // [Fonts]: the contents pane's font.
    std::string paneFontName = "Segoe UI";
    int paneFontSize = 90;  // tenths of a point
    int paneFontWeight = 400;
    int paneFontItalic = 0;
    int paneFontCharset = 0;
    int paneFontOutPrecision = 1;

    AppSettings();
    int carriedInt(const char* key) const;
};

AppSettings& appSettings();

// Reads every setting (the document defaults of [Settings], the export
// options, [Values] through the documents, the keys above, [CustColors]). A
// damaged value takes its default; programFolder is FileOpenPath's default.
void loadAppSettings(const platform::Profile& profile, const std::string& programFolder);
// Writes them back in one pass; anyMaximised sets Maximized (never clears it).
void saveAppSettings(platform::Profile& profile, bool anyMaximised);
// The settings as they are when no profile says otherwise.
void resetAppSettings();

// A margin text as the settings keep it: kept when it reads as 0.25 to 1.0
// inch, else "0.50"; then cut to 5 characters.
std::string checkedMarginText(const std::string& text);
// A real as the settings write it ("%g").
std::string formatReal(double value);
