#include "app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "app/HandOffMessage.h"
#include "app/LocalListener.h"
#include "baselib/FileName.h"
#include "platform/Folders.h"
#include "platform/OwnFolder.h"
#include "platform/UserRunFolder.h"

namespace {
constexpr qint64 kWordBytes = 2;
constexpr const char* kSocketName = "tabvane5.sock";
// How long a start waits to connect while it holds the lock: a listener's
// queue takes a connection at once, whether it answers or not.
constexpr int kConnectMs = 5000;
// How often a start asks before it gives up: an instance that is ending
// hangs up, and asked again it has let the path go.
constexpr int kMaxAsks = 10;

std::function<void(SingleInstance::Moment)> g_trace;
std::atomic<int> g_answerMs{0};

void trace(SingleInstance::Moment moment) {
    if (g_trace) g_trace(moment);
}

bool say(std::string* problem, const std::string& text) {
    if (problem) *problem = text;
    return false;
}

// The folder the socket lies in; "." for a bare name.
std::string socketFolder(const std::string& path) {
    std::string folder = folderOf(path);
    return folder.empty() ? std::string(".") : folder;
}

std::optional<ucred> peerOf(const QLocalSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) return std::nullopt;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return std::nullopt;
    return peer;
}

// A socket connected to the one at `path`, named by its own bytes as the
// listener binds it (a home whose name is not UTF-8 holds the same socket
// for both), or -1 when no one listens there. A listener whose queue is full
// is waited for up to timeoutMs.
int connectedSocket(const std::string& path, int timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int ms = std::max(timeoutMs, 1);
    const timeval wait{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    const QDeadlineTimer deadline(ms);
    int rc = 0;
    while ((rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address)) != 0 &&
           errno == EINTR && !deadline.hasExpired()) {
    }
    if ((rc != 0 && errno != EISCONN) || ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The process at the other end of a connected socket runs as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
    const std::optional<ucred> peer = peerOf(socket);
    return peer && peer->uid == ::geteuid();
}

// Which listener a start spoke to: the process that listens and the socket
// file it listens at. A start that took the path over is another process
// at another file.
struct Listener {
    pid_t pid = 0;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Listener&) const = default;
};

Listener listenerOf(const QLocalSocket& socket, const std::string& path) {
    Listener l;
    if (const std::optional<ucred> peer = peerOf(socket)) l.pid = peer->pid;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        l.device = st.st_dev;
        l.inode = st.st_ino;
    }
    return l;
}

// The lock that starts of one user take in turn while each connects to the
// socket path, or takes it over, and that a program holds while it removes
// its socket: a file beside the socket, in the same private folder. The
// wait for it is bounded as the wait for an answer is, so that a start
// stopped while it holds the lock holds up no other start for ever.
class ListenLock {
public:
    ListenLock(const std::string& path, int waitMs)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (m_fd < 0) {
            m_problem = path + ": " + std::strerror(errno);
            return;
        }
        trace(SingleInstance::Moment::LockWanted);
        const QDeadlineTimer deadline(waitMs);
        int rc = 0;
        while ((rc = ::flock(m_fd, LOCK_EX | LOCK_NB)) != 0 &&
               (errno == EINTR || (errno == EWOULDBLOCK && !deadline.hasExpired())))
            if (errno == EWOULDBLOCK) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (rc != 0) {
            m_problem = errno == EWOULDBLOCK
                            ? "the run folder " + socketFolder(path) +
                                  " is held by another start that does not let it go (" + path + ")"
                            : path + ": " + std::strerror(errno);
            ::close(std::exchange(m_fd, -1));
            return;
        }
        trace(SingleInstance::Moment::LockHeld);
    }
    ~ListenLock() {
        if (m_fd < 0) return;
        trace(SingleInstance::Moment::LockFreed);
        ::close(m_fd);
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

// The user folder is the program's own as every reader and writer of it
// takes it: the user's, on a way no one else may change (it may have been
// made readable for all).
bool userFolderFit(const std::string& folder, std::string* problem) {
    const platform::OwnFolder own(folder);
    if (own.opened()) return true;
    return say(problem,
               own.refusal().empty() ? folder + ": " + std::strerror(ENOENT) : own.refusal());
}
}  // namespace

