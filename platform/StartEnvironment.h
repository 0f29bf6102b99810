#pragma once
// The folders a run was given, and the ones the libraries it loads (Qt,
// fontconfig) work in.
//
// Root run with another user's HOME or XDG folders (sudo -E, su -m) must not
// have Qt and fontconfig read that user's configuration (a fonts.conf there
// may name any folder as its font cache, which root would then write) nor
// write caches and settings into that user's tree. Yet the programs' own
// folder checks must see the folders as given: they refuse them by name, and
// root must not read its own settings in their place. So the variables are
// kept first thing in main(), every folder decision of the programs reads
// the kept values, and only then is the environment turned to the running
// user's own folders from the password database, for the libraries and
// everything else the process starts. The display connection stays as
// found.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class StartEnvironment {
public:
    // A variable set to a value, or unset (no value).
    struct Change {
        std::string name;
        std::optional<std::string> value;
        bool operator==(const Change&) const = default;
    };

    // What the toolkit's folders are chosen from.
    struct Found {
        // A variable as the run found it.
        std::function<std::optional<std::string>(const std::string&)> variable;
        // An absolute folder is the running user's own (OwnFolder.h).
        std::function<bool(const std::string&)> own;
        std::string home;     // the user's home in the password database
        std::string runtime;  // the user's own runtime folder; "" when none
    };

    // Keeps HOME and the XDG folder variables as they are now. Only the
    // first call keeps anything.
    static void keep();
    // The kept value of a variable ("" when it was unset), or its value now
    // when it is not one of those kept or nothing was kept.
    static std::string variable(const char* name);

    // The changes that put the libraries on the user's own folders: a HOME,
    // XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME, XDG_STATE_HOME or
    // XDG_RUNTIME_DIR that is relative or not the user's own is replaced by
    // the user's (HOME, XDG_RUNTIME_DIR) or unset (the others, which then
    // follow HOME). The display stays the one found: an unset XAUTHORITY
    // names the cookie file of the HOME found, and a WAYLAND_DISPLAY named
    // in the runtime folder found keeps naming that socket.
    static std::vector<Change> ownFolderChanges(const Found& found);

    // Keeps the variables, then makes ownFolderChanges for this run's user in
    // the environment, before anything reads it. Returns the changes made.
    static std::vector<Change> useOwnFolders();

    // Drops what was kept, so that a test leaves the process as found.
    static void forget();
};

}  // namespace platform
