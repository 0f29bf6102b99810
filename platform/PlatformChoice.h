#pragma once
// The window platforms Qt 6 tries as it starts, read as Qt reads them: the
// list in QT_QPA_PLATFORM, or the one "-platform" gives on a command line
// that Qt is given, else Qt's own choice. Qt ends the start in an abort when
// it can start none of them, also when the list holds no name at all (";",
// ":"); read here, before Qt, a program can say why instead.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PlatformChoice {
    // A variable of the environment, or none when it is unset.
    using Variable = std::function<std::optional<std::string>(const char*)>;

    // The names Qt tries, in its order, in lower case: none when the list
    // holds no name.
    std::vector<std::string> platforms;
    // The list they come from, as given.
    std::string list;
    // What named the list ("QT_QPA_PLATFORM", or the option as typed:
    // "-platform", "--platform"); "" for Qt's own choice.
    std::string namedBy;
    // The folder Qt loads platform plugins from first: the one
    // "-platformpluginpath" names, else QT_QPA_PLATFORM_PLUGIN_PATH's.
    std::string pluginFolder;
    // The command line as Qt leaves it to the program, its options and
    // their values taken out (the program's name first).
    std::vector<std::string> arguments;

    // Reads the choice from the environment and the command line Qt is
    // given (none: argc 0).
    static PlatformChoice read(const Variable& variable, int argc, const char* const* argv);
    // The same from this process's environment.
    static PlatformChoice read(int argc, const char* const* argv);

    // The platform names of a list, as Qt reads it: entries separated by
    // ';', each a name and its arguments separated by ':', empty pieces
    // skipped ("wayland;xcb", "xcb:option=1", ":xcb"), the name in lower
    // case, nothing trimmed.
    static std::vector<std::string> namesIn(const std::string& list);
};

}  // namespace platform
