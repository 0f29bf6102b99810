#include "installer/InstallRoutine.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "installer/WalkedFolder.h"
#include "platform/Cp1252.h"
#include "platform/DesktopFiles.h"
#include "platform/OutputFile.h"
#include "platform/Profile.h"

extern char** environ;

namespace fs = std::filesystem;

namespace installer {

namespace {

constexpr const char* kMaker = "Velmora";
constexpr const char* kProduct = "Tabvane5";

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

std::string home() {
    const char* h = std::getenv("HOME");
    return h ? h : "";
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

// The programs are large: read in one go, not byte by byte.
bool readWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), size);
    return in.gcount() == size;
}

// Writes bytes to target whole, ending with mode. A link planted in the
// target's place is replaced, never written through.
bool writeSafely(const std::string& target, const std::string& bytes, mode_t mode,
                 std::string& error) {
    platform::OutputFile out(target, mode, platform::LinkTarget::Replace);
    if (!out.open() || !out.write(bytes) || !out.commit()) {
        error = out.reason();
        return false;
    }
    return true;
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

// The maker's and the product's folders of dir (DATA/Velmora/Tabvane5):
// ours, and never links.
std::array<std::string, 2> ownLevels(const std::string& dir) {
    return {fs::path(dir).parent_path().string(), dir};
}

bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The folders on the way to dir that do not exist yet, the top one first.
std::vector<std::string> missingFolders(const std::string& dir) {
    std::vector<std::string> missing;
    for (fs::path p = fs::path(dir).lexically_normal(); p.has_relative_path();
         p = p.parent_path()) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0) break;
        missing.insert(missing.begin(), p.string());
    }
    return missing;
}

// The shared folders are made as they are (a user may keep them as links);
// the maker's and the product's folders are ours, made one level at a time
// (mkdir never follows a link), and must be real folders: a link in their
// place would send every file somewhere else. `made` gets the folders this
// call made that uninstall may remove again (not the application data's,
// which stays).
bool makeFolders(const InstallFolders& f, std::string& failed, std::vector<std::string>& made) {
    for (const std::string& dir : {f.program, f.applications, f.bin})
        for (std::string& folder : missingFolders(dir))
            if (std::find(made.begin(), made.end(), folder) == made.end())
                made.push_back(std::move(folder));
    for (const std::string& dir : {f.program, f.appData}) {
        std::error_code ec;
        fs::create_directories(fs::path(ownLevels(dir)[0]).parent_path(), ec);
        // Each level looked at before the next is made inside it.
        for (const std::string& level : ownLevels(dir)) {
            ::mkdir(level.c_str(), 0755);
            if (isLink(level)) {
                failed = level + kLinkNotFolder;
                return false;
            }
        }
    }
    for (const std::string& dir : {f.program, f.applications, f.appData, f.bin}) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir)) {
            failed = dir;
            return false;
        }
    }
    return true;
}

// The list of the folders installs made, in the program folder: one path a
// line. Uninstall removes those, when empty, and no other folder.
constexpr const char* kFoldersMade = "tvsetup.folders";

std::vector<std::string> parseFolderList(const std::string& text) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) folders.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// Adds the folders this install made to those earlier installs recorded.
bool recordFoldersMade(const InstallFolders& f, const std::vector<std::string>& made,
                       std::string& error) {
    const std::string list = f.program + "/" + kFoldersMade;
    std::string text;
    std::vector<std::string> folders;
    if (!isLink(list)) {
        std::ifstream in(list, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
        folders = parseFolderList(text);
        if (!text.empty() && text.back() != '\n') text += '\n';
    }
    for (const std::string& folder : made)
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            text += folder + "\n";
    return writeSafely(list, text, 0644, error);
}

// Whether top is the folder p or one of the folders above it, by name.
bool within(const fs::path& top, const fs::path& p) {
    const fs::path t = top.lexically_normal();
    const fs::path n = p.lexically_normal();
    return std::mismatch(t.begin(), t.end(), n.begin(), n.end()).first == t.end();
}

// The folders an install recorded as made, removed when empty, the deepest
// first. Only the install folders and the folders above them are taken from
// the list, and none that is, or lies below, a link now.
void removeFoldersMade(std::vector<std::string> made, const InstallFolders& f) {
    const auto onTheWay = [&f](const fs::path& folder) {
        return within(folder, f.program) || within(folder, f.applications) || within(folder, f.bin);
    };
    const auto depth = [](const std::string& p) {
        const fs::path path(p);
        return std::distance(path.begin(), path.end());
    };
    std::stable_sort(made.begin(), made.end(), [&](const std::string& a, const std::string& b) {
        return depth(a) > depth(b);
    });
    for (const std::string& folder : made) {
        const fs::path p = fs::path(folder).lexically_normal();
        if (!p.is_absolute() || !p.has_relative_path() || !onTheWay(p)) continue;
        const bool throughLink = std::any_of(made.begin(), made.end(), [&](const std::string& a) {
            return within(a, p) && isLink(a);
        });
        if (!throughLink)
            WalkedFolder(p.parent_path().string()).removeFolder(p.filename().string());
    }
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

bool isOurLink(const std::string& link, const InstallFolders& f) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(link, ec)) &&
           leadsIntoProgram(fs::read_symlink(link, ec).string(), f);
}