// The listening end, in a thread of its own: it reads each message as it
// comes, keeps its names with the instance (keep) and then answers, unless
// answers are held. A start that confirms is answered kReady first, and its
// names are kept only once its kConfirm is read.
class SingleInstance::Server : public QObject {
public:
    explicit Server(SingleInstance& owner) : m_owner(owner) {}

    bool listen(const std::string& path, std::string& error) {
        m_listener = new LocalListener(this);
        m_listener->onConnection = [this](QLocalSocket* socket) { accept(socket); };
        m_listener->onAcceptRefused = [] { trace(SingleInstance::Moment::AcceptRefused); };
        return m_listener->listen(path, error);
    }
    bool listening() const { return m_listener && m_listener->listening(); }
    void setReadTimeout(int ms) { m_readTimeoutMs = ms; }

    // Every start that confirmed before this has its names kept; one still
    // to confirm is hung up on and asks again.
    void hold() {
        m_answering = false;
        settleAll();
    }
    void resume() {
        m_answering = true;
        std::vector<Pending> held = std::move(m_held);
        m_held.clear();
        for (Pending& p : held)
            if (p.socket && p.socket->state() == QLocalSocket::ConnectedState)
                answer(*p.socket, std::move(p.message), p.confirming);
    }
    // For good: no message is answered from now on, and none in progress;
    // names already confirmed are kept. The socket file goes with
    // `removeSocket` when it is still this program's own.
    void shut(bool removeSocket) {
        settleAll();
        m_closed = true;
        m_held.clear();
        if (!m_listener) return;
        m_listener->close(removeSocket);
        for (QLocalSocket* socket : m_listener->findChildren<QLocalSocket*>()) socket->abort();
    }

private:
    struct Pending {
        QPointer<QLocalSocket> socket;
        Message message;
        bool confirming = false;
    };

    void accept(QLocalSocket* socket) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A connection that ends gives back its descriptor.
        connect(socket, &QObject::destroyed, m_listener, &LocalListener::acceptAgain);
        if (m_closed || !peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        // A peer that stops half-way is not waited for; one that stops
        // before it confirms has its names withdrawn.
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [this, socket] {
            if (m_awaiting.count(socket))
                settle(socket, true);
            else
                socket->abort();
        });
        deadline->start(m_readTimeoutMs);
        auto reader = std::make_shared<handoff::Reader>();
        auto read = [this, socket, reader, deadline] {
            if (m_awaiting.count(socket)) return settle(socket, false);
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
            const std::string& token = reader->token();
            Message message{reader->names(),
                            handoff::validActivationToken(token) ? token : std::string()};
            const bool confirming = reader->taking() == handoff::Taking::Confirmed;
            if (m_answering)
                answer(*socket, std::move(message), confirming);
            else
                m_held.push_back({socket, std::move(message), confirming});
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        connect(socket, &QLocalSocket::disconnected, this,
                [this, socket] { settle(socket, false); });
        if (socket->bytesAvailable() > 0) read();
    }
    // The answer says the names are kept: they are, before it goes. A
    // program stopped for longer than a start waits finds, once it goes on,
    // that a start has put its own socket in its place: that start opens
    // its files itself, and so do the starts it hung up on, there. A start
    // that confirms is told the program is ready and then waited for.
    void answer(QLocalSocket& socket, Message message, bool confirming) {
        if (m_closed) return socket.abort();
        if (!m_listener->ownsPath()) {
            trace(SingleInstance::Moment::PathLost);
            shut(false);
            m_owner.lost();
            return;
        }
        if (!confirming) {
            m_owner.keep(std::move(message));
            sendWord(socket, handoff::kReady);
            socket.disconnectFromServer();
            return;
        }
        m_awaiting.emplace(&socket, std::move(message));
        sendWord(socket, handoff::kReady);
        if (auto* deadline = socket.findChild<QTimer*>()) deadline->start(m_readTimeoutMs);
        if (socket.bytesAvailable() >= kWordBytes) settle(&socket, false);
    }
    // The word of a start that was told the program is ready: kConfirm
    // makes its names the program's; anything else, or the end of the
    // connection, withdraws them. `final`: what has come is all there is.
    void settle(QLocalSocket* socket, bool final) {
        const auto it = m_awaiting.find(socket);
        if (it == m_awaiting.end()) return;
        const bool open = socket->state() == QLocalSocket::ConnectedState;
        if (!final && open && socket->bytesAvailable() < kWordBytes) return;
        Message message = std::move(it->second);
        // Before any call that may tell of the socket again.
        m_awaiting.erase(it);
        // A word the system holds and Qt has not read yet counts.
        if (open && socket->bytesAvailable() < kWordBytes) socket->waitForReadyRead(0);
        const QByteArray word = socket->read(kWordBytes);
        if (word.toStdString() != handoff::kConfirm) {
            trace(SingleInstance::Moment::Withdrawn);
            socket->abort();
            return;
        }
        m_owner.keep(std::move(message));
        sendWord(*socket, handoff::kTaken);
        socket->disconnectFromServer();
    }
    void settleAll() {
        std::vector<QLocalSocket*> awaiting;
        for (const auto& entry : m_awaiting) awaiting.push_back(entry.first);
        for (QLocalSocket* socket : awaiting) settle(socket, true);
    }
    static void sendWord(QLocalSocket& socket, std::string_view word) {
        socket.write(word.data(), static_cast<qint64>(word.size()));
        socket.flush();
    }

