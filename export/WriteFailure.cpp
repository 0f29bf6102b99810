#include "export/WriteFailure.h"

#include "baselib/MessageBoxPrintf.h"
#include "platform/Host.h"
#include "platform/OutputFileSet.h"

void tellWriteFailure(const std::string& path, const std::string& reason) {
    messageBoxPrintf(platform::MB_OK | platform::MB_ICONSTOP, "Cannot write the file %s.\n%s",
                     path.c_str(), reason.c_str());
}

bool placePageFiles(platform::OutputFileSet& files) {
    if (files.placeAll()) return true;
    tellWriteFailure(files.failedTarget(), files.reason());
    return false;
}
