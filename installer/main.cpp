// tvsetup: installs Tabvane for this user (or under --prefix DIR) from the
// files beside it, or removes it with --uninstall.
#include <QApplication>

#include <iostream>

#include "installer/InstallRoutine.h"
#include "installer/SetupWizard.h"
#include "platform/Folders.h"
#include "windoc/Prompter_qt.h"

namespace {

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace

int main(int argc, char** argv) {
    // Root with another user's folders on the way, or a payload another
    // user can change, ends here, before the windows start and write
    // anything of their own under that user's home. (Qt's own arguments are
    // not known yet: only ours are read.)
    const std::string payload = platform::programFolder();
    installer::Arguments arguments = installer::readArguments(argumentsOf(argc, argv));
    std::string refused;
    installer::InstallFolders folders = installer::foldersFor(arguments, payload, refused);
    if (refused.empty())
        refused = installer::refusedToRoot(folders, arguments.uninstall, installer::installTable(),
                                           payload);
    if (!refused.empty()) {
        std::cerr << refused << "\n";
        return 1;
    }
    QApplication app(argc, argv);
    arguments = installer::readArguments(argumentsOf(argc, argv));
    if (!arguments.known) {
        std::cerr << "usage: tvsetup [--prefix DIR] [--uninstall]\n";
        return 1;
    }
    folders = installer::foldersFor(arguments, payload, refused);
    SetupWizard wizard(installer::installTable(), payload, folders);
    QtPrompter prompter(&wizard);
    setPrompter(&prompter);
    if (arguments.uninstall) {
        wizard.show();
        wizard.uninstall();
        setPrompter(nullptr);
        return wizard.exitCode();
    }
    wizard.exec();
    setPrompter(nullptr);
    return wizard.exitCode();
}
