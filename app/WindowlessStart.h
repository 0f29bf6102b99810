#pragma once
// A start of Tabvane5 that can show no window (from ssh, cron or su, with no
// display or none it may use; WindowStart.h finds that out before Qt's
// window half would end it): it still hands its files to the user's
// running program, and otherwise says why it cannot run.

#include <string>

class WindowlessStart {
public:
    // Hands the files of the command line to the running program: 0 when it
    // took them, 1 with the reason on standard error when none did.
    static int handOff(int argc, const char* const* argv, const std::string& whyNoWindow);
};
