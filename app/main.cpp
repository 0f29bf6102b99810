// Tabvane5: the windowed program.
#include <QApplication>

#include <clocale>

#include "app/TabvaneApp.h"
#include "platform/MemoryReuse.h"
#include "platform/SignalCleanup.h"

int main(int argc, char** argv) {
    platform::installSignalCleanup();
    platform::keepFreedMemory();
    // "-r" registers the file types and ends: before anything needs a
    // display, and also while another instance runs.
    if (TabvaneApp::wantsRegistration(argc, argv)) return TabvaneApp::registerFileTypesAndEnd();
    QApplication qt(argc, argv);
    // Numbers in settings and files are read and written in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    TabvaneApp app;
    // Handed off to the running instance, or could not start: end here,
    // with nothing written.
    if (!app.start(argc, argv)) return 0;
    const int code = qt.exec();
    app.exitInstance();
    return code;
}
