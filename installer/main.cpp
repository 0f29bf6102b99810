// tvsetup: installs Tabvane for this user (or under --prefix DIR) from the
// files beside it, or removes it with --uninstall.
#include <QApplication>

#include <cstring>
#include <iostream>

#include "installer/InstallRoutine.h"
#include "installer/SetupWizard.h"
#include "platform/Folders.h"
#include "windoc/Prompter_qt.h"

namespace {

// --prefix DIR and --uninstall; false when another argument is left.
bool readArguments(int argc, char** argv, std::string& prefix, bool& uninstallOnly) {
    bool known = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--prefix") == 0 && i + 1 < argc)
            prefix = argv[++i];
        else if (std::strcmp(argv[i], "--uninstall") == 0)
            uninstallOnly = true;
        else
            known = false;
    }
    return known;
}

installer::InstallFolders foldersFor(const std::string& prefix) {
    return prefix.empty() ? installer::InstallFolders::forUser()
                          : installer::InstallFolders::underPrefix(prefix);
}

}  // namespace

int main(int argc, char** argv) {
    std::string prefix;
    bool uninstallOnly = false;
    // Root with another user's folders on the way ends here, before the
    // windows start and write anything of their own under that user's home.
    // (Qt's own arguments are not known yet: only ours are read.)
    readArguments(argc, argv, prefix, uninstallOnly);
    if (const std::string refused = installer::refusedToRoot(foldersFor(prefix), uninstallOnly);
        !refused.empty()) {
        std::cerr << refused << "\n";
        return 1;
    }
    QApplication app(argc, argv);
    prefix.clear();
    uninstallOnly = false;
    if (!readArguments(argc, argv, prefix, uninstallOnly)) {
        std::cerr << "usage: tvsetup [--prefix DIR] [--uninstall]\n";
        return 1;
    }
    SetupWizard wizard(installer::installTable(), platform::programFolder(), foldersFor(prefix));
    QtPrompter prompter(&wizard);
    setPrompter(&prompter);
    if (uninstallOnly) {
        wizard.show();
        wizard.uninstall();
        setPrompter(nullptr);
        return wizard.exitCode();
    }
    wizard.exec();
    setPrompter(nullptr);
    return wizard.exitCode();
}
