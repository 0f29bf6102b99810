#pragma once
// Where the own-group rule reads the password and group databases: the
// system's own (getpwuid, getgrgid, and the getpwent and getgrent walks),
// or a source a test fills with entries as the system's functions give
// them. A directory service answers the look-ups of one user or group even
// where it lists none of its entries.

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>

#include <functional>

namespace platform {

class AccountSource {
public:
    using UserVisit = std::function<void(const passwd&)>;
    using GroupVisit = std::function<void(const group&)>;

    virtual ~AccountSource() = default;
    // Each answers as the system's function left it, for the book to judge:
    // a look-up its return code (0, or an error number; an entry missing
    // is 0 or ENOENT), a walk the errno left by the call that gave no more
    // entries (0 or ENOENT at the list's end; an error there means the walk
    // stopped short and visit saw only the entries before it).

    // The entry of uid (getpwuid_r), handed to visit when there is one.
    virtual int user(uid_t uid, const UserVisit& visit) = 0;
    // The first entry of gid (getgrgid_r), handed to visit when there is one.
    virtual int group(gid_t gid, const GroupVisit& visit) = 0;
    // Every user the password database lists (getpwent), in its order.
    virtual int eachUser(const UserVisit& visit) = 0;
    // Every entry the group database lists (getgrent), in its order.
    virtual int eachGroup(const GroupVisit& visit) = 0;
};

// The system's databases.
AccountSource& systemAccountSource();

}  // namespace platform
