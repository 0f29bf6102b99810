// The hand-off between starts of Tabvane5: every start of the user meets at
// one socket whatever its environment, starts at once end as one program,
// a program that never answers holds up no start, and a file handed over
// while the program asks its exit questions is opened. And as a neighbour
// could try to abuse it: a socket folder others may enter, another user's
// program at either end of the socket, messages beyond the caps or stopping
// half-way, and socket paths too long for a socket address.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDialog>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "app/CLoadingDialog.h"
#include "app/HandOffMessage.h"
#include "app/MainFrame.h"
#include "app/SingleInstance.h"
#include "baselib/FileName.h"
#include "engine/CTabvane32Doc.h"
#include "platform/Folders.h"
#include "platform/UserRunFolder.h"
#include "tests/app/RunFolderStandIn.h"
#include "tests/app/TestApp.h"
#include "tests/common/EnvValue.h"
#include "tests/common/ReachableScratch.h"
#include "tests/common/ScriptedPrompter.h"
#include "tests/common/TestFolder.h"
#include "tests/common/WaylandStandIn_qt.h"
#include "tests/common/X11StandIn.h"
#include "windoc/CommandRegistry.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

// Runs events until done() holds; false when the deadline came first.
bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), std::min(path.size() + 1, sizeof a.sun_path));
    return a;
}

// A process at the other end of the socket, made by fork so that it needs no
// program of its own (only calls that are safe after fork). Another user's
// process when the test runs as root. It ends with 10 when a byte reached it.
class OtherProcess {
public:
    // Listens at path: bound first, then (as root) the other user, so the
    // system names that user as the listener.
    // listening() holds once it listens: the socket file is there from
    // bind on, when a connection is still refused.
    static OtherProcess listeningAt(const std::string& path, bool otherUser) {
        const sockaddr_un a = addressOf(path);
        return withReadyPipe([a, otherUser](int ready) {
            const int s = boundAt(a);
            if (s < 0) _exit(2);
            ::chmod(a.sun_path, 0777);
            if (otherUser && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) _exit(3);
            if (::listen(s, 8) != 0) _exit(4);
            acceptAfterTelling(s, ready);
        });
    }
    // A program of this user that listens at path, accepts every connection
    // and never answers or hangs up.
    static OtherProcess silentAt(const std::string& path) {
        const sockaddr_un a = addressOf(path);
        return withReadyPipe([a](int ready) {
            const int s = boundAt(a);
            if (s < 0 || ::listen(s, 8) != 0 || ::write(ready, "L", 1) != 1) _exit(2);
            for (;;) (void)::accept(s, nullptr, nullptr);
        });
    }
    // A program of this user that listens at path, tells the first start
    // that names "/data/a.tab" that it is ready, takes its confirmation and
    // then says nothing more, as one stopped just then; it ends with 10 when
    // the start, confirmed, hangs up.
    static OtherProcess readyAt(const std::string& path) {
        const sockaddr_un a = addressOf(path);
        return withReadyPipe([a](int ready) {
            const int s = boundAt(a);
            if (s < 0 || ::listen(s, 8) != 0 || ::write(ready, "L", 1) != 1) _exit(2);
            const int c = ::accept(s, nullptr, nullptr);
            if (!readName(c)) _exit(9);
            char word[2] = {};
            if (::write(c, "OK", 2) != 2 || ::read(c, word, 2) != 2) _exit(8);
            const bool confirmed = word[0] == 'G' && word[1] == 'O';
            _exit(confirmed && ::read(c, word, 1) == 0 ? 10 : 11);
        });
    }
    // A start of this user taking the path as a start does: it takes the
    // lock beside the socket and says so (listening()), then waits for `go`
    // before it listens at the path and lets the lock go. It answers the
    // first message that names "/data/a.tab" as the running instance does,
    // and ends with 10 once the start has confirmed it.
    static OtherProcess startingAt(const std::string& path, int go) {
        const sockaddr_un a = addressOf(path);
        const std::string lockPath = path + ".lock";
        return withReadyPipe([a, lockPath, go](int ready) {
            const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (lock < 0 || ::flock(lock, LOCK_EX) != 0) _exit(5);
            char byte = 0;
            if (::write(ready, "L", 1) != 1 || ::read(go, &byte, 1) != 1) _exit(6);
            const int s = boundAt(a);
            if (s < 0 || ::listen(s, 8) != 0) _exit(2);
            ::close(lock);
            answerOnce(s);
        });
    }
    // Another user's process that connects to path and sends message; ends
    // with 0 when it was answered "OK", 1 when it was hung up on.
    static OtherProcess sending(const std::string& path, const std::string& message) {
        const sockaddr_un a = addressOf(path);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) _exit(3);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (s < 0 || ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
                _exit(2);
            // Hung up on before it wrote: an error, not SIGPIPE.
            if (::send(s, message.data(), message.size(), MSG_NOSIGNAL) < 0) _exit(1);
            char answer[2] = {};
            _exit(::read(s, answer, 2) == 2 && answer[0] == 'O' && answer[1] == 'K' ? 0 : 1);
        }
        return OtherProcess(pid);
    }
    OtherProcess(OtherProcess&& o) noexcept
        : m_pid(std::exchange(o.m_pid, -1)),
          m_ready(std::exchange(o.m_ready, -1)),
          m_code(o.m_code) {}
    ~OtherProcess() {
        if (m_pid > 0 && !ended()) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_ready >= 0) ::close(m_ready);
    }
    // The process said it is ready (listening, or holding the lock).
    bool listening() {
        pollfd p{m_ready, POLLIN, 0};
        char byte = 0;
        if (!m_listening && m_ready >= 0 && ::poll(&p, 1, 0) == 1 && ::read(m_ready, &byte, 1) == 1)
            m_listening = true;
        return m_listening;
    }
    bool ended() {
        if (m_code) return true;
        int status = 0;
        if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
        m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    std::optional<int> code() {
        ended();
        return m_code;
    }
    bool gotBytes() { return code() == 10; }

private:
    explicit OtherProcess(pid_t pid, int ready = -1) : m_pid(pid), m_ready(ready) {}
    // Tells `ready` (when given) and accepts: a byte received ends it with 10.
    // Forks a process that runs child, handing it the end of a pipe it
    // writes to once it is ready; child never returns.
    template <class Child>
    static OtherProcess withReadyPipe(Child child) {
        int ready[2] = {-1, -1};
        if (::pipe2(ready, O_CLOEXEC) != 0) return OtherProcess(-1);
        const pid_t pid = ::fork();
        if (pid == 0) {
            child(ready[1]);
            _exit(7);
        }
        ::close(ready[1]);
        return OtherProcess(pid, ready[0]);
    }
    // A socket bound at a; -1 when it cannot be had.
    static int boundAt(const sockaddr_un& a) {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return s;
        return -1;
    }
    [[noreturn]] static void acceptAfterTelling(int s, int ready) {
        if (ready >= 0 && ::write(ready, "L", 1) != 1) _exit(6);
        for (;;) {
            const int c = ::accept(s, nullptr, nullptr);
            char byte = 0;
            if (c >= 0 && ::read(c, &byte, 1) == 1) _exit(10);
            if (c >= 0) ::close(c);
        }
    }
    // Reads from c until a message naming "/data/a.tab" has come.
    static bool readName(int c) {
        static const char kName[] = "/data/a.tab";
        char message[4096];
        std::size_t got = 0;
        while (c >= 0 && got < sizeof message) {
            const ssize_t n = ::read(c, message + got, sizeof message - got);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
            if (::memmem(message, got, kName, sizeof kName - 1)) return true;
        }
        return false;
    }
    [[noreturn]] static void answerOnce(int s) {
        const int c = ::accept(s, nullptr, nullptr);
        if (!readName(c)) _exit(9);
        // Ready; taken once the start confirms.
        char word[2] = {};
        _exit(::write(c, "OK", 2) == 2 && ::read(c, word, 2) == 2 && word[0] == 'G' &&
                      word[1] == 'O' && ::write(c, "IN", 2) == 2
                  ? 10
                  : 8);
    }
    pid_t m_pid;
    int m_ready = -1;
    bool m_listening = false;
    std::optional<int> m_code;
};

