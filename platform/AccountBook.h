#pragma once
// What the own-group rule reads of the password and group databases: one
// user or group looked up the first time it is asked for, and the lists of
// every user and every group walked the first time they are needed, each
// then kept for the run, for on some systems the lists are long (and a
// look-up in a long file reads it up to the entry) and every folder check
// would read them again. Only whole answers are kept: a look-up that failed,
// or a walk that ended in an error (a directory that stopped answering), is
// no answer, and the next question asks the databases again.
// One book serves the process (AccountBook::current); a test puts a book
// over a source it filled in its place for a while (ScopedAccountBook).

#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/AccountSource.h"

namespace platform {

struct UserAccount {
    std::string name;
    uid_t uid = 0;
    gid_t group = 0;  // the primary group
};
struct GroupAccount {
    std::string name;
    gid_t gid = 0;
    std::vector<std::string> members;  // the supplementary members, by name
};
// A user as the list gives them: the rule needs no more, and the list may
// hold hundreds of thousands.
struct ListedUser {
    uid_t uid = 0;
    gid_t group = 0;  // the primary group
};
// The entries the databases list; a directory service may list none of its.
struct AccountLists {
    std::vector<ListedUser> users;
    std::vector<GroupAccount> groups;
};

// What the book answers, or why the databases could not tell, as
// "reading the user list: Input/output error" ("" when they could).
template <typename Value>
struct AccountAnswer {
    Value value{};
    std::string error;
};

UserAccount accountOf(const passwd& entry);
GroupAccount accountOf(const group& entry);

class AccountBook {
public:
    explicit AccountBook(AccountSource& source) : m_source(source) {}
    AccountBook(const AccountBook&) = delete;
    AccountBook& operator=(const AccountBook&) = delete;

    // None when the database has no entry of uid.
    AccountAnswer<std::optional<UserAccount>> user(uid_t uid) const;
    // The first entry of gid; none when the database has none.
    AccountAnswer<std::optional<GroupAccount>> group(gid_t gid) const;
    // Walked by the first caller, the others waiting meanwhile, and kept
    // once both walks reached their list's end; null with the error when
    // this caller's walk did not.
    AccountAnswer<const AccountLists*> lists() const;

    // The book the own-folder rule reads: the system's, unless a
    // ScopedAccountBook is in place.
    static const AccountBook& current();

private:
    AccountSource& m_source;
    mutable std::mutex m_lookingUp;
    mutable std::map<uid_t, std::optional<UserAccount>> m_users;
    mutable std::map<gid_t, std::optional<GroupAccount>> m_groups;
    mutable std::mutex m_walking;
    mutable bool m_walked = false;
    mutable AccountLists m_lists;
};

// A fresh book over `source`, nothing walked yet, in place of the current
// one while this object lives (for tests; put in place and taken away
// while no other thread checks a folder).
class ScopedAccountBook {
public:
    explicit ScopedAccountBook(AccountSource& source);
    ~ScopedAccountBook();
    ScopedAccountBook(const ScopedAccountBook&) = delete;
    ScopedAccountBook& operator=(const ScopedAccountBook&) = delete;

private:
    AccountBook m_book;
    const AccountBook* m_previous;
};

}  // namespace platform
