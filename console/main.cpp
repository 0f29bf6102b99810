#include "console/TabvaneConsoleApp.h"
#include "platform/LastCatch.h"
#include "platform/MemoryReuse.h"
#include "platform/SignalCleanup.h"
#include "platform/StandardStreams.h"
#include "platform/StartEnvironment.h"

static int run(int argc, char** argv) {
    // Before any file is opened: a closed standard output would lend its
    // number to the first output, and the messages would go into that file.
    platform::openClosedStandardStreams();
    // Fontconfig, which measures the text, reads its configuration and
    // writes its cache in the home: only the user's own, while the settings
    // are still looked for (and refused by name) where the run was told.
    platform::StartEnvironment::useOwnFolders();
    // A signal that stops a run leaves no temporary file or folder behind,
    // and a file-size limit makes a write fail with its reason.
    platform::installSignalCleanup();
    platform::keepFreedMemory();
    CTabvaneConsoleApp app;
    return app.run(argc, argv);
}

int main(int argc, char** argv) {
    return platform::lastCatch("ZTC", [argc, argv] { return run(argc, argv); });
}
