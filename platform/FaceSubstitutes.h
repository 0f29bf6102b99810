#pragma once
// The Windows faces documents name and the families installed here with the
// same advance widths, so documents made on Windows lay out the same. Text
// measurement, drawing and the installed-faces list all read this one table.

#include <span>
#include <string>
#include <string_view>

namespace platform {

struct FaceSubstitute {
    std::string_view windowsName;
    std::string_view installedFamily;
};

std::span<const FaceSubstitute> faceSubstitutes();

// The family installed for a Windows face (matched without regard to case, as
// Windows matches face names); other names are returned unchanged.
std::string substituteFace(std::string_view face);

}  // namespace platform
