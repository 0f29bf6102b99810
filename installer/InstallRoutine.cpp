#include "installer/InstallRoutine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>

#include "installer/Payload.h"
#include "installer/WalkedFolder.h"
#include "platform/Cp1252.h"
#include "platform/DesktopFiles.h"
#include "platform/Profile.h"
#include "platform/StartEnvironment.h"

extern char** environ;

namespace fs = std::filesystem;

namespace installer {

namespace {

constexpr const char* kMaker = "Velmora";
constexpr const char* kProduct = "Tabvane5";

// The folders as the run found them, not those its windows were given.
std::string env(const char* name) {
    const std::string v = platform::StartEnvironment::variable(name);
    return !v.empty() && v[0] == '/' ? v : std::string();
}

std::string home() {
    return platform::StartEnvironment::variable("HOME");
}

InstallFolders foldersFrom(const std::string& data, const std::string& bin,
                           const std::string& state) {
    InstallFolders f;
    f.dataHome = data;
    f.program = data + "/" + kMaker + "/" + kProduct;
    f.bin = bin;
    f.applications = data + "/applications";
    f.appData = state + "/" + kMaker + "/" + kProduct;
    return f;
}

void say(const Progress& p, Outcome& out, const std::string& text) {
    out.messages.push_back(text);
    if (p.message) p.message(text);
}

void status(const Progress& p, const std::string& text) {
    if (p.status) p.status(text);
    if (p.pump) p.pump();
}

// The settings file seeds a new user's profile; once the sample document is
// installed it names it, so the first start opens it and lists it under
// File.
constexpr const char* kSettingsFile = "tabvane5.ini";
constexpr const char* kSampleDocument = "Sample.ztv";

bool installsSample(const std::vector<InstallRow>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const InstallRow& r) {
        return platform::equalsNoCase(r.fileName, kSampleDocument);
    });
}

bool hasMenuEntry(const InstallRow& row) {
    return row.kind == Kind::MenuEntry || row.kind == Kind::MainProgram;
}
bool hasBinLink(const InstallRow& row) {
    return row.fileName == "ZTC" || row.fileName == "Tabvane5";
}

std::string targetOf(const InstallRow& row, const InstallFolders& f) {
    return (row.kind == Kind::AppData ? f.appData : f.program) + "/" + row.fileName;
}

// The record of the installs into a program folder, in that folder: the
// folders they made, one absolute path a line, which uninstall removes when
// empty (and no other folder), and the folders the last install went into,
// as "key=path" lines, so that the tvsetup installed there finds them as
// that install did (a --prefix as given, an XDG_DATA_HOME the desktop does
// not set) and never by where a link it lies behind leads.
constexpr const char* kFoldersMade = "tvsetup.folders";

struct InstallRecord {
    std::vector<std::string> made;
    std::map<std::string, std::string> folders;  // by key
};

constexpr const char* kRecordKeys[] = {"prefix", "data", "bin", "state"};

