#pragma once
// Following a link shown in the program's windows: a web address, a file or
// folder, or a new mail message to an address. The desktop opens it through
// a URL made from the name, never through a shell command line. Window-free
// declaration; the windowed program's OpenLink_qt.cpp defines how the desktop
// is asked (QDesktopServices).

#include <string>

#include "platform/UserText.h"

namespace platform {

// The URL a link is opened as: "mailto:" + address for mail, else the target
// as it is (the opener turns a bare path into a file URL and a bare host into
// a web address). "" for an empty target.
std::string linkUrl(const std::string& target, bool isMail);

// Opens the link; true when the desktop accepted it. An empty target is
// refused without asking the desktop.
bool openHyperlink(const std::string& target, bool isMail);

// What the user is told when the desktop has no application for a file, or
// the one it has fails: "Could not find an application to run '<name>'.",
// name as the user knows the file (a path, or a stored name).
UserText noApplicationText(const UserText& name);

// Opens a file with the desktop's application for its type; it is never run
// itself. When the desktop refuses the file at once, or its opener fails
// later, the user is told noApplicationText(path) through the host.
void openFileWithApplication(const std::string& path);

// While openFileWithApplication hands its file to the desktop: what to tell
// the user should the desktop's opener fail. "" at any other time, when the
// opener says it in its own words. The windowed program's opener reads it as
// it takes the link.
const UserText& openFailureText();

// Sets openFailureText for as long as it lives.
class OpenFailureText {
public:
    explicit OpenFailureText(UserText text);
    ~OpenFailureText();
    OpenFailureText(const OpenFailureText&) = delete;
    OpenFailureText& operator=(const OpenFailureText&) = delete;

private:
    UserText m_before;
};

}  // namespace platform
