#include "app/WindowlessStart.h"

#include <QCoreApplication>

#include <iostream>
#include <vector>

#include "app/SingleInstance.h"
#include "baselib/FileName.h"
#include "platform/PlatformChoice.h"

int WindowlessStart::handOff(int argc, const char* const* argv, const std::string& whyNoWindow) {
    // The hand-off's sockets need an application object, not a display.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {const_cast<char*>(argc > 0 ? argv[0] : "Tabvane5"), nullptr};
    QCoreApplication core(qtArgc, qtArgv);
    // The files are those a start with a window would see: Qt's own
    // options ("-platform LIST") and their values are Qt's, not files.
    const std::vector<std::string> arguments = platform::PlatformChoice::read(argc, argv).arguments;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!argument.empty() && argument[0] == '-') continue;
        // Absolute against the folder this start was made in: the running
        // program started elsewhere.
        FileName full;
        full.make(argument.c_str(), nullptr, nullptr);
        full.makeFull();
        files.push_back(argument.empty() ? std::string() : full.path);
    }
    std::string problem;
    const std::string path = SingleInstance::socketPath(&problem);
    if (!path.empty()) {
        SingleInstance instance(path);
        if (instance.handOffOnly(files, SingleInstance::activationToken()) ==
            SingleInstance::Start::HandedOff) {
            if (!instance.problem().empty())
                std::cerr << "Tabvane5: " << instance.problem() << "\n";
            return 0;
        }
        problem = instance.problem();
    }
    std::cerr << "Tabvane5: no window can be shown here (" << whyNoWindow << "), and "
              << (problem.empty() ? "no running Tabvane5 took the files" : problem) << "\n";
    return 1;
}
