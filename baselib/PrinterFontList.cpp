/*
 * Holds the process-wide face list and builds it lazily on first read when on-demand mode is set;
 * one mutex guards both the flag and the build.
 */
#include "baselib/PrinterFontList.h"

#include <mutex>

#include "platform/PrinterFonts.h"

ArgcArgv* printerFontList = nullptr;

namespace {

bool g_onDemand = false;
std::mutex g_building;  // readers may first need it on several threads

}  // namespace

void setPrinterFontListOnDemand(bool onDemand) {
    std::lock_guard lock(g_building);
    g_onDemand = onDemand;
}

ArgcArgv* printerFontListForReading() {
    std::lock_guard lock(g_building);
    // Because this runs under the lock, concurrent first readers build the list only once.
    if (!printerFontList && g_onDemand) printerFontList = buildPrinterFontList();
    return printerFontList;
}

ArgcArgv* buildPrinterFontList() {
    auto* list = new ArgcArgv;
    for (const std::string& name : platform::buildPrinterFontList()) list->add(name);
    return list;
}
