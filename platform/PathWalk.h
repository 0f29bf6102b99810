#pragma once
// A folder reached one name at a time from the root, so that each name on
// the way is looked at once and the folder is then used through its
// descriptor. A link on the way is followed only when root made it or when
// its maker owns the folder it leads to: a user's own link to a folder of
// their own (as dotfile managers make) works, while a link someone made to
// another user's folder stops the walk. A check given to the walk sees
// every folder it enters (the root, each folder on the way and each a link
// leads through) and may stop it there too.

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace platform {

// Whether a link made by linkOwner to a folder owned by targetOwner is
// followed.
inline bool linkMayBeFollowed(uid_t linkOwner, uid_t targetOwner) {
    return linkOwner == 0 || linkOwner == targetOwner;
}

// Looks at a folder the walk enters, shown by its path: "" to go on, else
// why the walk stops there.
using WalkCheck = std::function<std::string(const struct stat& folder, const std::string& shown)>;

struct WalkedPath {
    int fd = -1;          // the folder, opened O_PATH; -1 when not reached
    std::string refused;  // why a link or the check stopped the walk ("" for a missing name)
    WalkedPath() = default;
    WalkedPath(WalkedPath&& other) noexcept;
    WalkedPath& operator=(WalkedPath&& other) noexcept;
    ~WalkedPath();
};

// The folder at the absolute path (a relative one is never reached).
WalkedPath walkPath(const std::string& path, const WalkCheck& check = {});

// A folder nobody but uid (and root) can change an entry of uid's or
// root's in: owned by uid or root, and nobody else may write into it, or
// the sticky bit keeps them from renaming or removing what is not theirs.
// "" when it is one, else why not, for a message.
std::string closedToOthers(const struct stat& folder, uid_t uid);

}  // namespace platform
