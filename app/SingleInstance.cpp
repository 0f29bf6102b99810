#include "app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "app/HandOffMessage.h"
#include "baselib/FileName.h"
#include "platform/Folders.h"
#include "windoc/QtText_qt.h"

namespace {
const QByteArray kAnswer("OK");
constexpr const char* kSocketName = "tabvane5.sock";

bool say(std::string* problem, const std::string& text) {
    if (problem) *problem = text;
    return false;
}

// The folder the socket lies in; "." for a bare name.
std::string socketFolder(const std::string& path) {
    std::string folder = folderOf(path);
    return folder.empty() ? std::string(".") : folder;
}

// The process at the other end of a connected socket runs as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) return false;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

// The lock that starts of one user take in turn while each asks who holds
// the socket path and takes it over: a file beside the socket, in the same
// private folder.
class ListenLock {
public:
    explicit ListenLock(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (m_fd < 0) {
            m_problem = path + ": " + std::strerror(errno);
            return;
        }
        int rc = 0;
        while ((rc = ::flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            m_problem = path + ": " + std::strerror(errno);
            ::close(std::exchange(m_fd, -1));
        }
    }
    ~ListenLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    ListenLock(const ListenLock&) = delete;
    ListenLock& operator=(const ListenLock&) = delete;
    bool held() const { return m_fd >= 0; }
    const std::string& problem() const { return m_problem; }

private:
    int m_fd;
    std::string m_problem;
};

// The folder is the user's own and a real folder, with none of the `shut`
// permission bits set; false with `problem` saying why.
bool ownFolder(const std::string& folder, mode_t shut, std::string* problem) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return say(problem, folder + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return say(problem, folder + " is not a folder");
    if (st.st_uid != ::geteuid()) return say(problem, folder + " belongs to another user");
    if ((st.st_mode & shut) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return say(problem, folder + " may be entered by other users (mode " + mode + ")");
    }
    return true;
}

// The user folder is the program's own: it is enough that no one else may
// put anything in it (it may have been made readable for all).
bool userFolderFit(const std::string& folder, std::string* problem) {
    if (ownFolder(folder, 022, problem)) return true;
    if (problem && problem->find("may be entered") != std::string::npos)
        *problem = folder + " may be written by other users";
    return false;
}
}  // namespace

bool SingleInstance::privateFolder(const std::string& folder, std::string* problem) {
    return ownFolder(folder, 077, problem);
}

bool SingleInstance::fitsSocketAddress(const std::string& path, std::string* problem) {
    const std::size_t room = sizeof(sockaddr_un{}.sun_path) - 1;
    if (path.size() <= room) return true;
    return say(problem, "the socket path " + path + " is " + std::to_string(path.size()) +
                            " bytes long, more than the " + std::to_string(room) +
                            " a socket address holds");
}

std::string SingleInstance::socketPath(std::string* problem) {
    std::string runtimeProblem;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        const std::string path = std::string(runtime) + "/" + kSocketName;
        if (privateFolder(runtime, &runtimeProblem) && fitsSocketAddress(path, &runtimeProblem))
            return path;
    }
    // The user folder is made private when the program first writes there;
    // until then the running instance makes it.
    std::string userProblem;
    const std::string folder = platform::userFolder();
    if (!folder.empty()) {
        const std::string path = folder + "/" + kSocketName;
        struct stat st {};
        const bool absent = ::lstat(folder.c_str(), &st) != 0 && errno == ENOENT;
        if ((absent || userFolderFit(folder, &userProblem)) &&
            fitsSocketAddress(path, &userProblem))
            return path;
    }
    std::string why = runtimeProblem;
    if (!userProblem.empty()) why += (why.empty() ? "" : "; ") + userProblem;
    say(problem, "no hand-off between starts: " + (why.empty() ? "no folder for it" : why));
    return {};
}

std::string SingleInstance::activationToken() {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* v = std::getenv(name); v && handoff::validActivationToken(v)) return v;
    return {};
}

