/*
 * Tests for PlatformChoice. namesIn splits one platform list into names. read takes an environment
 * lookup, argc and argv and fills four fields: the platform names, the source that named them, the
 * plugin folder, and the arguments left for the program. choiceFor turns a map of variables and a
 * vector of strings into the lookup and the C-style argv that read expects, so every case below is
 * a plain table of inputs and expected fields.
 */
#include "platform/PlatformChoice.h"

#include <gtest/gtest.h>

#include <map>

using platform::PlatformChoice;

namespace {

using Strings = std::vector<std::string>;

// Builds a choice from the given variables and arguments only. The lookup answers from the map, so
// a name absent from the map reads as unset.
PlatformChoice choiceFor(const std::map<std::string, std::string>& variables,
                         const Strings& arguments) {
    // The argv pointers point into the strings held by arguments, which outlives the read call.
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    // argv ends with a null pointer, as a C main's argv does at argv[argc].
    argv.push_back(nullptr);
    // argc counts only the real arguments, not the closing null pointer.
    return PlatformChoice::read(
        [&variables](const char* name) -> std::optional<std::string> {
            const auto it = variables.find(name);
            // An absent name gives nullopt, which differs from a present but empty value; the "an
            // empty variable" and WAYLAND_DISPLAY "" cases rely on that difference.
            return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
        },
        static_cast<int>(arguments.size()), argv.data());
}

}  // namespace

// The list as Qt 6 splits it: entries by ';', the name before its arguments
// by ':', empty pieces skipped (so ":xcb" is xcb, and ";" and ":" name
// nothing), the name in lower case and untrimmed.
TEST(PlatformChoice, AListIsSplitAsQtSplitsIt) {
    // Further examples from the table: "::xcb::a=1" skips the empty pieces before the name and
    // drops everything after it; "nosuch:;" keeps a name Qt may not know; a byte above 0x7F is
    // left unchanged while X is lowered to x.
    const struct Case {
        const char* list;
        Strings names;
    } cases[] = {
        {"xcb", {"xcb"}},
        {"wayland;xcb", {"wayland", "xcb"}},
        {"XCB:nograb;Offscreen", {"xcb", "offscreen"}},
        {";", {}},
        {":", {}},
        {";;", {}},
        {":;:", {}},
        {"", {}},
        {":xcb", {"xcb"}},
        {"::xcb::a=1", {"xcb"}},
        {";;offscreen;", {"offscreen"}},
        {"nosuch:;", {"nosuch"}},
        {" xcb", {" xcb"}},
        {"xcb ;\tvnc", {"xcb ", "\tvnc"}},
        {"\xC9X", {"\xC9x"}},
    };
    // SCOPED_TRACE puts the list being split into any failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(PlatformChoice::namesIn(c.list), c.names);
    }
}

