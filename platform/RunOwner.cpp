#include "platform/RunOwner.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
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
        return o;
    }();
    RunOwner o = owner;
    o.pid = ::getpid();  // a forked child is a run of its own
    if (o.pid != owner.pid) o.start = processStartTime(o.pid).value_or(0);
    return o;
}

std::string RunOwner::tag() const {
    return std::to_string(uid) + "." + std::to_string(pid) + "." + std::to_string(start);
}

std::optional<RunOwner> RunOwner::fromTag(std::string_view tag) {
    const std::size_t a = tag.find('.');
    if (a == std::string_view::npos) return std::nullopt;
    const std::size_t b = tag.find('.', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    RunOwner o;
    if (!readNumber(tag.substr(0, a), o.uid) || !readNumber(tag.substr(a + 1, b - a - 1), o.pid) ||
        !readNumber(tag.substr(b + 1), o.start) || o.pid <= 0)
        return std::nullopt;
    return o;
}

bool RunOwner::alive() const {
    if (const std::optional<unsigned long long> start = processStartTime(pid))
        return *start == this->start;
    // No /proc entry: gone, unless /proc says nothing at all and the process
    // answers.
    if (::access("/proc/self/stat", R_OK) == 0) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace platform
