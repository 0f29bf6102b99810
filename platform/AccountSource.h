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
    // The entry of uid (getpwuid), handed to visit when there is one.
    virtual void user(uid_t uid, const UserVisit& visit) = 0;
    // The first entry of gid (getgrgid), handed to visit when there is one.
    virtual void group(gid_t gid, const GroupVisit& visit) = 0;
    // Every user the password database lists (getpwent), in its order.
    virtual void eachUser(const UserVisit& visit) = 0;
    // Every entry the group database lists (getgrent), in its order.
    virtual void eachGroup(const GroupVisit& visit) = 0;
};

// The system's databases.
AccountSource& systemAccountSource();

}  // namespace platform
