#include "platform/RunOwner.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform {

namespace {

template <class T>
bool readNumber(std::string_view text, T& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Where this process's id counts: its machine's boot and its process id
// namespace, hashed (FNV-1a) into a short key.
std::uint32_t thisPlace() {
    std::string text;
    std::ifstream boot("/proc/sys/kernel/random/boot_id");
    std::getline(boot, text);
    std::error_code ec;
    text += std::filesystem::read_symlink("/proc/self/ns/pid", ec).string();
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

}  // namespace

std::optional<unsigned long long> processStartTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in) return std::nullopt;
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name, in parentheses, may hold blanks and ')': the fields
    // are counted from the last ')'. The start time is field 22; the state,
    // field 3, is the first after it.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int n = 3; n <= 22; ++n)
        if (!(fields >> field)) return std::nullopt;
    unsigned long long start = 0;
    if (!readNumber(field, start)) return std::nullopt;
    return start;
}

RunOwner RunOwner::self() {
    static const RunOwner owner = [] {
        RunOwner o;
        o.uid = ::geteuid();
        o.pid = ::getpid();
        o.start = processStartTime(o.pid).value_or(0);
        o.where = thisPlace();
        return o;
    }();
    RunOwner o = owner;
    o.pid = ::getpid();  // a forked child is a run of its own
    if (o.pid != owner.pid) o.start = processStartTime(o.pid).value_or(0);
    return o;
}

std::string RunOwner::tag() const {
    char place[16];
    std::snprintf(place, sizeof place, "%08x", static_cast<unsigned>(where));
    return std::to_string(uid) + "." + std::to_string(pid) + "." + std::to_string(start) + "." +
           place;
}

std::optional<RunOwner> RunOwner::fromTag(std::string_view tag) {
    const std::size_t a = tag.find('.');
    if (a == std::string_view::npos) return std::nullopt;
    const std::size_t b = tag.find('.', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    const std::size_t c = tag.find('.', b + 1);
    if (c == std::string_view::npos) return std::nullopt;
    RunOwner o;
    const std::string_view place = tag.substr(c + 1);
    const char* end = place.data() + place.size();
    if (!readNumber(tag.substr(0, a), o.uid) || !readNumber(tag.substr(a + 1, b - a - 1), o.pid) ||
        !readNumber(tag.substr(b + 1, c - b - 1), o.start) || o.pid <= 0 || place.size() != 8 ||
        std::from_chars(place.data(), end, o.where, 16).ptr != end)
        return std::nullopt;
    return o;
}

bool RunOwner::alive() const {
    if (where != self().where) return true;
    if (const std::optional<unsigned long long> start = processStartTime(pid))
        return *start == this->start;
    // No /proc entry: gone, unless /proc says nothing at all and the process
    // answers.
    if (::access("/proc/self/stat", R_OK) == 0) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace platform
