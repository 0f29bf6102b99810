#pragma once
// The busy cursor over exports, saves, reloads, find, contents rebuilds and
// closing documents: shown from construction to destruction, nested scopes
// counting as one. Window-free: the windowed program installs the hooks that
// show and hide the real cursor; without them nothing is shown.

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    using Hook = void (*)();
    static void setHooks(Hook show, Hook hide);
    static int depth();
};