// The command in the bin folder: made, or moved to the new target when it is
// ours; a user's own file or link of that name stays, and is named.
void placeBinLink(const std::string& target, const std::string& link, const InstallFolders& f,
                  const Progress& p, Outcome& out) {
    struct stat st {};
    if (::lstat(link.c_str(), &st) != 0) {
        ::symlink(target.c_str(), link.c_str());
        return;
    }
    if (!isOurLink(link, f)) {
        say(p, out, link + " is not a link to this installation; it was left as it is");
        return;
    }
    std::error_code ec;
    if (fs::read_symlink(link, ec) == target) return;
    // Made beside it and renamed onto it: the command is never missing.
    const std::string fresh = link + ".new" + std::to_string(::getpid());
    ::unlink(fresh.c_str());
    if (::symlink(target.c_str(), fresh.c_str()) == 0 && ::rename(fresh.c_str(), link.c_str()) != 0)
        ::unlink(fresh.c_str());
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

// Runs program with args, XDG_DATA_HOME set to dataHome, and waits; its
// exit code, or -1 when it could not run. With `errors`, what the program
// wrote on its standard error (the first few lines of it).
int runWithDataHome(const std::string& program, const std::vector<std::string>& args,
                    const std::string& dataHome, std::string* errors = nullptr) {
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
    pid_t pid = 0;
    const bool started =
        ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (errors) {
        ::close(pipeEnds[1]);
        // Read to the end, so the program never waits on a full pipe; only
        // the start is kept for the message.
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0 && errors->size() < 2048) errors->append(buffer, static_cast<std::size_t>(n));
        ::close(pipeEnds[0]);
    }
    if (!started) return -1;
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0)
        if (errno != EINTR) return -1;
    if (!WIFEXITED(st) || WEXITSTATUS(st) == 127) return -1;
    return WEXITSTATUS(st);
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
// under the data folder, where their programs are installed.
void updateDesktopDatabases(const InstallFolders& f) {
    if (onPath("update-mime-database"))
        runWithDataHome("update-mime-database", {f.dataHome + "/mime"}, f.dataHome);
    if (onPath("update-desktop-database"))
        runWithDataHome("update-desktop-database", {f.applications}, f.dataHome);
}

// The installed main program writes the file types itself (one writer of
// those files); an installation whose file types could not be written has
// failed, and says why. Then the desktop's databases learn of them, where
// their programs are installed.
bool registerFileTypes(const std::string& mainProgram, const InstallFolders& f, const Progress& p,
                       Outcome& out) {
    status(p, "Registering tabvane");
    std::string errors;
    const int rc = runWithDataHome(mainProgram, {"-r"}, f.dataHome, &errors);
    status(p, "Tabvane5 -r ended with " + std::to_string(rc));
    if (rc != 0) {
        while (!errors.empty() && std::isspace(static_cast<unsigned char>(errors.back())))
            errors.pop_back();
        say(p, out,
            "The file types could not be registered: " +
                (rc < 0           ? mainProgram + " -r could not be run"
                 : errors.empty() ? "Tabvane5 -r ended with " + std::to_string(rc)
                                  : errors));
        return false;
    }
    updateDesktopDatabases(f);
    return true;
}

// A file of the installation in a walked folder.
struct FileIn {
    WalkedFolder folder;
    std::string name;
};

FileIn fileIn(const std::string& path) {
    return {WalkedFolder(fs::path(path).parent_path().string()),
            fs::path(path).filename().string()};
}

// Every folder uninstall removes in, each walked before anything goes: a
// link on the way to any of them that the walk refuses stops the whole
// uninstall.
struct UninstallFolders {
    WalkedFolder program;
    WalkedFolder applications;
    WalkedFolder bin;
    std::vector<FileIn> fileTypes;

    explicit UninstallFolders(const InstallFolders& f)
        : program(WalkedFolder(f.dataHome).inner(kMaker).inner(kProduct)),
          applications(f.applications),
          bin(f.bin) {
        const platform::desktop::Paths paths = platform::desktop::pathsUnder(f.dataHome);
        for (const std::string& file : {paths.mimePackage, paths.desktopEntry, paths.appIcon,
                                        paths.documentIcon, paths.tableIcon})
            fileTypes.push_back(fileIn(file));
    }
    // Why a folder cannot be reached; "" when none is refused.
    std::string refused() const {
        for (const WalkedFolder* w : {&program, &applications, &bin})
            if (!w->refused().empty()) return w->refused();
        for (const FileIn& file : fileTypes)
            if (!file.folder.refused().empty()) return file.folder.refused();
        return {};
    }
};

