#pragma once
// Following a link shown in the program's windows: a web address, a file or
// folder, or a new mail message to an address. The desktop opens it through
// a URL made from the name, never through a shell command line. Window-free
// declaration; the windowed program's OpenLink_qt.cpp defines how the desktop
// is asked (QDesktopServices).

#include <string>

namespace platform {

// The URL a link is opened as: "mailto:" + address for mail, else the target
// as it is (the opener turns a bare path into a file URL and a bare host into
// a web address). "" for an empty target.
std::string linkUrl(const std::string& target, bool isMail);

// Opens the link; true when the desktop accepted it. An empty target is
// refused without asking the desktop.
bool openHyperlink(const std::string& target, bool isMail);

}  // namespace platform
