/*
 * Keeps a fixed number of slots, newest first, with empty strings marking free places. read and
 * write map slot i to the profile key made from the entry format and i + 1. add rotates a path to
 * the front, and remove closes a gap by moving the free slot to the end.
 */
#include "windoc/RecentFileList.h"

#include <algorithm>

#include "platform/Profile.h"

RecentFileList::RecentFileList(std::string section, std::string entryFormat, int size)
    : m_section(std::move(section)),
      m_entryFormat(std::move(entryFormat)),
      m_entries(static_cast<std::size_t>(std::max(size, 0))) {}

// For example, "File%d" with index 0 gives "File1". A format without %d, such as "File", also
// gives "File1". Only the first %d is replaced.
std::string RecentFileList::keyOf(int index) const {
    // The format holds one %d; anything else is taken as a prefix.
    std::string key = m_entryFormat;
    const std::size_t at = key.find("%d");
    const std::string number = std::to_string(index + 1);
    if (at == std::string::npos) return key + number;
    return key.replace(at, 2, number);
}

void RecentFileList::read(const platform::Profile& profile) {
    for (int i = 0; i < size(); ++i) {
        std::string value = profile.getString(m_section, keyOf(i), "");
        if (m_filter && !m_filter(value)) continue;
        m_entries[static_cast<std::size_t>(i)] = std::move(value);
    }
}

void RecentFileList::write(platform::Profile& profile) const {
    // The section is deleted first, so keys of entries dropped since the last write do not linger.
    // Numbering restarts at 1 over the non-empty entries, which closes gaps in the profile.
    profile.deleteSection(m_section);
    int written = 0;
    for (const std::string& entry : m_entries)
        if (!entry.empty()) profile.writeString(m_section, keyOf(written++), entry);
}

void RecentFileList::add(const std::string& path) {
    // A list of size 0 keeps nothing.
    if (path.empty() || m_entries.empty()) return;
    auto same = std::find(m_entries.begin(), m_entries.end(), path);
    // A new path takes the last slot, and the rotation below brings it to the front, dropping the
    // oldest. For example, adding b to [a,b,c] gives [b,a,c]; adding d gives [c,a,b], then
    // [d,a,b].
    if (same == m_entries.end()) same = m_entries.end() - 1;
    std::rotate(m_entries.begin(), same, same + 1);
    m_entries.front() = path;
}

void RecentFileList::remove(int index) {
    if (index < 0 || index >= size()) return;
    m_entries.erase(m_entries.begin() + index);
    // The freed slot goes at the end, so the size stays fixed.
    m_entries.emplace_back();
}

namespace {
// Characters, not bytes: a UTF-8 sequence counts once.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // Counts every byte except UTF-8 continuation bytes, which have the form 10xxxxxx.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}
}  // namespace

std::string RecentFileList::displayName(const std::string& path, std::size_t length) {
    if (characters(path) <= length) return path;
    const std::size_t nameAt = path.rfind('/');
    if (nameAt == std::string::npos) return path;
    const std::string root = path.front() == '/' ? "/" : "";
    const std::string_view name(path.c_str() + nameAt + 1);
    const std::string dots = root + "...";
    // When even the dots, one slash and the name exceed length, only the name is returned, even if
    // it is longer than length.
    if (characters(dots) + 1 + characters(name) > length) return std::string(name);
    // Drop leading folders until the rest fits behind the dots.
    std::size_t tail = path.find('/', root.size());
    // For example, "/a/bb/c.txt" with length 10 first tries "/.../bb/c.txt" (13 characters), then
    // "/.../c.txt" (10). The loop ends at the name's slash at the latest, which the check above
    // guarantees will fit.
    while (characters(dots) + characters(std::string_view(path).substr(tail)) > length)
        tail = path.find('/', tail + 1);
    return dots + path.substr(tail);
}

std::vector<std::string> RecentFileList::files() const {
    std::vector<std::string> out;
    for (const std::string& entry : m_entries)
        if (!entry.empty()) out.push_back(entry);
    return out;
}
