/*
 * Gives the batch host its console behaviour: each message is printed as one line on standard
 * output and answered without a user. host() returns whatever setHost installed, else one static
 * BatchHost made on first use.
 */
#include "platform/Host.h"

#include <cstdio>

namespace platform {

namespace {
// The answer an OK-style box gives when nobody is there to press a button.
int defaultButtonFor(unsigned style) {
    // Only the low four bits pick the buttons, so MB_YESNO | MB_ICONQUESTION (0x24) still answers
    // IDNO.
    switch (style & 0xF) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDNO;
        default:
            return IDOK;
    }
}

void printLine(const UserText& said) {
    const std::string& text = said.utf8();
    std::fwrite(text.data(), 1, text.size(), stdout);
    // A line end is added only when missing, so each message ends one line.
    if (text.empty() || text.back() != '\n') std::fputc('\n', stdout);
    std::fflush(stdout);
}
}  // namespace

int BatchHost::messageBox(const UserText& text, unsigned style) {
    printLine(text);
    return defaultButtonFor(style);
}

void BatchHost::waiting(const UserText& text) {
    printLine(text);
}

int BatchHost::askYesNo(const UserText& text, int defaultAnswer) {
    printLine(text);
    // Any default but IDYES, IDCANCEL included, answers IDNO.
    return defaultAnswer == IDYES ? IDYES : IDNO;
}

int BatchHost::askYesNoCancel(const UserText& text, int defaultAnswer) {
    printLine(text);
    return defaultAnswer;
}

namespace {
BatchHost& batchHost() {
    static BatchHost h;
    return h;
}
Host* g_host = nullptr;
}  // namespace

Host& host() {
    return g_host ? *g_host : batchHost();
}

void setHost(Host* h) {
    g_host = h;
}

}  // namespace platform
