#pragma once
// The system colours the page is painted with. The page never follows the
// desktop theme: it keeps the classic values the painting was designed
// around, so that a page looks the same on every desktop and in the tests.

#include "platform/DeviceContext.h"

namespace platform {

enum class SystemColour {
    Window,           // COLOR_WINDOW: the paper and cell backgrounds
    WindowText,       // COLOR_WINDOWTEXT
    ButtonFace,       // COLOR_BTNFACE: ruler bands
    ButtonHighlight,  // COLOR_BTNHIGHLIGHT
    ButtonShadow,     // COLOR_BTNSHADOW
    AppWorkspace,     // COLOR_APPWORKSPACE: around the paper in preview
    Highlight,        // COLOR_HIGHLIGHT
    HighlightText,    // COLOR_HIGHLIGHTTEXT
};

constexpr Colour systemColour(SystemColour which) {
    switch (which) {
        case SystemColour::Window:
            return rgb(255, 255, 255);
        case SystemColour::WindowText:
            return rgb(0, 0, 0);
        case SystemColour::ButtonFace:
            return rgb(192, 192, 192);
        case SystemColour::ButtonHighlight:
            return rgb(255, 255, 255);
        case SystemColour::ButtonShadow:
            return rgb(128, 128, 128);
        case SystemColour::AppWorkspace:
            return rgb(128, 128, 128);
        case SystemColour::Highlight:
            return rgb(0, 0, 128);
        case SystemColour::HighlightText:
            return rgb(255, 255, 255);
    }
    return 0;
}

}  // namespace platform
