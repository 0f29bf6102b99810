// Tabvane5: the windowed program.
#include <QApplication>

#include <clocale>

#include "app/TabvaneApp.h"
#include "platform/SignalCleanup.h"

int main(int argc, char** argv) {
    platform::installSignalCleanup();
    QApplication qt(argc, argv);
    // Numbers in settings and files are read and written in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    TabvaneApp app;
    if (!app.start(argc, argv)) return 0;
    return qt.exec();
}
