// tvsetup: installs Tabvane for this user (or under --prefix DIR) from the
// files beside it, or removes it with --uninstall.
#include <unistd.h>

#include <QApplication>

#include <iostream>

#include "installer/InstallRoutine.h"
#include "installer/SetupPrompter.h"
#include "installer/SetupWizard.h"
#include "platform/Folders.h"
#include "platform/LastCatch.h"
#include "platform/StandardStreams.h"
#include "platform/StartEnvironment.h"
#include "platform/UserText.h"
#include "platform/WindowStart.h"

namespace {

constexpr const char* kUsage = "usage: tvsetup [--prefix DIR] [--uninstall]";

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

// Why this run installs or uninstalls nothing, before anything is looked
// at with a window: "" when it may go on.
std::string refusalOf(const installer::Arguments& arguments,
                      const installer::InstallFolders& folders, const std::string& payload) {
    if (std::string refused = installer::refusedToRoot(folders, arguments.uninstall,
                                                       installer::installTable(), payload);
        !refused.empty())
        return refused;
    if (const std::string unfit = installer::refusedFolders(folders);
        !unfit.empty() && !arguments.uninstall)
        return "tvsetup: " + unfit;
    return {};
}

// Qt is given the program's name alone: the arguments are tvsetup's, and a
// folder named "-style" is no option of Qt's.
struct ToolkitArguments {
    explicit ToolkitArguments(char* program) : argv{program, nullptr} {}
    int argc = 1;
    char* argv[2];
};

// A refusal, on standard error. A user's own run from a menu (no terminal to
// read it on) shows it in a box too, and starts the toolkit only for that;
// root's are said on standard error alone, so that its toolkit never reads
// what lies beside a program in a folder it refused.
int refuse(const std::string& text, char* program) {
    std::cerr << text << "\n";
    if (::geteuid() == 0 || ::isatty(STDERR_FILENO) || !WindowStart::prepare().empty()) return 1;
    ToolkitArguments qt(program);
    QApplication app(qt.argc, qt.argv);
    if (SetupPrompter::headless()) return 1;
    SetupPrompter prompter;
    setPrompter(&prompter);
    prompter.messageBox(platform::UserText::systemText(text), 0);
    setPrompter(nullptr);
    return 1;
}

}  // namespace

static int run(int argc, char** argv) {
    // A menu may start the installer with its standard streams closed: the
    // files it installs must not take their numbers.
    platform::openClosedStandardStreams();
    // The folders as given: the install's folders and the checks of them
    // are made from these, whatever folders the toolkit is given.
    platform::StartEnvironment::keep();
    // Everything that ends the run without a window ends it here, before
    // the toolkit starts: it reads qt.conf beside this program and the
    // font configuration in the home, and it aborts where there is no
    // display.
    const installer::Arguments arguments = installer::readArguments(argumentsOf(argc, argv));
    if (!arguments.known) {
        std::cerr << kUsage << "\n";
        return 1;
    }
    const std::string payload = platform::programFolder();
    const installer::InstallFolders folders = installer::foldersFor(arguments, payload);
    if (const std::string refusal = refusalOf(arguments, folders, payload); !refusal.empty())
        return refuse(refusal, argv[0]);
    if (const std::string why = WindowStart::prepare(); !why.empty()) {
        std::cerr << "tvsetup: the installer needs a display, and no window can be shown here ("
                  << why << ")\n";
        return 1;
    }
    ToolkitArguments qt(argv[0]);
    QApplication app(qt.argc, qt.argv);
    SetupPrompter prompter;
    setPrompter(&prompter);
    const auto ended = [](int code) {
        setPrompter(nullptr);
        return code;
    };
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

int main(int argc, char** argv) {
    return platform::lastCatch("tvsetup", [argc, argv] { return run(argc, argv); });
}
