#pragma once
// A start of Tabvane5 that can show no window (from ssh, cron or su, with no
// display or none it may use): Qt's window half would end it in its
// platform plugin, so it is found out before that is made. Such a start
// still hands its files to the user's running program, and otherwise says
// why it cannot run.

#include <string>

class WindowlessStart {
public:
    // Why no window can be shown here ("" when one can): the display Qt
    // would use is named nowhere, or cannot be reached. A platform other
    // than X11 and Wayland (offscreen, VNC, ...) is left to Qt.
    static std::string whyNoWindow();
    // Hands the files of the command line to the running program: 0 when it
    // took them, 1 with the reason on standard error when none did.
    static int handOff(int argc, const char* const* argv, const std::string& whyNoWindow);
};
