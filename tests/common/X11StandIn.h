#pragma once
// An X server that takes every connection and answers its set-up request
// with a success (no screens), for the life of the object: enough for a start that
// asks whether the display answers, as the windowed programs ask before Qt
// starts, and no display anything can be drawn on. It listens on the
// abstract socket of a display number nobody has (nothing is made on disk);
// DISPLAY=display() reaches it.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

class X11StandIn {
public:
    X11StandIn() {
        if (::pipe2(m_stop, O_CLOEXEC) != 0) return;
        for (int number = 4000 + ::getpid() % 4000, tries = 0; tries < 200; ++number, ++tries) {
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // Abstract: the name begins with a zero byte.
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            const auto length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) return;
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                ::listen(fd, SOMAXCONN) == 0) {
                m_listening = fd;
                m_display = ":" + std::to_string(number);
                break;
            }
            ::close(fd);
        }
        if (m_listening >= 0) m_thread = std::thread([this] { serve(); });
    }
    ~X11StandIn() {
        if (m_thread.joinable()) {
            (void)::write(m_stop[1], "x", 1);
            m_thread.join();
        }
        for (const int fd : {m_listening, m_stop[0], m_stop[1]})
            if (fd >= 0) ::close(fd);
    }
    X11StandIn(const X11StandIn&) = delete;
    X11StandIn& operator=(const X11StandIn&) = delete;

    bool listening() const { return m_listening >= 0; }
    // The value of DISPLAY that reaches it (":4711").
    const std::string& display() const { return m_display; }

private:
    // The connection set-up's answer in the client's byte order (its own,
    // on this machine): success, protocol 11.0, then 8 words of server
    // description with no vendor text, no screens and no formats.
    static std::string setupReply() {
        std::string reply(8 + 32, '\0');
        const auto put16 = [&reply](std::size_t at, std::uint16_t v) {
            std::memcpy(reply.data() + at, &v, sizeof v);
        };
        const auto put32 = [&reply](std::size_t at, std::uint32_t v) {
            std::memcpy(reply.data() + at, &v, sizeof v);
        };
        reply[0] = 1;
        put16(2, 11);
        put16(6, 8);
        put32(12, 0x200000);  // resource id base
        put32(16, 0x1FFFFF);  // resource id mask
        put16(26, 0xFFFF);    // longest request
        reply[32] = 32;       // scan line unit
        reply[33] = 32;       // scan line pad
        reply[34] = 8;        // lowest key code
        reply[35] = static_cast<char>(255);
        return reply;
    }

    // The length of a whole set-up request at the start of `got`, 0 while
    // its fixed part has not all come: 12 bytes, then the authorisation's
    // name and data, each padded to 4 bytes.
    static std::size_t requestLength(const std::string& got) {
        if (got.size() < 12) return 0;
        std::uint16_t name = 0, data = 0;
        std::memcpy(&name, got.data() + 6, 2);
        std::memcpy(&data, got.data() + 8, 2);
        return 12 + (name + 3u) / 4 * 4 + (data + 3u) / 4 * 4;
    }

    struct Client {
        int fd;
        std::string got;
        bool answered;
    };

    // Answers each connection once its set-up request has come (a client
    // takes what comes before as events, and then waits for its answer for
    // ever), reads what comes after and closes it when the client does: a
    // client never writes to a closed socket.
    void serve() {
        const std::string reply = setupReply();
        std::vector<Client> clients;
        for (;;) {
            std::vector<pollfd> watched = {{m_stop[0], POLLIN, 0}, {m_listening, POLLIN, 0}};
            for (const Client& c : clients) watched.push_back({c.fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0) continue;
            if (watched[0].revents) break;
            for (std::size_t i = watched.size(); i-- > 2;) {
                if (!watched[i].revents) continue;
                Client& c = clients[i - 2];
                char buffer[512];
                const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
                if (n <= 0) {
                    ::close(c.fd);
                    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i - 2));
                    continue;
                }
                if (c.answered) continue;
                c.got.append(buffer, static_cast<std::size_t>(n));
                const std::size_t whole = requestLength(c.got);
                if (whole == 0 || c.got.size() < whole) continue;
                (void)::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                c.answered = true;
            }
            if (watched[1].revents & POLLIN) {
                const int fd = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) clients.push_back({fd, {}, false});
            }
        }
        for (const Client& c : clients) ::close(c.fd);
    }

    int m_stop[2] = {-1, -1};
    int m_listening = -1;
    std::string m_display;
    std::thread m_thread;
};
