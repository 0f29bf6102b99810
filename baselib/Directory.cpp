/*
 * Lists folders by snapshot. findFirst either stats the one exact path, or reads the whole folder
 * at once and keeps the entries whose names match the wildcard rules, sorted by name. findNext and
 * the accessors only step through that vector, so changes on disk made later are not seen.
 * passes() applies an attribute filter to an entry, and fileExists and directoryExists take the
 * first entry that passes it.
 */
#include "baselib/Directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/Cp1252.h"

namespace {

bool hasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

// Greedy match that backtracks to the last '*': on a mismatch the star takes one more name byte
// and matching resumes after it. Example "a*c" against "abbc": the star first takes nothing, 'c'
// fails on each 'b', the star grows to "bb", and then 'c' meets 'c'.
bool globNoCase(std::string_view p, std::string_view n) {
    std::size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() &&
                   (p[pi] == '?' || platform::toLower1252(static_cast<unsigned char>(p[pi])) ==
                                        platform::toLower1252(static_cast<unsigned char>(n[ni])))) {
            ++pi;
            ++ni;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

bool statEntry(const std::string& path, std::string name, FindData& out) {
    struct stat st {};
    // stat follows a symbolic link; when that fails, as for a link to nothing, lstat describes the
    // link itself, so the entry is still listed.
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) return false;
    out = FindData{};
    out.name = std::move(name);
    if (S_ISDIR(st.st_mode))
        out.attributes |= kAttrDirectory;
    else
        out.attributes |= kAttrArchive;
    if (!(st.st_mode & S_IWUSR)) out.attributes |= kAttrReadOnly;
    if (out.name.size() > 1 && out.name[0] == '.' && out.name != "..")
        out.attributes |= kAttrHidden;
    out.size = S_ISDIR(st.st_mode) ? 0 : static_cast<long long>(st.st_size);
    out.writeTime = st.st_mtime;
    return true;
}

bool passes(const FindData& d, unsigned filter) {
    if (d.name == "." || d.name == "..") return false;
    // The folder bit must agree both ways: filter 0 rejects folders and kAttrDirectory rejects
    // plain files. With kAttrDirectory the next test always succeeds, since the folder bit is then
    // in both values.
    if ((d.attributes & kAttrDirectory) != (filter & kAttrDirectory)) return false;
    if (filter != 0) return (filter & d.attributes & 0xFF) != 0;
    return true;
}

bool findKind(const std::string& path, unsigned kind, FindData* out) {
    if (out) *out = FindData{};
    DirectoryIterator it;
    for (bool ok = it.findFirst(path); ok; ok = it.findNext()) {
        if (passes(it.data(), kind)) {
            if (out) *out = it.data();
            return true;
        }
    }
    return false;
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    if (globNoCase(pattern, name)) return true;
    // "x.*" also matches "x" (so "*.*" matches every name).
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        globNoCase(pattern.substr(0, pattern.size() - 2), name))
        return true;
    // "x." matches a name without an extension.
    if (!pattern.empty() && pattern.back() == '.' && name.find('.') == std::string_view::npos &&
        globNoCase(pattern.substr(0, pattern.size() - 1), name))
        return true;
    return false;
}

bool DirectoryIterator::findFirst(const std::string& pattern) {
    close();
    std::size_t slash = pattern.rfind('/');
    std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    // Checked after close(), so an empty pattern still drops the earlier listing.
    if (pattern.empty()) return false;
    if (!hasWildcard(namePattern)) {
        // One exact name (a folder given with a trailing '/' included).
        std::string path = pattern;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        std::size_t s = path.rfind('/');
        std::string name = s == std::string::npos || path == "/" ? path : path.substr(s + 1);
        // "dir/.." names a folder, not the parent entry a listing skips.
        if (name == "." || name == "..") name = path + "/";
        FindData d;
        if (statEntry(path, name, d)) m_entries.push_back(std::move(d));
        return !m_entries.empty();
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (!wildcardMatch(namePattern, name)) continue;
        FindData d;
        // An entry that stat and lstat both fail on is left out of the listing.
        if (statEntry(folder + (folder.back() == '/' ? "" : "/") + name, name, d))
            m_entries.push_back(std::move(d));
    }
    ::closedir(dir);
    std::sort(m_entries.begin(), m_entries.end(),
              [](const FindData& a, const FindData& b) { return a.name < b.name; });
    return !m_entries.empty();
}

bool DirectoryIterator::findNext() {
    // The index stops at the end, so further calls keep returning false.
    if (m_index < m_entries.size()) ++m_index;
    return m_index < m_entries.size();
}

void DirectoryIterator::close() {
    m_entries.clear();
    m_index = 0;
}

const FindData& DirectoryIterator::current() const {
    // Past the end the accessors read this empty entry instead of reading out of range.
    static const FindData none;
    return m_index < m_entries.size() ? m_entries[m_index] : none;
}

bool DirectoryIterator::matches(unsigned filter) const {
    return m_index < m_entries.size() && passes(m_entries[m_index], filter);
}

bool fileExists(const std::string& path, FindData* out) {
    return findKind(path, 0, out);
}

bool directoryExists(const std::string& path, FindData* out) {
    return findKind(path, kAttrDirectory, out);
}
