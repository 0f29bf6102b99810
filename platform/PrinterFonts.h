#pragma once
// The list of installed faces that the Font boxes offer and that documents
// are checked against (the printer font list of the Windows design). It
// never depends on a printer.

#include <string>
#include <vector>

namespace platform {

// The scalable families fontconfig knows plus the Windows names whose
// metric-compatible family is installed (Arial, Times New Roman, Courier New,
// Arial Narrow from Liberation; Calibri from Carlito; Cambria from Caladea).
// Names are Windows-1252 bytes (a family 1252 cannot spell is left out), each
// once, sorted by byte value ("Arial" before "arial"). Empty when fontconfig
// finds nothing.
std::vector<std::string> buildPrinterFontList();

// The rule above applied to a given list of family names (UTF-8).
std::vector<std::string> printerFontListFrom(const std::vector<std::string>& families);

}  // namespace platform
