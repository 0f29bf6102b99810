// Writes the settings file that ships with Tabvane5 (seeded into the user
// folder on first start): every key the program saves, with its defaults,
// written by the program's own settings code so the two never drift apart.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/AppSettings.h"
#include "platform/Profile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s tabvane5.ini\n", argc > 0 ? argv[0] : "tv_write_settings");
        return 2;
    }
    platform::Profile defaults;
    resetAppSettings();
    loadAppSettings(defaults, std::string());
    saveAppSettings(defaults, false);
    // The main window's first place and size.
    defaults.writeString("Settings", "WindowPos", "75,75,1440,760,1");
    // Shading of percentage and absolute cells is off in a new installation.
    for (const char* key : {"PercentColor", "AbsoluteColor", "ShadePercent", "ShadeAbsolute",
                            "ShadeFollowPercent", "ShadeFollowAbsolute"})
        defaults.writeInt("Values", key, 0);
    // No File Open folder: the program folder is used. The sample document's
    // window and recent-file entry are added by the installer, which knows
    // where the sample goes.
    defaults.deleteSection("FileOpenPath");

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    const std::string text = defaults.text();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
