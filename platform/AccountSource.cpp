#include "platform/AccountSource.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// A group's entry grows with its members: the buffer grows with it, up to
// a size no real entry reaches.
constexpr std::size_t kLargestEntry = std::size_t{1} << 26;

std::vector<char> entryBuffer(int sizeName) {
    const long size = ::sysconf(sizeName);
    return std::vector<char>(size > 0 ? static_cast<std::size_t>(size) : 16384);
}

// Looks up one entry with a reentrant function, the buffer grown while it
// is too small; visit sees the entry found.
template <typename Entry, typename Key, typename Lookup, typename Visit>
void lookUp(Lookup lookup, Key key, int sizeName, const Visit& visit) {
    std::vector<char> buffer = entryBuffer(sizeName);
    Entry entry{};
    Entry* found = nullptr;
    int rc = 0;
    while ((rc = lookup(key, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kLargestEntry)
        buffer.resize(buffer.size() * 2);
    if (rc == 0 && found) visit(*found);
}

class SystemAccountSource final : public AccountSource {
public:
    void user(uid_t uid, const UserVisit& visit) override {
        lookUp<passwd>(::getpwuid_r, uid, _SC_GETPW_R_SIZE_MAX, visit);
    }
    void group(gid_t gid, const GroupVisit& visit) override {
        lookUp<struct group>(::getgrgid_r, gid, _SC_GETGR_R_SIZE_MAX, visit);
    }
    // The walks share one position in each database: one walk at a time.
    void eachUser(const UserVisit& visit) override {
        const std::lock_guard<std::mutex> lock(m_walking);
        ::setpwent();
        while (const passwd* pw = ::getpwent()) visit(*pw);
        ::endpwent();
    }
    void eachGroup(const GroupVisit& visit) override {
        const std::lock_guard<std::mutex> lock(m_walking);
        ::setgrent();
        while (const struct group* gr = ::getgrent()) visit(*gr);
        ::endgrent();
    }

private:
    std::mutex m_walking;
};

}  // namespace

AccountSource& systemAccountSource() {
    static SystemAccountSource source;
    return source;
}

}  // namespace platform