// What the running instance received.
struct Received {
    int messages = 0;
    std::vector<std::string> files;
    std::string token;
    void follow(SingleInstance& instance) {
        QObject::connect(&instance, &SingleInstance::filesReceived,
                         [this](const std::vector<std::string>& f, const std::string& t) {
                             ++messages;
                             files = f;
                             token = t;
                         });
    }
};

bool root() {
    return ::geteuid() == 0;
}

// A second start of the program with these folders and arguments, run to its
// end while this process answers it; its standard error, "" when it did not
// end.
std::string secondStart(const RunFolderStandIn& run, const std::string& runtime,
                        const std::string& config, const QStringList& args) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
    run.pass(env);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TABVANE_DRIVEN_PROGRAM), args);
    if (!runUntil([&] { return program.state() == QProcess::NotRunning; })) {
        program.kill();
        program.waitForFinished(5000);
        return {};
    }
    return "exit " + std::to_string(program.exitCode()) + "\n" +
           program.readAllStandardError().toStdString();
}

class HandOff : public ::testing::Test {
protected:
    TestFolder folder;
    // A private folder, as the runtime folder is.
    std::string privateFolder(const std::string& name) {
        const std::string path = folder.file(name);
        fs::create_directory(path);
        ::chmod(path.c_str(), 0700);
        return path;
    }
};

// Without a run folder, the socket goes to the runtime folder. One others
// may enter, or not the user's own, is never spoken to, whoever listens
// there, and the user folder takes its place for both starts.
TEST_F(HandOff, AFolderOthersMayEnterIsRefusedAndTheUserFolderTakesOver) {
    const RunFolderStandIn none(folder.file("no-run-folder"));
    struct Case {
        const char* name;
        std::function<void(const std::string&)> spoil;
        std::string reason;
        bool needsRoot;
    } const cases[] = {
        {"open to everyone", [](const std::string& f) { ::chmod(f.c_str(), 0777); },
         "may be entered by other users (mode 0777)", false},
        {"open to the group", [](const std::string& f) { ::chmod(f.c_str(), 0750); },
         "may be entered by other users (mode 0750)", false},
        {"another user's",
         [](const std::string& f) { (void)::chown(f.c_str(), kOtherUser, kOtherUser); },
         "belongs to another user", true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root()) continue;
        TestFolder scratch;
        const std::string runtime = scratch.file("runtime");
        fs::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
        const std::string foreignPath = runtime + "/tabvane5.sock";
        OtherProcess listener = OtherProcess::listeningAt(foreignPath, root());
        ASSERT_TRUE(runUntil([&] { return listener.listening() || listener.ended(); })) << c.name;
        c.spoil(runtime);

        EnvValue runtimeDir("XDG_RUNTIME_DIR", runtime);
        EnvValue config("XDG_CONFIG_HOME", scratch.file("config"));
        const std::string fallback = platform::userFilePath("tabvane5.sock");
        EXPECT_EQ(SingleInstance::socketPath(), fallback) << c.name;

        SingleInstance toForeign(foreignPath);
        EXPECT_FALSE(toForeign.handOff({"/data/secret.tab"}, "")) << c.name;
        EXPECT_EQ(toForeign.problem(), runtime + " " + c.reason) << c.name;
        EXPECT_FALSE(toForeign.listen()) << c.name;
        EXPECT_FALSE(listener.gotBytes()) << c.name;

        // The user folder serves both starts instead: the second start of the
        // program hands its file over there.
        SingleInstance first(SingleInstance::socketPath());
        Received received;
        received.follow(first);
        ASSERT_TRUE(first.listen()) << c.name << ": " << first.problem();
        // (Qt may warn of the folder too.)
        EXPECT_EQ(secondStart(none, runtime, scratch.file("config"), {"/data/a.tab"})
                      .rfind("exit 0\n", 0),
                  0u)
            << c.name;
        EXPECT_EQ(received.files, std::vector<std::string>{"/data/a.tab"}) << c.name;
        EXPECT_FALSE(listener.gotBytes()) << c.name;
    }
}

// Another user's program on the socket path in the user's own folder: the
// second start sends it nothing and the first start takes the path over;
// another user's program that reaches the running instance is hung up on.
TEST_F(HandOff, AnotherUsersProgramIsHungUpOnFromEitherSide) {
    if (!root()) GTEST_SKIP() << "another user's process needs root to be made";
    // The other user has to reach the socket, which the test's own
    // temporary folder may not let them.
    const ReachableScratch reachable;
    TestFolder open;
    const std::string runtime = open.file("runtime");
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const std::string path = runtime + "/tabvane5.sock";
    {
        OtherProcess listener = OtherProcess::listeningAt(path, true);
        ASSERT_TRUE(runUntil([&] { return listener.listening() || listener.ended(); }));
        SingleInstance second(path);
        EXPECT_FALSE(second.handOff({"/data/secret.tab"}, ""));
        EXPECT_EQ(second.problem(),
                  path + " is held by another user's program; the files were not sent");
        SingleInstance first(path);
        EXPECT_TRUE(first.listen()) << first.problem();
        EXPECT_FALSE(listener.gotBytes());
    }

    SingleInstance first(path);
    Received received;
    received.follow(first);
    ASSERT_TRUE(first.listen()) << first.problem();
    // Opened up, so that the other user can reach the socket at all.
    ::chmod(open.path().c_str(), 0711);
    ::chmod(runtime.c_str(), 0711);
    ::chmod(path.c_str(), 0777);
    OtherProcess sender = OtherProcess::sending(path, handoff::encode("", {"/tmp/planted.tab"}));
    ASSERT_TRUE(runUntil([&] { return sender.ended(); }));
    EXPECT_EQ(sender.code(), 1);
    EXPECT_EQ(received.messages, 0);
}