InstallRecord parseRecord(const std::string& text) {
    InstallRecord record;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (!line.empty() && line[0] == '/')
            record.made.push_back(line);
        else if (equals != std::string::npos)
            record.folders[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return record;
}

// The install folders a record names; none when it names none.
std::optional<InstallFolders> recordedFolders(const InstallRecord& record) {
    const auto value = [&record](const char* key) {
        const auto found = record.folders.find(key);
        return found == record.folders.end() ? std::string() : found->second;
    };
    if (!value("prefix").empty()) return InstallFolders::underPrefix(value("prefix"));
    if (value("data").empty() || value("bin").empty() || value("state").empty())
        return std::nullopt;
    return foldersFrom(value("data"), value("bin"), value("state"));
}

// Adds the folders `made` to those earlier installs recorded, and names
// the folders an install went into (`into`; none keeps those recorded).
bool recordInstall(const WalkedFolder& program, const std::vector<std::string>& made,
                   const InstallFolders* into, std::string& error) {
    InstallRecord record = parseRecord(program.read(kFoldersMade));
    std::string text;
    for (const std::string& folder : record.made) text += folder + "\n";
    for (const std::string& folder : made)
        if (std::find(record.made.begin(), record.made.end(), folder) == record.made.end())
            text += folder + "\n";
    if (into)
        record.folders = {{"prefix", into->prefix},
                          {"data", into->dataHome},
                          {"bin", into->bin},
                          {"state", fs::path(into->appData).parent_path().parent_path().string()}};
    for (const char* key : kRecordKeys)
        if (const auto found = record.folders.find(key); found != record.folders.end())
            text += std::string(key) + "=" + found->second + "\n";
    return program.write(kFoldersMade, text, 0644, error);
}

// Whether top is the folder p or one of the folders above it, by name.
bool within(const fs::path& top, const fs::path& p) {
    const fs::path t = top.lexically_normal();
    const fs::path n = p.lexically_normal();
    return std::mismatch(t.begin(), t.end(), n.begin(), n.end()).first == t.end();
}

// The folders an install recorded as made that uninstall may remove: only
// the install folders and the folders above them, the deepest first.
std::vector<std::string> foldersToRemove(const std::vector<std::string>& made,
                                         const InstallFolders& f) {
    const auto onTheWay = [&f](const fs::path& folder) {
        return within(folder, f.program) || within(folder, f.applications) || within(folder, f.bin);
    };
    std::vector<std::string> folders;
    for (const std::string& folder : made) {
        const fs::path p = fs::path(folder).lexically_normal();
        if (p.is_absolute() && p.has_relative_path() && onTheWay(p)) folders.push_back(p.string());
    }
    const auto depth = [](const std::string& p) {
        const fs::path path(p);
        return std::distance(path.begin(), path.end());
    };
    std::stable_sort(
        folders.begin(), folders.end(),
        [&](const std::string& a, const std::string& b) { return depth(a) > depth(b); });
    return folders;
}

// A link in the bin folder is ours when its text leads into the program
// folder.
bool leadsIntoProgram(const std::string& text, const InstallFolders& f) {
    if (text.empty()) return false;
    fs::path to = text;
    if (to.is_relative()) to = fs::path(f.bin) / to;
    to = to.lexically_normal();
    const fs::path program = fs::path(f.program).lexically_normal();
    const auto [p, t] = std::mismatch(program.begin(), program.end(), to.begin(), to.end());
    return p == program.end() && t != to.end();
}

// The command in the bin folder: made, or moved to the new target when it is
// ours; a user's own file or link of that name stays, and is named.
void placeBinLink(const std::string& target, const WalkedFolder& bin, const std::string& name,
                  const InstallFolders& f, const Progress& p, Outcome& out) {
    if (!bin.has(name)) {
        bin.link(name, target);
        return;
    }
    const std::string text = bin.isLink(name) ? bin.linkText(name) : std::string();
    if (!leadsIntoProgram(text, f)) {
        say(p, out,
            f.bin + "/" + name + " is not a link to this installation; it was left as it is");
        return;
    }
    // Made beside it and renamed onto it: the command is never missing.
    if (text != target) bin.link(name, target);
}

// The desktop entry's Exec quoting, and a file URL for documents.
std::string fileUrl(const std::string& path) {
    std::string out = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A started program's end: its exit code, or -1 when it could not run or
// did not end normally; kStopped when it was stopped for taking too long.
constexpr int kStopped = -2;

// How a wait on a started program goes: for how long at most, and the
// events to pump meanwhile, so the window keeps painting.
struct Wait {
    std::chrono::milliseconds limit = kProgramWaitLimit;
    std::function<void()> pump;
};

// "120 seconds", "300 ms": the limit as a message names it.
std::string limitText(std::chrono::milliseconds limit) {
    const long long ms = limit.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " ms";
}

// Waits for the started child pid, reading `pipeEnd` (its standard error,
// or -1) meanwhile into `errors`, until it ends or the wait's limit passes;
// then it is stopped with everything it started (its own process group).
int waitFor(pid_t pid, int pipeEnd, std::string* errors, const Wait& wait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + wait.limit;
    // Reads what the pipe holds now, so the program never waits on a full
    // pipe; only the start is kept for the message. At its end the pipe is
    // no longer watched.
    const auto drain = [&pipeEnd, errors] {
        char buffer[4096];
        ssize_t n = 0;
        while (pipeEnd >= 0 &&
               ((n = ::read(pipeEnd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
            if (n > 0 && errors->size() < 2048) errors->append(buffer, static_cast<std::size_t>(n));
        if (n == 0) pipeEnd = -1;
    };
    int st = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &st, WNOHANG);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) return -1;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
            }
            return kStopped;
        }
        // Short slices: the child's end shows only through waitpid.
        struct pollfd watched {
            pipeEnd, POLLIN, 0
        };
        ::poll(&watched, pipeEnd >= 0 ? 1 : 0,
               static_cast<int>(std::min<long long>(left.count(), 50)));
        drain();
        if (wait.pump) wait.pump();
    }
    // What it wrote just before it ended (a program it left behind may keep
    // the pipe open: only what is there now is read).
    drain();
    if (!WIFEXITED(st) || WEXITSTATUS(st) == 127) return -1;
    return WEXITSTATUS(st);
}

// Runs program with args, XDG_DATA_HOME set to dataHome, and waits as
// `wait` says: its exit code, -1 when it could not run, kStopped when it
// did not end in time. With `errors`, what the program wrote on its
// standard error (the first few lines of it).
int runWithDataHome(const std::string& program, const std::vector<std::string>& args,
                    const std::string& dataHome, const Wait& wait, std::string* errors = nullptr) {
    // The child's environment: ours, with XDG_DATA_HOME replaced.
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0) envText.emplace_back(*e);
    envText.push_back("XDG_DATA_HOME=" + dataHome);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (errors && ::pipe2(pipeEnds, O_CLOEXEC) != 0) errors = nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errors) posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    // A group of its own, so that a program that does not end is stopped
    // together with what it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const bool started =
        ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (errors) {
        ::close(pipeEnds[1]);
        ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    }
    const int rc = started ? waitFor(pid, errors ? pipeEnds[0] : -1, errors, wait) : -1;
    if (errors) ::close(pipeEnds[0]);
    return rc;
}

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string file = dirs.substr(start, end - start) + "/" + name;
        if (end > start && ::access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The desktop's databases of file types and programs, rebuilt from the files
// under the data folder, where their programs are installed. The programs
// are given the walked folders, never their paths. A tool that does not end
// in time is stopped and named; the installed files stand all the same, and
// the desktop rebuilds the databases at its next run of the tool.
void updateDesktopDatabases(const WalkedFolder& data, const Wait& wait, const Progress& p,
                            Outcome& out) {
    const HandedOnFolder dataHome(data);
    const auto run = [&](const char* tool, const std::string& folder) {
        if (runWithDataHome(tool, {folder}, dataHome.path(), wait) == kStopped)
            say(p, out,
                std::string(tool) + " did not end within " + limitText(wait.limit) +
                    " and was stopped");
    };
    if (onPath("update-mime-database")) {
        const WalkedFolder mime = data.below("mime");
        const HandedOnFolder handed(mime);
        // Named inside the data folder where it is a real folder there (the
        // walk found it one, in a folder no one else may change): the tool
        // warns about a folder outside XDG_DATA_HOME.
        const std::string folder = data.isLink("mime") ? handed.path() : dataHome.path("mime");
        if (mime.opened()) run("update-mime-database", folder);
    }
    if (onPath("update-desktop-database")) {
        const WalkedFolder applications = data.below("applications");
        const HandedOnFolder handed(applications);
        if (applications.opened()) run("update-desktop-database", handed.path());
    }
}

// text with every handed-on path of `handed` named as the user knows it.
std::string named(std::string text, const HandedOnFolder& handed, const std::string& path) {
    const std::string from = handed.path();
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + path.size()))
        text.replace(at, from.size(), path);
    return text;
}

