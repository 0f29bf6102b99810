#pragma once
// The last net of a program's main: an error no caller answered ends the
// run with its text on standard error and exit code 1, where an uncaught
// exception would end it in an abort (134) with the text of the runtime.
// Each error a user can bring about has its own message nearer its cause;
// this only keeps a missed one from becoming a crash.

#include <exception>
#include <iostream>

namespace platform {

template <typename Body>
int lastCatch(const char* program, Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << program << ": the run ended on an unexpected error\n";
    }
    return 1;
}

}  // namespace platform
