// Tabvane5 as a user starts it, for the tests that need the whole program in
// processes of its own, several at once. Its standard input takes two lines:
// "list", answered with the path of every document open in a window and a
// line ".", and "exit", which chooses File > Exit.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QSocketNotifier>

#include <clocale>
#include <iostream>
#include <string>

#include "app/TabvaneApp.h"
#include "engine/CTabvane32Doc.h"
#include "platform/SignalCleanup.h"
#include "windoc/CommandRegistry.h"

int main(int argc, char** argv) {
    platform::installSignalCleanup();
    QApplication qt(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    TabvaneApp app;
    if (!app.start(argc, argv)) return 0;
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
