/*
 * Splits and builds Linux path strings. The free functions cut a path at its last '/' or '.'.
 * FileName holds one path that make, append and setExtension build, while extension, fileName,
 * baseName and directory read parts of it. Relative inputs are joined to the folder from getcwd,
 * and makeFull resolves "." and ".." by text alone. MakeRelativePath makes both arguments full,
 * then walks their folder names past the prefix they share.
 */
#include "baselib/FileName.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

bool currentFolder(std::string& out) {
    std::vector<char> buf(256);
    // The buffer starts at 256 bytes and doubles while getcwd reports ERANGE, so a 600-byte folder
    // is tried at 256, 512 and 1024 bytes; any other error gives false and leaves out untouched.
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) {
            out = buf.data();
            return true;
        }
        if (errno != ERANGE) return false;
        buf.resize(buf.size() * 2);
    }
}

std::size_t fileNameStart(const std::string& path) {
    std::size_t slash = path.rfind('/');
    // Index just after the last '/', or 0 without one: "/a/b.c" gives 3, so any '.' before that
    // index belongs to a folder.
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::string();
    // A slash at index 0 keeps the root: "/x" gives "/" while "a/b" gives "a".
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string leafOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string extensionOf(std::string_view path) {
    const std::string leaf = leafOf(path);
    const std::size_t dot = leaf.rfind('.');
    return dot == std::string::npos ? std::string() : leaf.substr(dot + 1);
}

bool isAbsolutePath(const char* path) {
    return path && path[0] == '/';
}

void FileName::make(const char* name, const char* folder, const char* defaultExtension) {
    if (!name) name = "";
    if (isAbsolutePath(name)) {
        path = name;
        if (!extension()) setExtension(defaultExtension);
        return;
    }
    if (folder && *folder) {
        if (isAbsolutePath(folder)) {
            path = folder;
        } else {
            // If getcwd fails, append on the cleared path falls back to make, which keeps the
            // relative folder as it stands before name is joined.
            if (!currentFolder(path)) path.clear();
            append(folder, nullptr);
        }
    } else if (!currentFolder(path)) {
        path.clear();
    }
    if (path.empty()) {
        // No current folder to lean on: the name stays relative.
        path = name;
        if (!extension()) setExtension(defaultExtension);
        return;
    }
    append(name, defaultExtension);
}

void FileName::append(const char* name, const char* defaultExtension) {
    if (path.empty()) {
        make(name, nullptr, defaultExtension);
        return;
    }
    if (!name || !*name) return;
    // A '/' goes in only when neither side has one: "/home" and "x" give "/home/x", and "/home/"
    // and "x" keep a single slash.
    if (path.back() != '/' && name[0] != '/') path.push_back('/');
    path += name;
    if (!extension()) setExtension(defaultExtension);
}

void FileName::setExtension(const char* ext) {
    if (!ext) return;
    if (*ext == '.') ++ext;
    std::size_t start = fileNameStart(path);
    std::size_t dot = path.rfind('.');
    // A dot before the file-name start is in a folder name, so "a.b/c" with "gz" gives "a.b/c.gz",
    // while "a.tar" with "gz" gives "a.gz".
    if (dot != std::string::npos && dot >= start) {
        path.replace(dot + 1, std::string::npos, ext);
        return;
    }
    if (!*ext) return;
    if (!path.empty() && path.back() != '.') path.push_back('.');
    path += ext;
}

const char* FileName::extension() const {
    std::size_t start = fileNameStart(path);
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < start) return nullptr;
    return path.c_str() + dot + 1;
}

const char* FileName::fileName() const {
    return path.c_str() + fileNameStart(path);
}

const char* FileName::baseName() {
    scratch = fileName();
    // Cut at the first dot, unlike extension, which uses the last: "a.tar.gz" gives "a" here and
    // "gz" there.
    std::size_t dot = scratch.find('.');
    if (dot != std::string::npos) scratch.erase(dot);
    return scratch.c_str();
}

const char* FileName::directory() {
    scratch = folderOf(path);
    return scratch.c_str();
}

int FileName::makeFull() {
    if (path.empty()) return 0;
    std::string full;
    if (path[0] == '/') {
        full = path;
    } else {
        if (!currentFolder(full)) return 0;
        full += '/';
        full += path;
    }
    // The final '/' is noted before the split, because the split drops empty parts and would lose
    // it.
    bool trailing = full.size() > 1 && full.back() == '/';
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < full.size()) {
        std::size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        std::string part = full.substr(i, j - i);
        if (part == "..") {
            // A ".." at the root has nothing to pop and is dropped: with current folder "/home/u",
            // "../../../x/./y/" becomes "/x/y/".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    if (out.empty()) out = "/";
    if (trailing && out != "/") out += '/';
    path = std::move(out);
    return 1;
}

namespace {
// The names of a full path's folders, root first ("/a/b" gives a, b).
std::vector<std::string> folderNames(const std::string& full) {
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < full.size()) {
        std::size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        if (j > i) names.push_back(full.substr(i, j - i));
        i = j + 1;
    }
    return names;
}
}  // namespace

std::string MakeRelativePath(const std::string& file, const std::string& base,
                             bool keepRootAbsolute) {
    FileName full(file.c_str());
    FileName folder(base.c_str());
    if (!full.makeFull() || !folder.makeFull()) return file;
    const std::string name = leafOf(full.path);
    const std::vector<std::string> from = folderNames(folder.path);
    const std::vector<std::string> to = folderNames(folderOf(full.path));

    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    if (keepRootAbsolute && common == 0) return full.path;

    // With file "/a/b/f.txt" and base "/a/c", from is {a, c}, to is {a, b} and common is 1, so the
    // result is one "../", then "b/", then the name: "../b/f.txt".
    std::string out;
    for (std::size_t i = common; i < from.size(); ++i) out += "../";
    for (std::size_t i = common; i < to.size(); ++i) out += to[i] + "/";
    return out + name;
}