// A start that comes while another start takes the path waits for it, then
// finds it answering and hands its files over instead of listening.
TEST_F(HandOff, AStartWaitsWhileAnotherStartTakesThePathAndHandsItsFilesToIt) {
    const std::string path = privateFolder("runtime") + "/tabvane5.sock";
    int go[2] = {-1, -1};
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    OtherProcess other = OtherProcess::startingAt(path, go[0]);
    ::close(go[0]);
    ASSERT_TRUE(runUntil([&] { return other.listening() || other.ended(); }));
    // The other start goes on once this one wants the lock it holds.
    std::atomic<bool> wanting{false};
    SingleInstance::setTrace([&](SingleInstance::Moment m) {
        if (m == SingleInstance::Moment::LockWanted) wanting = true;
    });
    std::atomic<bool> done{false};
    std::thread release([&] {
        while (!done && !wanting) std::this_thread::yield();
        (void)::write(go[1], "g", 1);
    });
    SingleInstance second(path);
    const SingleInstance::Start started = second.handOffOrListen({"/data/a.tab"}, "");
    done = true;
    release.join();
    SingleInstance::setTrace(nullptr);
    ::close(go[1]);
    EXPECT_EQ(started, SingleInstance::Start::HandedOff);
    EXPECT_EQ(second.problem(), "");
    EXPECT_FALSE(second.listening());
    ASSERT_TRUE(runUntil([&] { return other.ended(); }));
    EXPECT_EQ(other.code(), 10);
}

// Messages a peer of the same user might send: each is read in one pass as
// it arrives, up to the caps, and one beyond them (64 MB of name, 20,000
// names) is hung up on at its first field past them, having cost the
// running instance a few chunks of reading.
TEST_F(HandOff, AMessageIsReadInOnePassUpToItsCapsAndRefusedBeyondThem) {
    const RunFolderStandIn run(privateFolder("run"));
    const std::string path = run.socket();
    const std::string nameAtCap(handoff::kMaxNameBytes - 1, 'n');
    std::vector<std::string> atCaps(handoff::kMaxNames, "/" + nameAtCap.substr(1));
    const std::string valid = handoff::encode("", {"/data/a.tab"});
    const std::string halfWay = valid.substr(0, valid.size() / 2);
    std::string hugeName = handoff::encode("", {});
    hugeName.resize(hugeName.size() - 4);  // the count goes again, with one name
    hugeName += std::string("\x00\x00\x00\x01\x04\x00\x00\x00", 8) + std::string(64 << 20, 'x');
    struct Case {
        const char* name;
        std::string message;
        std::size_t piece;                 // bytes written at a time
        std::optional<std::size_t> files;  // none: hung up on
        std::string token;
    } const cases[] = {
        {"at the caps, in small pieces", handoff::encode("", atCaps), 4096, handoff::kMaxNames, ""},
        {"a token to hand back", handoff::encode("gnome-shell/Tabvane5/1234-0-host_TIME99", {"/a"}),
         7, 1, "gnome-shell/Tabvane5/1234-0-host_TIME99"},
        {"a token with a line break is dropped", handoff::encode("x\ny", {"/a"}), 64, 1, ""},
        {"a name of 64 MB", hugeName, hugeName.size(), std::nullopt, ""},
        {"20,000 names", handoff::encode("", std::vector<std::string>(20000, "/a.tab")), 1 << 20,
         std::nullopt, ""},
        {"a token of 2 KB", handoff::encode(std::string(2048, 't'), {"/a"}), 4096, std::nullopt,
         ""},
        {"a name holding a zero", handoff::encode("", {std::string("/a\0b", 4)}), 64, std::nullopt,
         ""},
        {"not a hand-off", "GET / HTTP/1.0\r\n\r\n", 64, std::nullopt, ""},
        {"stops half-way", halfWay, 64, std::nullopt, ""},
    };
    SingleInstance first(path);
    Received received;
    received.follow(first);
    ASSERT_TRUE(first.listen()) << first.problem();
    for (const Case& c : cases) {
        received = {};
        // Short for the peer that stops, so the test need not wait long; long
        // for the others, which a busy machine may take a while to send in
        // small pieces.
        first.setReadTimeout(c.message == halfWay ? 300 : 120000);
        QLocalSocket peer;
        qint64 sent = 0;
        QObject::connect(&peer, &QLocalSocket::bytesWritten, [&](qint64 n) { sent += n; });
        peer.connectToServer(QString::fromStdString(path));
        ASSERT_TRUE(peer.waitForConnected(5000)) << c.name;
        for (std::size_t at = 0;
             at < c.message.size() && peer.state() == QLocalSocket::ConnectedState; at += c.piece) {
            const std::string_view piece = std::string_view(c.message).substr(at, c.piece);
            peer.write(piece.data(), static_cast<qint64>(piece.size()));
            runUntil([&] {
                return peer.bytesToWrite() == 0 || peer.state() != QLocalSocket::ConnectedState;
            });
        }
        if (c.files) {
            ASSERT_TRUE(runUntil([&] { return received.messages > 0; })) << c.name;
            EXPECT_EQ(received.files.size(), *c.files) << c.name;
            EXPECT_EQ(received.token, c.token) << c.name;
            ASSERT_TRUE(runUntil([&] { return peer.bytesAvailable() >= 2; })) << c.name;
            EXPECT_EQ(peer.readAll(), QByteArray("OK")) << c.name;
        } else {
            ASSERT_TRUE(runUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }))
                << c.name;
            EXPECT_EQ(received.messages, 0) << c.name;
        }
        // What a refused peer got across is a few socket buffers, not its message.
        if (!c.files) {
            EXPECT_LT(sent, 8 << 20) << c.name;
        }
    }
    received = {};
    // More names than a message carries: a second start of the program sends
    // the first ones and says so.
    QStringList many;
    for (std::uint32_t i = 0; i < handoff::kMaxNames + 5; ++i)
        many << QStringLiteral("/%1.tab").arg(i);
    EXPECT_EQ(secondStart(run, folder.file("runtime"), folder.file("config"), many),
              "exit 0\nTabvane5: only the first 1024 files are opened\n");
    EXPECT_EQ(received.files.size(), handoff::kMaxNames);
}

// The message keeps the form Qt's data stream gives it, so a start of an
// earlier Tabvane5 and this one still understand each other.
TEST(HandOffMessage, IsTheDataStreamFormOfTokenAndNames) {
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{}, std::vector<std::string>{"/a.tab", "", "/b c/\xe9.ztv"}}) {
        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            QList<QByteArray> list;
            for (const std::string& n : names) list << QByteArray::fromStdString(n);
            out << handoff::kMagic << QByteArray("token-1") << list;
        }
        EXPECT_EQ(handoff::encode("token-1", names), expected.toStdString());
        handoff::Reader reader;
        EXPECT_EQ(reader.feed(expected.toStdString()), handoff::Reader::State::Complete);
        EXPECT_EQ(reader.names(), names);
        EXPECT_EQ(reader.token(), "token-1");
    }
}

