/*
 * Formats a printf-style message into a string and shows it through the host's message box,
 * returning the host's result.
 */
#include "baselib/MessageBoxPrintf.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/Host.h"

int messageBoxPrintf(unsigned type, const char* format, ...) {
    std::string text(256, '\0');
    va_list args;
    va_start(args, format);
    va_list copy;
    // Formatting a copy keeps args usable for a second pass: a 300-character message overflows 256
    // bytes, so 301 bytes are made, and the resize then trims the text to 300.
    va_copy(copy, args);
    int n = std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    if (n < 0) {
        n = 0;
    } else if (static_cast<std::size_t>(n) >= text.size()) {
        text.assign(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
    }
    va_end(args);
    text.resize(static_cast<std::size_t>(n));
    return platform::host().messageBox(text, type);
}
