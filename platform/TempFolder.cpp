#include "platform/TempFolder.h"

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/SignalCleanup.h"
#include "platform/TestStop.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

struct TempState {
    std::mutex mutex;
    std::string path;
    pid_t owner = 0;  // the process that made `path`
    bool cleanupRegistered = false;
    SignalCleanupPath signalCleanup;  // removes `path` if a signal ends the process
};

TempState& state() {
    // Never destroyed, so the exit handler can still use it.
    static TempState* s = new TempState;
    return *s;
}

// Forgets a folder inherited across fork(): it belongs to the parent.
void dropForeignFolder(TempState& s) {
    if (!s.path.empty() && s.owner != ::getpid()) {
        s.path.clear();
        s.signalCleanup.clear();
    }
}

bool removeLocked(TempState& s) {
    dropForeignFolder(s);
    if (s.path.empty()) return true;
    std::error_code ec;
    fs::remove_all(s.path, ec);
    // Run at exit too, where a throw would end the program in an abort: a
    // folder that cannot even be looked at is taken as still there.
    std::error_code looked;
    if (ec && (fs::exists(s.path, looked) || looked)) return false;
    s.path.clear();
    s.signalCleanup.clear();
    return true;
}

void removeAtExit() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    removeLocked(s);
}

}  // namespace

std::string tempFolder() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropForeignFolder(s);
    if (!s.path.empty()) return s.path;

    const char* env = std::getenv("TMPDIR");
    std::string base = env && *env ? env : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string pattern = base + "/tabvane-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const SignalCleanupHold hold;
    if (::mkdtemp(buffer.data()) == nullptr) return {};  // mkdtemp gives mode 0700

    s.path = buffer.data();
    s.signalCleanup.set(s.path, SignalCleanupPath::Kind::Folder);
    s.owner = ::getpid();
    if (!s.cleanupRegistered) {
        std::atexit(removeAtExit);
        s.cleanupRegistered = true;
    }
    testStop(kStopPrivateFolder);
    return s.path;
}

std::string existingTempFolder() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropForeignFolder(s);
    return s.path;
}

bool removeTempFolder() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    return removeLocked(s);
}

std::string documentLeafName(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return {};
    const size_t sep = name.find_last_of("/\\");
    if (sep != std::string_view::npos) name.remove_prefix(sep + 1);
    // "C:name" is a name relative to a drive's current folder on Windows.
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (drive) name.remove_prefix(2);
    if (name.empty() || name == "." || name == "..") return {};
    return std::string(name);
}

std::string tempFilePath(std::string_view documentName) {
    const std::string leaf = documentLeafName(documentName);
    if (leaf.empty()) return {};
    const std::string folder = tempFolder();
    if (folder.empty()) return {};
    return folder + "/" + leaf;
}

std::string tempSpillPath(std::string_view stem) {
    static std::atomic<int> serial{0};
    const std::string folder = tempFolder();
    if (folder.empty()) return {};
    return folder + "/" + std::string(stem) + "-" + std::to_string(++serial) + ".spill";
}

std::string makeTempFolder() {
    return tempFolder();
}

void emptyTempFolder() {
    const std::string folder = makeTempFolder();
    if (folder.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

}  // namespace platform
