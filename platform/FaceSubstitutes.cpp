/*
 * Holds the fixed table of Windows faces and their installed families, hands it out whole, and
 * maps a face through it by a case-blind match, returning the name unchanged when no row matches.
 */
#include "platform/FaceSubstitutes.h"

#include "platform/Cp1252.h"

namespace platform {

namespace {
constexpr FaceSubstitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Calibri", "Carlito"},
    {"Cambria", "Caladea"},
};
}  // namespace

std::span<const FaceSubstitute> faceSubstitutes() {
    return kSubstitutes;
}

std::string substituteFace(std::string_view face) {
    for (const FaceSubstitute& s : kSubstitutes)
        if (equalsNoCase(face, s.windowsName)) return std::string(s.installedFamily);
    return std::string(face);
}

}  // namespace platform
