/*
 * Keeps HOME and the five XDG folder variables once, answers the programs' later lookups from that
 * copy, and turns the live environment to the running user's own folders. ownFolderChanges only
 * works out the list of changes from a Found, whose variable and own callbacks let it run without
 * touching the process. useOwnFolders fills a Found from getenv, OwnFolder, the password database
 * and /run/user, then applies the list with setenv and unsetenv. It calls keep first, so the copy
 * always holds the values from before any change; forget drops the copy.
 */
#include "platform/StartEnvironment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <map>

#include "platform/OwnFolder.h"

namespace platform {

namespace {

// The folders a toolkit writes or reads settings in, with what takes the
// place of one that is not the user's own.
enum class Instead { UserHome, UserRuntime, Unset };
struct FolderVariable {
    const char* name;
    Instead instead;
};
constexpr std::array<FolderVariable, 6> kFolderVariables = {{
    {"HOME", Instead::UserHome},
    {"XDG_CONFIG_HOME", Instead::Unset},
    {"XDG_CACHE_HOME", Instead::Unset},
    {"XDG_DATA_HOME", Instead::Unset},
    {"XDG_STATE_HOME", Instead::Unset},
    {"XDG_RUNTIME_DIR", Instead::UserRuntime},
}};

// Built on first use. An empty optional means nothing is kept yet; inside the map, a name with no
// value was unset when keep ran.
std::optional<std::map<std::string, std::optional<std::string>>>& kept() {
    static std::optional<std::map<std::string, std::optional<std::string>>> values;
    return values;
}

// Tells an unset variable (nullopt) apart from one set to "".
std::optional<std::string> current(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// The runtime folder the login manager makes for the user, when it is
// there and private to them.
std::string userRuntimeFolder(uid_t uid) {
    // lstat does not follow a link, so a symbolic link here fails S_ISDIR. The folder must belong
    // to uid and have no group or other bits: mode 0700 passes, 0750 fails and gives "".
    const std::string path = "/run/user/" + std::to_string(uid);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid ||
        (st.st_mode & 077) != 0)
        return {};
    return path;
}

}  // namespace

void StartEnvironment::keep() {
    // Later calls change nothing, even after the environment has changed, so the kept values stay
    // those from the start.
    if (kept()) return;
    std::map<std::string, std::optional<std::string>> values;
    for (const FolderVariable& v : kFolderVariables) values[v.name] = current(v.name);
    kept() = std::move(values);
}

std::string StartEnvironment::variable(const char* name) {
    if (kept()) {
        // For a kept name, unset and empty both read as "". Names outside the table always read
        // the live environment.
        if (const auto it = kept()->find(name); it != kept()->end())
            return it->second.value_or(std::string());
    }
    return current(name).value_or(std::string());
}

std::vector<StartEnvironment::Change> StartEnvironment::ownFolderChanges(const Found& found) {
    std::vector<Change> changes;
    bool homeReplaced = false;
    bool runtimeReplaced = false;
    for (const FolderVariable& v : kFolderVariables) {
        const std::optional<std::string> value = found.variable(v.name);
        // Unset and empty values are left alone, and so are absolute ones that own accepts. own is
        // only asked about values that start with '/', so a relative value is always replaced.
        if (!value || value->empty() || ((*value)[0] == '/' && found.own(*value))) continue;
        std::optional<std::string> instead;
        if (v.instead == Instead::UserHome && !found.home.empty()) instead = found.home;
        if (v.instead == Instead::UserRuntime && !found.runtime.empty()) instead = found.runtime;
        // Only HOME or XDG_RUNTIME_DIR can match here, when the refused value is the same as the
        // replacement. An Unset entry has no value, so it is always pushed, and so is HOME when
        // the password database gave no home.
        if (instead == value) continue;
        changes.push_back({v.name, instead});
        // The flags are set only when an actual change to HOME or XDG_RUNTIME_DIR is pushed.
        homeReplaced = homeReplaced || v.instead == Instead::UserHome;
        runtimeReplaced = runtimeReplaced || v.instead == Instead::UserRuntime;
    }
    // The X server's cookie is where the HOME found keeps it.
    const std::optional<std::string> home = found.variable("HOME");
    const std::optional<std::string> cookie = found.variable("XAUTHORITY");
    // HOME=/home/ann gives /home/ann/.Xauthority, and HOME=/ gives /.Xauthority. homeReplaced
    // means the HOME found was non-empty, so back() is safe.
    if (homeReplaced && (!cookie || cookie->empty()) && home && (*home)[0] == '/')
        changes.push_back({"XAUTHORITY", *home + (home->back() == '/' ? "" : "/") + ".Xauthority"});
    // A Wayland socket named in the runtime folder found is named by its
    // whole path: the same compositor, reached without that folder.
    const std::optional<std::string> runtime = found.variable("XDG_RUNTIME_DIR");
    const std::optional<std::string> wayland = found.variable("WAYLAND_DISPLAY");
    // runtimeReplaced means the XDG_RUNTIME_DIR found was non-empty, so dereferencing it is safe.
    // For example, /run/user/1000 with wayland-0 gives /run/user/1000/wayland-0; a relative
    // runtime folder leaves WAYLAND_DISPLAY as it is.
    if (runtimeReplaced && wayland && !wayland->empty() && (*wayland)[0] != '/' &&
        (*runtime)[0] == '/')
        changes.push_back({"WAYLAND_DISPLAY", *runtime + "/" + *wayland});
    return changes;
}

std::vector<StartEnvironment::Change> StartEnvironment::useOwnFolders() {
    keep();
    const uid_t uid = ::geteuid();
    Found found;
    found.variable = current;
    found.own = [](const std::string& folder) { return OwnFolder(folder).refusal().empty(); };
    // A home that is not absolute is ignored, so a replaced HOME is unset instead.
    if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        found.home = pw->pw_dir;
    found.runtime = userRuntimeFolder(uid);
    const std::vector<Change> changes = ownFolderChanges(found);
    // The changes are applied in list order, the folder variables before XAUTHORITY and
    // WAYLAND_DISPLAY.
    for (const Change& c : changes) {
        if (c.value)
            ::setenv(c.name.c_str(), c.value->c_str(), 1);
        else
            ::unsetenv(c.name.c_str());
    }
    return changes;
}

void StartEnvironment::forget() {
    kept().reset();
}

}  // namespace platform
