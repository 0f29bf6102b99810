#pragma once
// One Tabvane5 a user: the running instance listens on a local socket in the
// user's runtime folder (reachable by the same user only); a second start
// sends it the absolute names of its files and the desktop's activation
// token, and ends before it writes anything. A socket left by a crash is
// removed and taken over.

#include <QLocalServer>
#include <QObject>

#include <string>
#include <vector>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // $XDG_RUNTIME_DIR/tabvane5.sock, else in the user folder.
    static std::string socketPath();

    explicit SingleInstance(std::string path = socketPath());
    ~SingleInstance() override;

    // Sends the files to a running instance and waits for its answer; true
    // when one took them (this instance then ends).
    bool handOff(const std::vector<std::string>& files, const std::string& activationToken,
                 int timeoutMs = 5000);
    // Becomes the running instance: listens, taking over a stale socket.
    bool listen();
    bool listening() const { return m_server.isListening(); }
    const std::string& path() const { return m_path; }

    // The token a desktop gives a program it starts (Wayland, then X11).
    static std::string activationToken();

signals:
    void filesReceived(const std::vector<std::string>& files, const std::string& activationToken);

private:
    void acceptConnection();
    std::string m_path;
    QLocalServer m_server;
};
