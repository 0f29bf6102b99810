#include "baselib/PrinterFontList.h"

#include "platform/PrinterFonts.h"

ArgcArgv* printerFontList = nullptr;

ArgcArgv* buildPrinterFontList() {
    auto* list = new ArgcArgv;
    for (const std::string& name : platform::buildPrinterFontList()) list->add(name);
    return list;
}