// Without the rebuild the MIME cache would still map *.tab and *.ztv to the
// types whose package was just removed.
void removeFileTypes(const UninstallFolders& ways, const InstallFolders& f) {
    for (const FileIn& file : ways.fileTypes) file.folder.remove(file.name);
    updateDesktopDatabases(f);
}

// The folders install writes in: a link on the way that the walk refuses
// stops it before anything is made or written. "" when none is refused.
std::string refusedOnTheWay(const InstallFolders& f) {
    const platform::desktop::Paths paths = platform::desktop::pathsUnder(f.dataHome);
    for (const std::string& dir : {f.program, f.applications, f.appData, f.bin, paths.mimePackages,
                                   fs::path(paths.appIcon).parent_path().string(),
                                   fs::path(paths.documentIcon).parent_path().string()}) {
        const WalkedFolder folder(dir);
        if (!folder.refused().empty()) return folder.refused();
    }
    return {};
}

}  // namespace

InstallFolders InstallFolders::forUser() {
    std::string data = env("XDG_DATA_HOME");
    if (data.empty()) data = home() + "/.local/share";
    std::string state = env("XDG_STATE_HOME");
    if (state.empty()) state = home() + "/.local/state";
    return foldersFrom(data, home() + "/.local/bin", state);
}

InstallFolders InstallFolders::underPrefix(const std::string& prefix) {
    return foldersFrom(prefix + "/share", prefix + "/bin", prefix + "/state");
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

std::string menuEntryText(const InstallRow& row, const std::string& installedPath) {
    if (row.kind == Kind::MainProgram) return platform::desktop::desktopEntryText(installedPath);
    std::string exec;
    if (row.fileName == "tvsetup")
        exec = platform::desktop::execQuote(installedPath) + " --uninstall";
    else if (row.program)
        exec = platform::desktop::execQuote(installedPath);
    else
        exec = "xdg-open " + platform::desktop::execQuote(fileUrl(installedPath));
    return "[Desktop Entry]\nType=Application\nName=" + row.description + "\nExec=" + exec +
           "\nTerminal=false\nCategories=Office;\n";
}

Outcome installFiles(const std::vector<InstallRow>& rows, const std::string& payload,
                     const InstallFolders& folders, const Progress& progress) {
    Outcome out;
    std::string failed;
    std::vector<std::string> made;
    if (const std::string refused = refusedOnTheWay(folders); !refused.empty()) {
        say(progress, out, "Could not create installation directory " + refused);
        return out;
    }
    if (!makeFolders(folders, failed, made)) {
        say(progress, out, "Could not create installation directory " + failed);
        return out;
    }
    if (!recordFoldersMade(folders, made, failed)) {
        say(progress, out,
            "failed to open output file " + folders.program + "/" + kFoldersMade + ": " + failed);
        return out;
    }
    const int total = static_cast<int>(rows.size());
    int done = 0;
    std::string mainProgram;
    for (const InstallRow& row : rows) {
        status(progress, "Install " + row.description);
        std::string bytes;
        if (!readWhole(payload + "/" + row.source, bytes)) {
            say(progress, out, "failed to load resource " + row.fileName);
            return out;
        }
        const std::string target = targetOf(row, folders);
        if (platform::equalsNoCase(row.fileName, kSettingsFile) && installsSample(rows))
            bytes = settingsNamingSample(bytes, folders.program + "/" + kSampleDocument);
        std::string error;
        if (!writeSafely(target, bytes, row.program ? 0755 : 0644, error)) {
            say(progress, out, "failed to open output file " + target + ": " + error);
            return out;
        }
        ++out.filesInstalled;
        const std::string entry = folders.applications + "/" + menuEntryName(row);
        if (hasMenuEntry(row) && !writeSafely(entry, menuEntryText(row, target), 0644, error)) {
            say(progress, out, "failed to open output file " + entry + ": " + error);
            return out;
        }
        if (row.kind == Kind::MainProgram) mainProgram = target;
        if (hasBinLink(row))
            placeBinLink(target, folders.bin + "/" + row.fileName, folders, progress, out);
        if (progress.step) progress.step(++done, total);
    }
    if (!mainProgram.empty() && !registerFileTypes(mainProgram, folders, progress, out)) return out;
    status(progress, "Tabvane succesfully installed");
    say(progress, out, "Tabvane succesfully installed");
    out.ok = true;
    return out;
}

Outcome uninstallFiles(const std::vector<InstallRow>& rows, const InstallFolders& folders,
                       const Progress& progress) {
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
    bool any = false;
    for (const InstallRow& row : rows)
        if (row.kind != Kind::AppData && program.has(row.fileName)) any = true;
    if (!any) {
        say(progress, out, "Unable to locate Tabvane install\n\nHave you installed it?");
        return out;
    }
    const std::vector<std::string> made = parseFolderList(program.read(kFoldersMade));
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
    removeFileTypes(ways, folders);
    removeFoldersMade(made, folders);
    // Errors were each reported; the run itself went through.
    say(progress, out, errors ? "Unable to remove Tabvane" : "Tabvane succesfully removed");
    out.ok = true;
    return out;
}

}  // namespace installer
