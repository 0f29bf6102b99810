// tvsetup: installs Tabvane for this user (or under --prefix DIR) from the
// files beside it, or removes it with --uninstall.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>

#include <cstdlib>
#include <iostream>

#include "installer/InstallRoutine.h"
#include "installer/SetupPrompter.h"
#include "installer/SetupWizard.h"
#include "platform/Folders.h"
#include "platform/StandardStreams.h"
#include "platform/UserText.h"

namespace {

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

// Whether every folder the windows may write in (Qt's and the desktop's
// caches and settings) is this user's own: not so for root run with
// another user's HOME, whose tree must not get root's files.
bool userFoldersAreOwn() {
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const char* folder = std::getenv(name);
        struct stat st {};
        if (folder && *folder && ::stat(folder, &st) == 0 && st.st_uid != ::geteuid()) return false;
    }
    return true;
}

// A refusal on standard error, and, for a run started from a menu (no
// terminal to read it on), in a box too.
void refuse(const std::string& text, Prompter& prompter) {
    std::cerr << text << "\n";
    if (!::isatty(STDERR_FILENO) && !SetupPrompter::headless())
        prompter.messageBox(platform::UserText::systemText(text), 0);
}

}  // namespace

int main(int argc, char** argv) {
    // A menu may start the installer with its standard streams closed: the
    // files it installs must not take their numbers.
    platform::openClosedStandardStreams();
    // Root with another user's folders on the way, or a payload another
    // user can change, ends here, before the windows start and write
    // anything of their own under that user's home. (Qt's own arguments are
    // not known yet: only ours are read.)
    const std::string payload = platform::programFolder();
    installer::Arguments arguments = installer::readArguments(argumentsOf(argc, argv));
    installer::InstallFolders folders = installer::foldersFor(arguments, payload);
    const std::string refusedToRoot =
        installer::refusedToRoot(folders, arguments.uninstall, installer::installTable(), payload);
    if (!refusedToRoot.empty() && !userFoldersAreOwn()) {
        std::cerr << refusedToRoot << "\n";
        return 1;
    }
    QApplication app(argc, argv);
    SetupPrompter prompter;
    setPrompter(&prompter);
    const auto ended = [](int code) {
        setPrompter(nullptr);
        return code;
    };
    if (!refusedToRoot.empty()) {
        refuse(refusedToRoot, prompter);
        return ended(1);
    }
    arguments = installer::readArguments(argumentsOf(argc, argv));
    if (!arguments.known) {
        refuse("usage: tvsetup [--prefix DIR] [--uninstall]", prompter);
        return ended(1);
    }
    folders = installer::foldersFor(arguments, payload);
    if (const std::string unfit = installer::refusedFolders(folders);
        !unfit.empty() && !arguments.uninstall) {
        refuse("tvsetup: " + unfit, prompter);
        return ended(1);
    }
    SetupWizard wizard(installer::installTable(), payload, folders);
    prompter.setParent(&wizard);
    if (arguments.uninstall) {
        wizard.show();
        wizard.uninstall();
        return ended(wizard.exitCode());
    }
    wizard.exec();
    return ended(wizard.exitCode());
}
