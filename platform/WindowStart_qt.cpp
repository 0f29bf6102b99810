#include "platform/WindowStart.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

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

// The platforms Qt would try, in order, from QT_QPA_PLATFORM ("" for its
// own choice): "wayland;xcb", "xcb:option=1".
std::vector<std::string> platformsAsked() {
    std::vector<std::string> names;
    const std::string list = variable("QT_QPA_PLATFORM");
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(';', at);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(at, end - at);
        const std::string name = entry.substr(0, entry.find(':'));
        if (!name.empty()) names.push_back(name);
        at = end + 1;
    }
    return names;
}

}  // namespace

std::string WindowStart::whyNoWindow() {
    std::vector<std::string> platforms = platformsAsked();
    // Qt's own choice on this system is X11 or Wayland, whichever is there.
    if (platforms.empty()) platforms = {"xcb", "wayland"};
    std::string why;
    for (const std::string& platform : platforms) {
        std::string missing;
        if (platform == "xcb")
            missing = whyNoX11();
        else if (platform.rfind("wayland", 0) == 0)
            missing = whyNoWayland();
        else
            return {};
        if (missing.empty()) return {};
        why += (why.empty() ? "" : ", and ") + missing;
    }
    return why;
}

std::string WindowStart::prepare() {
    platform::StartEnvironment::useOwnFolders();
    return whyNoWindow();
}
