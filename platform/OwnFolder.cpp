#include "platform/OwnFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/OutputFile.h"

namespace platform {

namespace {

// As the system allows on one path: more is a loop.
constexpr int kMostLinks = 40;

std::string modeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The length of the "/proc/self/fd/N" that begins path, or 0.
std::size_t handedOnLength(const std::string& path) {
    static constexpr std::string_view kPrefix = "/proc/self/fd/";
    if (path.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
    std::size_t end = kPrefix.size();
    while (end < path.size() && path[end] >= '0' && path[end] <= '9') ++end;
    if (end == kPrefix.size() || (end < path.size() && path[end] != '/')) return 0;
    return end;
}

std::string leafOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace {

// No one but `name` is a member of the entry.
bool aloneIn(const GroupAccount& group, const std::string& name) {
    return std::all_of(group.members.begin(), group.members.end(),
                       [&name](const std::string& member) { return member == name; });
}

// Whether the databases answered; why not in `why`.
template <typename Value>
bool told(const AccountAnswer<Value>& answer, std::string& why) {
    why = answer.error;
    return why.empty();
}

}  // namespace

bool ownGroup(gid_t gid, uid_t uid, const AccountBook& book, std::string* unknown) {
    std::string ignored;
    std::string& why = unknown ? *unknown : ignored;
    // Most folders fail at once: a group not the user's primary one.
    const AccountAnswer<std::optional<UserAccount>> user = book.user(uid);
    if (!told(user, why) || !user.value || user.value->group != gid || user.value->name.empty())
        return false;
    const std::string& name = user.value->name;
    const AccountAnswer<std::optional<GroupAccount>> group = book.group(gid);
    if (!told(group, why) || !group.value || group.value->name != name ||
        !aloneIn(*group.value, name))
        return false;
    // A list cut short may have left out the very user or entry that has
    // the group: only a whole one answers.
    const AccountAnswer<const AccountLists*> listed = book.lists();
    if (!told(listed, why)) return false;
    // A second entry of the gid may name other members.
    for (const GroupAccount& entry : listed.value->groups)
        if (entry.gid == gid && !aloneIn(entry, name)) return false;
    // A user whose primary group it is writes there as freely as a member.
    const std::vector<ListedUser>& users = listed.value->users;
    return std::none_of(users.begin(), users.end(),
                        [uid, gid](const ListedUser& u) { return u.uid != uid && u.group == gid; });
}

bool ownGroup(gid_t gid, uid_t uid, std::string* unknown) {
    return ownGroup(gid, uid, AccountBook::current(), unknown);
}

std::string userName(uid_t uid) {
    if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return "user " + std::to_string(uid);
}

std::string notOwn(const struct stat& st, uid_t uid, bool own, const std::string& shown) {
    if (st.st_uid != uid && (own || st.st_uid != 0))
        return shown + " belongs to " + userName(st.st_uid);
    // On the way, a sticky folder keeps others from moving the user's names;
    // the user's own folder may hold nothing others put there. The group is
    // looked into last, only when nothing else decides: that may read the
    // whole user list.
    const bool sticky = !own && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
    if (sticky) return {};
    const bool othersWrite = (st.st_mode & S_IWOTH) != 0;
    std::string unknown;
    if (!othersWrite && ((st.st_mode & S_IWGRP) == 0 || ownGroup(st.st_gid, uid, &unknown)))
        return {};
    std::string why = shown + " may be changed by other users (mode " + modeText(st.st_mode) + ")";
    // The databases did not answer: the group may be the user's alone, and
    // the reason lets them see why it was not taken so.
    if (!unknown.empty()) why += ": cannot tell who else has its group (" + unknown + ")";
    return why;
}

// The walk's options that refuse the first folder on the way that is
// neither the user's nor root's, or that others may change, with the reason
// left in `why`.
WalkOptions ownWalkOptions(uid_t uid, std::string& why) {
    WalkOptions options;
    options.stopAtMissing = true;
    options.check = [uid, &why](const struct stat& st, const std::string& shown) {
        why = notOwn(st, uid, false, shown);
        return why.empty() ? std::string() : std::string("refused");
    };
    return options;
}

OwnFolder::OwnFolder(const std::string& path, bool make, mode_t mode) : m_path(path) {
    const uid_t uid = ::geteuid();
    std::string why;
    const WalkOptions options = ownWalkOptions(uid, why);
    if (const std::size_t handed = handedOnLength(path); handed > 0) {
        // A folder the program that started this one walked and handed on
        // (/proc/self/fd/N): that very folder, reached through the
        // descriptor this process inherited, never by a path again.
        const std::string folder = path.substr(0, handed);
        const int from = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (from < 0) return;
        struct stat st {};
        if (::fstat(from, &st) == 0 && (why = notOwn(st, uid, false, folder)).empty())
            m_walk = walkPath(from, path.substr(handed), folder, options);
        ::close(from);
        if (!why.empty()) {
            m_refusal = why;
            return;
        }
    } else {
        m_walk = walkPath(path, options);
    }
    if (!m_walk.refused.empty()) {
        // The walk's own words for a link; the owner for a folder.
        m_refusal = why.empty() ? m_walk.refused : why;
        m_walk = WalkedPath();
        return;
    }
    if (m_walk.fd < 0) return;
    if (make) makeRest(mode);
    if (!opened()) {
        if (!m_refusal.empty()) m_walk = WalkedPath();
        return;
    }
    struct stat st {};
    if (::fstat(m_walk.fd, &st) != 0) {
        m_refusal = path + ": " + std::strerror(errno);
    } else {
        m_refusal = notOwn(st, uid, true, path);
    }
    if (!m_refusal.empty()) m_walk = WalkedPath();
}

void OwnFolder::makeRest(mode_t mode) {
    while (!m_walk.rest.empty()) {
        const std::string name = m_walk.rest.front();
        const std::string made = joined(m_walk.reached, name);
        if (::mkdirat(m_walk.fd, name.c_str(), mode) != 0 && errno != EEXIST) {
            m_refusal = made + ": " + std::strerror(errno);
            return;
        }
        // Whatever is there now is entered only as a real folder.
        const int inner = openFolderIn(m_walk.fd, name);
        if (inner < 0) {
            m_refusal = made + ": " + std::strerror(errno == ELOOP ? ENOTDIR : errno);
            return;
        }
        // One another user made meanwhile is theirs to change.
        struct stat st {};
        if (::fstat(inner, &st) != 0 ||
            !(m_refusal = notOwn(st, ::geteuid(), true, made)).empty()) {
            if (m_refusal.empty()) m_refusal = made + ": " + std::strerror(errno);
            ::close(inner);
            return;
        }
        ::close(m_walk.fd);
        m_walk.fd = inner;
        m_walk.reached = made;
        m_walk.rest.erase(m_walk.rest.begin());
    }
}

std::string OwnFolder::through(std::string_view name) const {
    std::string out = "/proc/self/fd/" + std::to_string(m_walk.fd);
    if (!name.empty()) out += "/" + std::string(name);
    return out;
}

std::string OwnFolder::shown(std::string text) const {
    const std::string handle = through({});
    for (std::size_t at = text.find(handle); at != std::string::npos;
         at = text.find(handle, at + m_path.size()))
        text.replace(at, handle.size(), m_path);
    return text;
}

OwnFolder OwnFolder::below(const std::string& relative, bool make, mode_t mode) const {
    OwnFolder out;
    out.m_path = m_path;
    for (const std::string& name : namesOf(relative)) out.m_path = joined(out.m_path, name);
    if (!opened()) {
        out.m_refusal = m_refusal;
        return out;
    }
    // As from the root: a link below may lead through '/' and root's
    // folders to one of the user's own (a dotfile manager's).
    const uid_t uid = ::geteuid();
    std::string why;
    const WalkOptions options = ownWalkOptions(uid, why);
    out.m_walk = walkPath(m_walk.fd, relative, m_path, options);
    if (!out.m_walk.refused.empty()) {
        out.m_refusal = why.empty() ? out.m_walk.refused : why;
        out.m_walk = WalkedPath();
        return out;
    }
    if (out.m_walk.fd >= 0 && make) out.makeRest(mode);
    if (out.opened()) {
        struct stat st {};
        out.m_refusal = ::fstat(out.m_walk.fd, &st) != 0 ? out.m_path + ": " + std::strerror(errno)
                                                         : notOwn(st, uid, true, out.m_path);
    }
    if (!out.m_refusal.empty()) out.m_walk = WalkedPath();
    return out;
}

OwnFile ownFileIn(OwnFolder folder, const std::string& name) {
    const uid_t uid = ::geteuid();
    OwnFile file;
    file.shown = joined(folder.path(), name);
    file.name = name;
    file.folder = std::move(folder);
    for (int links = 0;; ++links) {
        const std::string at = joined(file.folder.path(), file.name);
        // A folder missing on the way: the file is missing too.
        if (!file.folder.opened()) {
            file.refusal = file.folder.refusal();
            return file;
        }
        struct stat st {};
        if (::fstatat(file.folder.descriptor(), file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) file.refusal = at + ": " + std::strerror(errno);
            return file;
        }
        if (!S_ISLNK(st.st_mode)) {
            file.exists = true;
            if (S_ISREG(st.st_mode)) file.refusal = notOwn(st, uid, true, at);
            return file;
        }
        if (st.st_uid != uid) {
            file.refusal = at + " is a link made by " + userName(st.st_uid);
            return file;
        }
        if (links == kMostLinks) {
            file.refusal = at + ": " + std::strerror(ELOOP);
            return file;
        }
        std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
        const ssize_t n =
            ::readlinkat(file.folder.descriptor(), file.name.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) {
            file.refusal = at + ": " + std::strerror(n < 0 ? errno : EIO);
            return file;
        }
        text.resize(static_cast<std::size_t>(n));
        const std::string target = text[0] == '/' ? text : joined(file.folder.path(), text);
        file.folder = OwnFolder(folderOf(target));
        file.name = leafOf(target);
    }
}

OwnFile ownFile(const std::string& path, bool make) {
    return ownFileIn(OwnFolder(folderOf(path), make), leafOf(path));
}

bool writeOwnFile(const std::string& path, std::string_view data, std::string* error) {
    OwnFile file = ownFile(path, true);
    if (!file.usable()) {
        if (error)
            *error = "cannot save " + file.shown + ": " +
                     (file.refusal.empty() ? std::strerror(ENOENT) : file.refusal);
        return false;
    }
    // The name was found no link; should one take its place meanwhile, it
    // is replaced, never written through.
    OutputFile out(file.through(), std::nullopt, LinkTarget::Replace);
    if (out.open() && out.write(data) && out.commit()) return true;
    if (error) *error = file.folder.shown(out.error());
    return false;
}

}  // namespace platform
