#include "platform/OutputFileSet.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace platform {

bool OutputFileSet::fail(const OutputFile& file) {
    m_failedTarget = file.target();
    m_reason = file.reason().empty() ? file.error() : file.reason();
    abandonAll();
    return false;
}

bool OutputFileSet::hold(std::unique_ptr<OutputFile> file) {
    if (!file->ready()) return fail(*file);
    m_files.push_back(std::move(file));
    return true;
}

bool OutputFileSet::placeAll() {
    // Mostly one folder; one sync for each file system they are on.
    std::set<std::string> folders;
    for (const std::unique_ptr<OutputFile>& file : m_files) {
        const std::string& target = file->target();
        const std::size_t slash = target.rfind('/');
        folders.insert(slash == std::string::npos ? "." : target.substr(0, slash + 1));
    }
    std::set<dev_t> synced;
    for (const std::string& folder : folders) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0 && synced.count(st.st_dev)) continue;
        if (!syncFileSystemOf(folder)) {
            m_failedTarget = folder;
            m_reason = std::strerror(errno);
            abandonAll();
            return false;
        }
        synced.insert(st.st_dev);
    }
    for (const std::unique_ptr<OutputFile>& file : m_files)
        if (!file->place()) return fail(*file);
    m_files.clear();
    return true;
}

}  // namespace platform
