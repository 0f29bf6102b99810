#pragma once
// How the windowed programs (Tabvane5 and tvsetup) start their window
// toolkit. Qt's window half ends a program that has no display it may use
// (an abort in its platform plugin, with nothing said of why), and reads
// its configuration (qt.conf beside the program, fontconfig's files in the
// home) as it starts: so what a program can say or refuse without a window
// is done before, and the toolkit starts on the user's own folders
// (StartEnvironment.h).

#include <string>

class WindowStart {
public:
    // Puts the toolkit's environment on the user's own folders, then says
    // why no window can be shown here ("" when one can). Called once, right
    // before the application object is made, with the command line it will
    // be given (none: the program's name alone).
    static std::string prepare(int argc = 0, const char* const* argv = nullptr);

    // Why no window can be shown here ("" when one can): the platforms Qt
    // would try (PlatformChoice.h) are none, or for each the display it
    // would use is named nowhere, or cannot be reached, or Qt has no plugin
    // for it (looked for where Qt looks, without starting it). A platform
    // other than X11 and Wayland (offscreen, VNC, ...) is left to Qt once
    // its plugin is there.
    static std::string whyNoWindow(int argc = 0, const char* const* argv = nullptr);
};
