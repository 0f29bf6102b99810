// The running instance's side of the hand-off, offscreen: time to read a
// message of 256, 512 and 1024 names of 4095 bytes (1, 2 and 4 MB, the last
// at the caps) sent in 4 KB pieces, and to hang up on 64 MB of one name. A
// read that looks at each byte once doubles with the size.
#include <QApplication>
#include <QLocalSocket>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/HandOffMessage.h"
#include "app/SingleInstance.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sends message in pieces and runs events until the instance took it or hung
// up; the seconds it took.
double send(const std::string& path, const std::string& message, std::size_t piece, bool& taken,
            bool& hungUp) {
    QLocalSocket peer;
    peer.connectToServer(QString::fromStdString(path));
    if (!peer.waitForConnected(5000)) std::exit(1);
    const auto start = Clock::now();
    for (std::size_t at = 0; at < message.size() && peer.state() == QLocalSocket::ConnectedState;
         at += piece) {
        peer.write(message.data() + at, static_cast<qint64>(std::min(piece, message.size() - at)));
        while (peer.bytesToWrite() > 0 && peer.state() == QLocalSocket::ConnectedState)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    while (!taken && peer.state() == QLocalSocket::ConnectedState)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    hungUp = !taken;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    char folder[] = "/tmp/handoff-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string path = std::string(folder) + "/tabvane5.sock";
    SingleInstance instance(path);
    bool taken = false;
    QObject::connect(&instance, &SingleInstance::filesReceived,
                     [&](const std::vector<std::string>&, const std::string&) { taken = true; });
    if (!instance.listen()) return 1;
    const std::string name = "/" + std::string(handoff::kMaxNameBytes - 2, 'n');
    for (std::uint32_t names : {256u, 512u, 1024u}) {
        const std::string message = handoff::encode("", std::vector<std::string>(names, name));
        taken = false;
        bool hungUp = false;
        const double s = send(path, message, 4096, taken, hungUp);
        std::printf("%5u names, %8zu bytes: %7.1f ms%s\n", names, message.size(), s * 1e3,
                    taken ? "" : " (not taken)");
    }
    std::string huge = handoff::encode("", {});
    huge.resize(huge.size() - 4);
    huge += std::string("\x00\x00\x00\x01\x04\x00\x00\x00", 8) + std::string(64 << 20, 'x');
    taken = false;
    bool hungUp = false;
    const double s = send(path, huge, huge.size(), taken, hungUp);
    std::printf("one name of 64 MB: %s after %.1f ms\n", hungUp ? "hung up on" : "taken", s * 1e3);
    std::remove(path.c_str());
    rmdir(folder);
    return 0;
}
