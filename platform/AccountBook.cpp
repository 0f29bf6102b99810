#include "platform/AccountBook.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<const AccountBook*> g_inPlace{nullptr};

std::string text(const char* value) {
    return value ? value : "";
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

std::optional<UserAccount> AccountBook::user(uid_t uid) const {
    const std::lock_guard<std::mutex> lock(m_lookingUp);
    // No structured binding: clang 14 lets no lambda capture one.
    const auto emplaced = m_users.try_emplace(uid);
    std::optional<UserAccount>& found = emplaced.first->second;
    if (emplaced.second)
        m_source.user(uid, [&found](const passwd& entry) { found = accountOf(entry); });
    return found;
}

std::optional<GroupAccount> AccountBook::group(gid_t gid) const {
    const std::lock_guard<std::mutex> lock(m_lookingUp);
    const auto emplaced = m_groups.try_emplace(gid);
    std::optional<GroupAccount>& found = emplaced.first->second;
    if (emplaced.second)
        m_source.group(gid, [&found](const struct group& entry) { found = accountOf(entry); });
    return found;
}

const AccountLists& AccountBook::lists() const {
    std::call_once(m_walked, [this] {
        m_source.eachUser([this](const passwd& entry) {
            m_lists.users.push_back({entry.pw_uid, entry.pw_gid});
        });
        m_source.eachGroup(
            [this](const struct group& entry) { m_lists.groups.push_back(accountOf(entry)); });
    });
    return m_lists;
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