SingleInstance::SingleInstance(std::string path) : m_path(std::move(path)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance() {
    m_server.close();
}

bool SingleInstance::usable() {
    const std::string folder = socketFolder(m_path);
    const bool fit = folder == platform::userFolder() ? userFolderFit(folder, &m_problem)
                                                      : privateFolder(folder, &m_problem);
    return fit && fitsSocketAddress(m_path, &m_problem);
}

bool SingleInstance::prepareFolder() {
    if (socketFolder(m_path) == platform::userFolder()) platform::makeUserFolder();
    return usable();
}

SingleInstance::Peer SingleInstance::connectTo(QLocalSocket& socket, int timeoutMs) {
    socket.connectToServer(pathToQt(m_path));
    if (!socket.waitForConnected(timeoutMs)) return Peer::None;
    if (peerIsThisUser(socket)) return Peer::Ours;
    socket.abort();
    return Peer::Foreign;
}

bool SingleInstance::send(QLocalSocket& socket, const std::vector<std::string>& files,
                          const std::string& token, int timeoutMs) {
    // What the running instance would refuse is left out here, and said.
    std::vector<std::string> names;
    std::size_t tooLong = 0;
    for (const std::string& f : files) {
        if (f.size() >= handoff::kMaxNameBytes)
            ++tooLong;
        else if (names.size() < handoff::kMaxNames)
            names.push_back(f);
    }
    if (tooLong) m_problem = std::to_string(tooLong) + " file names are too long to be opened";
    if (files.size() - tooLong > names.size())
        m_problem += (m_problem.empty() ? "" : "; ") + std::string("only the first ") +
                     std::to_string(handoff::kMaxNames) + " files are opened";
    const std::string message =
        handoff::encode(handoff::validActivationToken(token) ? token : std::string(), names);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The running instance answers once it has queued the names.
    while (socket.bytesAvailable() < kAnswer.size())
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.read(kAnswer.size()) == kAnswer;
}

bool SingleInstance::handOff(const std::vector<std::string>& files, const std::string& token,
                             int timeoutMs) {
    m_problem.clear();
    // No folder yet: no instance is running.
    struct stat st {};
    if (::lstat(socketFolder(m_path).c_str(), &st) != 0 && errno == ENOENT) return false;
    if (!usable()) return false;
    QLocalSocket socket;
    switch (connectTo(socket, timeoutMs)) {
        case Peer::None:
            return false;
        case Peer::Foreign:
            m_problem = m_path + " is held by another user's program; the files were not sent";
            return false;
        case Peer::Ours:
            break;
    }
    return send(socket, files, token, timeoutMs);
}

SingleInstance::Start SingleInstance::handOffOrListen(const std::vector<std::string>& files,
                                                      const std::string& token, int answerMs) {
    m_problem.clear();
    if (!prepareFolder()) return Start::Alone;
    // Asking and listening are one step: a start that found no one
    // answering listens before the next start asks, and the next start
    // finds it, also while it is still starting and cannot answer yet.
    const ListenLock lock(m_path + ".lock");
    if (!lock.held()) {
        m_problem = "cannot listen at " + m_path + ": " + lock.problem();
        return Start::Alone;
    }
    // An instance that is ending hangs up on a message it will not open;
    // asked again, it has let the path go.
    for (int asked = 0; asked < 3; ++asked) {
        QLocalSocket socket;
        // Another user's program in this user's own folder is no instance
        // to defer to: its socket is replaced like a stale one.
        if (connectTo(socket, 5000) != Peer::Ours)
            return takeOver() ? Start::Listening : Start::Alone;
        if (send(socket, files, token, answerMs)) return Start::HandedOff;
        if (socket.state() == QLocalSocket::ConnectedState) break;
    }
    m_problem =
        "the running Tabvane5 at " + m_path + " did not take the files; this start runs on its own";
    return Start::Alone;
}

bool SingleInstance::listen() {
    m_problem.clear();
    if (!prepareFolder()) return false;
    const ListenLock lock(m_path + ".lock");
    if (!lock.held()) {
        m_problem = "cannot listen at " + m_path + ": " + lock.problem();
        return false;
    }
    QLocalSocket probe;
    if (connectTo(probe, 500) == Peer::Ours) {
        m_problem = "another Tabvane5 of this user listens at " + m_path;
        return false;
    }
    return takeOver();
}

bool SingleInstance::takeOver() {
    // No one of ours answers: a crashed instance left the socket. Qt puts a
    // private socket in place by renaming, which would silently replace a
    // live one: the caller holds the lock and has asked first.
    QLocalServer::removeServer(pathToQt(m_path));
    if (m_server.listen(pathToQt(m_path))) return true;
    m_problem = "cannot listen at " + m_path + ": " + m_server.errorString().toStdString();
    return false;
}

void SingleInstance::close() {
    m_closed = true;
    m_server.close();
    for (QLocalSocket* socket : m_server.findChildren<QLocalSocket*>()) socket->abort();
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A peer that stops half-way is not waited for.
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QLocalSocket::abort);
        deadline->start(m_readTimeoutMs);
        auto reader = std::make_shared<handoff::Reader>();
        auto read = [this, socket, reader, deadline] {
            if (reader->state() != handoff::Reader::State::Reading) return;
            if (m_closed) {
                socket->abort();
                return;
            }
            while (socket->bytesAvailable() > 0 &&
                   reader->state() == handoff::Reader::State::Reading) {
                const QByteArray chunk = socket->read(65536);
                reader->feed(
                    std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
            }
            if (reader->state() == handoff::Reader::State::Refused) {
                socket->abort();
                return;
            }
            if (reader->state() != handoff::Reader::State::Complete) return;
            deadline->stop();
            socket->write(kAnswer);
            socket->disconnectFromServer();
            const std::string& token = reader->token();
            emit filesReceived(reader->names(),
                               handoff::validActivationToken(token) ? token : std::string());
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0) read();
    }
}