// The installed main program writes the file types itself (one writer of
// those files); an installation whose file types could not be written has
// failed, and says why. Then the desktop's databases learn of them, where
// their programs are installed. The program is started from the walked
// program folder, and told the walked data folder.
bool registerFileTypes(const WalkedFolder& program, const std::string& mainProgram,
                       const WalkedFolder& data, const Wait& wait, const Progress& p,
                       Outcome& out) {
    status(p, "Registering tabvane");
    std::string errors;
    int rc = -1;
    {
        const HandedOnFolder programFolder(program);
        const HandedOnFolder dataHome(data);
        if (!programFolder.path().empty() && !dataHome.path().empty())
            rc = runWithDataHome(programFolder.path(fs::path(mainProgram).filename().string()),
                                 {"-r"}, dataHome.path(), wait, &errors);
        errors = named(errors, dataHome, data.path());
    }
    const std::string ended = rc == kStopped
                                  ? "Tabvane5 -r was stopped after " + limitText(wait.limit)
                              : rc < 0 ? "Tabvane5 -r could not be run"
                                       : "Tabvane5 -r ended with " + std::to_string(rc);
    status(p, ended);
    if (rc != 0) {
        while (!errors.empty() && std::isspace(static_cast<unsigned char>(errors.back())))
            errors.pop_back();
        say(p, out,
            "The file types could not be registered: " +
                (rc == kStopped ? mainProgram + " -r did not end within " + limitText(wait.limit) +
                                      " and was stopped"
                 : rc < 0         ? mainProgram + " -r could not be run"
                 : errors.empty() ? ended
                                  : errors));
        return false;
    }
    updateDesktopDatabases(data, wait, p, out);
    return true;
}

