/*
 * Checks command dispatch along a route of five CommandTargets, the rules that settle a menu
 * item's state, which windows have shortcut keys, and that the built-in menus match the tables in
 * MenuTables.h. Route's handlers log their own name in ran, so one vector shows which target ran
 * each command.
 */
#include "windoc/CommandRegistry.h"

#include <gtest/gtest.h>

#include "tests/windoc/MenuTables.h"
#include "windoc/MenuResources.h"

namespace {
struct Route {
    CommandTarget view, document, child, main, app;
    std::vector<std::string> ran;
    // The order here is the search order: routeCommand and routeUpdate look at earlier targets
    // first.
    CommandRoute route() const { return {&view, &document, &child, &main, &app}; }
    void handle(CommandTarget& t, const char* name, int id) {
        t.onCommand(id, [this, name] { ran.push_back(name); });
    }
};
}  // namespace

TEST(CommandRouting, TheFirstHandlerOnTheRouteWins) {
    Route r;
    r.handle(r.app, "app", cmd::FileOpen);
    r.handle(r.main, "main", cmd::FileClose);
    r.handle(r.document, "document", cmd::FileClose);
    r.handle(r.view, "view", cmd::GotoPage);
    r.handle(r.child, "child", cmd::GotoPage);
    EXPECT_TRUE(routeCommand(r.route(), cmd::FileOpen));
    EXPECT_TRUE(routeCommand(r.route(), cmd::FileClose));
    EXPECT_TRUE(routeCommand(r.route(), cmd::GotoPage));
    EXPECT_FALSE(routeCommand(r.route(), cmd::FormatCell));
    // FileClose runs on document rather than main, and GotoPage on view rather than child, because
    // each is earlier on the route. FormatCell has no handler, returns false and logs nothing.
    EXPECT_EQ(r.ran, (std::vector<std::string>{"app", "document", "view"}));
    // Without a view or document the route starts further up.
    EXPECT_TRUE(routeCommand({nullptr, nullptr, &r.child, &r.main, &r.app}, cmd::FileClose));
    EXPECT_EQ(r.ran.back(), "main");
}

TEST(CommandRouting, UpdateRules) {
    Route r;
    r.handle(r.app, "app", cmd::FileOpen);  // handler, no update: enabled
    r.handle(r.view, "view", cmd::Bold);
    r.view.onUpdate(cmd::Bold, [](CommandUpdate& u) { u.check(); });
    r.main.onUpdate(cmd::Bold, [](CommandUpdate& u) { u.enable(false); });  // later on the route
    r.main.onUpdate(cmd::AppAbout, [](CommandUpdate& u) { u.setText("About Tabvane 5"); });
    r.main.onUpdate(cmd::FileSave, [](CommandUpdate&) {});  // sets nothing
    r.handle(r.document, "document", cmd::FileSave);

    // The cases show the members' order: enabled, checked, text.
    const CommandState shown{false, true, "was"};
    struct Case {
        const char* what;
        int id;
        CommandState now;
        CommandState expected;
    };
    // An update handler anywhere on the route decides ahead of a command handler. For FileSave,
    // main's empty update leaves enabled false although document handles the command; for Bold,
    // view's check runs and main's disable never does.
    const Case cases[] = {
        {"handler without update is enabled", cmd::FileOpen, shown, {true, true, "was"}},
        {"first update handler decides", cmd::Bold, {true, false, ""}, {true, true, ""}},
        {"update may set the text",
         cmd::AppAbout,
         {true, false, "About"},
         {true, false, "About Tabvane 5"}},
        {"an update setting nothing leaves the state", cmd::FileSave, shown, shown},
        {"no handler disables", cmd::FormatCell, {true, false, ""}, {false, false, ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(routeUpdate(r.route(), c.id, c.now), c.expected) << c.what;
}

TEST(CommandKeys, OnlyTabDocumentWindowsHaveKeys) {
    struct Case {
        int id;
        const char* tab;
    };
    const Case cases[] = {
        {cmd::EditFind, "Ctrl+Shift+F"},
        {cmd::FindNext, "F3"},
        {cmd::FindPrevious, "Ctrl+F3"},
        {cmd::GotoPage, "Ctrl+G"},
        {cmd::InsertPicture, "Ins"},
        {cmd::PrintAllPages, "Ctrl+P"},
        {cmd::NextWindow, "F6"},
        {cmd::FileNew, ""},
        {cmd::FileOpen, ""},
        {cmd::FileSave, ""},
        {cmd::FilePrint, ""},
    };
    for (const Case& c : cases) {
        // Only TabDocument has key text. Main, ZtvDocument and StartPage give "" for every
        // command, and FileNew through FilePrint have no key in any window.
        EXPECT_EQ(keyTextFor(WindowKind::TabDocument, c.id), c.tab) << c.id;
        for (WindowKind k : {WindowKind::Main, WindowKind::ZtvDocument, WindowKind::StartPage})
            EXPECT_EQ(keyTextFor(k, c.id), "") << c.id;
    }
    // Seven keys, one for each command listed above with text.
    EXPECT_EQ(keysFor(WindowKind::TabDocument).size(), 7u);
}

TEST(Menus, HoldTheCommandsOfTheirTables) {
    for (const MenuTable& t : menuTables()) {
        const std::vector<MenuItem>& menu = menuResource(t.resource);
        // flattenMenu turns a menu resource into the (id, text) pairs its table lists, so a change
        // to a menu must be matched in MenuTables.h.
        EXPECT_EQ(flattenMenu(menu), t.items) << "menu " << t.resource;
    }
    // An unknown resource id gives an empty menu instead of failing.
    EXPECT_TRUE(menuResource(999).empty());
}

TEST(Menus, NoMenuHasNew) {
    for (int id : {kMenuMain, kMenuTabDocument, kMenuZtvDocument, kMenuViewContext})
        for (const auto& [itemId, text] : flattenMenu(menuResource(id)))
            EXPECT_NE(itemId, cmd::FileNew) << "menu " << id;
}
