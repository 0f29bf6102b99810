#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/OutputFile.h"
#include "platform/OwnFolder.h"
#include "platform/TypedNumber.h"

namespace platform {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string_view firstLine(std::string_view s) {
    const size_t end = s.find_first_of("\r\n");
    return end == std::string_view::npos ? s : s.substr(0, end);
}

bool hasLineEnd(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Makes the folders above path that are missing, each with mode 0700.
bool makeParentFolders(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    const std::string folder = path.substr(0, slash);
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!makeParentFolders(folder)) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeWholeFile(const std::string& path, const std::string& data) {
    if (!makeParentFolders(path)) return false;
    OutputFile file(path);
    return file.open() && file.write(data) && file.commit();
}

// Why a file of this kind is no settings file.
std::string notRegularReason(mode_t mode) {
    const char* kind = S_ISFIFO(mode)                   ? "a FIFO"
                       : S_ISDIR(mode)                  ? "a folder"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "no file";
    return std::string("it is ") + kind + ", not a regular file";
}

// size: the file's size, or 0 for one that grew past the limit as it was
// read.
std::string tooLargeReason(off_t size) {
    const std::string limit = std::to_string(kSettingsFileLimit);
    if (size <= 0) return "it holds more than the " + limit + " bytes a settings file may hold";
    return "it holds " + std::to_string(size) + " bytes, more than the " + limit +
           " a settings file may hold";
}

SettingsFileRead refused(std::string reason) {
    SettingsFileRead r;
    r.outcome = SettingsFileRead::Outcome::Refused;
    r.reason = std::move(reason);
    return r;
}

// An open that failed: missing, or refused with the system's reason; what
// cannot be opened at all (a socket) is named by its kind.
SettingsFileRead openFailed(const std::string& path, int err) {
    if (err == ENOENT || err == ENOTDIR) return {};
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return refused(notRegularReason(st.st_mode));
    return refused(std::strerror(err));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The regular file behind fd, read whole; never more than the limit, also
// when the file grows while it is read.
SettingsFileRead readWhole(int fd, off_t size) {
    SettingsFileRead r;
    r.outcome = SettingsFileRead::Outcome::Read;
    r.text.reserve(static_cast<std::size_t>(size));
    char buffer[16384];
    for (;;) {
        const std::size_t room = kSettingsFileLimit + 1 - r.text.size();
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, room));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refused(std::strerror(errno));
        if (n == 0) return r;
        r.text.append(buffer, static_cast<std::size_t>(n));
        if (r.text.size() > kSettingsFileLimit) return refused(tooLargeReason(0));
    }
}

std::unique_ptr<Profile>& currentSlot() {
    static std::unique_ptr<Profile> current = std::make_unique<Profile>();
    return current;
}

}  // namespace

Profile::Profile() = default;

Profile::Profile(std::string path, bool writable) : m_path(std::move(path)), m_writable(writable) {
    reload();
}

namespace {

// The read of readSettingsFile from an open descriptor; with `owner`, the
// file must also be the running user's own (checked on that descriptor).
SettingsFileRead readOpened(int fd, bool owner) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return refused(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refused(notRegularReason(st.st_mode));
    if (owner && st.st_uid != ::geteuid()) return refused("it belongs to " + userName(st.st_uid));
    if (st.st_size > static_cast<off_t>(kSettingsFileLimit))
        return refused(tooLargeReason(st.st_size));
    return readWhole(fd, st.st_size);
}

// Without O_NONBLOCK the open of a FIFO waits for a writer; a device is
// never made the controlling terminal.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

}  // namespace

SettingsFileRead readSettingsFile(const std::string& path) {
    if (path.empty()) return {};
    const Descriptor fd(::open(path.c_str(), kReadFlags));
    if (fd.get() < 0) return openFailed(path, errno);
    return readOpened(fd.get(), false);
}

SettingsFileRead readOwnSettingsFile(const std::string& path) {
    const OwnFile file = ownFile(path);
    if (!file.refusal.empty()) return refused(file.refusal);
    if (!file.exists) return {};
    // The name is no link (ownFile went along the user's own ones).
    const Descriptor fd(
        ::openat(file.folder.descriptor(), file.name.c_str(), kReadFlags | O_NOFOLLOW));
    if (fd.get() < 0) return openFailed(file.through(), errno);
    return readOpened(fd.get(), true);
}

void Profile::reload() {
    m_keepsFile = false;
    m_refusedFile.clear();
    m_refusalReason.clear();
    SettingsFileRead file = m_own ? readOwnSettingsFile(m_path) : readSettingsFile(m_path);
    if (file.outcome == SettingsFileRead::Outcome::Refused) {
        refuse(m_path, file.reason);
        m_keepsFile = true;
    }
    parse(file.text);
}

