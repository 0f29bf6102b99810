#pragma once
// The one list of what tvsetup installs: each row names the installed file,
// the description the status line and the menu entry use, what kind of file
// it is, and the file it comes from in the payload (the build tree's folder
// beside the executables). The rows are written in InstallTable.txt, which
// the build also reads to put every payload file in place; install and
// uninstall walk them. Plain C++: no window.

#include <string>
#include <vector>

namespace installer {

enum class Kind {
    File = 1,         // into the program folder
    AppData = 2,      // into the application-data folder, kept on uninstall
    MenuEntry = 3,    // program folder, with a menu entry opening it
    Shared = 6,       // like File: per-user copies need no wider rights
    MainProgram = 7,  // program folder, menu entry running it; the file types name it
};

struct InstallRow {
    std::string fileName;     // name in the program folder
    std::string description;  // status line and menu entry name
    Kind kind = Kind::File;
    std::string source;    // name in the payload folder
    bool program = false;  // mode 0755 and a quoted Exec in its menu entry
};

// The rows in install order.
const std::vector<InstallRow>& installTable();

}  // namespace installer
