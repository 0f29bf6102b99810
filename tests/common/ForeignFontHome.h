#pragma once
// Another user's home (owned by nobody: only root can make it) whose font
// configuration (~/.fonts.conf, which fontconfig still reads) names a font
// cache folder of that user's choice, and whose ~/.fonts holds a font that
// no cache lists yet: a run that read this configuration would write a
// cache there.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/CommandOutput.h"

struct ForeignFontHome {
    std::string home;
    std::string cache;  // the folder the configuration names, missing until written

    explicit ForeignFontHome(std::string folder)
        : home(std::move(folder)), cache(home + "/cache") {}

    // Makes the home; false when there is no font to copy or no other user.
    bool make() const {
        namespace fs = std::filesystem;
        const std::string font = commandOutput("fc-match -f '%{file}' 'Liberation Sans'");
        std::error_code ec;
        fs::create_directories(home + "/.fonts", ec);
        if (font.empty() || !fs::copy_file(font, home + "/.fonts/Own.ttf", ec)) return false;
        std::ofstream(home + "/.fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                                             << cache << "</cachedir></fontconfig>\n";
        for (const std::string& f :
             {home, home + "/.fonts", home + "/.fonts/Own.ttf", home + "/.fonts.conf"})
            if (::lchown(f.c_str(), 65534, 65534) != 0) return false;
        return true;
    }
};
