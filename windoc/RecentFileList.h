#pragma once
// The recently opened files shown at the end of the File menu, newest first,
// kept in the profile section "Recent File List" under File1, File2, ...

#include <functional>
#include <string>
#include <vector>

namespace platform {
class Profile;
}

class RecentFileList {
public:
    // Entries for which the filter returns false are not loaded; their
    // places stay empty (the list is not compacted).
    using Filter = std::function<bool(const std::string&)>;

    RecentFileList(std::string section, std::string entryFormat, int size);

    void setFilter(Filter filter) { m_filter = std::move(filter); }
    // Entry i for i = 1 .. size from the profile; a rejected or missing one
    // stays as it was.
    void read(const platform::Profile& profile);
    // Rewrites the section with the non-empty entries, in order.
    void write(platform::Profile& profile) const;

    // Puts path first, removing an equal entry further down and the oldest
    // beyond the size. An empty path changes nothing.
    void add(const std::string& path);
    void remove(int index);

    int size() const { return static_cast<int>(m_entries.size()); }
    const std::string& operator[](int index) const { return m_entries[index]; }
    // The entries that are not empty, in order.
    std::vector<std::string> files() const;

    // How long a name the File menu shows, in characters.
    static constexpr std::size_t kDisplayLength = 60;
    // path (UTF-8) as the menu shows it: unchanged when it has at most
    // `length` characters; else its root, "...", and as many of its last
    // folders as fit before the file name ("/.../survey/wave 3.ztv"); the
    // file name alone when not even one folder fits. A name is never cut.
    static std::string displayName(const std::string& path, std::size_t length = kDisplayLength);

private:
    std::string keyOf(int index) const;

    std::string m_section;
    std::string m_entryFormat;  // "File%d"
    std::vector<std::string> m_entries;
    Filter m_filter;
};