// A socket path longer than a socket address holds: the start says so
// instead of running without the hand-off in silence.
TEST_F(HandOff, ASocketPathTooLongForAnAddressIsSaid) {
    const std::string deep = folder.file(std::string(120, 'r'));
    fs::create_directory(deep);
    ::chmod(deep.c_str(), 0700);
    const std::string config = folder.file(std::string(120, 'c'));
    const RunFolderStandIn run(folder.file(std::string(100, 'u')));
    fs::create_directory(run.folder());
    EnvValue runtimeDir("XDG_RUNTIME_DIR", deep);
    EnvValue configHome("XDG_CONFIG_HOME", config);
    std::string problem;
    EXPECT_EQ(SingleInstance::socketPath(&problem), "");
    const std::string runSocket = platform::userRunFolder().path + "/tabvane5.sock";
    const std::string tooLong = deep + "/tabvane5.sock";
    for (const std::string& path : {runSocket, tooLong})
        EXPECT_NE(problem.find("the socket path " + path + " is " + std::to_string(path.size()) +
                               " bytes long, more than the 107 a socket address holds"),
                  std::string::npos)
            << problem;
    SingleInstance instance(tooLong);
    EXPECT_FALSE(instance.listen());
    EXPECT_NE(instance.problem().find("bytes long"), std::string::npos) << instance.problem();

    // The program itself says it at its start (and leaves the desktop's
    // file types alone).
    fs::create_directories(config + "/tabvane");
    std::ofstream(config + "/tabvane/Tabvane5.INI") << "[Preferences]\r\nNoAutoRegister=1\r\n";
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(deep));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
    run.pass(env);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TABVANE_DRIVEN_PROGRAM), {});
    std::string said;
    const bool heard = runUntil(
        [&] {
            said += program.readAllStandardError().toStdString();
            return said.find("bytes long") != std::string::npos ||
                   program.state() == QProcess::NotRunning;
        },
        30s);
    program.kill();
    program.waitForFinished(5000);
    EXPECT_TRUE(heard);
    EXPECT_NE(said.find("Tabvane5: no hand-off between starts: the socket path " + runSocket),
              std::string::npos)
        << said;
}

// The sockets in a folder.
std::vector<std::string> socketsIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.is_socket()) found.push_back(e.path().filename().string());
    return found;
}

// What a start said on standard error, without Qt's note that a start with
// no XDG_RUNTIME_DIR uses a folder of its own for Qt's files.
std::string ownWords(const std::string& said) {
    std::string own;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("QStandardPaths: XDG_RUNTIME_DIR not set", 0) != 0) own += line + "\n";
    return own;
}

// Starts of the whole program (the driven one, which lists its documents
// and chooses File > Exit when told) with one run folder and one settings
// folder, each with a file of its own, until one program is left.
class Starts {
public:
    Starts(TestFolder& folder, const RunFolderStandIn& run) : m_folder(folder) {
        const std::string config = folder.file("config");
        fs::create_directories(config + "/tabvane");
        // The global template beside the settings, so no document start asks
        // about it; and the settings leave the desktop's file types alone.
        fs::copy_file(std::string(TABVANE_PROGRAM_DIR) + "/TABVANE.DFN",
                      config + "/tabvane/TABVANE.DFN");
        std::ofstream(config + "/tabvane/Tabvane5.INI") << "[Preferences]\r\nNoAutoRegister=1\r\n";
        const std::string runtime = this->runtime();
        fs::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
        env.insert("XDG_DATA_HOME", QString::fromStdString(folder.file("data")));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        run.pass(env);
    }
    QProcessEnvironment env;
    std::set<std::string> files;
    std::vector<std::unique_ptr<QProcess>> starts;

    // The starts' private runtime folder (XDG_RUNTIME_DIR).
    std::string runtime() const { return m_folder.file("runtime"); }

    // A start with a file of its own, in `environment`, after `options`.
    void start(const QProcessEnvironment& environment, const QStringList& options = {}) {
        const std::string file =
            m_folder.write("f" + std::to_string(starts.size() + 1) + ".tab", tabPages(1));
        files.insert(file);
        starts.push_back(std::make_unique<QProcess>());
        starts.back()->setProcessEnvironment(environment);
        starts.back()->start(QStringLiteral(TABVANE_DRIVEN_PROGRAM),
                             QStringList(options) << QString::fromStdString(file));
    }
    long running() const {
        return std::count_if(starts.begin(), starts.end(),
                             [](const auto& p) { return p->state() != QProcess::NotRunning; });
    }
    // Runs until one program is left, which it returns; every start that
    // ended ended well and said nothing.
    QProcess* survivor() {
        const bool converged = runUntil([&] { return running() <= 1; }, 240s);
        for (const auto& p : starts)
            if (p->state() == QProcess::NotRunning) {
                EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(p->exitCode(), 0);
                EXPECT_EQ(ownWords(p->readAllStandardError().toStdString()), "");
            }
        // Left running, each would be killed when the test ends.
        EXPECT_TRUE(converged) << running() << " programs still run";
        for (const auto& p : starts)
            if (converged && p->state() != QProcess::NotRunning) return p.get();
        return nullptr;
    }
    // The documents the program holds, once it holds every file (or after
    // two minutes).
    std::set<std::string> held(QProcess& program) {
        std::set<std::string> got;
        std::string listing;
        auto ask = [&] {
            listing.clear();
            program.write("list\n");
        };
        ask();
        runUntil(
            [&] {
                listing += program.readAllStandardOutput().toStdString();
                if (listing.size() < 2 || listing.compare(listing.size() - 2, 2, ".\n") != 0)
                    return false;
                got.clear();
                for (std::size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos;
                     at = end + 1)
                    if (listing.compare(at, end - at, ".") != 0)
                        got.insert(listing.substr(at, end - at));
                if (got == files) return true;
                ask();
                return false;
            },
            120s);
        return got;
    }
    // File > Exit: the program ends well.
    void exit(QProcess& program) {
        program.write("exit\n");
        ASSERT_TRUE(runUntil([&] { return program.state() == QProcess::NotRunning; }, 60s));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }

private:
    TestFolder& m_folder;
};

// Starts at the same moment, none of them finding a running instance: the
// first to take the path becomes it while it is still starting, the others
// hand it their files, and one program holds them all, whatever their
// environment: every other start has no XDG_RUNTIME_DIR and a home of its
// own, as one from cron or su has. File > Exit leaves no socket behind.
TEST_F(HandOff, StartsAtTheSameMomentEndAsOneProgramHoldingEveryFile) {
    constexpr int kStarts = 8;
    const RunFolderStandIn run(privateFolder("run"));
    Starts starts(folder, run);
    QProcessEnvironment bare = starts.env;
    bare.remove("XDG_RUNTIME_DIR");
    bare.insert("HOME", QString::fromStdString(privateFolder("home")));
    for (int i = 0; i < kStarts; ++i) starts.start(i % 2 ? bare : starts.env);
    QProcess* survivor = starts.survivor();
    ASSERT_NE(survivor, nullptr) << "every start ended";
    const std::string socketFolder = folderOf(run.socket());
    EXPECT_EQ(socketsIn(socketFolder), std::vector<std::string>{"tabvane5.sock"});
    EXPECT_EQ(starts.held(*survivor), starts.files);
    starts.exit(*survivor);
    EXPECT_EQ(socketsIn(socketFolder), std::vector<std::string>{});
}

