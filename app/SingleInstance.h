#pragma once
// One Tabvane5 a user: the running instance listens on a local socket in the
// user's run folder, which every start of the user finds from the user id
// alone, whatever its environment; a second start sends it the absolute
// names of its files and the desktop's activation token, and ends before it
// writes anything. Starts take the path in turn (a lock file beside the
// socket) only to connect, or to listen when no one answers there; the wait
// for the answer is made without the lock, so that a program that takes a
// message and never answers holds up no other start. A start that waited
// for an answer in vain takes the path over, and the starts after it come
// to it. So any number of starts at once end as one program holding all
// their files, and none removes the socket another has just put in place.
//
// The running instance answers from a thread of its own, so a start is
// answered at once while the program's own thread is busy (starting,
// loading, asking a question); the names reach the program's thread as
// filesReceived. It takes the names only once the start, told that it is
// ready, confirms them (HandOffMessage.h): a start that gave up waiting for
// a program that was stopped has its files opened nowhere, and one that
// confirmed and heard nothing more says that they open when it goes on.
//
// Only the user's own processes take part: the socket lies in a folder that
// belongs to the user and no one else may enter (the user folder, where no
// one else may write, when there is none), and each side asks the system
// who the other is (SO_PEERCRED) and hangs up on anyone else. The running
// instance reads a message in one pass, within the caps of HandOffMessage.h
// and a time limit per connection.

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QLocalSocket;
class QThread;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // <the user's run folder>/tabvane5.sock (UserRunFolder.h) when the path
    // fits a socket address; else $XDG_RUNTIME_DIR/tabvane5.sock when that
    // folder passes privateFolder(), else the same name in the user folder,
    // when that is the user's and no one else may write in it. "" when none
    // will do, with `problem` saying why.
    static std::string socketPath(std::string* problem = nullptr);
    // The folder is the user's own, a real folder that no one else may
    // enter; false with `problem` saying why.
    static bool privateFolder(const std::string& folder, std::string* problem = nullptr);
    // The path fits a socket address; false with `problem` saying why.
    static bool fitsSocketAddress(const std::string& path, std::string* problem = nullptr);

    // How long a start waits for the running instance's answer before it
    // takes the path over: that instance answers from a thread of its own
    // as soon as it listens, so only a program that is no Tabvane5, or one
    // that hangs, takes longer.
    static constexpr int kAnswerMs = 20000;
    // For tests: the wait of every start of this process from now on; 0 for
    // kAnswerMs. The wait for the lock beside the socket is as long.
    static void setAnswerTime(int ms);

    explicit SingleInstance(std::string path = socketPath());
    ~SingleInstance() override;

    enum class Start {
        HandedOff,  // a running instance took the files: this start ends
        Listening,  // this start is the running instance now
        Alone,      // neither: problem() says why
    };
    // The one step of a start: the files go to the running instance of this
    // user when one answers within answerMs (0: the usual time), else this
    // start listens. More
    // names than one message carries, or names too long to be paths, are
    // left out and said in problem().
    Start handOffOrListen(const std::vector<std::string>& files, const std::string& activationToken,
                          int answerMs = 0);
    // A start that cannot become the running instance (it can show no
    // window): the files go to the running instance as above, or this start
    // is Alone, with problem() saying why; it never listens and makes no
    // folder.
    Start handOffOnly(const std::vector<std::string>& files, const std::string& activationToken);
    // Sends the files to a running instance of this user and waits for its
    // answer, without the lock; true when one took them, or has them to open
    // when it goes on (said in problem()).
    bool handOff(const std::vector<std::string>& files, const std::string& activationToken,
                 int timeoutMs = 5000);
    // Becomes the running instance with no files to hand over: listens,
    // taking over a stale socket or one that another user's process holds.
    // False with problem() saying why when it cannot, also when one of this
    // user's instances answers.
    bool listen();
    bool listening() const;
    // While the program decides whether it ends: a message that comes in
    // meanwhile is kept unanswered, and every one taken before has been told
    // (filesReceived) when this returns; a start told the program is ready
    // that has not confirmed yet is hung up on and asks again.
    void holdAnswers();
    // The program goes on: kept messages are answered and told.
    void resumeAnswers();
    // Stops listening for good and removes the socket when it is still
    // this instance's own; a start whose message has not been taken yet
    // is hung up on, so that it asks again and becomes the running instance
    // itself. An instance that finds, when it answers, that another start
    // has put its own socket at the path (this one was stopped for longer
    // than a start waits) stops listening too and hangs up on every start,
    // which then reach that one: a file opens in one program.
    void close();
    const std::string& path() const { return m_path; }
    const std::string& problem() const { return m_problem; }

    // A connection that has not brought its whole message within this time
    // is closed.
    void setReadTimeout(int ms);

    // The token a desktop gives a program it starts (Wayland, then X11).
    static std::string activationToken();

    // For tests: each step of a start as it happens, in the thread of the
    // start. The lock is held from LockHeld to LockFreed (told before it is
    // let go); the answer is waited for from AnswerAwaited to AnswerOver.
    // And in the running instance's listening thread: an accept that failed
    // for want of descriptors (AcceptRefused), and the socket found replaced
    // by another start's (PathLost), and the names of a start that gave up
    // before it confirmed them dropped (Withdrawn).
    enum class Moment {
        LockWanted,
        LockHeld,
        LockFreed,
        AnswerAwaited,
        AnswerOver,
        AcceptRefused,
        PathLost,
        Withdrawn
    };
    static void setTrace(std::function<void(Moment)> trace);

signals:
    // The token is "" unless it is one the desktop may be handed back.
    void filesReceived(const std::vector<std::string>& files, const std::string& activationToken);

private:
    class Server;
    struct Message {
        std::vector<std::string> files;
        std::string token;
    };
    enum class Peer { None, Ours, Foreign };
    enum class Reply {
        Answered,     // the running instance took the files
        Unconfirmed,  // confirmed, and the instance has not said it took them yet
        HungUp,
        Silent,  // no answer: the instance opens none of the files
    };
    bool prepareFolder();
    bool usable();
    Peer connectTo(QLocalSocket& socket, int timeoutMs);
    // Sends on a connected socket and waits for the answer.
    Reply send(QLocalSocket& socket, const std::vector<std::string>& files,
               const std::string& activationToken, int timeoutMs);
    // Writes `words` and waits for the two bytes of the answer; "" when none
    // came in time.
    static std::string exchange(QLocalSocket& socket, const std::string& words, int timeoutMs);
    std::string unconfirmed() const;
    // The steps of a start, listening only when mayListen.
    Start meet(const std::vector<std::string>& files, const std::string& activationToken,
               int answerMs, bool mayListen);
    static int answerTime();
    // Under the lock, with no one of ours answering: listens.
    bool takeOver();
    // Stops listening; the socket file goes only under the lock.
    void shutDown();
    void stopServer(bool removeSocket);
    // In the server's thread: another start's socket is at the path.
    void lost();
    // In the server's thread, before it answers: the names of a message.
    void keep(Message message);
    // In the program's thread: tells what the server kept.
    void deliver();
    std::string m_path;
    std::string m_problem;
    std::unique_ptr<QThread> m_thread;
    Server* m_server = nullptr;  // lives in m_thread
    std::mutex m_inboxMutex;
    std::vector<Message> m_inbox;  // answered, not yet told
};