std::vector<std::string> sourcesOf(const std::vector<InstallRow>& rows) {
    std::vector<std::string> names;
    for (const InstallRow& row : rows) names.push_back(row.source);
    return names;
}

// A file of the installation in a walked folder.
struct FileIn {
    WalkedFolder folder;
    std::string name;
};

// The type files' folders below the data folder, and their names.
std::vector<std::pair<std::string, std::string>> fileTypeFiles() {
    const platform::desktop::Paths paths = platform::desktop::pathsUnder("");
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& file : {paths.mimePackage, paths.desktopEntry, paths.appIcon,
                                    paths.documentIcon, paths.tableIcon})
        files.emplace_back(fs::path(file).parent_path().string(),
                           fs::path(file).filename().string());
    return files;
}

// The path of this program, as the system knows it.
std::string runningProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tvsetup") : self.string();
}

// A path as one word of a shell command line.
std::string shellQuoted(const std::string& path) {
    const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._+-", c);
    });
    if (plain) return path;
    std::string out = "'";
    for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The command line that runs this tvsetup on the folders again, as a shell
// takes it.
std::string commandFor(const InstallFolders& f, bool uninstall) {
    return shellQuoted(runningProgram()) +
           (f.prefix.empty() ? "" : " --prefix " + shellQuoted(f.prefix)) +
           (uninstall ? " --uninstall" : "");
}

// The message that stops a run of root that would go through a folder
// another user can change: who should run it instead.
std::string rootRefusal(const RootHazard& hazard, const InstallFolders& f, bool uninstall) {
    const std::string head = std::string("tvsetup: run as root, it would ") +
                             (uninstall ? "remove from" : "install into");
    if (!hazard.owner)
        return head + " " + hazard.path +
               ", a folder other users can change; run it as the user the installation is "
               "for, or give it folders only root can change";
    // The advice must work as printed: tvsetup is on no one's PATH, and
    // "su -" leaves the display behind, so the window could not open.
    const std::string name = ownerName(hazard);
    const std::string user = name.empty() ? "that user" : name;
    return head + " folders owned by user " +
           (name.empty() ? std::to_string(*hazard.owner) : name) + " (" + hazard.path +
           "); run it as " + user + " instead, logged in to " +
           (name.empty() ? "that user's" : name + "'s") +
           " own desktop session (not through su -, which leaves the display behind), with the "
           "same arguments: " +
           commandFor(f, uninstall);
}

constexpr const char* kNotMade = "Could not create installation directory ";

// Whether the files of a folder at `path` could have paths longer than the
// system takes: the menu entries, the command links and the installed
// programs (which find their folder through /proc/self/exe) name them
// whole, so such an installation could not be run, though the walks, one
// name at a time, could make it.
bool tooLongForTheSystem(const std::string& path) {
    return path.size() + 1 + NAME_MAX >= PATH_MAX;
}

// The message for a folder of the install that is not the user's own, with
// the reason in the words the installed programs use for it.
std::string notOwnRefusal(const WalkedFolder& w) {
    return kNotMade + w.path() + ": " + w.notOwn();
}

// The message for a folder of the install that make() could not make or
// enter: a folder another user could change under root, one not the user's
// own, a link refused, or the folder and the system's reason.
std::string notMadeRefusal(const WalkedFolder& w, const InstallFolders& f) {
    if (w.rootHazard()) return rootRefusal(w.rootHazard(), f, false);
    if (!w.notOwn().empty()) return notOwnRefusal(w);
    if (!w.refused().empty()) return kNotMade + w.refused();
    return kNotMade + (w.notMade().empty() ? w.path() : w.notMade());
}

