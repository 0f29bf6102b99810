#include "platform/StartEnvironment.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/Folders.h"
#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;
using platform::StartEnvironment;
using Change = StartEnvironment::Change;

namespace {

// The toolkit's folders chosen for a user whose own folders lie under /mine
// and /run/user/0, from these variables.
std::vector<Change> changesFor(const std::map<std::string, std::string>& variables,
                               const std::string& home, const std::string& runtime) {
    StartEnvironment::Found found;
    found.variable = [&variables](const std::string& name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    found.own = [](const std::string& folder) {
        return folder.rfind("/mine", 0) == 0 || folder.rfind("/run/user/0", 0) == 0;
    };
    found.home = home;
    found.runtime = runtime;
    return StartEnvironment::ownFolderChanges(found);
}

}  // namespace

TEST(StartEnvironment, TheToolkitGetsTheUsersOwnFoldersAndTheDisplayFound) {
    const std::string home = "/mine/home";
    const std::string runtime = "/run/user/0";
    struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        std::string home;     // the user's own, as the password database has it
        std::string runtime;  // the user's own, as the system has it
        std::vector<Change> changes;
    } const cases[] = {
        {"every folder the user's own",
         {{"HOME", home},
          {"XDG_CONFIG_HOME", "/mine/cfg"},
          {"XDG_RUNTIME_DIR", runtime},
          {"DISPLAY", ":0"},
          {"WAYLAND_DISPLAY", "wayland-0"}},
         home,
         runtime,
         {}},
        {"another user's HOME: its cookie file is kept",
         {{"HOME", "/home/u"}, {"DISPLAY", ":0"}},
         home,
         runtime,
         {{"HOME", home}, {"XAUTHORITY", "/home/u/.Xauthority"}}},
        {"another user's HOME with a cookie named",
         {{"HOME", "/home/u/"}, {"XAUTHORITY", "/tmp/cookie"}},
         home,
         runtime,
         {{"HOME", home}}},
        {"another user's XDG folders, or relative ones, follow the user's HOME",
         {{"HOME", home},
          {"XDG_CONFIG_HOME", "/home/u/.config"},
          {"XDG_CACHE_HOME", "/home/u/.cache"},
          {"XDG_DATA_HOME", "share"},
          {"XDG_STATE_HOME", "/home/u/.local/state"}},
         home,
         runtime,
         {{"XDG_CONFIG_HOME", std::nullopt},
          {"XDG_CACHE_HOME", std::nullopt},
          {"XDG_DATA_HOME", std::nullopt},
          {"XDG_STATE_HOME", std::nullopt}}},
        {"another user's runtime folder: the Wayland socket named there is kept",
         {{"HOME", home}, {"XDG_RUNTIME_DIR", "/run/user/1000"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         home,
         runtime,
         {{"XDG_RUNTIME_DIR", runtime}, {"WAYLAND_DISPLAY", "/run/user/1000/wayland-0"}}},
        {"another user's runtime folder, the user having none",
         {{"HOME", home},
          {"XDG_RUNTIME_DIR", "/run/user/1000"},
          {"WAYLAND_DISPLAY", "/run/user/1000/wayland-0"}},
         home,
         "",
         {{"XDG_RUNTIME_DIR", std::nullopt}}},
        // A home the rule does not count as the user's own (a group others
        // share), which is the user's home all the same: nothing to change.
        {"the user's home that others may change",
         {{"HOME", "/home/shared"}},
         "/home/shared",
         runtime,
         {}},
        {"nothing set", {}, home, runtime, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Change> changes = changesFor(c.variables, c.home, c.runtime);
        EXPECT_EQ(changes.size(), c.changes.size()) << c.name;
        for (std::size_t i = 0; i < std::min(changes.size(), c.changes.size()); ++i)
            EXPECT_EQ(changes[i], c.changes[i])
                << c.name << ": " << changes[i].name << "=" << changes[i].value.value_or("(unset)");
    }
}

// The step on this process: a HOME and XDG_CONFIG_HOME others may change
// are replaced for the toolkit, while the program's own folders still come
// from them, so that its checks refuse them by name.
TEST(StartEnvironment, TheProgramsFoldersStayTheOnesGivenWhileTheToolkitGetsTheUsersOwn) {
    const char* const names[] = {"HOME",          "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "XDG_DATA_HOME", "XDG_STATE_HOME",  "XDG_RUNTIME_DIR",
                                 "XAUTHORITY",    "WAYLAND_DISPLAY"};
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* v = std::getenv(name);
        saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }

    TestFolder folder;
    const std::string theirs = folder.file("theirs");
    fs::create_directory(theirs);
    ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
    ::setenv("HOME", theirs.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (theirs + "/.config").c_str(), 1);
    ::unsetenv("XAUTHORITY");
    StartEnvironment::useOwnFolders();

    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(std::string(std::getenv("HOME")), pw->pw_dir);
    EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), nullptr);
    EXPECT_EQ(std::string(std::getenv("XAUTHORITY")), theirs + "/.Xauthority");
    EXPECT_EQ(StartEnvironment::variable("HOME"), theirs);
    EXPECT_EQ(platform::userFolder(), theirs + "/.config/tabvane");
    // A second start of the step keeps what the first kept.
    StartEnvironment::keep();
    EXPECT_EQ(StartEnvironment::variable("XDG_CONFIG_HOME"), theirs + "/.config");

    StartEnvironment::forget();
    for (const auto& [name, value] : saved)
        value ? (void)::setenv(name.c_str(), value->c_str(), 1) : (void)::unsetenv(name.c_str());
}
