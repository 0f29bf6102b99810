#pragma once
// Where the program finds its files: the program folder (read-only, holds the
// installed support files), the user folder (everything the program writes
// for itself), and paths stored in documents written on Windows.

#include <string>
#include <string_view>

namespace platform {

// Folder of the running executable (from /proc/self/exe, never argv[0]),
// without a closing '/'. Empty when the system cannot tell.
std::string programFolder();

// $XDG_CONFIG_HOME/tabvane, or ~/.config/tabvane when XDG_CONFIG_HOME is unset,
// empty or relative. Only the path: the folder is made by makeUserFolder.
std::string userFolder();

// Makes the user folder (and missing parents) with mode 0700; true when it
// exists afterwards and is the user's own (OwnFolder.h). Writers call it
// before their first write.
bool makeUserFolder();

// The path lies in the user folder (as userFolder() names it).
bool inUserFolder(std::string_view path);

// userFolder() + "/" + name: where the program writes its own copy of a file.
std::string userFilePath(std::string_view name);

// Looks for a file named `name` directly inside `folder`: the exact name
// first, then a name equal to it without regard to case (so "Contents.dfn"
// finds "CONTENTS.DFN"). Returns the path found, or "" when there is none.
std::string findFileNoCase(std::string_view folder, std::string_view name);

// A support file: first in the user folder, then in the program folder,
// each time with findFileNoCase. The user folder's copy counts only when
// the folder and the file are the user's own (OwnFolder.h). "" when neither
// has it.
std::string findSupportFile(std::string_view name);

// The name with `extension` (leading '.' optional) forced on it. When the
// name already has an extension equal to it without regard to case, the name
// is kept as it is ("a.ZTV" stays "a.ZTV"); another extension is replaced,
// and a name without one gets it appended.
std::string forceExtension(std::string_view path, std::string_view extension);

// A path as the document keeps it (Windows-1252 text, perhaps as stored by
// the Windows program, "C:\data\logo.bmp") turned into the file system's
// path to look at: '\' becomes '/', a drive letter is dropped and the text
// becomes the file system's name (textToFileName). The stored text itself is
// never changed; this is for looking up only.
std::string storedPathToNative(std::string_view stored);

// Finds the file a stored path names (documentPath is the file system's
// path of the document): at the path itself, then beside the document (the stored relative path,
// then the bare file name, in the document's folder), then by its file name in the temporary
// folder. Returns the first that exists, as the file system's path, or "" when none does.
std::string resolveStoredPath(std::string_view stored, std::string_view documentPath);

}  // namespace platform
