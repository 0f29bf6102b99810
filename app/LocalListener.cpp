#include "app/LocalListener.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {
// Connections the system keeps for the listener until it accepts them.
constexpr int kBacklog = 64;
// Accepting paused for want of descriptors is tried again after this, also
// when none of the listener's own connections ends meanwhile.
constexpr int kRetryMs = 250;

bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}
}  // namespace

LocalListener::LocalListener(QObject* parent) : QObject(parent), m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, &LocalListener::acceptAgain);
}

LocalListener::~LocalListener() {
    close(false);
}

bool LocalListener::listen(const std::string& path, std::string& error) {
    close(false);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_name.empty() || path.size() >= sizeof address.sun_path) {
        error = path + ": no socket can be made at that name";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    auto fail = [&](const char* what) {
        error = what + std::string(": ") + std::strerror(errno);
        close(false);
        return false;
    };
    m_folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) return fail("cannot open the socket's folder");
    // The caller holds the lock and found no one of the user's answering
    // there: what lies at the name is left from a crash.
    if (::unlinkat(m_folder, m_name.c_str(), 0) != 0 && errno != ENOENT)
        return fail("cannot remove the old socket");
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0) return fail("socket");
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return fail("bind");
    struct stat st {};
    if (::fstatat(m_folder, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(st.st_mode))
        return fail("the socket just made is not there");
    m_device = st.st_dev;
    m_inode = st.st_ino;
    if (::fchmodat(m_folder, m_name.c_str(), 0600, 0) != 0) return fail("chmod");
    if (::listen(m_fd, kBacklog) != 0) return fail("listen");
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::acceptPending);
    return true;
}

bool LocalListener::ownsPath() const {
    if (m_folder < 0) return false;
    struct stat st {};
    return ::fstatat(m_folder, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           st.st_dev == m_device && st.st_ino == m_inode;
}

void LocalListener::close(bool removeSocket) {
    m_retry->stop();
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (removeSocket && ownsPath()) ::unlinkat(m_folder, m_name.c_str(), 0);
    if (m_folder >= 0) ::close(m_folder);
    m_folder = -1;
}

void LocalListener::acceptAgain() {
    if (!m_notifier || m_notifier->isEnabled()) return;
    m_retry->stop();
    m_notifier->setEnabled(true);
    acceptPending();
}

void LocalListener::acceptPending() {
    while (m_fd >= 0) {
        const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (outOfDescriptors(errno)) {
                // The connection waits in the queue; the notifier would wake
                // for it at once and for ever. Paused until a descriptor is
                // given back.
                m_notifier->setEnabled(false);
                m_retry->start();
                if (onAcceptRefused) onAcceptRefused();
            }
            return;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(connection)) {
            ::close(connection);
            delete socket;
            continue;
        }
        if (onConnection)
            onConnection(socket);
        else
            delete socket;
    }
}
