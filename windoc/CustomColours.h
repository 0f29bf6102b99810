#pragma once
// The sixteen custom colours every colour dialog of the program offers and
// changes, kept in [CustColors] Color0 .. Color15 (0x00BBGGRR, white when
// missing): read at start, written at exit.

#include <array>
#include <cstdint>

namespace platform {
class Profile;
}

using CustomColourTable = std::array<std::uint32_t, 16>;

CustomColourTable& customColours();
void loadCustomColours(const platform::Profile& profile);
void saveCustomColours(platform::Profile& profile);
