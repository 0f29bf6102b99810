/*
 * Classifies a path with stat and, for a pipe, copies all of its bytes once into a file in a new
 * folder under the private temporary folder, so the copy can be opened again and again.
 * PipeCopy::take first drops any earlier copy and error. It then makes the folder, opens the
 * source and the target and streams one into the other through copyAll. On any failure it stores a
 * message with the path and the system's reason and removes the folder. The copy lasts until
 * remove runs, from the destructor or the next take.
 */
#include "console/TableInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/TempFolder.h"

InputKind inputKind(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, and any failure it reports counts as Missing.
    if (::stat(path.c_str(), &st) != 0) return InputKind::Missing;
    if (S_ISREG(st.st_mode)) return InputKind::Regular;
    if (S_ISFIFO(st.st_mode)) return InputKind::Pipe;
    // A folder is classed like a path that does not exist.
    if (S_ISDIR(st.st_mode)) return InputKind::Missing;
    // Everything else stat can report lands here, such as devices and sockets.
    return InputKind::NotRegular;
}

PipeCopy::~PipeCopy() {
    remove();
}

void PipeCopy::remove() {
    // An empty m_folder means no copy is held; the removal error is ignored and both paths are
    // cleared.
    if (m_folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
    m_folder.clear();
    m_path.clear();
}

namespace {

// Copies everything readable from `in` to `out`: 0, or the errno of the call
// that failed, and which side it was in `reading`.
int copyAll(int in, int out, bool& reading) {
    std::vector<char> buffer(65536);
    for (;;) {
        reading = true;
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        reading = false;
        // write may take fewer bytes than asked: after reading 65536 and writing 40000, the next
        // write sends the last 25536 from offset 40000.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += w;
        }
    }
}

}  // namespace

bool PipeCopy::take(const std::string& from) {
    remove();
    m_error.clear();
    const std::string temp = platform::tempFolder();
    std::string leaf = platform::documentLeafName(from);
    // A source without a leaf name is copied under the name "input".
    if (leaf.empty()) leaf = "input";
    std::string pattern = temp + "/pipe-XXXXXX";
    // mkdtemp rewrites the six X's in place, so pattern then holds the new folder's name.
    if (temp.empty() || !::mkdtemp(pattern.data())) {
        m_error = "cannot keep a copy of " + from + ": " + std::strerror(errno);
        return false;
    }
    m_folder = pattern;
    m_path = m_folder + "/" + leaf;

    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        m_error = "cannot read " + from + ": " + std::strerror(errno);
        remove();
        return false;
    }
    // O_EXCL creates the file new, with 0600 giving access to the owner only.
    const int out = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        m_error = "cannot keep a copy of " + from + ": " + std::strerror(errno);
        ::close(in);
        remove();
        return false;
    }
    bool reading = true;
    int err = copyAll(in, out, reading);
    ::close(in);
    // close can report a delayed write error; it counts only when the copy itself succeeded, and
    // it is blamed on the copy side.
    if (::close(out) != 0 && err == 0) {
        err = errno;
        reading = false;
    }
    if (err != 0) {
        // reading picks the wording: read failures say "cannot read", while write and close
        // failures say "cannot keep a copy".
        m_error = (reading ? "cannot read " : "cannot keep a copy of ") + from + ": " +
                  std::strerror(err);
        remove();
        return false;
    }
    return true;
}
