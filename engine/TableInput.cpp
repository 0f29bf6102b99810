#include "engine/TableInput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/tabread/PageLimits.h"
#include "platform/Host.h"
#include "platform/TempFolder.h"

namespace {

// How long a pipe's copy goes on before the host pumps its messages again.
constexpr std::chrono::milliseconds kPumpInterval{50};
constexpr std::size_t kCopyBlock = 65536;

// The kind, and the errno of a name that could not be looked up.
InputKind classify(const std::string& path, int& err) {
    err = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        err = errno;
        return err == EACCES ? InputKind::Unreadable : InputKind::Missing;
    }
    if (S_ISDIR(st.st_mode)) return InputKind::Folder;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return InputKind::Device;
    if (S_ISSOCK(st.st_mode)) return InputKind::Socket;
    // access() only looks: it neither opens a FIFO nor waits for its writer.
    if (::access(path.c_str(), R_OK) != 0) {
        err = errno;
        return InputKind::Unreadable;
    }
    return S_ISFIFO(st.st_mode) ? InputKind::Pipe : InputKind::Regular;
}

// Writes all of bytes to fd: 0, or the errno of the write that failed.
int writeAll(int fd, const char* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t w = ::write(fd, bytes + done, size - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(w);
    }
    return 0;
}

// How many of the block's bytes a TAB file's copy keeps, given the bytes
// read since the last form feed before it (updated): all of them, unless
// the run without a form feed passes the point where every reading stops.
std::size_t tabBytesToKeep(const char* block, std::size_t size, std::uint64_t& sinceFormFeed) {
    if (const void* ff = memrchr(block, '\f', size)) {
        sinceFormFeed = static_cast<std::uint64_t>(block + size - static_cast<const char*>(ff));
        return size;
    }
    if (sinceFormFeed + size <= kMaxBytesWithoutFormFeed) {
        sinceFormFeed += size;
        return size;
    }
    const auto keep = static_cast<std::size_t>(kMaxBytesWithoutFormFeed - sinceFormFeed);
    sinceFormFeed = kMaxBytesWithoutFormFeed;
    return keep;
}

// Why a name of that kind cannot be read, as the end of a sentence; "" for
// a file or pipe that can be.
std::string refusalFor(InputKind kind, int err) {
    switch (kind) {
        case InputKind::Regular:
        case InputKind::Pipe:
            return {};
        case InputKind::Missing:
            if (err == ENOENT || err == ENOTDIR) return "there is no such file";
            return std::string("it cannot be looked up (") + std::strerror(err) + ")";
        case InputKind::Folder:
            return "it is a folder, not a file";
        case InputKind::Device:
            return "it is a device, not a file";
        case InputKind::Socket:
            return "it is a socket, not a file";
        case InputKind::Unreadable:
            return "you have no permission to read it";
    }
    return {};
}

}  // namespace

InputKind inputKind(const std::string& path) {
    int err = 0;
    return classify(path, err);
}

std::string inputRefusal(const std::string& path) {
    int err = 0;
    const InputKind kind = classify(path, err);
    return refusalFor(kind, err);
}

std::string fileRefusal(const std::string& path) {
    int err = 0;
    const InputKind kind = classify(path, err);
    return kind == InputKind::Pipe ? "it is a pipe, not a file" : refusalFor(kind, err);
}

PipeCopy::~PipeCopy() {
    remove();
}

