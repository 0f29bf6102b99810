/*
 * Looks up users and groups through an AccountSource, keeping each answer so a uid or gid is asked
 * of the source once, and walks the full user and group lists once. A failed look-up or walk is
 * returned as text and not kept, so the next call asks again. current() gives the book a
 * ScopedAccountBook put in place, else one over the system's source. Scoped books must end in the
 * reverse order they began, each restoring the one it replaced.
 */
#include "platform/AccountBook.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// The book a ScopedAccountBook put in place, null when none; atomic so current() may read it while
// another thread swaps it.
std::atomic<const AccountBook*> g_inPlace{nullptr};

std::string text(const char* value) {
    return value ? value : "";
}

// A look-up that finds no entry answers 0, or ENOENT on some systems; a
// walk's list ends with errno 0, or ENOENT as a database file's end may
// leave it. Anything else is an error: no answer.
bool answered(int rc) {
    return rc == 0 || rc == ENOENT;
}

std::string failed(const std::string& what, int rc) {
    return what + ": " + std::strerror(rc);
}

}  // namespace

UserAccount accountOf(const passwd& entry) {
    return {text(entry.pw_name), entry.pw_uid, entry.pw_gid};
}

GroupAccount accountOf(const group& entry) {
    GroupAccount account{text(entry.gr_name), entry.gr_gid, {}};
    for (char** member = entry.gr_mem; member && *member; ++member)
        account.members.emplace_back(*member);
    return account;
}

AccountAnswer<std::optional<UserAccount>> AccountBook::user(uid_t uid) const {
    const std::lock_guard<std::mutex> lock(m_lookingUp);
    // A kept empty optional (no such entry) is answered too, so a missing uid is not looked up
    // again; failures return before emplace and are never kept.
    if (const auto kept = m_users.find(uid); kept != m_users.end()) return {kept->second, {}};
    std::optional<UserAccount> found;
    const int rc = m_source.user(uid, [&found](const passwd& entry) { found = accountOf(entry); });
    if (!answered(rc)) return {{}, failed("looking up user " + std::to_string(uid), rc)};
    m_users.emplace(uid, found);
    return {found, {}};
}

AccountAnswer<std::optional<GroupAccount>> AccountBook::group(gid_t gid) const {
    const std::lock_guard<std::mutex> lock(m_lookingUp);
    if (const auto kept = m_groups.find(gid); kept != m_groups.end()) return {kept->second, {}};
    std::optional<GroupAccount> found;
    const int rc =
        m_source.group(gid, [&found](const struct group& entry) { found = accountOf(entry); });
    if (!answered(rc)) return {{}, failed("looking up group " + std::to_string(gid), rc)};
    m_groups.emplace(gid, found);
    return {found, {}};
}

AccountAnswer<const AccountLists*> AccountBook::lists() const {
    const std::lock_guard<std::mutex> lock(m_walking);
    // Once kept, the lists are never changed: the answer may be read
    // outside the lock.
    if (m_walked) return {&m_lists, {}};
    // Built aside: a failure in either walk leaves m_lists as it was and m_walked false, so a
    // later call walks both again.
    AccountLists walked;
    int rc = m_source.eachUser([&walked](const passwd& entry) {
        walked.users.push_back({entry.pw_uid, entry.pw_gid});
    });
    if (!answered(rc)) return {nullptr, failed("reading the user list", rc)};
    rc = m_source.eachGroup(
        [&walked](const struct group& entry) { walked.groups.push_back(accountOf(entry)); });
    if (!answered(rc)) return {nullptr, failed("reading the group list", rc)};
    m_lists = std::move(walked);
    m_walked = true;
    return {&m_lists, {}};
}

const AccountBook& AccountBook::current() {
    static const AccountBook system(systemAccountSource());
    const AccountBook* inPlace = g_inPlace.load();
    return inPlace ? *inPlace : system;
}

ScopedAccountBook::ScopedAccountBook(AccountSource& source)
    : m_book(source), m_previous(g_inPlace.exchange(&m_book)) {}

ScopedAccountBook::~ScopedAccountBook() {
    g_inPlace.store(m_previous);
}

}  // namespace platform
