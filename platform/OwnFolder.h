#pragma once
// A folder of the running user's own, reached one name at a time from the
// root (PathWalk.h) and then used through its descriptor: the user folder
// that holds the settings, CONTENTS.HDG and TABVANE.DFN, and the data folder
// `-r` writes the file types into. Every folder on the way must be the
// user's or root's, and no one else may change an entry in it (a sticky
// folder such as /tmp keeps others from moving what is not theirs); the
// folder itself must be the user's own. A group of the user's own (the
// user-private group that gives a 0775 home) counts as the user's.
//
// So a run never reads or writes through a folder another user owns or may
// change: root run with another user's HOME or XDG_CONFIG_HOME, or a user
// whose XDG_CONFIG_HOME lies in a folder others may write, gets a refusal
// that names the folder and its owner, and the program runs on its
// built-in settings.
//
// A file in the folder is taken as the user's only when it is theirs and
// no one else may write it; a link there is followed only when the user
// made it and it leads, through folders of the user's own, to a file of
// theirs (a dotfile manager's links keep working).

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/AccountBook.h"
#include "platform/PathWalk.h"

namespace platform {

// The group gid belongs to uid alone: uid's primary group, named after the
// user, with no other member, and no user the lists show has it, as a
// supplementary group (in another entry of the gid) or as their primary
// group. The user and the group are looked up themselves, as a directory
// service answers them even where it lists none of its users; the lists are
// read only when the look-ups leave the group uid's, and at most once.
// Users the password database does not list cannot be seen there: another
// user only a directory knows of, whose primary group is uid's, goes unseen.
// Where the databases cannot tell (a look-up failed, or a walk ended in an
// error), the group is not taken as uid's, and `unknown` (when given) says
// why, as "reading the user list: Input/output error"; "" otherwise.
bool ownGroup(gid_t gid, uid_t uid, const AccountBook& book, std::string* unknown = nullptr);
// The same in the current book (AccountBook::current).
bool ownGroup(gid_t gid, uid_t uid, std::string* unknown = nullptr);

// The login name of uid, or "user <uid>" when it has none.
std::string userName(uid_t uid);

// Why a folder (or file) with this stat is not one uid may trust as its
// own, shown by `shown`: "" when it is. `own`: it must be uid's itself
// (else root's will do).
std::string notOwn(const struct stat& st, uid_t uid, bool own, const std::string& shown);

class OwnFolder {
public:
    // No folder: neither opened nor refused.
    OwnFolder() = default;
    // Walks the absolute path. With `make`, the folders missing from it are
    // made with `mode`, each one through the folder above it. A path in a
    // folder handed on by the program that started this one
    // (/proc/self/fd/N, as the installer hands its data folder to -r) is
    // walked from that descriptor.
    explicit OwnFolder(const std::string& path, bool make = false, mode_t mode = 0700);
    OwnFolder(OwnFolder&&) noexcept = default;
    OwnFolder& operator=(OwnFolder&&) noexcept = default;

    bool opened() const { return m_walk.fd >= 0 && m_walk.rest.empty(); }
    int descriptor() const { return opened() ? m_walk.fd : -1; }
    const std::string& path() const { return m_path; }
    // Why the folder is not used, naming the folder on the way at fault and
    // its owner or mode; "" when it is open or merely missing.
    const std::string& refusal() const { return m_refusal; }
    // The path of `name` in the folder through its descriptor
    // (/proc/self/fd/N/name), for an act that takes a path; valid while
    // this object lives.
    std::string through(std::string_view name) const;
    // Error texts of such an act with the descriptor's path turned back
    // into the folder's own.
    std::string shown(std::string text) const;

    // The folder `relative` below this one, walked and checked the same way.
    OwnFolder below(const std::string& relative, bool make, mode_t mode) const;

private:
    void makeRest(mode_t mode);

    WalkedPath m_walk;
    std::string m_path;
    std::string m_refusal;
};

// A file of the user's own in an own folder, as an act should reach it: the
// folder that holds it (after the user's own links, each checked) and its
// name there, which is no link.
struct OwnFile {
    OwnFolder folder;
    std::string name;
    std::string shown;    // the file's path as the user named it
    std::string refusal;  // why the file is neither read nor written; "" when it may be
    bool exists = false;
    bool usable() const { return refusal.empty() && folder.opened(); }
    // The path for the act (see OwnFolder::through).
    std::string through() const { return folder.through(name); }
};

// `name` in `folder` (taken over), links followed as above. A file that is
// missing is usable (for a write that makes it) with exists false; one whose
// folder is missing is neither usable nor refused.
OwnFile ownFileIn(OwnFolder folder, const std::string& name);

// The file at `path` in the running user's own folders; with `make`, its
// folder is made (mode 0700) when missing.
OwnFile ownFile(const std::string& path, bool make = false);

// Puts data whole into the user's own file at path (its folder made, mode
// 0700, when missing): a file or folder refused above is left alone. False
// with `error` ("cannot save <path>: <why>").
bool writeOwnFile(const std::string& path, std::string_view data, std::string* error = nullptr);

}  // namespace platform
