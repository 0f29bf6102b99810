#include "platform/PlatformChoice.h"

#include <cstdlib>

namespace platform {

namespace {

// The pieces of `text` between the separators, empty ones left out.
std::vector<std::string> piecesOf(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find(separator, at);
        if (end == std::string::npos) end = text.size();
        if (end > at) pieces.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

// Qt's own list where none is named (or the one named is empty): X11, with
// Wayland first in a Wayland session.
std::string qtsOwnList(const PlatformChoice::Variable& variable) {
    const bool wayland = variable("WAYLAND_DISPLAY").has_value() ||
                         variable("XDG_SESSION_TYPE").value_or("") == "wayland";
    return wayland ? "wayland;xcb" : "xcb";
}

// Qt's options that take the next argument as their value, other than the
// platform and its plugin folder. The X11 names of three of them count only
// while the platform list read so far begins with "xcb".
bool takesAValue(const std::string& option, bool x11) {
    for (const char* own : {"-platformtheme", "-qwindowgeometry", "-qwindowtitle", "-qwindowicon"})
        if (option == own) return true;
    if (x11)
        for (const char* x11Own : {"-geometry", "-title", "-icon"})
            if (option == x11Own) return true;
    return false;
}

}  // namespace

std::vector<std::string> PlatformChoice::namesIn(const std::string& list) {
    std::vector<std::string> names;
    for (const std::string& entry : piecesOf(list, ';')) {
        const std::vector<std::string> parts = piecesOf(entry, ':');
        if (parts.empty()) continue;
        std::string name = parts.front();
        // Qt lowers the name as Latin-1 text: only ASCII letters can match a
        // plugin's name, so only they matter here.
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        names.push_back(name);
    }
    return names;
}

PlatformChoice PlatformChoice::read(const Variable& variable, int argc, const char* const* argv) {
    PlatformChoice choice;
    // An empty variable is as good as none: Qt makes its own choice.
    choice.list = variable("QT_QPA_PLATFORM").value_or("");
    if (choice.list.empty())
        choice.list = qtsOwnList(variable);
    else
        choice.namedBy = "QT_QPA_PLATFORM";
    choice.pluginFolder = variable("QT_QPA_PLATFORM_PLUGIN_PATH").value_or("");
    if (argc > 0) choice.arguments.emplace_back(argv[0] ? argv[0] : "");
    // Qt takes its options from anywhere on the command line ("--" ends
    // nothing), with one '-' or two; an option without its value is dropped,
    // and a later one wins.
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        if (argv[i][0] != '-') {
            choice.arguments.emplace_back(argv[i]);
            continue;
        }
        const bool x11 = choice.list.rfind("xcb", 0) == 0;
        const std::string typed = argv[i];
        const std::string option = typed.size() > 1 && typed[1] == '-' ? typed.substr(1) : typed;
        if (option == "-platform" || option == "-platformpluginpath") {
            if (++i >= argc) break;
            const std::string value = argv[i] ? argv[i] : "";
            // Given on the command line, even an empty list is the list.
            if (option == "-platform") {
                choice.list = value;
                choice.namedBy = typed;
            } else {
                choice.pluginFolder = value;
            }
        } else if (takesAValue(option, x11)) {
            ++i;
        } else {
            choice.arguments.push_back(typed);
        }
    }
    choice.platforms = namesIn(choice.list);
    return choice;
}

PlatformChoice PlatformChoice::read(int argc, const char* const* argv) {
    return read(
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        },
        argc, argv);
}

}  // namespace platform
