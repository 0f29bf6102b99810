/*
 * Holds the program's custom colour table and copies it from and to the profile, entry by entry.
 */
#include "windoc/CustomColours.h"

#include <string>

#include "platform/Profile.h"

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;
}

CustomColourTable& customColours() {
    // Built once on first call, all white, so colours read before loading are white.
    static CustomColourTable table = [] {
        CustomColourTable t;
        t.fill(kWhite);
        return t;
    }();
    return table;
}

void loadCustomColours(const platform::Profile& profile) {
    // Missing entries read as white.
    for (std::size_t i = 0; i < customColours().size(); ++i)
        customColours()[i] = static_cast<std::uint32_t>(
            profile.getInt("CustColors", "Color" + std::to_string(i), static_cast<int>(kWhite)));
}

void saveCustomColours(platform::Profile& profile) {
    for (std::size_t i = 0; i < customColours().size(); ++i)
        profile.writeInt("CustColors", "Color" + std::to_string(i),
                         static_cast<int>(customColours()[i]));
}
