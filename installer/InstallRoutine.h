#pragma once
// Installing and uninstalling, window-free: the wizard gives a progress sink
// and shows what comes back. Every file is written whole with its mode set
// before the rename, so a failed install never leaves a truncated program
// over a working one.
//
// Every folder is walked once (WalkedFolder) and everything made, written,
// linked or removed in it goes through that walk's descriptor; the programs
// started (the installed main program's "-r", the desktop's database tools)
// are given the walked folders too. Run by root, install and uninstall
// refuse, before anything is made, written or removed, any folder on the
// way that another user can change: such a user could swap it at any moment
// for a link to root's own files. The message names the user to run it as.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "installer/InstallTable.h"

namespace installer {

// Where an installation goes (per user, or under --prefix DIR).
struct InstallFolders {
    std::string program;       // DATA/Velmora/Tabvane5
    std::string bin;           // the links ZTC and Tabvane5
    std::string applications;  // menu entries
    std::string appData;       // STATE/Velmora/Tabvane5, kept on uninstall
    std::string dataHome;      // where the file types go
    std::string prefix;        // DIR of --prefix DIR, made absolute; "" per user

    // $XDG_DATA_HOME (~/.local/share), ~/.local/bin, $XDG_STATE_HOME
    // (~/.local/state).
    static InstallFolders forUser();
    // DIR/share/..., DIR/bin, DIR/state/...; a relative DIR is taken from
    // the current folder (lexically: nothing need exist, no link is read).
    static InstallFolders underPrefix(const std::string& prefix);
};

// tvsetup's command line: [--prefix DIR] [--uninstall].
struct Arguments {
    std::string prefix;
    bool uninstall = false;
    bool known = true;  // false when another argument was given
};
Arguments readArguments(const std::vector<std::string>& args);

// The installation tvsetup works on: under --prefix when given. Without
// it, a tvsetup lying in the program folder of an installation (ownFolder,
// its own folder) belongs to that one, so its menu entry or its path typed
// with --uninstall removes that installation and never another: the
// folders its install recorded there, as that install named them (so a
// link on the way, or an XDG_DATA_HOME the desktop does not set, makes no
// difference); without a record, the user's own, one under DIR/share, or
// one in the data folder above it. Any other tvsetup works on the user's.
InstallFolders foldersFor(const Arguments& arguments, const std::string& ownFolder);

// Why an installation in `folders` could not be run from its menu entries
// (the desktop reads a '%' in a program's path as the start of a field
// code, and a control character breaks the entry's line); "" when it can.
// Install refuses such folders before anything is made.
std::string unfitForMenus(const InstallFolders& folders);

// Why install would refuse `folders` before anything is made: unfit for
// menus, or a folder it writes in (the data, program, menu, file-type, bin
// and state folders) not the user's own by the owner rule the installed
// programs apply (platform/OwnFolder.h), or, for root, one another user can
// change, or one on the way that cannot be entered, or a folder whose files'
// paths would be longer than the system takes (each named with the system's
// reason, as for a folder that cannot be made); "" when none. For a check
// before the windows start.
std::string refusedFolders(const InstallFolders& folders);

// How long install and uninstall wait for a program they start (the
// installed main program's "-r", the desktop's database tools) to end
// before they stop it.
inline constexpr std::chrono::milliseconds kProgramWaitLimit{120000};

// What the routines tell the user as they go.
struct Progress {
    std::function<void(const std::string&)> status;   // status line
    std::function<void(int done, int total)> step;    // after each row
    std::function<void(const std::string&)> message;  // a box the user must see
    std::function<void()> pump;                       // events between rows
    // For tests: once every folder is walked, before the first thing is
    // made, written or removed (where a folder swapped on the way shows).
    std::function<void()> walked;
};

struct Outcome {
    bool ok = false;
    int filesInstalled = 0;             // files of the table put in place
    std::vector<std::string> messages;  // every message shown, in order
};

// The menu entry of a row: a program runs (quoted Exec), a document opens.
// The uninstall entry names the installation's --prefix, when it has one.
std::string menuEntryText(const InstallRow& row, const std::string& installedPath,
                          const std::string& prefix = "");
// The default settings text with the installed sample document as the
// first recent file and the window reopened at the first start.
std::string settingsNamingSample(const std::string& settings, const std::string& samplePath);
// Its file name in the applications folder.
std::string menuEntryName(const InstallRow& row);

// Installs `rows` from `payload` into `folders`. A row whose file is missing
// stops the install there with "failed to load resource <name>"; the rows
// before it stay installed. Nothing is written through a link: one planted
// in the place of an installed file is replaced, and the maker's and
// product's folders must be folders. A link on the way to any folder it
// writes in is followed only as WalkedFolder allows (root's, or one whose
// maker owns the folder it leads to); another stops the install first, and
// so does, for root, a folder on the way another user can change. A
// command in the bin folder that is not our link is left, with a message.
// The installed main program's "-r" must succeed within `waitLimit`, or the
// installation has failed (a run that does not end is stopped and named).
// Run by root, the payload folder, the folders above it and its files must
// be root's alone, checked with the install folders before anything is
// made. Every folder it writes in must be the user's own as refusedFolders
// says, or nothing is made. The folders it makes (the data, menu and bin folders and those
// above them) are recorded in the program folder for uninstall.
Outcome installFiles(const std::vector<InstallRow>& rows, const std::string& payload,
                     const InstallFolders& folders, const Progress& progress,
                     std::chrono::milliseconds waitLimit = kProgramWaitLimit);

// The program folder and every missing folder above it (the maker's folder
// among them), made through the same walks installFiles makes them by, as
// the wizard does when it greets the user. Those made are recorded as
// installFiles records its own, so uninstall removes them again; a wizard
// cancelled at once leaves them. Nothing is made when the install would
// refuse its folders (refusedFolders). "" when the folder is there, else
// why not (the install that follows says it again).
std::string makeProgramFolders(const InstallFolders& folders);

// Run by root: why install (or uninstall) would refuse the folders, one of
// which another user can change, or (installing from `payload`, for
// install) the payload; "" when none (and always for other users). For a
// check before anything starts, the windows included. The message names
// whom to run it as, and the command that does the same: this program by
// its full path with the arguments for `folders` and `uninstall`, quoted
// for a shell (typed as printed, it does what was refused).
std::string refusedToRoot(const InstallFolders& folders, bool uninstall,
                          const std::vector<InstallRow>& rows = {},
                          const std::string& payload = "");

// Removes what installFiles put in place; the application data stays and the
// user folder is never touched. Nothing is removed through a link: a link in
// the place of the maker's or the product's folder is refused, as install
// refuses it, and so is one on the way to any folder it removes in (the
// data, menu, type and bin folders) that WalkedFolder does not follow, or,
// for root, that another user can change; a refusal comes before anything is removed. The folders
// the installs recorded as made go when empty, and no other folder. A command in the bin folder
// goes only when it is a link into the program folder. An installation
// whose program folder this user may not change is left whole, with one
// message naming its owner. A file already gone is reported and the rest
// still goes; with nothing installed it says so and removes nothing, and
// where a name on the way to the program folder cannot be entered, it names
// that and the system's reason.
Outcome uninstallFiles(const std::vector<InstallRow>& rows, const InstallFolders& folders,
                       const Progress& progress,
                       std::chrono::milliseconds waitLimit = kProgramWaitLimit);

}  // namespace installer
