#pragma once
// A folder opened one name at a time from the root, as install and
// uninstall reach every folder they write or remove in. A link on the way
// is followed only when root made it or when its owner owns the folder it
// leads to: a user's own link to a folder of their own (as dotfile managers
// make) works, while a link someone made to another user's folder stops the
// walk, so that a run for that someone never writes or removes the other
// user's files. Everything in the folder is then written, made, linked and
// removed through its descriptor, so a link swapped in on the way after the
// walk leads nowhere: no path is looked up twice.
//
// Run by root, the walk asks more: every folder and link on the way must be
// root's, and no folder on the way writable by anyone else (but for a
// sticky folder such as /tmp, where others cannot move root's names). A
// folder another user can change could be swapped under root at any moment
// for a link to root's own files, and the programs root starts there (the
// installed main program, the desktop's database tools) look their paths up
// again. Such a folder is not opened; rootHazard() names it.
//
// The folders an install writes in are walked under the owner rule the
// installed programs apply to their own folders (platform/OwnFolder.h), for
// every user: each folder on the way the user's or root's and closed to
// others, the folder itself and everything made below it the user's own.
// Such a walk stops at the first folder that is not, and notOwn() says
// why, in the programs' own words; a folder another user makes meanwhile in
// the place of one missing is refused when made.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PathWalk.h"

namespace installer {

// A folder or link on root's way that another user can change.
struct RootHazard {
    std::string path;
    // Its owner when that is not root; none when root owns it but others
    // may write in it.
    std::optional<uid_t> owner;
    explicit operator bool() const { return !path.empty(); }
};

// The login name of the hazard's owner; "" when it has none or the system
// knows no name for it.
std::string ownerName(const RootHazard& hazard);

// Whose folders a walk goes through: any the walk follows links to, or
// only the user's own (the owner rule).
enum class Ownership { Any, Own };

class WalkedFolder {
public:
    // path is absolute; a relative one is missing. A walk that meets a
    // missing folder keeps the folder it reached, so make() can make the
    // rest from there. The folders inner(), below() and make() reach keep
    // the rule.
    explicit WalkedFolder(const std::string& path, Ownership rule = Ownership::Any);
    WalkedFolder(WalkedFolder&&) noexcept = default;
    WalkedFolder& operator=(WalkedFolder&&) noexcept = default;

    bool opened() const { return m_walk.fd >= 0 && m_walk.rest.empty(); }
    // Makes the missing folders of the way (mode 0755 under the umask) from
    // the folder the walk reached, each a real folder: one found a link by
    // then is refused. Those made are added to `made`, the top one first.
    bool make(std::vector<std::string>* made = nullptr);
    const std::string& path() const { return m_path; }
    // The open folder, for a program started on it (see HandedOnFolder).
    int descriptor() const { return opened() ? m_walk.fd : -1; }
    // Why a link on the way was not followed: the link's path and the
    // reason; "" when none was refused (the folder may still be missing).
    const std::string& refused() const { return m_walk.refused; }
    // Run by root: the first folder or link on the way that another user
    // can change (the walk stopped there).
    const RootHazard& rootHazard() const { return m_hazard; }
    // Under Ownership::Own: why the first folder the walk met that is not
    // the user's own stopped it, naming that folder and its owner or mode
    // (as the programs name it); "" when none did.
    const std::string& notOwn() const { return m_notOwn; }
    // After a make() that failed: the folder that could not be made or
    // entered and the system's reason ("/srv/p/share: Permission denied");
    // "" when a refusal above says why.
    const std::string& notMade() const { return m_notMade; }
    // A name on the way that is there but could not be looked at or
    // entered, with the system's reason ("/root/x: Permission denied",
    // "/srv/p/aaa...: File name too long"); "" when the walk met none. No
    // folder below it can be made or reached.
    const std::string& unreached() const { return m_walk.unreached; }

    // The folder `name` inside, which must be a real folder: a link in its
    // place is refused whoever made it.
    WalkedFolder inner(const std::string& name) const;
    // The folder at the relative path `path` below, walked as the
    // constructor walks (links followed as allowed).
    WalkedFolder below(const std::string& path) const;

    // Whether this process may make and remove names in the folder.
    bool writable() const;
    // The folder's owner (-1 when it is not open).
    uid_t owner() const;

    bool has(const std::string& name) const;
    bool isLink(const std::string& name) const;
    // The text of the link `name` ("" when it is none).
    std::string linkText(const std::string& name) const;
    // Removes the file or link `name` (never what a link leads to).
    bool remove(const std::string& name) const;
    // Removes the folder `name` when it is empty.
    bool removeFolder(const std::string& name) const;
    // A small text file of the folder ("" when there is none or it is a link).
    std::string read(const std::string& name) const;
    // Puts `bytes` under `name` whole with `mode`: written to a hidden file
    // beside it, then renamed onto it, so a failure leaves the old file. A
    // link in its place is replaced, never written through; a folder or
    // other non-file there is refused, and so is a file no one may write
    // (root included). False with the system's reason.
    bool write(const std::string& name, std::string_view bytes, mode_t mode,
               std::string& reason) const;
    // Makes `name` a link with the text `target`, in one step where a link
    // of that name is already there.
    bool link(const std::string& name, const std::string& target) const;

private:
    WalkedFolder() = default;
    // This folder's walk gone on by `more` names still missing.
    WalkedFolder pendingCopy(const std::vector<std::string>& more) const;
    // The folder reached (the walked one, or the last present on the way
    // to a missing one), the names from there still to be made, and why a
    // link on the way was refused.
    platform::WalkedPath m_walk;
    std::string m_path;
    RootHazard m_hazard;
    Ownership m_rule = Ownership::Any;
    std::string m_notOwn;
    std::string m_notMade;
};

// A walked folder handed to a program started meanwhile: its path through
// the descriptor (/proc/self/fd/N), which the program inherits, so it meets
// the folder that was walked and not whatever a path leads to by then.
class HandedOnFolder {
public:
    explicit HandedOnFolder(const WalkedFolder& folder);
    ~HandedOnFolder();
    HandedOnFolder(const HandedOnFolder&) = delete;
    HandedOnFolder& operator=(const HandedOnFolder&) = delete;
    // The folder's path for the program ("" when it could not be handed on),
    // or that of `name` in it.
    std::string path(const std::string& name = "") const;

private:
    int m_fd = -1;
};

// The folders above some folders to remove, each walked as install walked
// its way to the folder (WalkedFolder: links followed as it follows them),
// so a folder is removed from the parent its install made it in and never
// from a namesake elsewhere (the parent of a link's target). Every parent is
// walked before anything is removed, so a parent is still at hand once a
// folder below it is gone, and a folder swapped for a link afterwards is
// never reached by its path.
class WalkedWays {
public:
    // The absolute, normal paths of the folders that may be removed.
    explicit WalkedWays(const std::vector<std::string>& folders);
    // Removes the empty folder `path` (one of those given) from its walked
    // parent; false when it was not removed (not empty, not given, its
    // parent not reached, a link, or gone).
    bool removeEmptyFolder(const std::string& path) const;

private:
    std::map<std::string, WalkedFolder> m_parents;
};

// The ending of a refusal for a link in the place of a folder that must be
// a real one.
inline constexpr const char* kLinkNotFolder = ": it is a link, not a folder";
// The ending of a refusal for a link whose owner does not own the folder it
// leads to.
using platform::kForeignLink;

}  // namespace installer
