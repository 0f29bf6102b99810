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
// is too small; visit sees the entry found. The function's return code.
template <typename Entry, typename Key, typename Lookup, typename Visit>
int lookUp(Lookup lookup, Key key, int sizeName, const Visit& visit) {
    std::vector<char> buffer = entryBuffer(sizeName);
    Entry entry{};
    Entry* found = nullptr;
    int rc = 0;
    while ((rc = lookup(key, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kLargestEntry)
        buffer.resize(buffer.size() * 2);
    if (rc == 0 && found) visit(*found);
    return rc;
}

// Hands visit every entry next gives; the errno left by the call that gave
// none. A call that gives an entry may leave errno set, so it is cleared
// before each: only the last call's says how the walk ended.
template <typename Next, typename Visit>
int walk(Next next, const Visit& visit) {
    for (;;) {
        errno = 0;
        const auto* entry = next();
        if (!entry) return errno;
        visit(*entry);
    }
}

class SystemAccountSource final : public AccountSource {
public:
    int user(uid_t uid, const UserVisit& visit) override {
        return lookUp<passwd>(::getpwuid_r, uid, _SC_GETPW_R_SIZE_MAX, visit);
    }
    int group(gid_t gid, const GroupVisit& visit) override {
        return lookUp<struct group>(::getgrgid_r, gid, _SC_GETGR_R_SIZE_MAX, visit);
    }
    // The walks share one position in each database: one walk at a time.
    int eachUser(const UserVisit& visit) override {
        const std::lock_guard<std::mutex> lock(m_walking);
        ::setpwent();
        const int end = walk(::getpwent, visit);
        ::endpwent();
        return end;
    }
    int eachGroup(const GroupVisit& visit) override {
        const std::lock_guard<std::mutex> lock(m_walking);
        ::setgrent();
        const int end = walk(::getgrent, visit);
        ::endgrent();
        return end;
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