    SingleInstance& m_owner;
    LocalListener* m_listener = nullptr;
    std::atomic<int> m_readTimeoutMs{10000};
    bool m_answering = true;
    bool m_closed = false;
    std::vector<Pending> m_held;
    // Told the program is ready, not yet confirmed.
    std::map<QLocalSocket*, Message> m_awaiting;
};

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
    // Every start of the user finds the run folder from the user id alone:
    // one started from a desktop, from cron, through su or ssh, or with
    // XDG_RUNTIME_DIR unset meets the others there.
    std::string runProblem;
    const platform::UserRunFolder run = platform::userRunFolder();
    if (!run.path.empty()) {
        const std::string path = run.path + "/" + kSocketName;
        if (fitsSocketAddress(path, &runProblem)) return path;
    } else {
        runProblem = run.problem;
    }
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
    std::string why = runProblem;
    for (const std::string* more : {&runtimeProblem, &userProblem})
        if (!more->empty()) why += (why.empty() ? "" : "; ") + *more;
    say(problem, "no hand-off between starts: " + (why.empty() ? "no folder for it" : why));
    return {};
}

std::string SingleInstance::activationToken() {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* v = std::getenv(name); v && handoff::validActivationToken(v)) return v;
    return {};
}

void SingleInstance::setAnswerTime(int ms) {
    g_answerMs = ms;
}

void SingleInstance::setTrace(std::function<void(Moment)> trace) {
    g_trace = std::move(trace);
}

SingleInstance::SingleInstance(std::string path) : m_path(std::move(path)) {}

SingleInstance::~SingleInstance() {
    shutDown();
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
    const int fd = connectedSocket(m_path, timeoutMs);
    if (fd < 0) return Peer::None;
    if (!socket.setSocketDescriptor(fd)) {
        ::close(fd);
        return Peer::None;
    }
    if (peerIsThisUser(socket)) return Peer::Ours;
    socket.abort();
    return Peer::Foreign;
}

