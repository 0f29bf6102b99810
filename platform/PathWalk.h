#pragma once
// A folder reached one name at a time from the root, so that each name on
// the way is looked at once and the folder is then used through its
// descriptor. A link on the way is followed only when root made it or when
// its maker owns the folder it leads to: a user's own link to a folder of
// their own (as dotfile managers make) works, while a link someone made to
// another user's folder stops the walk. A check given to the walk sees
// every folder it enters (the root, each folder on the way and each a link
// leads through), and when asked each link it follows, and may stop it
// there too.

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Whether a link made by linkOwner to a folder owned by targetOwner is
// followed.
inline bool linkMayBeFollowed(uid_t linkOwner, uid_t targetOwner) {
    return linkOwner == 0 || linkOwner == targetOwner;
}

// The ending of why the walk stopped at a link whose maker does not own the
// folder it leads to.
inline constexpr const char* kForeignLink = ": it is a link to a folder its maker does not own";

// The real folder `name` in the open folder `in`, opened as the walk opens
// one: a handle only (O_PATH), never through a link; -1 when it is none.
int openFolderIn(int in, const std::string& name);

// The names of a path, without empty ones and ".".
std::vector<std::string> namesOf(const std::string& path);
// The path of `name` in `folder`.
std::string joined(const std::string& folder, const std::string& name);

// Looks at a folder the walk enters (or a link it follows, by the link's
// own stat), shown by its path: "" to go on, else why the walk stops there.
using WalkCheck = std::function<std::string(const struct stat& st, const std::string& shown)>;

struct WalkOptions {
    WalkCheck check;
    // The check also sees each link followed, once the folder it leads to
    // is reached and its maker found to own it.
    bool checkLinks = false;
    // A name missing on the way (not one of a link's) ends the walk there
    // with the folder reached so far, its path and the names left.
    bool stopAtMissing = false;
};

struct WalkedPath {
    int fd = -1;          // the folder, opened O_PATH; -1 when not reached
    std::string refused;  // why a link or the check stopped the walk ("" for a missing name)
    // A name on the way that is there but could not be looked at or
    // entered, with the system's reason ("/srv/p: Permission denied").
    std::string unreached;
    // With stopAtMissing: the path of the folder reached and the names
    // from there still missing (none when the whole path was there).
    std::string reached;
    std::vector<std::string> rest;
    WalkedPath() = default;
    WalkedPath(WalkedPath&& other) noexcept;
    WalkedPath& operator=(WalkedPath&& other) noexcept;
    ~WalkedPath();
};

// The folder at the absolute path (a relative one is never reached).
WalkedPath walkPath(const std::string& path, const WalkOptions& options = {});
// The folder at the relative path below the open folder `from` (which the
// walk does not take over nor check again), whose path is `shown`.
WalkedPath walkPath(int from, const std::string& path, const std::string& shown,
                    const WalkOptions& options);

// A folder nobody but uid (and root) can change an entry of uid's or
// root's in: owned by uid or root, and nobody else may write into it, or
// the sticky bit keeps them from renaming or removing what is not theirs.
// "" when it is one, else why not, for a message.
std::string closedToOthers(const struct stat& folder, uid_t uid);

}  // namespace platform