// Why the walks cannot go on ("" when all may): a folder another user could
// change under root first, then one not the user's own, then a link the
// walk refused, after `linkHead`.
std::string firstRefusal(const std::vector<const WalkedFolder*>& walks, const InstallFolders& f,
                         bool uninstall, const std::string& linkHead) {
    for (const WalkedFolder* w : walks)
        if (w->rootHazard()) return rootRefusal(w->rootHazard(), f, uninstall);
    for (const WalkedFolder* w : walks)
        if (!w->notOwn().empty()) return notOwnRefusal(*w);
    for (const WalkedFolder* w : walks)
        if (!w->refused().empty()) return linkHead + w->refused();
    return {};
}

// The folders both install and uninstall reach: the data folder, ours in
// it, the menu's and the one for the link to the main program.
struct ProgramFolders {
    InstallFolders folders;
    WalkedFolder data;
    WalkedFolder program;
    WalkedFolder applications;
    WalkedFolder bin;

    explicit ProgramFolders(const InstallFolders& f, Ownership rule = Ownership::Any)
        : folders(f),
          data(f.dataHome, rule),
          program(data.inner(kMaker).inner(kProduct)),
          applications(data.below("applications")),
          bin(f.bin, rule) {}
};

// Every folder uninstall removes in, each walked before anything goes: a
// link on the way to any of them that the walk refuses stops the whole
// uninstall.
struct UninstallFolders : ProgramFolders {
    std::vector<FileIn> fileTypes;

    explicit UninstallFolders(const InstallFolders& f) : ProgramFolders(f) {
        for (const auto& [folder, name] : fileTypeFiles())
            fileTypes.push_back({data.below(folder), name});
    }
    std::vector<const WalkedFolder*> all() const {
        std::vector<const WalkedFolder*> folders{&data, &program, &applications, &bin};
        for (const FileIn& file : fileTypes) folders.push_back(&file.folder);
        return folders;
    }
    // Why a folder cannot be reached; "" when none is refused.
    std::string refused() const { return firstRefusal(all(), folders, true, ""); }
};

// Without the rebuild the MIME cache would still map *.tab and *.ztv to the
// types whose package was just removed.
void removeFileTypes(const UninstallFolders& ways, const Wait& wait, const Progress& p,
                     Outcome& out) {
    for (const FileIn& file : ways.fileTypes) file.folder.remove(file.name);
    updateDesktopDatabases(ways.data, wait, p, out);
}

// Every folder install writes in, walked once and from then on reached
// through its descriptor only; the missing ones are made from the folder
// their walk reached. Each must be the user's own, as the installed
// programs require of their folders (the main program's "-r" would refuse
// the data folder only once everything was in place there). The maker's
// and the product's folders are ours and must be real folders: a link in
// their place would send every file somewhere else.
struct InstallWays : ProgramFolders {
    WalkedFolder appData;
    // Where the installed main program writes the file types: only checked.
    std::vector<WalkedFolder> fileTypes;

    explicit InstallWays(const InstallFolders& f)
        : ProgramFolders(f, Ownership::Own),
          appData(
              WalkedFolder(fs::path(f.appData).parent_path().parent_path().string(), Ownership::Own)
                  .inner(kMaker)
                  .inner(kProduct)) {
        for (const auto& [folder, name] : fileTypeFiles()) fileTypes.push_back(data.below(folder));
    }
    std::vector<WalkedFolder*> written() {
        return {&data, &program, &applications, &bin, &appData};
    }

    // A link on the way that the walk refuses, or one a user other than
    // root could change under root, stops the install before anything is
    // made or written. "" when none is refused.
    std::string refused() {
        const std::vector<WalkedFolder*> ours = written();
        std::vector<const WalkedFolder*> all(ours.begin(), ours.end());
        for (const WalkedFolder& w : fileTypes) all.push_back(&w);
        if (std::string refusal = firstRefusal(all, folders, false, kNotMade); !refusal.empty())
            return refusal;
        // A name on the way that cannot be entered (a folder of another
        // user's, one of the user's own closed to everyone, a name too long
        // for the system): no folder can be made below it.
        for (const WalkedFolder* w : all)
            if (!w->unreached().empty()) return kNotMade + w->unreached();
        for (const WalkedFolder* w : all)
            if (tooLongForTheSystem(w->path()))
                return kNotMade + w->path() + ": " + std::strerror(ENAMETOOLONG);
        return {};
    }
    // Makes the missing folders; `made` gets those uninstall may remove
    // again (not the application data's, which stays). The first folder
    // that could not be made, or "".
    std::string make(std::vector<std::string>& made) {
        std::vector<std::string> kept;
        for (WalkedFolder* w : written()) {
            if (!w->make(w == &appData ? &kept : &made)) return notMadeRefusal(*w, folders);
        }
        return {};
    }
};

}  // namespace

