#pragma once
// Where attachment icons come from: the windowed program asks the desktop
// theme (views/); tests give a fake. Window-free.

#include <string>

#include "platform/DeviceContext.h"

namespace paint {

class IconSource {
public:
    virtual ~IconSource() = default;
    // The icon of a file (an empty image when there is none), `size` pixels
    // square, drawn selected (blended with the selection) when asked.
    virtual platform::Image icon(const std::string& path, bool selected, int size) = 0;
};

}  // namespace paint