SingleInstance::Reply SingleInstance::send(QLocalSocket& socket,
                                           const std::vector<std::string>& files,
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
    m_problem.clear();
    if (tooLong) m_problem = std::to_string(tooLong) + " file names are too long to be opened";
    if (files.size() - tooLong > names.size())
        m_problem += (m_problem.empty() ? "" : "; ") + std::string("only the first ") +
                     std::to_string(handoff::kMaxNames) + " files are opened";
    const std::string message =
        handoff::encode(handoff::validActivationToken(token) ? token : std::string(), names,
                        handoff::Taking::Confirmed);
    trace(Moment::AnswerAwaited);
    const std::string ready = exchange(socket, message, timeoutMs);
    if (ready != handoff::kReady) {
        trace(Moment::AnswerOver);
        // Still connected, and nothing said: the other end took the message
        // and kept it past the time. Unconfirmed, it opens none of it.
        return ready.empty() && socket.state() == QLocalSocket::ConnectedState ? Reply::Silent
                                                                               : Reply::HungUp;
    }
    // From the confirmation on, the names are the running instance's.
    const std::string taken = exchange(socket, std::string(handoff::kConfirm), timeoutMs);
    trace(Moment::AnswerOver);
    if (taken == handoff::kTaken) return Reply::Answered;
    // The confirmation lies in the connection, which the instance reads
    // before it ends it: it opens the files when it goes on.
    return taken.empty() && socket.state() == QLocalSocket::ConnectedState ? Reply::Unconfirmed
                                                                           : Reply::HungUp;
}

std::string SingleInstance::exchange(QLocalSocket& socket, const std::string& words,
                                     int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    const auto left = [&] { return static_cast<int>(deadline.remainingTime()); };
    socket.write(words.data(), static_cast<qint64>(words.size()));
    bool going = true;
    while (going && socket.bytesToWrite() > 0) going = socket.waitForBytesWritten(left());
    while (going && socket.bytesAvailable() < kWordBytes) going = socket.waitForReadyRead(left());
    // What came in time, also when the wait ended just after it came.
    if (socket.bytesAvailable() < kWordBytes) return {};
    return socket.read(kWordBytes).toStdString();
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
    const Reply reply = send(socket, files, token, timeoutMs);
    if (reply == Reply::Unconfirmed) m_problem = unconfirmed();
    return reply == Reply::Answered || reply == Reply::Unconfirmed;
}

std::string SingleInstance::unconfirmed() const {
    return "the running Tabvane5 at " + m_path +
           " has not said that it took the files; they open when it goes on";
}

SingleInstance::Start SingleInstance::handOffOrListen(const std::vector<std::string>& files,
                                                      const std::string& token, int answerMs) {
    m_problem.clear();
    if (!prepareFolder()) return Start::Alone;
    return meet(files, token, answerMs, true);
}

SingleInstance::Start SingleInstance::handOffOnly(const std::vector<std::string>& files,
                                                  const std::string& token) {
    m_problem.clear();
    // No folder yet: no instance is running, and none is made here.
    struct stat st {};
    if (::lstat(socketFolder(m_path).c_str(), &st) != 0 && errno == ENOENT) {
        m_problem = "no Tabvane5 of this user is running";
        return Start::Alone;
    }
    if (!usable()) return Start::Alone;
    return meet(files, token, 0, false);
}

SingleInstance::Start SingleInstance::meet(const std::vector<std::string>& files,
                                           const std::string& token, int answerMs, bool mayListen) {
    if (answerMs <= 0) answerMs = answerTime();
    // The listener that kept a message unanswered for answerMs: found at the
    // path again, it is no running instance and the path is taken over.
    std::optional<Listener> silent;
    for (int asked = 0; asked < kMaxAsks; ++asked) {
        QLocalSocket socket;
        Listener spokenTo;
        {
            // Connecting and listening are one step: a start that found no
            // one there listens before the next start connects, and the next
            // start finds it, also while it is still starting.
            const ListenLock lock(m_path + ".lock", answerMs);
            if (!lock.held()) {
                m_problem = lock.problem() + (mayListen ? "; this start runs on its own" : "");
                return Start::Alone;
            }
            // Another user's program in this user's own folder is no
            // instance to defer to: its socket is replaced like a stale one.
            const Peer peer = connectTo(socket, kConnectMs);
            if (peer == Peer::Ours) spokenTo = listenerOf(socket, m_path);
            if (peer != Peer::Ours || spokenTo == silent) {
                socket.abort();
                if (!mayListen) {
                    if (m_problem.empty())
                        m_problem = peer == Peer::Ours
                                        ? "the running Tabvane5 at " + m_path +
                                              " did not answer and will not open the files"
                                        : "no Tabvane5 of this user is running";
                    return Start::Alone;
                }
                m_problem.clear();
                return takeOver() ? Start::Listening : Start::Alone;
            }
        }
        // The answer is waited for without the lock: the starts after this
        // one connect meanwhile and wait for theirs at the same time.
        switch (send(socket, files, token, answerMs)) {
            case Reply::Answered:
                return Start::HandedOff;
            case Reply::Unconfirmed:
                m_problem = unconfirmed();
                return Start::HandedOff;
            case Reply::Silent:
                silent = spokenTo;
                break;
            case Reply::HungUp:
                // An instance that is ending hangs up on a message it will
                // not open; asked again, it has let the path go.
                break;
        }
    }
    m_problem = "the running Tabvane5 at " + m_path + " did not take the files" +
                (mayListen ? "; this start runs on its own" : "");
    return Start::Alone;
}

