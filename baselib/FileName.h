#pragma once
// A path and the path operations of the design, on Linux paths: '/' is the
// one separator, '\' is an ordinary byte of a name, and there is no length
// limit. Operations that return a derived text (directory, baseName) keep it
// in `scratch`; it stays valid until the next such call on the same object.

#include <string>
#include <string_view>

// True for a path that begins with '/'. Null and empty paths are relative.
bool isAbsolutePath(const char* path);

// The folder part of a path: cut at its last '/' ("/" for a file in the
// root; "" when the path has no '/').
std::string folderOf(std::string_view path);
// The last component of a path: what follows its last '/', or the whole path.
std::string leafOf(std::string_view path);
// The extension of the last component, without its dot; "" when it has none.
std::string extensionOf(std::string_view path);

// The path of file relative to the folder base, as the document windows show
// it: "../" once for every folder of base below the part the two share, then
// the file's own folders below it and its name. Both are made full first
// (lexically). Names compare with case, as the file system does. With
// keepRootAbsolute, a file that shares only the root '/' with base keeps its
// full path.
std::string MakeRelativePath(const std::string& file, const std::string& base,
                             bool keepRootAbsolute);

class FileName {
public:
    FileName() = default;
    explicit FileName(const char* p) : path(p ? p : "") {}

    // Builds path from name: an absolute name as it is; otherwise joined to
    // folder (itself joined to the current folder when relative), or to the
    // current folder when there is no folder. A name without an extension
    // gets defaultExtension. Any argument may be null.
    void make(const char* name, const char* folder, const char* defaultExtension);
    // Appends name with a '/' between (none doubled); on an empty path this
    // is make(name, null, defaultExtension). A result without an extension
    // gets defaultExtension.
    void append(const char* name, const char* defaultExtension);
    // Replaces the extension, or adds one to a name without ('.' first; a
    // leading '.' of the argument is skipped). Null: nothing. An empty
    // argument empties an existing extension and keeps its dot.
    void setExtension(const char* ext);
    // After the last '.' of the file-name part, or null when it has none.
    const char* extension() const;
    // After the last '/', or the whole path.
    const char* fileName() const;
    // The file-name part cut at its first '.'.
    const char* baseName();
    // The path cut at its last '/' ("/" for a file in the root; "" when the
    // path has no '/').
    const char* directory();
    // Makes the path absolute without looking at the disk: joined to the
    // current folder, "." and ".." resolved, doubled '/' merged. A final '/'
    // is kept. 1, or 0 (path unchanged) for an empty path or when the current
    // folder cannot be read.
    int makeFull();
    // Kept for callers of the Windows design, where it turned '/' into '\'.
    // A native path already uses '/', and '\' is part of a name: nothing to do.
    void fixSlashes() {}

    const char* c_str() const { return path.c_str(); }

    std::string path;
    std::string scratch;
};