InstallFolders InstallFolders::forUser() {
    std::string data = env("XDG_DATA_HOME");
    if (data.empty()) data = home() + "/.local/share";
    std::string state = env("XDG_STATE_HOME");
    if (state.empty()) state = home() + "/.local/state";
    return foldersFrom(data, home() + "/.local/bin", state);
}

InstallFolders InstallFolders::underPrefix(const std::string& prefix) {
    fs::path dir = prefix;
    std::error_code ec;
    if (dir.is_relative()) dir = fs::current_path(ec) / dir;
    dir = dir.lexically_normal();
    if (dir.has_relative_path() && dir.filename().empty()) dir = dir.parent_path();
    const std::string base = dir.has_relative_path() ? dir.string() : std::string();
    InstallFolders f = foldersFrom(base + "/share", base + "/bin", base + "/state");
    f.prefix = dir.string();
    return f;
}

Arguments readArguments(const std::vector<std::string>& args) {
    Arguments a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--prefix" && i + 1 < args.size() && !args[i + 1].empty())
            a.prefix = args[++i];
        else if (args[i] == "--uninstall")
            a.uninstall = true;
        else
            a.known = false;
    }
    return a;
}

InstallFolders foldersFor(const Arguments& arguments, const std::string& ownFolder) {
    if (!arguments.prefix.empty()) return InstallFolders::underPrefix(arguments.prefix);
    const InstallFolders user = InstallFolders::forUser();
    const fs::path own = fs::path(ownFolder).lexically_normal();
    if (own.filename() != kProduct || own.parent_path().filename() != kMaker) return user;
    // The folders the install into this folder went into, as it named them:
    // a --prefix whose share is a link, an XDG_DATA_HOME the desktop that
    // runs the menu entry does not set.
    std::error_code ec;
    const std::optional<InstallFolders> recorded =
        recordedFolders(parseRecord(WalkedFolder(own.string()).read(kFoldersMade)));
    if (recorded && fs::equivalent(own, recorded->program, ec)) return *recorded;
    if (own == fs::path(user.program).lexically_normal() || fs::equivalent(own, user.program, ec))
        return user;
    const fs::path data = own.parent_path().parent_path();
    if (data.filename() == "share") return InstallFolders::underPrefix(data.parent_path());
    // A user's installation made with XDG_DATA_HOME set by a tvsetup that
    // did not record its folders.
    return foldersFrom(data.string(), user.bin,
                       fs::path(user.appData).parent_path().parent_path().string());
}

