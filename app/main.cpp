// Tabvane5: the windowed program.
#include <QApplication>

#include <clocale>
#include <iostream>

#include "app/TabvaneApp.h"
#include "app/WindowlessStart.h"
#include "platform/LastCatch.h"
#include "platform/MemoryReuse.h"
#include "platform/SignalCleanup.h"
#include "platform/StandardStreams.h"
#include "platform/StartEnvironment.h"
#include "platform/WindowStart.h"

static int run(int argc, char** argv) {
    // Before any file or socket is opened: a closed standard output would
    // lend its number to the first one, and messages would go into it.
    platform::openClosedStandardStreams();
    // The folders as given, before the toolkit is given the user's own.
    platform::StartEnvironment::keep();
    platform::installSignalCleanup();
    platform::keepFreedMemory();
    // "-r" registers the file types and ends: before anything needs a
    // display, and also while another instance runs.
    if (TabvaneApp::wantsRegistration(argc, argv)) return TabvaneApp::registerFileTypesAndEnd();
    // With no display Qt's window half would abort: the files still go to
    // the running program.
    if (const std::string why = WindowStart::prepare(argc, argv); !why.empty())
        return WindowlessStart::handOff(argc, argv, why);
    QApplication qt(argc, argv);
    // Numbers in settings and files are read and written in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    TabvaneApp app;
    // Handed off to the running instance: end here, with nothing written. A
    // start that neither handed its files over nor started says so.
    if (!app.start(argc, argv)) {
        if (app.handedOff()) return 0;
        std::cerr << "Tabvane5: the files were neither handed to the running Tabvane5 nor "
                     "opened\n";
        return 1;
    }
    const int code = qt.exec();
    app.exitInstance();
    return code;
}

int main(int argc, char** argv) {
    return platform::lastCatch("Tabvane5", [argc, argv] { return run(argc, argv); });
}
