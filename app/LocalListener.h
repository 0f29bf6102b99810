#pragma once
// The listening end of the hand-off socket, in place of QLocalServer, which
// stops listening for good when one accept fails (too many open files) and
// removes the socket by its name when it closes, also when another program
// has put its own socket at that name since. This one keeps listening
// through a failed accept, knows the socket file it bound by its device and
// inode, and removes that file only.
//
// Lives in the thread whose events it takes; the caller holds the lock
// beside the socket while it listens and while it closes with removal.

#include <QObject>

#include <sys/types.h>

#include <functional>
#include <string>

class QLocalSocket;
class QSocketNotifier;
class QTimer;

class LocalListener : public QObject {
    Q_OBJECT
public:
    explicit LocalListener(QObject* parent = nullptr);
    ~LocalListener() override;
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    // Listens at path, replacing what lies there; the socket can be reached
    // by its owner only. False with `error` saying why.
    bool listen(const std::string& path, std::string& error);
    bool listening() const { return m_fd >= 0; }
    // The socket file at the path is still the one this listener bound.
    bool ownsPath() const;
    // Stops listening; with `removeSocket`, the socket file goes when it is
    // still this listener's own.
    void close(bool removeSocket);
    // Accepting was paused for want of descriptors: try again now (a
    // connection has ended and given one back).
    void acceptAgain();

    // Each connection accepted, as a socket the receiver takes over (its
    // parent is the listener until the receiver gives it another).
    std::function<void(QLocalSocket*)> onConnection;
    // An accept that failed for want of descriptors; listening goes on.
    std::function<void()> onAcceptRefused;

private:
    void acceptPending();
    int m_fd = -1;
    int m_folder = -1;  // the socket's folder, for every look at the name
    std::string m_name;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry = nullptr;
};