void PipeCopy::remove() {
    if (m_folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
    m_folder.clear();
    m_path.clear();
}

bool PipeCopy::fail(bool reading, const std::string& from, int err) {
    m_reason = std::strerror(err);
    m_failedReading = reading;
    m_error = (reading ? "cannot read " : "cannot keep a copy of ") + from + ": " + m_reason;
    remove();
    return false;
}

bool PipeCopy::makeFolder(const std::string& from) {
    const std::string temp = platform::tempFolder();
    std::string pattern = temp + "/pipe-XXXXXX";
    if (temp.empty() || !::mkdtemp(pattern.data()))
        return fail(false, from, temp.empty() ? ENOENT : errno);
    std::string leaf = platform::documentLeafName(from);
    if (leaf.empty()) leaf = "input";
    m_folder = pattern;
    m_path = m_folder + "/" + leaf;
    return true;
}

PipeCopy::CopyEnd PipeCopy::copyBlocks(int in, int out, const std::string& from, Bytes bytes) {
    platform::Host& host = platform::host();
    std::vector<char> buffer(kCopyBlock);
    std::uint64_t sinceFormFeed = 0, copied = 0;
    auto lastPump = std::chrono::steady_clock::now();
    // The window is served while the pipe is waited for, and between blocks
    // of a long pipe that never makes it wait.
    const auto pump = [&] {
        host.progress("Reading " + platform::UserText::path(from) + ": " +
                      platform::UserText::number(static_cast<long long>(copied >> 20)) + " MB");
        host.pumpMessages();
        lastPump = std::chrono::steady_clock::now();
    };
    for (;;) {
        if (host.cancelRequested()) {
            m_cancelled = true;
            return {};
        }
        if (std::chrono::steady_clock::now() - lastPump > kPumpInterval) pump();
        // A FIFO that no writer has opened yet reports nothing: poll waits
        // for the first writer's bytes or its end.
        pollfd ready{in, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(kPumpInterval.count()));
        if (polled == 0 || (polled < 0 && errno == EINTR)) {
            pump();
            continue;
        }
        if (polled < 0) return {errno, true};
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) return {};
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return {errno, true};
        }
        auto keep = static_cast<std::size_t>(n);
        if (bytes == Bytes::Template && copied + keep > kMaxTemplateBytes) {
            m_tooLarge = true;
            return {};
        }
        if (bytes == Bytes::TabPages) keep = tabBytesToKeep(buffer.data(), keep, sinceFormFeed);
        if (const int err = writeAll(out, buffer.data(), keep); err != 0) return {err, false};
        copied += keep;
        // Past the limit the reading of the copy stops anyway: the rest of
        // the pipe is left unread.
        if (keep < static_cast<std::size_t>(n)) return {};
    }
}

std::string PipeCopy::tooLargeText() {
    return "larger than a template can be (more than " + std::to_string(kMaxTemplateBytes >> 20) +
           " MB)";
}

bool PipeCopy::take(const std::string& from, Bytes bytes) {
    remove();
    m_error.clear();
    m_cancelled = false;
    m_tooLarge = false;
    if (!makeFolder(from)) return false;

    // Not blocking: opening a FIFO with no writer would wait for one, and
    // the window must go on meanwhile.
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return fail(true, from, errno);
    const int out = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return fail(false, from, err);
    }
    CopyEnd end = copyBlocks(in, out, from, bytes);
    ::close(in);
    if (::close(out) != 0 && end.err == 0 && !m_cancelled) end = {errno, false};
    if (m_cancelled) {
        remove();
        return false;
    }
    if (m_tooLarge && end.err == 0) {
        // The rest of the pipe is left unread: no template is that long.
        m_error = from + " is " + tooLargeText();
        remove();
        return false;
    }
    if (end.err != 0) return fail(end.reading, from, end.err);
    return true;
}

InputSource::Result InputSource::open(const std::string& path, PipeCopy::Bytes bytes) {
    m_readFrom = path;
    // One look decides both: a name looked up twice could change between.
    int err = 0;
    const InputKind kind = classify(path, err);
    m_reason = refusalFor(kind, err);
    if (!m_reason.empty()) return Result::Refused;
    if (kind != InputKind::Pipe) return Result::Ready;
    if (m_copy.take(path, bytes)) {
        m_readFrom = m_copy.path();
        return Result::Ready;
    }
    if (m_copy.cancelled()) return Result::Cancelled;
    m_reason = (m_copy.failedReading() ? "it cannot be read (" : "no copy of it can be kept (") +
               m_copy.reason() + ")";
    return Result::Refused;
}