std::string unfitForMenus(const InstallFolders& folders) {
    const auto holdsControl = [](const std::string& path) {
        return std::any_of(path.begin(), path.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
    };
    std::string why;
    if (folders.program.find('%') != std::string::npos)
        why = "holds '%'";
    else if (holdsControl(folders.program) || holdsControl(folders.bin) ||
             holdsControl(folders.appData))
        why = "holds a control character";
    if (why.empty()) return {};
    return "Tabvane cannot be installed in " + folders.program +
           ": the desktop cannot run a menu entry for a program whose path " + why +
           "; choose another folder";
}

std::string settingsNamingSample(const std::string& settings, const std::string& samplePath) {
    platform::Profile profile;
    profile.parse(settings);
    profile.writeString("Recent File List", "File1", samplePath);
    // A document window with a valid position, no view numbers.
    profile.writeString("Positions", "Win1", "0,0,900,600,4,0,0,0,0,0,0,0," + samplePath);
    return profile.text();
}

std::string menuEntryName(const InstallRow& row) {
    // The main program's entry is the one its own "-r" writes, under the
    // same name, so the menu shows it once.
    if (row.kind == Kind::MainProgram) return std::string(platform::desktop::kDesktopId);
    std::string name = "tabvane5-";
    for (char c : row.description)
        name += std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : '-';
    return name + ".desktop";
}

std::string menuEntryText(const InstallRow& row, const std::string& installedPath,
                          const std::string& prefix) {
    if (row.kind == Kind::MainProgram) return platform::desktop::desktopEntryText(installedPath);
    std::string exec;
    // The entry removes the installation it belongs to, and no other.
    if (row.fileName == "tvsetup")
        exec = platform::desktop::execQuote(installedPath) +
               (prefix.empty() ? "" : " --prefix " + platform::desktop::execQuote(prefix)) +
               " --uninstall";
    else if (row.program)
        exec = platform::desktop::execQuote(installedPath);
    else
        exec = "xdg-open " + platform::desktop::execQuote(fileUrl(installedPath));
    return "[Desktop Entry]\nType=Application\nName=" + row.description + "\nExec=" + exec +
           "\nTerminal=false\nCategories=Office;\n";
}

std::string refusedToRoot(const InstallFolders& folders, bool uninstall,
                          const std::vector<InstallRow>& rows, const std::string& payload) {
    if (::geteuid() != 0) return {};
    InstallWays install(folders);
    const UninstallFolders remove(folders);
    const std::vector<WalkedFolder*> ours = install.written();
    std::vector<const WalkedFolder*> all(ours.begin(), ours.end());
    for (const WalkedFolder& w : install.fileTypes) all.push_back(&w);
    for (const WalkedFolder* w : remove.all()) all.push_back(w);
    for (const WalkedFolder* w : all)
        if (w->rootHazard()) return rootRefusal(w->rootHazard(), folders, uninstall);
    if (uninstall || payload.empty()) return {};
    return Payload(payload).refusedToRoot(sourcesOf(rows));
}

std::string refusedFolders(const InstallFolders& folders) {
    if (std::string unfit = unfitForMenus(folders); !unfit.empty()) return unfit;
    return InstallWays(folders).refused();
}

std::string makeProgramFolders(const InstallFolders& folders) {
    if (std::string unfit = unfitForMenus(folders); !unfit.empty()) return unfit;
    // Nothing is made where the install would refuse any of its folders.
    InstallWays ways(folders);
    if (std::string refused = ways.refused(); !refused.empty()) return refused;
    WalkedFolder& program = ways.program;
    std::vector<std::string> made;
    if (!program.make(&made)) return notMadeRefusal(program, folders);
    std::string error;
    if (!made.empty() && !recordInstall(program, made, nullptr, error))
        return "failed to open output file " + folders.program + "/" + kFoldersMade + ": " + error;
    return {};
}

Outcome installFiles(const std::vector<InstallRow>& rows, const std::string& payload,
                     const InstallFolders& folders, const Progress& progress,
                     std::chrono::milliseconds waitLimit) {
    Outcome out;
    // Before anything is made: an installation no menu entry could run.
    if (const std::string unfit = unfitForMenus(folders); !unfit.empty()) {
        say(progress, out, unfit);
        return out;
    }
    InstallWays ways(folders);
    if (const std::string refused = ways.refused(); !refused.empty()) {
        say(progress, out, refused);
        return out;
    }
    // Read from the folder walked now: a folder swapped later leads nowhere.
    const Payload source(payload);
    if (const std::string refused = source.refusedToRoot(sourcesOf(rows)); !refused.empty()) {
        say(progress, out, refused);
        return out;
    }
    if (progress.walked) progress.walked();
    std::vector<std::string> made;
    if (const std::string failed = ways.make(made); !failed.empty()) {
        say(progress, out, failed);
        return out;
    }
    std::string error;
    if (!recordInstall(ways.program, made, &folders, error)) {
        say(progress, out,
            "failed to open output file " + folders.program + "/" + kFoldersMade + ": " + error);
        return out;
    }
    const int total = static_cast<int>(rows.size());
    int done = 0;
    std::string mainProgram;
    for (const InstallRow& row : rows) {
        status(progress, "Install " + row.description);
        std::string bytes;
        if (!source.read(row.source, bytes)) {
            say(progress, out, "failed to load resource " + row.fileName);
            return out;
        }
        const std::string target = targetOf(row, folders);
        const WalkedFolder& folder = row.kind == Kind::AppData ? ways.appData : ways.program;
        if (platform::equalsNoCase(row.fileName, kSettingsFile) && installsSample(rows))
            bytes = settingsNamingSample(bytes, folders.program + "/" + kSampleDocument);
        if (!folder.write(row.fileName, bytes, row.program ? 0755 : 0644, error)) {
            say(progress, out, "failed to open output file " + target + ": " + error);
            return out;
        }
        ++out.filesInstalled;
        const std::string entry = menuEntryName(row);
        if (hasMenuEntry(row) &&
            !ways.applications.write(entry, menuEntryText(row, target, folders.prefix), 0644,
                                     error)) {
            say(progress, out,
                "failed to open output file " + folders.applications + "/" + entry + ": " + error);
            return out;
        }
        if (row.kind == Kind::MainProgram) mainProgram = target;
        if (hasBinLink(row)) placeBinLink(target, ways.bin, row.fileName, folders, progress, out);
        if (progress.step) progress.step(++done, total);
    }
    if (!mainProgram.empty() && !registerFileTypes(ways.program, mainProgram, ways.data,
                                                   Wait{waitLimit, progress.pump}, progress, out))
        return out;
    status(progress, "Tabvane succesfully installed");
    say(progress, out, "Tabvane succesfully installed");
    out.ok = true;
    return out;
}

Outcome uninstallFiles(const std::vector<InstallRow>& rows, const InstallFolders& folders,
                       const Progress& progress, std::chrono::milliseconds waitLimit) {
    Outcome out;
    // A link in the place of our folders, or one on the way to any folder
    // that another user made to a folder not theirs, leads to someone else's
    // files of the installed names: refused as install refuses it.
    const UninstallFolders ways(folders);
    if (const std::string refused = ways.refused(); !refused.empty()) {
        say(progress, out, refused);
        say(progress, out, "Unable to remove Tabvane");
        return out;
    }
    const WalkedFolder& program = ways.program;
    // A name on the way that cannot be entered: whatever is there cannot be
    // looked at, and the message says where and why.
    if (!program.opened() && !program.unreached().empty()) {
        say(progress, out, "Unable to locate Tabvane install: " + program.unreached());
        return out;
    }
    // The parents of the folders the installs made, walked as the installs
    // walked them, now, before anything goes.
    const std::vector<std::string> removable =
        foldersToRemove(parseRecord(program.read(kFoldersMade)).made, folders);
    const WalkedWays folderWays(removable);
    if (progress.walked) progress.walked();
    bool any = false;
    for (const InstallRow& row : rows)
        if (row.kind != Kind::AppData && program.has(row.fileName)) any = true;
    if (!any) {
        say(progress, out, "Unable to locate Tabvane install\n\nHave you installed it?");
        return out;
    }
    // An installation of another user (root's under /opt, in everyone's
    // menu) is theirs to remove: said once, and nothing is tried.
    if (!program.writable()) {
        const RootHazard owner{folders.program, program.owner()};
        const std::string name = ownerName(owner);
        say(progress, out,
            "Unable to remove Tabvane: you may not change " + folders.program + "; its owner, " +
                (name.empty() ? "user " + std::to_string(*owner.owner) : name) + ", may remove it");
        return out;
    }
    status(progress, "Removing Tabvane");
    const int total = static_cast<int>(rows.size());
    int done = 0;
    int errors = 0;
    for (const InstallRow& row : rows) {
        status(progress, "Remove " + row.description);
        if (row.kind != Kind::AppData && !program.remove(row.fileName)) {
            say(progress, out, "Failed to delete " + row.fileName);
            ++errors;
        }
        if (hasMenuEntry(row)) ways.applications.remove(menuEntryName(row));
        // Only our own link: a command of that name the user made stays.
        if (hasBinLink(row) && ways.bin.isLink(row.fileName) &&
            leadsIntoProgram(ways.bin.linkText(row.fileName), folders))
            ways.bin.remove(row.fileName);
        if (progress.step) progress.step(++done, total);
    }
    program.remove(kFoldersMade);
    // Left behind, the type files would point at a deleted program.
    removeFileTypes(ways, Wait{waitLimit, progress.pump}, progress, out);
    for (const std::string& folder : removable) folderWays.removeEmptyFolder(folder);
    // Errors were each reported; the run itself went through.
    say(progress, out, errors ? "Unable to remove Tabvane" : "Tabvane succesfully removed");
    out.ok = true;
    return out;
}

}  // namespace installer
