#pragma once
// One Tabvane5 a user: the running instance listens on a local socket in the
// user's runtime folder; a second start sends it the absolute names of its
// files and the desktop's activation token, and ends before it writes
// anything. Starts take the path in turn (a lock file beside the socket) and
// each, while it holds the lock, either hands its files to the instance that
// answers or becomes that instance, taking over a socket left by a crash.
// So any number of starts at once end as one program holding all their
// files, and none removes the socket another has just put in place.
//
// Only the user's own processes take part: the socket lies in a runtime
// folder that belongs to the user and no one else may enter (else in the
// user folder, where no one else may write), and each side asks the system who the other is
// (SO_PEERCRED) and hangs up on anyone else. The running instance reads a message in one pass,
// within the caps of HandOffMessage.h and a time limit per connection.

#include <QLocalServer>
#include <QObject>

#include <string>
#include <vector>

class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // $XDG_RUNTIME_DIR/tabvane5.sock when that folder passes
    // privateFolder() and the path fits a socket address, else the same name
    // in the user folder, when that is the user's and no one else may write
    // in it. "" when neither will do, with `problem` saying why.
    static std::string socketPath(std::string* problem = nullptr);
    // The folder is the user's own, a real folder that no one else may
    // enter; false with `problem` saying why.
    static bool privateFolder(const std::string& folder, std::string* problem = nullptr);
    // The path fits a socket address; false with `problem` saying why.
    static bool fitsSocketAddress(const std::string& path, std::string* problem = nullptr);

    explicit SingleInstance(std::string path = socketPath());
    ~SingleInstance() override;

    enum class Start {
        HandedOff,  // a running instance took the files: this start ends
        Listening,  // this start is the running instance now
        Alone,      // neither: problem() says why
    };
    // The one step of a start, under the lock: the files go to the running
    // instance of this user when one answers, else this start listens. More
    // names than one message carries, or names too long to be paths, are
    // left out and said in problem(). `answerMs` bounds the wait for a
    // running instance that is itself still starting.
    Start handOffOrListen(const std::vector<std::string>& files, const std::string& activationToken,
                          int answerMs = 60000);
    // Sends the files to a running instance of this user and waits for its
    // answer, without the lock; true when one took them.
    bool handOff(const std::vector<std::string>& files, const std::string& activationToken,
                 int timeoutMs = 5000);
    // Becomes the running instance with no files to hand over: listens,
    // taking over a stale socket or one that another user's process holds.
    // False with problem() saying why when it cannot, also when one of this
    // user's instances answers.
    bool listen();
    bool listening() const { return m_server.isListening(); }
    // Stops listening for good and removes the socket; a start whose
    // message has not been answered yet is hung up on, so that it asks
    // again and becomes the running instance itself.
    void close();
    const std::string& path() const { return m_path; }
    const std::string& problem() const { return m_problem; }

    // A connection that has not brought its whole message within this time
    // is closed.
    void setReadTimeout(int ms) { m_readTimeoutMs = ms; }

    // The token a desktop gives a program it starts (Wayland, then X11).
    static std::string activationToken();

signals:
    // The token is "" unless it is one the desktop may be handed back.
    void filesReceived(const std::vector<std::string>& files, const std::string& activationToken);

private:
    enum class Peer { None, Ours, Foreign };
    bool prepareFolder();
    bool usable();
    Peer connectTo(QLocalSocket& socket, int timeoutMs);
    // Sends on a connected socket and waits for the answer.
    bool send(QLocalSocket& socket, const std::vector<std::string>& files,
              const std::string& activationToken, int timeoutMs);
    // Under the lock, with no one of ours answering: listens.
    bool takeOver();
    void acceptConnection();
    std::string m_path;
    std::string m_problem;
    int m_readTimeoutMs = 10000;
    bool m_closed = false;
    QLocalServer m_server;
};
