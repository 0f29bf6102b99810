// tvsetup: installs Tabvane for this user (or under --prefix DIR) from the
// files beside it, or removes it with --uninstall.
#include <QApplication>

#include <cstring>
#include <iostream>

#include "installer/InstallRoutine.h"
#include "installer/SetupWizard.h"
#include "platform/Folders.h"
#include "windoc/Prompter_qt.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string prefix;
    bool uninstallOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--prefix") == 0 && i + 1 < argc) {
            prefix = argv[++i];
        } else if (std::strcmp(argv[i], "--uninstall") == 0) {
            uninstallOnly = true;
        } else {
            std::cerr << "usage: tvsetup [--prefix DIR] [--uninstall]\n";
            return 1;
        }
    }
    const installer::InstallFolders folders = prefix.empty()
                                                  ? installer::InstallFolders::forUser()
                                                  : installer::InstallFolders::underPrefix(prefix);
    SetupWizard wizard(installer::installTable(), platform::programFolder(), folders);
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
