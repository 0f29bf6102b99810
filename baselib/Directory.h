#pragma once
// Asking whether files and folders exist, and walking a folder by a pattern.
// Patterns follow the Windows wildcard rules the design was written for: '*'
// and '?', "*.*" matches every name (also one without a dot), a pattern
// ending in "." matches names without a dot, and case is ignored. A name
// without wildcards names one file exactly, as Linux file systems do.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Attribute bits of an entry, numbered as the design numbers them.
enum FileAttribute : unsigned {
    kAttrReadOnly = 0x01,   // the owner may not write it
    kAttrHidden = 0x02,     // its name begins with '.'
    kAttrDirectory = 0x10,  // a folder
    kAttrArchive = 0x20,    // every plain file carries it
};

struct FindData {
    unsigned attributes = 0;
    long long size = 0;
    std::time_t writeTime = 0;
    std::string name;  // the entry's own name, without its folder
};

// True when name matches pattern by the rules above (always with wildcards).
bool wildcardMatch(std::string_view pattern, std::string_view name);

class DirectoryIterator {
public:
    // Starts a listing of folder/pattern, in byte order of the names; true
    // when there is a first entry. "." and ".." are listed as entries.
    bool findFirst(const std::string& pattern);
    bool findNext();
    void close();

    unsigned attributes() const { return current().attributes; }
    const std::string& name() const { return current().name; }
    const FindData& data() const { return current(); }

    // Filter 0 takes plain files, kAttrDirectory folders, other bits plain
    // files that carry one of them; "." and ".." never pass.
    bool matches(unsigned filter) const;

private:
    const FindData& current() const;

    std::vector<FindData> m_entries;
    std::size_t m_index = 0;
};

// True when the path (or pattern) names a plain file / a folder; its data go
// to *out when given (zeroed when nothing was found).
bool fileExists(const std::string& path, FindData* out = nullptr);
bool directoryExists(const std::string& path, FindData* out = nullptr);
