#pragma once
// The private temporary folder: one per process, made with mkdtemp under
// $TMPDIR (default /tmp) as "tabvane-XXXXXX", mode 0700, on first use, and
// removed with everything in it when the process exits, or when a signal
// ends it once installSignalCleanup() has run (SignalCleanup.h). Files extracted from
// documents and per-page export scratch files live there. A process only
// ever deletes its own folder.

#include <string>
#include <string_view>

namespace platform {

// The folder's path, made on first use. Empty when it cannot be made (the
// next call tries again); callers' file operations in it then fail with their
// own messages.
std::string tempFolder();

// The folder's path when this process has made it, else "" (never makes it).
std::string existingTempFolder();

// Removes the folder and everything in it now; the next tempFolder() makes a
// fresh one. True when no folder of this process is left. Also runs at exit.
bool removeTempFolder();

// The last component of a name taken from a document (both '/' and '\' count
// as separators, and a drive prefix is dropped), so that document text can
// never name a file outside the folder it is put in. "" for a name that
// reduces to "", "." or "..", or that holds a NUL byte: such names are refused.
std::string documentLeafName(std::string_view name);

// tempFolder() + "/" + documentLeafName(name); "" when the name is refused or
// the folder cannot be made.
std::string tempFilePath(std::string_view documentName);

// A new name in the folder for a file a run puts aside and reads back
// ("<stem>-<n>.spill", n counted for the whole process, so that two such
// files never share a name); "" when the folder cannot be made.
std::string tempSpillPath(std::string_view stem);

// The programs' names for the same folder: makeTempFolder makes sure it
// exists and returns its path; emptyTempFolder deletes everything in it and
// keeps the folder. Failures are ignored: an entry that cannot be deleted
// stays and the emptying goes on.
std::string makeTempFolder();
void emptyTempFolder();

}  // namespace platform
