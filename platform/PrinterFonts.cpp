#include "platform/PrinterFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/Cp1252.h"
#include "platform/FaceSubstitutes.h"

namespace platform {

std::vector<std::string> printerFontListFrom(const std::vector<std::string>& families) {
    std::vector<std::string> names;
    for (const std::string& family : families) {
        // A family whose name 1252 cannot spell could never be named in a
        // document, so it is not offered.
        const std::string bytes = utf8ToCp1252(family, '\0');
        if (!bytes.empty() && bytes.find('\0') == std::string::npos) names.push_back(bytes);
    }
    for (const FaceSubstitute& s : faceSubstitutes()) {
        if (std::find(families.begin(), families.end(), s.installedFamily) != families.end())
            names.emplace_back(s.windowsName);
    }
    std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
        return std::lexicographical_compare(
            x.begin(), x.end(), y.begin(), y.end(), [](char a, char b) {
                return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
            });
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> buildPrinterFontList() {
    std::vector<std::string> families;
    // A configuration of our own, released when done: the shared one would
    // stay allocated to the end of the process.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            // The first family name is the font's own (English) one; the
            // others are translations.
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                families.emplace_back(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return printerFontListFrom(families);
}

}  // namespace platform