void Profile::refuse(const std::string& file, const std::string& reason) {
    m_refusedFile = file;
    m_refusalReason = reason;
}

void Profile::parse(std::string_view text) {
    m_prelude.clear();
    m_sections.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view trimmed = trim(line);
        if (!trimmed.empty() && trimmed.front() == '[') {
            std::string_view name = trimmed.substr(1);
            const size_t close = name.find(']');
            if (close != std::string_view::npos) name = name.substr(0, close);
            m_sections.push_back(Section{std::string(trim(name)), {}});
            continue;
        }
        Line l;
        const size_t eq = line.find('=');
        // A comment is never an entry, even when it holds an '='.
        if (eq != std::string_view::npos && !trimmed.empty() && trimmed.front() != ';') {
            l.isEntry = true;
            l.key = std::string(trim(line.substr(0, eq)));
            l.value = std::string(trim(line.substr(eq + 1)));
        } else {
            l.raw = std::string(line);
        }
        if (m_sections.empty()) {
            m_prelude.push_back(l.isEntry ? std::string(line) : l.raw);
        } else {
            m_sections.back().lines.push_back(std::move(l));
        }
    }
}

std::string Profile::text() const {
    std::string out;
    for (const std::string& line : m_prelude) out += line + "\r\n";
    for (const Section& s : m_sections) {
        out += "[" + s.name + "]\r\n";
        for (const Line& l : s.lines) out += (l.isEntry ? l.key + "=" + l.value : l.raw) + "\r\n";
    }
    return out;
}

const Profile::Section* Profile::findSection(std::string_view name) const {
    const std::string_view wanted = trim(name);
    for (const Section& s : m_sections)
        if (equalsNoCase(s.name, wanted)) return &s;
    return nullptr;
}

Profile::Section* Profile::findSection(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const Profile::Line* Profile::findEntry(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    const std::string_view wanted = trim(key);
    for (const Line& l : s->lines)
        if (l.isEntry && equalsNoCase(l.key, wanted)) return &l;
    return nullptr;
}

bool Profile::hasSection(std::string_view section) const {
    return findSection(section);
}

bool Profile::hasKey(std::string_view section, std::string_view key) const {
    return findEntry(section, key);
}

std::vector<std::string> Profile::sectionNames() const {
    std::vector<std::string> names;
    for (const Section& s : m_sections) names.push_back(s.name);
    return names;
}

std::vector<std::string> Profile::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.isEntry) names.push_back(l.key);
    return names;
}

std::string Profile::getString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const {
    const Line* l = findEntry(section, key);
    return l ? l->value : std::string(defaultValue);
}

int Profile::getInt(std::string_view section, std::string_view key, int defaultValue) const {
    const Line* l = findEntry(section, key);
    if (!l || l->value.empty()) return defaultValue;
    return profileNumber(l->value);
}

int profileNumber(std::string_view v) {
    bool negative = false;
    if (!v.empty() && (v[0] == '-' || v[0] == '+')) {
        negative = v[0] == '-';
        v.remove_prefix(1);
    }
    int base = 10;
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        base = 16;
        v.remove_prefix(2);
    }
    long long n = 0;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n, base);
    if (ec == std::errc::result_out_of_range) return negative ? INT_MIN : INT_MAX;
    if (ec != std::errc()) return 0;
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

double Profile::getDouble(std::string_view section, std::string_view key,
                          double defaultValue) const {
    const Line* l = findEntry(section, key);
    if (!l || l->value.empty()) return defaultValue;
    return atofC(l->value);
}

bool Profile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    if (hasLineEnd(section) || section.find(']') != std::string_view::npos) return false;
    if (hasLineEnd(key) || key.find('=') != std::string_view::npos ||
        (!key.empty() && (key.front() == '[' || key.front() == ';')))
        return false;
    const std::string stored(trim(firstLine(value)));

    Section* s = findSection(section);
    if (!s) {
        m_sections.push_back(Section{std::string(section), {}});
        s = &m_sections.back();
    }
    for (Line& l : s->lines) {
        if (l.isEntry && equalsNoCase(l.key, key)) {
            l.value = stored;
            return save();
        }
    }
    Line l;
    l.isEntry = true;
    l.key = std::string(key);
    l.value = stored;
    // A new key goes before the blank lines that close the section, so the
    // file keeps its spacing between sections.
    size_t at = s->lines.size();
    while (at > 0 && !s->lines[at - 1].isEntry && trim(s->lines[at - 1].raw).empty()) --at;
    s->lines.insert(s->lines.begin() + at, std::move(l));
    return save();
}

