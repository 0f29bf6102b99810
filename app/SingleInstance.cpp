#include "app/SingleInstance.h"

#include <QDataStream>
#include <QLocalSocket>

#include <cstdlib>

#include "platform/Folders.h"
#include "windoc/QtText_qt.h"

namespace {
constexpr quint32 kMagic = 0x54563501;  // "TV5" and the message version
const QByteArray kAnswer("OK");

}  // namespace

std::string SingleInstance::socketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/tabvane5.sock";
    return platform::userFilePath("tabvane5.sock");
}

std::string SingleInstance::activationToken() {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

SingleInstance::SingleInstance(std::string path) : m_path(std::move(path)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance() {
    m_server.close();
}

bool SingleInstance::handOff(const std::vector<std::string>& files, const std::string& token,
                             int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(utf8ToQt(m_path));
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        QList<QByteArray> names;
        for (const std::string& f : files)
            names << QByteArray(f.data(), static_cast<qsizetype>(f.size()));
        out << kMagic << QByteArray(token.data(), static_cast<qsizetype>(token.size())) << names;
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The running instance answers once it has queued the names.
    while (socket.bytesAvailable() < kAnswer.size())
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.read(kAnswer.size()) == kAnswer;
}

bool SingleInstance::listen() {
    // Someone answers: not ours to take. Qt puts a private socket in place by
    // renaming, which would silently replace a live one, so ask first.
    QLocalSocket probe;
    probe.connectToServer(utf8ToQt(m_path));
    if (probe.waitForConnected(500)) return false;
    // No one answers: a crashed instance left it.
    QLocalServer::removeServer(utf8ToQt(m_path));
    return m_server.listen(utf8ToQt(m_path));
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto stream = std::make_shared<QDataStream>(socket);
        auto read = [this, socket, stream] {
            stream->startTransaction();
            quint32 magic = 0;
            QByteArray token;
            QList<QByteArray> names;
            *stream >> magic >> token >> names;
            if (!stream->commitTransaction()) return;  // not all there yet
            if (magic != kMagic) {
                socket->abort();
                return;
            }
            std::vector<std::string> files;
            for (const QByteArray& n : names)
                files.emplace_back(n.constData(), static_cast<std::size_t>(n.size()));
            socket->write(kAnswer);
            socket->flush();
            emit filesReceived(files, token.toStdString());
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0) read();
    }
}