// Every start of the user finds the same socket, whatever its environment
// says: no runtime folder (cron, su, env -i), another one, another home or
// settings folder.
TEST(HandOffPlace, EveryStartOfTheUserFindsTheSameSocket) {
    const std::string usual = SingleInstance::socketPath();
    ASSERT_EQ(usual, platform::userRunFolder().path + "/tabvane5.sock");
    TestFolder dir;
    const std::string other = dir.file("runtime");
    fs::create_directory(other);
    ::chmod(other.c_str(), 0700);
    const struct Case {
        const char* name;
        const char* variable;
        std::string value;  // "" unsets it
    } cases[] = {
        {"no runtime folder", "XDG_RUNTIME_DIR", ""},
        {"another runtime folder", "XDG_RUNTIME_DIR", other},
        {"another home", "HOME", dir.path()},
        {"another settings folder", "XDG_CONFIG_HOME", dir.path()},
    };
    for (const Case& c : cases) {
        EnvValue value(c.variable, c.value);
        if (c.value.empty()) ::unsetenv(c.variable);
        EXPECT_EQ(SingleInstance::socketPath(), usual) << c.name;
    }
}

// What the starts' hand-off steps (TABVANE_TEST_HANDOFF_TRACE) say against
// the rule that no start waits on the lock while another waits for an
// answer: the start holding the lock is never one that waits for an answer.
// "" when the rule held; how many answers each start awaited is in `asks`.
std::string lockRuleBroken(const std::string& trace, std::map<std::string, int>& asks) {
    std::ifstream in(trace);
    std::set<std::string> holding, awaiting, wanting;
    std::string broken;
    for (std::string pid, step; in >> pid >> step;) {
        if (step == "lock-wanted") wanting.insert(pid);
        if (step == "lock-held") {
            wanting.erase(pid);
            holding.insert(pid);
        }
        if (step == "lock-freed") holding.erase(pid);
        if (step == "answer-awaited") {
            awaiting.insert(pid);
            ++asks[pid];
        }
        if (step == "answer-over") awaiting.erase(pid);
        for (const std::string& holder : holding)
            if (awaiting.count(holder))
                broken += holder + " holds the lock while it waits for an answer" +
                          (wanting.empty() ? "" : ", and others wait for the lock") + "\n";
        if (holding.size() > 1) broken += "two starts hold the lock\n";
    }
    return broken;
}

// Three starts behind a program of the user's that accepts and never
// answers: each waits for its answer without the lock, the first that waited
// in vain takes the socket over, and the others, after theirs, come to it.
// They end as one program holding the three files.
TEST_F(HandOff, StartsBehindAProgramThatNeverAnswersEndAsOneProgram) {
    const RunFolderStandIn run(privateFolder("run"));
    const std::string socket = run.socket();
    OtherProcess silent = OtherProcess::silentAt(socket);
    ASSERT_TRUE(runUntil([&] { return silent.listening() || silent.ended(); }));
    ASSERT_FALSE(silent.ended());
    Starts starts(folder, run);
    const std::string trace = folder.file("trace");
    starts.env.insert("TABVANE_TEST_HANDOFF_TRACE", QString::fromStdString(trace));
    starts.env.insert("TABVANE_TEST_ANSWER_MS", "3000");
    for (int i = 0; i < 3; ++i) starts.start(starts.env);
    QProcess* survivor = starts.survivor();
    ASSERT_NE(survivor, nullptr) << "every start ended";
    EXPECT_EQ(starts.held(*survivor), starts.files);
    std::map<std::string, int> asks;
    EXPECT_EQ(lockRuleBroken(trace, asks), "");
    // Every start asked the silent program; the two that handed over asked
    // the one that took its place too.
    EXPECT_EQ(asks.size(), 3u);
    for (const auto& [pid, n] : asks) EXPECT_LE(n, 2) << pid;
    starts.exit(*survivor);
}

