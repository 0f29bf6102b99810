#include "export/WriteFailure.h"

#include "platform/Host.h"
#include "platform/OutputFileSet.h"

void tellWriteFailure(const std::string& path, const std::string& reason) {
    // A job the user stopped (a wait for another run cancelled) did not
    // fail: whoever runs it says that it was stopped.
    if (platform::host().cancelRequested()) return;
    platform::host().messageBox("Cannot write the file " + platform::UserText::path(path) + ".\n" +
                                    platform::UserText::systemText(reason),
                                platform::MB_OK | platform::MB_ICONSTOP);
}

bool placePageFiles(platform::OutputFileSet& files) {
    if (files.placeAll()) return true;
    tellWriteFailure(files.failedTarget(), files.reason());
    return false;
}