bool Profile::writeInt(std::string_view section, std::string_view key, int value) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return writeString(section, key, std::string_view(buf, end - buf));
}

bool Profile::writeDouble(std::string_view section, std::string_view key, double value) {
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return writeString(section, key, std::string_view(buf, end - buf));
}

bool Profile::deleteKey(std::string_view section, std::string_view key) {
    Section* s = findSection(section);
    if (!s) return true;
    const std::string_view wanted = trim(key);
    const auto before = s->lines.size();
    std::erase_if(s->lines,
                  [&](const Line& l) { return l.isEntry && equalsNoCase(l.key, wanted); });
    return s->lines.size() == before ? true : save();
}

bool Profile::deleteSection(std::string_view section) {
    const std::string_view wanted = trim(section);
    const auto before = m_sections.size();
    std::erase_if(m_sections, [&](const Section& s) { return equalsNoCase(s.name, wanted); });
    return m_sections.size() == before ? true : save();
}

bool Profile::writeProfileString(const char* section, const char* key, const char* value) {
    if (!section) return false;
    if (!key) return deleteSection(section);
    if (!value) return deleteKey(section, key);
    return writeString(section, key, value);
}

bool Profile::save() {
    if (!writable() || m_path.empty()) return true;
    // What is saved must read back: a save past the limit of a read is
    // refused and leaves the file as it was.
    const std::string data = text();
    if (data.size() > kSettingsFileLimit) {
        if (m_saveRefusal.empty())
            m_saveRefusal = "it would hold " + std::to_string(data.size()) +
                            " bytes, more than the " + std::to_string(kSettingsFileLimit) +
                            " a settings file may hold";
        return false;
    }
    return m_own ? writeOwnFile(m_path, data) : writeWholeFile(m_path, data);
}

std::unique_ptr<Profile> openOwnProfile(const std::string& path, bool writable) {
    auto p = std::make_unique<Profile>();
    p->m_path = path;
    p->m_writable = writable;
    p->m_own = true;
    p->reload();
    return p;
}

Profile& profile() {
    return *currentSlot();
}

void setProfile(std::unique_ptr<Profile> p) {
    currentSlot() = p ? std::move(p) : std::make_unique<Profile>();
}

namespace {

// The settings file `name` in folder: the regular file findFileNoCase finds,
// else whatever stands at the exact name (a FIFO, a folder, a link), which
// the profile then refuses by name instead of taking it for missing and
// seeding or writing over it; "" when nothing is there, or when the folder
// is none of the user's own (the profile then says why).
std::string settingsFileIn(const std::string& folder, std::string_view name) {
    if (folder.empty()) return {};
    const OwnFolder own(folder);
    if (!own.opened()) return {};
    const std::string found = findFileNoCase(own.through({}), name);
    if (!found.empty()) return folder + found.substr(found.rfind('/'));
    struct stat st;
    if (::fstatat(own.descriptor(), std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return folder + "/" + std::string(name);
    return {};
}

}  // namespace

std::unique_ptr<Profile> openTabvane5Profile() {
    return openTabvane5Profile(userFolder(), programFolder());
}

std::unique_ptr<Profile> openTabvane5Profile(const std::string& userDir,
                                             const std::string& programDir) {
    static constexpr std::string_view kName = "Tabvane5.INI";
    std::string path = settingsFileIn(userDir, kName);
    if (!path.empty()) return openOwnProfile(path, true);

    path = userDir + "/" + std::string(kName);
    auto p = openOwnProfile(path, true);
    // A folder that is not the user's own gets no seed either.
    if (!p->refusedFile().empty()) return p;
    const std::string seedPath = findFileNoCase(programDir, kName);
    const SettingsFileRead seed = readSettingsFile(seedPath);
    if (seed.outcome == SettingsFileRead::Outcome::Refused) {
        // No seed: the built-in settings, saved to the user's own file.
        p->refuse(seedPath, seed.reason);
        return p;
    }
    // A failed copy is no error: the profile is then made by the first
    // write, and reads see the seed's values meanwhile.
    if (seed.outcome == SettingsFileRead::Outcome::Read && !writeOwnFile(path, seed.text)) {
        p->parse(seed.text);
        return p;
    }
    p->reload();
    return p;
}

std::unique_ptr<Profile> openZtcProfile() {
    return openZtcProfile(userFolder());
}

std::unique_ptr<Profile> openZtcProfile(const std::string& userDir) {
    if (userDir.empty()) return std::make_unique<Profile>();
    const std::string path = settingsFileIn(userDir, "ZTC.INI");
    // Read through the checks also when missing: a folder that is not the
    // user's own is said.
    return openOwnProfile(path.empty() ? userDir + "/ZTC.INI" : path, false);
}

}  // namespace platform
