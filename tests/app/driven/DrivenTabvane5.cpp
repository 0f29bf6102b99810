// Tabvane5 as a user starts it, for the tests that need the whole program in
// processes of its own, several at once. Its standard input takes two lines:
// "list", answered with the path of every document open in a window and a
// line ".", and "exit", which chooses File > Exit. Three variables keep the
// starts of one test together and apart from every other run of the user:
// TABVANE_TEST_RUN_FOLDER stands in for the user's run folder (the socket's
// place), TABVANE_TEST_ANSWER_MS shortens the wait for the running
// instance's answer, and TABVANE_TEST_HANDOFF_TRACE names a file that each
// start appends its hand-off steps to, one line "pid step" each.
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QSocketNotifier>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/SingleInstance.h"
#include "app/TabvaneApp.h"
#include "app/WindowlessStart.h"
#include "engine/CTabvane32Doc.h"
#include "platform/SignalCleanup.h"
#include "platform/StartEnvironment.h"
#include "platform/UserRunFolder.h"
#include "platform/WindowStart.h"
#include "windoc/CommandRegistry.h"

namespace {

std::string variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Appends "pid step" for each step of the hand-off; one write a line, so the
// lines of several starts stay whole and in the order they were written.
void traceHandOffTo(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    SingleInstance::setTrace([fd](SingleInstance::Moment moment) {
        static const char* const kNames[] = {"lock-wanted",    "lock-held",   "lock-freed",
                                             "answer-awaited", "answer-over", "accept-refused",
                                             "path-lost",      "withdrawn"};
        const std::string line =
            std::to_string(::getpid()) + " " + kNames[static_cast<int>(moment)] + "\n";
        (void)::write(fd, line.data(), line.size());
    });
}

}  // namespace

int main(int argc, char** argv) {
    platform::StartEnvironment::keep();
    platform::installSignalCleanup();
    if (const std::string run = variable("TABVANE_TEST_RUN_FOLDER"); !run.empty())
        platform::standInForUserRunFolder(run + "/no-home", run);
    if (const std::string trace = variable("TABVANE_TEST_HANDOFF_TRACE"); !trace.empty())
        traceHandOffTo(trace);
    SingleInstance::setAnswerTime(std::atoi(variable("TABVANE_TEST_ANSWER_MS").c_str()));
    if (const std::string why = WindowStart::prepare(argc, argv); !why.empty())
        return WindowlessStart::handOff(argc, argv, why);
    QApplication qt(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TabvaneApp app;
    if (!app.start(argc, argv)) return app.handedOff() ? 0 : 1;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "list") {
                for (const auto& d : app.documents())
                    if (!d->doc->opening && !d->frames.empty())
                        std::cout << d->doc->GetPathName() << "\n";
                std::cout << "." << std::endl;
            } else if (line == "exit") {
                app.actions().action(cmd::AppExit)->trigger();
            }
        }
    });
    const int code = qt.exec();
    app.exitInstance();
    return code;
}
