#pragma once
// An off-screen picture of the client area that the page painter draws into
// when NoFlicker is on, then copies to the window in one go, so the window
// never shows a half-drawn page. The windowed program gives an image at the
// window's device-pixel ratio (views/); tests give a recording one.

#include "platform/DeviceContext.h"

namespace paint {

class OffscreenSurface {
public:
    virtual ~OffscreenSurface() = default;
    // A context on a fresh picture of client.right x client.bottom pixels,
    // filled white; valid until finish().
    virtual platform::DeviceContext& begin(const platform::Rect& client) = 0;
    // Copies the client rectangle of the picture to the window at the same
    // place and lets the picture go.
    virtual void finish(const platform::Rect& client) = 0;
};

}  // namespace paint