// A start stopped while it holds the lock beside the socket (Ctrl-Z, a
// frozen desktop): a later start waits for the lock as long as it waits for
// an answer, then says the run folder is held and runs as its own program.
TEST_F(HandOff, AStartStoppedWhileItHoldsTheLockHoldsUpNoStartForEver) {
    const RunFolderStandIn run(privateFolder("run"));
    const std::string lockPath = run.socket() + ".lock";
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0 || ::flock(lock, LOCK_EX) != 0) _exit(5);
        ::raise(SIGSTOP);
        _exit(0);
    }
    ASSERT_GT(holder, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the holder did not take the lock";

    Starts starts(folder, run);
    starts.env.insert("TABVANE_TEST_ANSWER_MS", "300");
    starts.start(starts.env);
    QProcess& start = *starts.starts.back();
    std::string said;
    const bool told = runUntil([&] {
        said += start.readAllStandardError().toStdString();
        return said.find("is held") != std::string::npos || start.state() == QProcess::NotRunning;
    });
    EXPECT_TRUE(told) << "the start still waits for the lock";
    EXPECT_NE(said.find("Tabvane5: the run folder " + folderOf(run.socket()) +
                        " is held by another start that does not let it go"),
              std::string::npos)
        << said;
    if (told && start.state() != QProcess::NotRunning) {
        // Its own program, holding its own file.
        EXPECT_EQ(starts.held(start), starts.files);
        starts.exit(start);
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
}

// The descriptor limit under which only `spare` numbers are free. The limit
// bounds a descriptor's number, not how many are open, and a process may be
// handed descriptors far above its lowest free ones (a CI runner's).
rlim_t limitLeavingFree(int spare) {
    std::set<int> open;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
        open.insert(std::stoi(entry.path().filename().string()));
    int number = 0;
    for (int free = 0;; ++number)
        if (open.count(number) == 0 && ++free == spare) break;
    return static_cast<rlim_t>(number + 1);
}

// Connections held open use up the running instance's descriptors, and an
// accept fails: the instance goes on listening, and once they are gone a
// start hands its files to it.
//
// The sanitizers check the object of a call they have not seen before
// through a pipe, which the process cannot make while it has no descriptor
// to spare: a check made then fails as if the object were not there. So the
// window of few descriptors holds no step of the program that has not run
// before it: it opens before the connections are made, and the listener's
// own thread closes it where the accept fails, before that thread takes its
// next event (a connection's read deadline, say); this thread waits in
// poll() meanwhile, on what the listener and the holder of the connections
// say rather than on a clock.
TEST_F(HandOff, AnAcceptThatFailsForWantOfDescriptorsDoesNotEndListening) {
    const RunFolderStandIn run(privateFolder("run"));
    const std::string path = run.socket();
    SingleInstance first(path);
    Received received;
    received.follow(first);
    ASSERT_TRUE(first.listen()) << first.problem();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // go: the holder connects at the first byte and ends at the second;
    // ready: it has connected; refused: the listener's accept failed.
    int go[2] = {-1, -1};
    int ready[2] = {-1, -1};
    int refused[2] = {-1, -1};
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(refused, O_CLOEXEC), 0);
    std::atomic<bool> refusedOnce{false};
    SingleInstance::setTrace([&](SingleInstance::Moment m) {
        if (m != SingleInstance::Moment::AcceptRefused || refusedOnce.exchange(true)) return;
        ::setrlimit(RLIMIT_NOFILE, &saved);
        (void)::write(refused[1], "r", 1);
    });
    // The calls the listener makes where the accept fails, made once here.
    {
        QSocketNotifier notifier(ready[0], QSocketNotifier::Read);
        notifier.setEnabled(false);
        QTimer timer;
        timer.start(1000);
    }
    // A process of this user that holds 40 connections, more than the
    // descriptors this one is left.
    const sockaddr_un address = addressOf(path);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(go[1]);
        ::close(ready[0]);
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) _exit(3);
        for (int i = 0; i < 40; ++i) {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (s < 0 ||
                ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                _exit(2);
        }
        if (::write(ready[1], "r", 1) != 1 || ::read(go[0], &byte, 1) < 0) _exit(3);
        _exit(0);
    }
    ::close(go[0]);
    ::close(ready[1]);
    rlimit few = saved;
    few.rlim_cur = limitLeavingFree(8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    (void)::write(go[1], "c", 1);
    // Until the accept is refused, or the holder ended before it connected.
    bool refusal = false;
    bool connected = false;
    bool holderGone = false;
    while (!refusal && !holderGone) {
        pollfd fds[] = {{refused[0], POLLIN, 0}, {connected ? -1 : ready[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        char byte = 0;
        if (fds[0].revents != 0) refusal = ::read(refused[0], &byte, 1) == 1;
        if (fds[1].revents != 0) {
            connected = ::read(ready[0], &byte, 1) == 1;
            holderGone = !connected;
        }
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    SingleInstance::setTrace(nullptr);
    if (!connected && !holderGone) {
        char byte = 0;
        connected = ::read(ready[0], &byte, 1) == 1;
    }
    (void)::write(go[1], "e", 1);
    for (const int fd : {go[1], ready[0], refused[0], refused[1]}) ::close(fd);
    ::waitpid(holder, nullptr, 0);
    ASSERT_TRUE(connected);
    ASSERT_TRUE(refusal);

    EXPECT_TRUE(fs::exists(path)) << "the socket went with the failed accept";
    SingleInstance second(path);
    ASSERT_EQ(second.handOffOrListen({"/data/a.tab"}, ""), SingleInstance::Start::HandedOff)
        << second.problem();
    ASSERT_TRUE(runUntil([&] { return received.messages > 0; }));
    EXPECT_EQ(received.files, std::vector<std::string>{"/data/a.tab"});
}

// The documents a driven program holds, as it lists them.
std::set<std::string> listed(QProcess& program) {
    std::string listing;
    program.write("list\n");
    runUntil([&] {
        listing += program.readAllStandardOutput().toStdString();
        return listing.size() >= 2 && listing.compare(listing.size() - 2, 2, ".\n") == 0;
    });
    std::set<std::string> got;
    for (std::size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1)
        if (listing.compare(at, end - at, ".") != 0) got.insert(listing.substr(at, end - at));
    return got;
}

// A program stopped for longer than a start waits for its answer (SIGSTOP, a
// frozen desktop): the start takes the socket over. Going on, the stopped
// program learns it, opens none of the files handed over meanwhile, and at
// its exit leaves the socket of the program that took over, where the next
// start still hands its file.
TEST_F(HandOff, AProgramWhoseSocketWasTakenOverOpensNoFileOfItAndLeavesItsSocket) {
    const RunFolderStandIn run(privateFolder("run"));
    Starts starts(folder, run);
    const std::string trace = folder.file("trace");
    starts.env.insert("TABVANE_TEST_HANDOFF_TRACE", QString::fromStdString(trace));
    starts.env.insert("TABVANE_TEST_ANSWER_MS", "1500");
    starts.start(starts.env);
    QProcess& stopped = *starts.starts.back();
    const std::string own = *starts.files.begin();
    ASSERT_EQ(starts.held(stopped), starts.files);
    ::kill(static_cast<pid_t>(stopped.processId()), SIGSTOP);

    starts.start(starts.env);
    QProcess& taker = *starts.starts.back();
    std::set<std::string> handed = starts.files;
    handed.erase(own);
    ASSERT_TRUE(runUntil([&] { return listed(taker) == handed; })) << "the start did not take over";
    struct stat taken {};
    ASSERT_EQ(::lstat(run.socket().c_str(), &taken), 0);

    ::kill(static_cast<pid_t>(stopped.processId()), SIGCONT);
    const std::string pid = std::to_string(stopped.processId());
    std::set<std::string> holds;
    ASSERT_TRUE(runUntil([&] {
        std::ifstream in(trace);
        const std::string lines{std::istreambuf_iterator<char>(in), {}};
        holds = listed(stopped);
        return lines.find(pid + " path-lost") != std::string::npos || holds.size() > 1;
    }));
    EXPECT_EQ(holds, std::set<std::string>{own}) << "the stopped program opened a handed file";
    starts.exit(stopped);

    struct stat left {};
    ASSERT_EQ(::lstat(run.socket().c_str(), &left), 0) << "the socket that took over went";
    EXPECT_EQ(left.st_ino, taken.st_ino);
    starts.start(starts.env);
    QProcess& next = *starts.starts.back();
    ASSERT_TRUE(runUntil([&] { return next.state() == QProcess::NotRunning; }))
        << "the next start runs as a second program";
    EXPECT_EQ(next.exitCode(), 0);
    handed = starts.files;
    handed.erase(own);
    EXPECT_TRUE(runUntil([&] { return listed(taker) == handed; }, 30s));
    starts.exit(taker);
}

// A start that can show no window (from ssh, with no display; or in a
// Wayland session, its display answering, where Qt has no Wayland plugin;
// or beside a display that answers, with a platform list that names none,
// in the environment or on the command line): its file goes to the running
// program and it ends 0; with none running it says why it cannot run and
// ends 1, where Qt's start would abort (134). Either way it makes no folder
// of its own.
TEST_F(HandOff, AStartWithoutADisplayHandsItsFileOverOrSaysWhy) {
    const RunFolderStandIn run(privateFolder("run"));
    Starts starts(folder, run);
    QProcessEnvironment bare = starts.env;
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) bare.remove(v);
    // The session's socket in the starts' private runtime folder; Qt's
    // plugins looked for in an empty folder first, then where Qt keeps them
    // (no "platforms" folder is beside the program).
    const WaylandStandIn wayland(starts.runtime() + "/wayland-test");
    ASSERT_TRUE(wayland.listening());
    QProcessEnvironment session = bare;
    session.remove("QT_PLUGIN_PATH");
    session.insert("WAYLAND_DISPLAY", "wayland-test");
    session.insert("QT_QPA_PLATFORM_PLUGIN_PATH", QString::fromStdString(privateFolder("plugins")));
    const std::string noPlugin = "Qt has no platform plugin \"wayland\" in " +
                                 privateFolder("plugins") + " or " +
                                 WaylandStandIn::qtPlatformFolder();
    // An X display that answers, with the platforms named as given.
    const X11StandIn x11;
    ASSERT_TRUE(x11.listening());
    const auto onDisplay = [&bare, &x11](const char* platforms) {
        QProcessEnvironment display = bare;
        display.insert("DISPLAY", QString::fromStdString(x11.display()));
        display.insert("QT_QPA_PLATFORM", QString::fromLatin1(platforms));
        return display;
    };
    const struct Case {
        const char* name;
        QProcessEnvironment environment;
        std::string why;
        QStringList options;
    } cases[] = {
        {"no display", bare, "DISPLAY is not set, and WAYLAND_DISPLAY is not set", {}},
        {"Wayland without Qt's plugin", session, "DISPLAY is not set, and " + noPlugin, {}},
        {"\";\" beside a display", onDisplay(";"), "QT_QPA_PLATFORM \";\" names no platform", {}},
        {"\":\" beside a display", onDisplay(":"), "QT_QPA_PLATFORM \":\" names no platform", {}},
        // Its value is Qt's, not a file to hand over.
        {"-platform \";\" beside a display",
         onDisplay("offscreen"),
         "-platform \";\" names no platform",
         {"-platform", ";"}},
    };
    auto ended = [](QProcess& p) {
        return runUntil([&] { return p.state() == QProcess::NotRunning; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.environment.contains("WAYLAND_DISPLAY") && WaylandStandIn::qtHasWaylandPlugin())
            continue;  // no variable hides Qt's own plugin: the start would go on to Qt
        starts.files.clear();
        const bool hadData = fs::exists(folder.file("data"));
        starts.start(c.environment, c.options);
        QProcess& alone = *starts.starts.back();
        ASSERT_TRUE(ended(alone));
        EXPECT_EQ(alone.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(alone.exitCode(), 1);
        EXPECT_EQ(ownWords(alone.readAllStandardError().toStdString()),
                  "Tabvane5: no window can be shown here (" + c.why +
                      "), and no Tabvane5 of this user is running\n");
        EXPECT_EQ(fs::exists(folder.file("data")), hadData);

        starts.files.clear();
        starts.start(starts.env);
        QProcess& running = *starts.starts.back();
        ASSERT_EQ(starts.held(running), starts.files);
        starts.start(c.environment, c.options);
        QProcess& handing = *starts.starts.back();
        ASSERT_TRUE(ended(handing));
        EXPECT_EQ(handing.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(handing.exitCode(), 0) << handing.readAllStandardError().toStdString();
        EXPECT_EQ(starts.held(running), starts.files);
        starts.exit(running);
    }
}

// A home whose name is not UTF-8 (a byte 0xE9, as old systems and NIS maps
// have): the starts reach the socket the first one bound there, and three
// starts end as one program holding the three files.
TEST_F(HandOff, StartsWhoseRunFolderNameIsNotUtf8EndAsOneProgram) {
    const RunFolderStandIn run(privateFolder("u\xE9"));
    Starts starts(folder, run);
    for (int i = 0; i < 3; ++i) starts.start(starts.env);
    QProcess* survivor = starts.survivor();
    ASSERT_NE(survivor, nullptr) << "every start ended";
    EXPECT_EQ(socketsIn(folderOf(run.socket())), std::vector<std::string>{"tabvane5.sock"});
    EXPECT_EQ(starts.held(*survivor), starts.files);
    starts.exit(*survivor);
}

// A start without a display behind a program that is stopped (Ctrl+Z, a
// debugger) gives up and says the program will not open its file; going on,
// the program opens none of it, so a start tried again opens it once.
TEST_F(HandOff, AStartThatGivesUpOnAStoppedProgramLeavesItsFileUnopened) {
    const RunFolderStandIn run(privateFolder("run"));
    Starts starts(folder, run);
    const std::string trace = folder.file("trace");
    starts.env.insert("TABVANE_TEST_HANDOFF_TRACE", QString::fromStdString(trace));
    starts.env.insert("TABVANE_TEST_ANSWER_MS", "500");
    starts.start(starts.env);
    QProcess& program = *starts.starts.back();
    const std::set<std::string> own = starts.files;
    ASSERT_EQ(starts.held(program), own);
    const auto pid = static_cast<pid_t>(program.processId());
    ::kill(pid, SIGSTOP);

    QProcessEnvironment bare = starts.env;
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) bare.remove(v);
    starts.start(bare);
    QProcess& start = *starts.starts.back();
    const bool ended = runUntil([&] { return start.state() == QProcess::NotRunning; });
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(ended);
    EXPECT_EQ(start.exitCode(), 1);
    EXPECT_NE(start.readAllStandardError().toStdString().find(
                  "did not answer and will not open the files"),
              std::string::npos);

    std::set<std::string> holds;
    ASSERT_TRUE(runUntil([&] {
        std::ifstream in(trace);
        const std::string lines{std::istreambuf_iterator<char>(in), {}};
        holds = listed(program);
        return lines.find(std::to_string(pid) + " withdrawn") != std::string::npos ||
               holds.size() > 1;
    }));
    EXPECT_EQ(holds, own) << "the program opened the file of a start that gave up";
    starts.exit(program);
}

// The running program answers a start that it is ready and takes the names
// only once the start confirms them; a start that gives up first, or says
// another word, has them dropped.
TEST_F(HandOff, TheProgramTakesTheNamesOnlyOnceTheStartConfirms) {
    const RunFolderStandIn run(privateFolder("run"));
    SingleInstance program(run.socket());
    Received received;
    received.follow(program);
    ASSERT_TRUE(program.listen()) << program.problem();
    std::atomic<int> withdrawn{0};
    SingleInstance::setTrace([&](SingleInstance::Moment m) {
        if (m == SingleInstance::Moment::Withdrawn) ++withdrawn;
    });
    const struct Case {
        const char* name;
        bool waitsForReady;
        std::string word;
        int kept;
    } cases[] = {
        {"gives up before the program is ready", false, "", 0},
        {"gives up once the program is ready", true, "", 0},
        {"says another word", true, "NO", 0},
        {"confirms and leaves at once", true, "GO", 1},
    };
    const sockaddr_un address = addressOf(run.socket());
    const std::string message = handoff::encode("", {"/data/a.tab"}, handoff::Taking::Confirmed);
    for (const Case& c : cases) {
        received = {};
        withdrawn = 0;
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::write(s, message.data(), message.size()), static_cast<ssize_t>(message.size()));
        if (c.waitsForReady) {
            char ready[2] = {};
            EXPECT_EQ(::read(s, ready, 2), 2) << c.name;
            EXPECT_EQ(std::string(ready, 2), "OK") << c.name;
        }
        if (!c.word.empty()) {
            EXPECT_EQ(::write(s, c.word.data(), 2), 2) << c.name;
        }
        ::close(s);
        ASSERT_TRUE(runUntil([&] { return received.messages + withdrawn > 0; })) << c.name;
        EXPECT_EQ(received.messages, c.kept) << c.name;
    }
    EXPECT_EQ(received.files, std::vector<std::string>{"/data/a.tab"});
    SingleInstance::setTrace(nullptr);
}

// A start that confirmed and then heard nothing more (the program stopped
// just then) has handed its files over: it says that they open when the
// program goes on, and its confirmation reached the program.
TEST_F(HandOff, AStartThatConfirmedAndHeardNoMoreSaysItsFilesOpenWhenTheProgramGoesOn) {
    const std::string path = privateFolder("runtime") + "/tabvane5.sock";
    OtherProcess program = OtherProcess::readyAt(path);
    ASSERT_TRUE(runUntil([&] { return program.listening() || program.ended(); }));
    {
        SingleInstance start(path);
        EXPECT_TRUE(start.handOff({"/data/a.tab"}, "", 500));
        EXPECT_EQ(start.problem(), "the running Tabvane5 at " + path +
                                       " has not said that it took the files; they open when "
                                       "it goes on");
    }
    ASSERT_TRUE(runUntil([&] { return program.ended(); }));
    EXPECT_EQ(program.code(), 10);
}

// The scripted prompter, with something done while a yes/no/cancel question
// is up, before its answer.
class QuestionWhileHandedTo : public ScriptedPrompter {
public:
    std::function<void()> whileAsked;
    int askYesNoCancel(const platform::UserText& text, int defaultAnswer) override {
        if (whileAsked) std::exchange(whileAsked, nullptr)();
        return ScriptedPrompter::askYesNoCancel(text, defaultAnswer);
    }
};

class ExitQuestion : public AppTest {
protected:
    QuestionWhileHandedTo asking;
    void SetUp() override { setPrompter(&asking); }
};

// The program asks "Save changes to ...?" at File > Exit, and a start hands
// it a file while the question is up; the answer No comes after. The file
// opens in this program, whose exit stops as a cancelled one does; the start
// ended well.
TEST_F(ExitQuestion, AFileHandedOverWhileTheProgramAsksOpensAndTheExitStops) {
    TestFolder runFolder;
    const RunFolderStandIn run(runFolder.path());
    const std::string changed = folder.write("changed.tab", tabPages(1));
    const std::string third = folder.write("third.tab", tabPages(1));
    auto opened = [&](std::size_t n) {
        return app->documents().size() == n && !app->documents().back()->doc->opening;
    };
    app = std::make_unique<TestApp>();
    app->profilePath = folder.file("Tabvane5.INI");
    app->instanceSocket = run.socket();
    const char* argv[] = {"Tabvane5", changed.c_str()};
    ASSERT_TRUE(app->start(2, argv));
    ASSERT_TRUE(runUntil([&] { return opened(1); }));
    app->documents().front()->doc->SetModifiedFlag(true);

    std::string second;
    const std::string runtime = folder.file("runtime");
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    asking.whileAsked = [&] {
        // The question is a modal box, as the program's own prompter shows it.
        QDialog question(app->mainFrame());
        question.setModal(true);
        question.show();
        second = secondStart(run, runtime, folder.file("config2"), {QString::fromStdString(third)});
    };
    asking.answers.push_back(platform::IDNO);
    app->runCommand(cmd::AppExit);
    EXPECT_EQ(second, "exit 0\n");
    settle();
    EXPECT_TRUE(app->mainFrame()->isVisible()) << "the program ended with a file handed to it";
    ASSERT_TRUE(runUntil([&] { return opened(2); }, 30s));
    EXPECT_EQ(app->documents().back()->doc->GetPathName(), third);
    EXPECT_TRUE(app->documents().front()->doc->IsModified());
    // Asked once, with the template's notices that a test program's folder
    // brings aside.
    std::vector<std::string> questions;
    for (const ScriptedPrompter::Asked& a : asking.asked)
        if (a.text.find("TABVANE.DFN") == std::string::npos) questions.push_back(a.text);
    EXPECT_EQ(questions, std::vector<std::string>{"Save changes to changed.tab?"});
    for (const auto& d : app->documents()) d->doc->SetModifiedFlag(false);
}

// File > Exit during a long load waits for the load to end; a start that
// hands the program a file meanwhile stops the exit, as during Exit's
// questions: the file opens, the program stays, and the loading dialog no
// longer says it closes.
TEST_F(ExitQuestion, AFileHandedOverWhileAnExitWaitsForALoadOpensAndTheExitStops) {
    TestFolder runFolder;
    const RunFolderStandIn run(runFolder.path());
    const std::string longTab = folder.write("long.tab", tabPages(120));
    const std::string handed = folder.write("handed.tab", tabPages(1));
    app = std::make_unique<TestApp>();
    app->profilePath = folder.file("Tabvane5.INI");
    app->instanceSocket = run.socket();
    const char* argv[] = {"Tabvane5"};
    ASSERT_TRUE(app->start(1, argv));
    settle();
    const std::string runtime = folder.file("runtime");
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    auto* dialog = app->mainFrame()->findChild<CLoadingDialog*>();
    ASSERT_NE(dialog, nullptr);
    bool exited = false;
    std::string second;
    asking.onPump = [&] {
        if (exited || !dialog->isVisible() || dialog->progressLabel()->text().isEmpty()) return;
        exited = true;
        app->runCommand(cmd::AppExit);
        EXPECT_TRUE(dialog->closingLabel()->isVisible());
        second =
            secondStart(run, runtime, folder.file("config2"), {QString::fromStdString(handed)});
        EXPECT_FALSE(dialog->closingLabel()->isVisible()) << "the dialog still says it closes";
    };
    app->OpenDocumentFile(longTab);
    asking.onPump = nullptr;
    ASSERT_TRUE(exited);
    EXPECT_EQ(second, "exit 0\n");
    auto opened = [&] {
        return app->documents().size() == 2 && !app->documents().back()->doc->opening;
    };
    ASSERT_TRUE(runUntil([&] { return opened() || !app->mainFrame()->isVisible(); }, 60s));
    settle();
    EXPECT_TRUE(app->mainFrame()->isVisible()) << "the program ended with a file handed to it";
    ASSERT_TRUE(opened());
    EXPECT_EQ(app->documents().back()->doc->GetPathName(), handed);
}

}  // namespace