// Where the list comes from: QT_QPA_PLATFORM when it is not empty, else
// Qt's own choice (Wayland first in a Wayland session); "-platform" on the
// command line wins, the last one given, even when empty; Qt's options and
// their values go, wherever they stand, and the rest stays for the program.
TEST(PlatformChoice, TheEnvironmentAndTheCommandLineNameTheListAsForQt) {
    const std::map<std::string, std::string> none;
    const std::map<std::string, std::string> named = {{"QT_QPA_PLATFORM", "offscreen"},
                                                      {"QT_QPA_PLATFORM_PLUGIN_PATH", "/p"}};
    // namedBy is the variable name or the option as spelled ("-platform" or "--platform"), or
    // empty when Qt's own default gave the list. The table also shows these rules: an option after
    // "--" still counts; a trailing "-platform" with no value is dropped and the variable still
    // wins; "-qwindowtitle" takes the following "-platform" as its value, so ";" stays for the
    // program; X11's -title, -geometry and -icon are removed, with their values, only while the
    // list begins with xcb.
    const struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        Strings arguments;
        Strings platforms;
        std::string namedBy;
        std::string pluginFolder;
        Strings left;
    } cases[] = {
        {"no variable", none, {"T", "a.tab"}, {"xcb"}, "", "", {"T", "a.tab"}},
        {"an empty variable", {{"QT_QPA_PLATFORM", ""}}, {"T"}, {"xcb"}, "", "", {"T"}},
        {"a Wayland display", {{"WAYLAND_DISPLAY", ""}}, {"T"}, {"wayland", "xcb"}, "", "", {"T"}},
        {"a Wayland session",
         {{"XDG_SESSION_TYPE", "wayland"}},
         {"T"},
         {"wayland", "xcb"},
         "",
         "",
         {"T"}},
        {"\";\"", {{"QT_QPA_PLATFORM", ";"}}, {"T"}, {}, "QT_QPA_PLATFORM", "", {"T"}},
        {"\":\"", {{"QT_QPA_PLATFORM", ":"}}, {"T"}, {}, "QT_QPA_PLATFORM", "", {"T"}},
        {"the variable", named, {"T"}, {"offscreen"}, "QT_QPA_PLATFORM", "/p", {"T"}},
        {"-platform", named, {"T", "-platform", ";", "a"}, {}, "-platform", "/p", {"T", "a"}},
        {"--platform, empty",
         named,
         {"T", "a", "--platform", ""},
         {},
         "--platform",
         "/p",
         {"T", "a"}},
        {"the last -platform",
         named,
         {"T", "-platform", "vnc", "-platform", "XCB"},
         {"xcb"},
         "-platform",
         "/p",
         {"T"}},
        {"after \"--\"", named, {"T", "--", "-platform", ":"}, {}, "-platform", "/p", {"T", "--"}},
        {"-platform without its value",
         named,
         {"T", "a", "-platform"},
         {"offscreen"},
         "QT_QPA_PLATFORM",
         "/p",
         {"T", "a"}},
        {"look-alikes stay",
         named,
         {"T", "-platform=vnc", "---platform", "vnc", "-PLATFORM", "-"},
         {"offscreen"},
         "QT_QPA_PLATFORM",
         "/p",
         {"T", "-platform=vnc", "---platform", "vnc", "-PLATFORM", "-"}},
        {"-platformpluginpath",
         named,
         {"T", "--platformpluginpath", "/q"},
         {"offscreen"},
         "QT_QPA_PLATFORM",
         "/q",
         {"T"}},
        {"an option's value is no option",
         named,
         {"T", "-qwindowtitle", "-platform", ";", "-platformtheme", "-r"},
         {"offscreen"},
         "QT_QPA_PLATFORM",
         "/p",
         {"T", ";"}},
        {"X11's options while the list begins with xcb",
         none,
         {"T", "-title", "t", "-geometry", "1x1", "-icon", "i", "a"},
         {"xcb"},
         "",
         "",
         {"T", "a"}},
        {"X11's options count no more after another -platform",
         none,
         {"T", "-platform", "offscreen", "-title", "a"},
         {"offscreen"},
         "-platform",
         "",
         {"T", "-title", "a"}},
        {"nor before X11 in a Wayland session",
         {{"WAYLAND_DISPLAY", "w"}},
         {"T", "-icon", "a"},
         {"wayland", "xcb"},
         "",
         "",
         {"T", "-icon", "a"}},
        {"no command line", named, {}, {"offscreen"}, "QT_QPA_PLATFORM", "/p", {}},
    };
    // Each case checks all four fields, so an option that is removed from the arguments but not
    // applied, or the reverse, fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlatformChoice choice = choiceFor(c.variables, c.arguments);
        EXPECT_EQ(choice.platforms, c.platforms);
        EXPECT_EQ(choice.namedBy, c.namedBy);
        EXPECT_EQ(choice.pluginFolder, c.pluginFolder);
        EXPECT_EQ(choice.arguments, c.left);
    }
}