int SingleInstance::answerTime() {
    return g_answerMs > 0 ? g_answerMs.load() : kAnswerMs;
}

bool SingleInstance::listen() {
    m_problem.clear();
    if (!prepareFolder()) return false;
    const ListenLock lock(m_path + ".lock", answerTime());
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

bool SingleInstance::listening() const {
    return m_server && m_server->listening();
}

bool SingleInstance::takeOver() {
    // No one of ours answers: a crashed instance left the socket, which the
    // listener replaces. The caller holds the lock and has asked first.
    stopServer(false);
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("hand-off"));
    m_server = new Server(*this);
    m_server->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, m_server, &QObject::deleteLater);
    m_thread->start();
    bool listening = false;
    std::string error;
    QMetaObject::invokeMethod(
        m_server, [&] { listening = m_server->listen(m_path, error); },
        Qt::BlockingQueuedConnection);
    if (listening) return true;
    stopServer(false);
    m_problem = "cannot listen at " + m_path + ": " + error;
    return false;
}

void SingleInstance::setReadTimeout(int ms) {
    if (m_server) m_server->setReadTimeout(ms);
}

void SingleInstance::holdAnswers() {
    if (!m_server) return;
    QMetaObject::invokeMethod(
        m_server, [server = m_server] { server->hold(); }, Qt::BlockingQueuedConnection);
    deliver();
}

void SingleInstance::resumeAnswers() {
    if (!m_server) return;
    QMetaObject::invokeMethod(
        m_server, [server = m_server] { server->resume(); }, Qt::BlockingQueuedConnection);
}

void SingleInstance::close() {
    shutDown();
    // What was answered before is the program's to open.
    deliver();
}

void SingleInstance::shutDown() {
    if (!m_thread) return;
    // Under the lock, so that no start puts its socket in place between the
    // look at the socket file and its removal.
    const ListenLock lock(m_path + ".lock", answerTime());
    stopServer(lock.held());
}

void SingleInstance::stopServer(bool removeSocket) {
    if (!m_thread) return;
    QMetaObject::invokeMethod(
        m_server, [server = m_server, removeSocket] { server->shut(removeSocket); },
        Qt::BlockingQueuedConnection);
    // The server goes with its thread (deleteLater at finished).
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_server = nullptr;
}

void SingleInstance::lost() {
    // Said from the server's thread: the program's thread may be busy.
    std::cerr << "Tabvane5: another Tabvane5 put its socket at " + m_path +
                     " while this one did not answer; the files of later starts open there\n";
}

void SingleInstance::keep(Message message) {
    {
        const std::lock_guard guard(m_inboxMutex);
        m_inbox.push_back(std::move(message));
    }
    QMetaObject::invokeMethod(
        this, [this] { deliver(); }, Qt::QueuedConnection);
}

void SingleInstance::deliver() {
    std::vector<Message> kept;
    {
        const std::lock_guard guard(m_inboxMutex);
        kept.swap(m_inbox);
    }
    for (const Message& m : kept) emit filesReceived(m.files, m.token);
}
