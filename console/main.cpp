#include "console/TabvaneConsoleApp.h"
#include "platform/MemoryReuse.h"
#include "platform/SignalCleanup.h"

int main(int argc, char** argv) {
    // A signal that stops a run leaves no temporary file or folder behind,
    // and a file-size limit makes a write fail with its reason.
    platform::installSignalCleanup();
    platform::keepFreedMemory();
    CTabvaneConsoleApp app;
    return app.run(argc, argv);
}
