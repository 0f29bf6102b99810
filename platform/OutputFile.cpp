#include "platform/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/OutputFileSet.h"

namespace platform {

OutputFile::OutputFile(std::string target, std::optional<mode_t> mode, LinkTarget links)
    : m_save(std::move(target), mode, links) {}

OutputFile::~OutputFile() {
    abandon();
}

bool OutputFile::failed(int err) {
    if (m_reason.empty()) {
        m_save.writeFailed(err ? err : EIO);
        m_error = m_save.error();
        m_reason = m_save.reason();
    }
    return false;
}

bool OutputFile::refused() {
    m_error = m_save.error();
    m_reason = m_save.reason();
    return false;
}

bool OutputFile::open() {
    abandon();
    m_error.clear();
    m_reason.clear();
    if (!m_save.create()) return refused();
    return openTemporary();
}

bool OutputFile::open(OutputFileSet& set) {
    abandon();
    m_error.clear();
    m_reason.clear();
    if (!m_save.check()) return refused();
    const std::string temp = set.temporaryPathFor(m_save.destination());
    if (temp.empty()) {
        m_save.createFailed(set.folderError());
        return refused();
    }
    if (!m_save.createAt(temp)) return refused();
    return openTemporary();
}

bool OutputFile::openTemporary() {
    // The temporary file was just made, empty: opened without truncating it.
    // (On ext4 a truncation to nothing makes the close start writing the
    // file back at once, a cost for every one of the many page files that
    // are synced together later, or synced anyway when put in place.)
    // Never through a link: in a folder others may write, one could take the
    // temporary file's place.
    const int fd = ::open(m_save.tempPath().c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    m_file = ::fdopen(fd, "r+b");
    if (!m_file) {
        const int err = errno;
        ::close(fd);
        return failed(err);
    }
    return true;
}

bool OutputFile::write(std::string_view bytes) {
    if (!m_file || !m_reason.empty()) return false;
    if (bytes.empty()) return true;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) return failed(errno);
    return true;
}

void OutputFile::startWriteBack() {
    if (!ok()) return;
    errno = 0;
    if (std::fflush(m_file) != 0) {
        failed(errno);
        return;
    }
    // Only a hint: a failure shows in the sync that follows.
    ::sync_file_range(fileno(m_file), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool OutputFile::closeWritten() {
    if (!m_file) {
        if (m_error.empty()) m_error = "cannot save " + m_save.target() + ": nothing was written";
        return false;
    }
    errno = 0;
    const bool flushed = std::fflush(m_file) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(m_file) == 0;
    const int closeError = errno;
    m_file = nullptr;
    if (!m_reason.empty()) {
        m_save.abandon();
        return false;
    }
    if (!flushed) return failed(flushError);
    if (!closed) return failed(closeError);
    return true;
}

bool OutputFile::saveStep(bool done) {
    if (done) return true;
    m_error = m_save.error();
    m_reason = m_save.reason();
    return false;
}

bool OutputFile::commit() {
    return closeWritten() && saveStep(m_save.commit());
}

bool OutputFile::ready() {
    return closeWritten() && saveStep(m_save.ready());
}

bool OutputFile::place() {
    return saveStep(m_save.place());
}

void OutputFile::abandon() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_save.abandon();
}

}  // namespace platform
