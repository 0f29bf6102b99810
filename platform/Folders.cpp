/*
 * Builds the program's folder paths from the environment as the run found it and from /proc, and
 * looks up files: the exact name first, then a case-blind match settled by the smallest name.
 * Support files come from the user's folder, checked through OwnFolder and ownFileIn, before the
 * program folder. A path stored in a document is turned into a native one and then tried in order:
 * as it stands, relative to the document, by its file name beside the document, then in the
 * temporary folder.
 */
#include "platform/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/OwnFolder.h"
#include "platform/StartEnvironment.h"
#include "platform/TempFolder.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// As the run found it: the toolkit may have been given other folders since.
std::string envValue(const char* name) {
    return StartEnvironment::variable(name);
}

// HOME wins when set; the password database is asked only when HOME is empty, and "" comes back
// when neither gives a folder.
std::string homeFolder() {
    std::string home = envValue("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// stat follows links, so a link to a regular file counts, while a missing path, a folder, a FIFO
// or a device gives false.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A '/' is added only when the folder lacks one, and an empty folder yields the bare name:
// joinPath("", "a") is "a".
std::string joinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

// The index just past the last '/', or 0 without one: "a/b.ztv" gives 2.
size_t fileNameStart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string programFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::string folder = exe.parent_path().string();
    if (folder.empty()) folder = "/";
    return folder;
}

std::string userFolder() {
    std::string base = envValue("XDG_CONFIG_HOME");
    // A relative value is to be ignored, as if unset.
    if (base.empty() || base[0] != '/') {
        const std::string home = homeFolder();
        if (home.empty()) return {};
        base = joinPath(home, ".config");
    }
    return joinPath(base, "tabvane");
}

bool makeUserFolder() {
    const std::string folder = userFolder();
    // An empty or relative path is refused before OwnFolder is tried.
    return !folder.empty() && folder[0] == '/' && OwnFolder(folder, true).opened();
}

// At least one character must follow the separator: "/u/tabvane/x" is inside "/u/tabvane", while
// "/u/tabvane" itself and "/u/tabvanex" are not.
bool inUserFolder(std::string_view path) {
    const std::string folder = userFolder();
    return !folder.empty() && path.size() > folder.size() + 1 &&
           path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

std::string userFilePath(std::string_view name) {
    return joinPath(userFolder(), name);
}

std::string findFileNoCase(std::string_view folder, std::string_view name) {
    // A name holding '/' is refused, so only entries directly in the folder are found.
    if (folder.empty() || name.empty() || name.find('/') != std::string_view::npos) return {};
    const std::string exact = joinPath(folder, name);
    if (isRegularFile(exact)) return exact;

    // Collect every match and take the smallest name, so the choice does not
    // depend on the order the directory happens to list its entries.
    std::vector<std::string> matches;
    std::error_code ec;
    // An error stops the scan through ec without throwing, and matches collected before it still
    // count.
    for (fs::directory_iterator it(fs::path(std::string(folder)), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (equalsNoCase(entry, name) && isRegularFile(it->path().string()))
            matches.push_back(entry);
    }
    if (matches.empty()) return {};
    // The comparison is bytewise, so with "A.txt" and "a.txt" both present, "A.txt" is returned.
    return joinPath(folder, *std::min_element(matches.begin(), matches.end()));
}

std::string findSupportFile(std::string_view name) {
    // The user's copy only from a folder of their own, and only when it is
    // theirs: none other is read.
    if (const std::string user = userFolder(); !user.empty()) {
        OwnFolder own(user);
        // The match is searched inside the opened folder, and its leaf must then open as a usable
        // OwnFile; the returned path is built from the plain user folder.
        const std::string found = own.opened() ? findFileNoCase(own.through({}), name) : "";
        if (!found.empty()) {
            const std::string leaf = found.substr(found.rfind('/') + 1);
            if (const OwnFile file = ownFileIn(std::move(own), leaf); file.usable())
                return joinPath(user, leaf);
        }
    }
    return findFileNoCase(programFolder(), name);
}

std::string forceExtension(std::string_view path, std::string_view extension) {
    // The leading dot is dropped so that "ztv" and ".ztv" act alike.
    if (!extension.empty() && extension[0] == '.') extension.remove_prefix(1);
    const size_t nameStart = fileNameStart(path);
    const size_t dot = path.rfind('.');
    std::string out(path);
    // A dot before the last '/' belongs to a folder, so "dir.v/a" with "ztv" becomes
    // "dir.v/a.ztv"; "a.txt" is cut to "a" and then gets ".ztv".
    if (dot != std::string_view::npos && dot >= nameStart) {
        if (equalsNoCase(path.substr(dot + 1), extension)) return out;
        out.resize(dot);
    }
    // With an empty extension the old one is cut along with its dot: "a.txt" gives "a".
    if (extension.empty()) return out;
    if (out.empty() || out.back() != '.') out += '.';
    out += extension;
    return out;
}

std::string storedPathToNative(std::string_view stored) {
    std::string out(stored);
    std::replace(out.begin(), out.end(), '\\', '/');
    // Only a letter followed by ':' counts as a drive: "C:\data\logo.bmp" becomes "/data/logo.bmp"
    // before textToFileName.
    const bool driveLetter = out.size() >= 2 && out[1] == ':' &&
                             ((out[0] >= 'A' && out[0] <= 'Z') || (out[0] >= 'a' && out[0] <= 'z'));
    if (driveLetter) out.erase(0, 2);
    return textToFileName(out);
}

std::string resolveStoredPath(std::string_view stored, std::string_view documentPath) {
    const std::string native = storedPathToNative(stored);
    if (native.empty()) return {};
    // A relative path here is taken against the current folder.
    if (isRegularFile(native)) return native;

    const std::string leaf = documentLeafName(native);
    // docFolder keeps its closing '/'; a document path without any '/' gives "", and "." is used
    // in its place.
    const std::string docFolder(documentPath.substr(0, fileNameStart(documentPath)));
    if (!documentPath.empty()) {
        const std::string folder = docFolder.empty() ? std::string(".") : docFolder;
        // Only a relative path is joined to the document's folder; an absolute one goes straight
        // to the bare-name try.
        if (native[0] != '/') {
            const std::string relative = joinPath(folder, native);
            if (isRegularFile(relative)) return relative;
        }
        if (!leaf.empty()) {
            const std::string beside = joinPath(folder, leaf);
            if (isRegularFile(beside)) return beside;
        }
    }
    // The temporary folder is tried even when documentPath is empty.
    const std::string temp = existingTempFolder();
    if (!temp.empty() && !leaf.empty()) {
        const std::string inTemp = joinPath(temp, leaf);
        if (isRegularFile(inTemp)) return inTemp;
    }
    return {};
}

}  // namespace platform
