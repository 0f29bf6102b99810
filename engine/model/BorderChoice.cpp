/*
 * Turns a stored BorderChoice into the fields the border dialog opens with, and turns the width
 * texts the user types back into settings. openBorderForm clamps the stored widths and writes them
 * as point texts. checkBorderWidths reads those texts back and checks them against the same
 * ranges. borderWidthMessage gives the text for a refused width, and borderExampleBitmap gives the
 * picture for a mode.
 */
#include "engine/model/BorderChoice.h"

#include <cstdio>
#include <optional>

#include "platform/TypedNumber.h"

namespace {

std::string pointText(double points) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f point", points);
    return buf;
}

}  // namespace

BorderForm openBorderForm(const BorderChoice& in) {
    BorderForm f;
    f.breakBoxing = in.breakBoxing != 0;
    f.mode = in.mode < 0 || in.mode > 4 ? 2 : in.mode;
    f.applyToAll = in.applyToAll > 0;
    f.applyToAllEnabled = in.applyToAll >= 0;
    f.fullUnderline = in.fullUnderline != 0;
    // Settings divided by 200 give points. For example, 150 gives 0.75.
    double thin = in.thinLine / 200.0;
    if (thin < 0.5) thin = 0.5;
    if (thin > 2.0) thin = 2.0;
    double thick = in.thickLine / 200.0;
    // Thin 400 (2.0) and thick 300 (1.5) open as 2.0 and 2.1. Equal widths are kept as they are.
    if (thin > thick) thick = thin + 0.1;
    if (thick > 3.0) thick = 3.0;
    f.thinText = pointText(thin);
    f.thickText = pointText(thick);
    return f;
}

int borderExampleBitmap(int mode) {
    static const int bitmaps[] = {153, 154, 177, 156, 157};
    return mode >= 0 && mode <= 4 ? bitmaps[mode] : 0;
}

BorderWidthError checkBorderWidths(const std::string& thinText, const std::string& thickText,
                                   int& thinLine, int& thickLine) {
    // Written as the ranges the values must lie in, so that no text that is
    // not a number, whatever it reads as, passes; the widths stored are then
    // within an int.
    const std::optional<double> thin = platform::leadingTypedNumber(thinText);
    // Thin is checked first, so when both texts are wrong the message names the thin line. A NaN
    // fails the range test and is refused.
    if (!thin || !(*thin >= 0.5 && *thin <= 2.0)) return BorderWidthError::Thin;
    const std::optional<double> thick = platform::leadingTypedNumber(thickText);
    if (!thick || !(*thick >= 0.5 && *thick > *thin && *thick <= 3.0))
        return BorderWidthError::Thick;
    // Adding 0.5 rounds to the nearest setting: 1.234 points gives 246.8 + 0.5, which truncates to
    // 247. The ranges keep the result at 600 or less.
    thinLine = static_cast<int>(*thin * 200 + 0.5);
    thickLine = static_cast<int>(*thick * 200 + 0.5);
    return BorderWidthError::None;
}

platform::UserText borderWidthMessage(BorderWidthError e) {
    switch (e) {
        case BorderWidthError::Thin:
            return "The thin line width must be between 0.5 and 2.0 points.";
        case BorderWidthError::Thick:
            return "The thick line width must be between 0.5 and 3.0 points, and greater than the "
                   "thin line width.";
        case BorderWidthError::None:
            break;
    }
    // None, or any value outside the enum, gives the empty text.
    return "";
}
