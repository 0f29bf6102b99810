#include "platform/WindowStart.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/Folders.h"
#include "platform/PlatformChoice.h"
#include "platform/StartEnvironment.h"

namespace {

std::string variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The X server of DISPLAY answers and lets this user in (xcb checks the
// authority as Qt's X11 platform will); "" when it does.
std::string whyNoX11() {
    const std::string display = variable("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0) return {};
    return "the display " + display + " cannot be reached or refuses this user";
}

// The Wayland compositor's socket takes a connection; "" when it does.
std::string whyNoWayland() {
    std::string socketName = variable("WAYLAND_DISPLAY");
    if (socketName.empty()) return "WAYLAND_DISPLAY is not set";
    if (socketName[0] != '/') {
        const std::string runtime = variable("XDG_RUNTIME_DIR");
        if (runtime.empty()) return "XDG_RUNTIME_DIR is not set for the Wayland display";
        socketName = runtime + "/" + socketName;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketName.size() >= sizeof address.sun_path)
        return "the Wayland display " + socketName + " is too long a name";
    std::memcpy(address.sun_path, socketName.c_str(), socketName.size() + 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool reached =
        s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (s >= 0) ::close(s);
    return reached ? std::string() : "the Wayland display " + socketName + " cannot be reached";
}

// The folders Qt looks for its platform plugins in, those that are there:
// the one it is given first (`named`) and "platforms" in it, then
// "platforms" in each folder of QT_PLUGIN_PATH, in Qt's own plugin folder
// and beside the program. Unknown (none) when a qt.conf beside the program
// may send Qt's plugins anywhere else: Qt reads it only once it starts, and
// what it says is left to Qt.
std::optional<std::vector<std::string>> platformPluginFolders(const std::string& named) {
    const std::string program = platform::programFolder();
    std::error_code ec;
    for (const char* conf : {"/qt.conf", "/qt6.conf"})
        if (!program.empty() && std::filesystem::exists(program + conf, ec)) return std::nullopt;
    std::vector<std::string> folders;
    const auto add = [&folders, &ec](const std::string& folder) {
        if (!folder.empty() && std::filesystem::is_directory(folder, ec) &&
            std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    // Qt adds this folder to its plugin folders too.
    add(named);
    if (!named.empty()) add(named + "/platforms");
    const std::string list = variable("QT_PLUGIN_PATH");
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(':', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) add(list.substr(at, end - at) + "/platforms");
        at = end + 1;
    }
    // Without an application object this is the plugin folder Qt was built
    // with: a qt.conf was ruled out above.
    add(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    if (!program.empty()) add(program + "/platforms");
    return folders;
}

// Whether the plugin file's description (read from the file, which is not
// loaded) makes it a platform plugin for `platform`, as Qt matches them.
bool pluginServes(const QString& file, const QString& platform) {
    const QJsonObject description = QPluginLoader(file).metaData();
    if (!description.value(QLatin1String("IID"))
             .toString()
             .startsWith(
                 QLatin1String("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface")))
        return false;
    const QJsonArray keys = description.value(QLatin1String("MetaData"))
                                .toObject()
                                .value(QLatin1String("Keys"))
                                .toArray();
    return std::any_of(keys.begin(), keys.end(), [&platform](const QJsonValue& key) {
        return key.toString().compare(platform, Qt::CaseInsensitive) == 0;
    });
}

// Qt has a plugin for the platform; "" when it has, or when that cannot be
// told here. Without one Qt's start ends in an abort that asks for the
// program to be reinstalled.
std::string whyNoPlugin(const std::string& platform, const std::string& pluginFolder) {
    const std::optional<std::vector<std::string>> folders = platformPluginFolders(pluginFolder);
    if (!folders) return {};
    // Qt reads the name as Latin-1 text.
    const QString name =
        QString::fromLatin1(platform.data(), static_cast<qsizetype>(platform.size()));
    std::string searched;
    for (const std::string& folder : *folders) {
        const QDir dir(QString::fromStdString(folder));
        for (const QString& file : dir.entryList(QDir::Files))
            if (QLibrary::isLibrary(file) && pluginServes(dir.filePath(file), name)) return {};
        searched += (searched.empty() ? " in " : " or ") + folder;
    }
    return "Qt has no platform plugin \"" + platform + "\"" +
           (searched.empty() ? " and no plugin folder" : searched);
}

}  // namespace

std::string WindowStart::whyNoWindow(int argc, const char* const* argv) {
    const platform::PlatformChoice choice = platform::PlatformChoice::read(argc, argv);
    // Qt ends the start at once: it has nothing to try.
    if (choice.platforms.empty())
        return choice.namedBy + " \"" + choice.list + "\" names no platform";
    // Qt's own choice on this system is X11 or Wayland, whichever is there:
    // both are asked, so that the reason names both.
    const std::vector<std::string> platforms =
        choice.namedBy.empty() ? std::vector<std::string>{"xcb", "wayland"} : choice.platforms;
    std::string why;
    for (const std::string& platform : platforms) {
        std::string missing;
        if (platform == "xcb")
            missing = whyNoX11();
        else if (platform.rfind("wayland", 0) == 0)
            missing = whyNoWayland();
        // A platform without a display of its own (offscreen, VNC, ...) is
        // left to Qt once its plugin is there.
        if (missing.empty()) missing = whyNoPlugin(platform, choice.pluginFolder);
        if (missing.empty()) return {};
        why += (why.empty() ? "" : ", and ") + missing;
    }
    return why;
}

std::string WindowStart::prepare(int argc, const char* const* argv) {
    platform::StartEnvironment::useOwnFolders();
    return whyNoWindow(argc, argv);
}
