#pragma once
// A Wayland compositor's socket that takes every connection and says
// nothing, for the life of the object: enough for a start that asks whether
// the display answers, as the windowed programs ask before Qt starts. Made
// in a private runtime folder, as a session's is.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLibraryInfo>

#include <cstring>
#include <string>

class WaylandStandIn {
public:
    explicit WaylandStandIn(std::string path) : m_path(std::move(path)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_path.size() >= sizeof address.sun_path) return;
        std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The kernel completes each connection without an accept, as long
        // as the queue has room: the longest there is.
        if (m_fd >= 0 &&
            (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
             ::listen(m_fd, SOMAXCONN) != 0)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~WaylandStandIn() {
        if (m_fd < 0) return;
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    WaylandStandIn(const WaylandStandIn&) = delete;
    WaylandStandIn& operator=(const WaylandStandIn&) = delete;

    bool listening() const { return m_fd >= 0; }

    // The platform plugin folder Qt was built with, where no variable can
    // hide a plugin from Qt.
    static std::string qtPlatformFolder() {
        return QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
    }
    // Whether Qt here has a Wayland platform plugin (the qt6-wayland
    // package): then a start on the stand-in would go on to Qt.
    static bool qtHasWaylandPlugin() {
        return !QDir(QString::fromStdString(qtPlatformFolder()))
                    .entryList({QStringLiteral("*wayland*")}, QDir::Files)
                    .isEmpty();
    }

private:
    std::string m_path;
    int m_fd = -1;
};
