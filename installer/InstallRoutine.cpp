#include "installer/InstallRoutine.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/Cp1252.h"
#include "platform/DesktopFiles.h"
#include "platform/Profile.h"
#include "platform/SafeSave.h"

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

// Writes bytes to target through SafeSave, ending with mode.
bool writeSafely(const std::string& target, const std::string& bytes, mode_t mode,
                 std::string& error) {
    platform::SafeSave save(target, mode);
    if (!save.create()) {
        error = save.error();
        return false;
    }
    {
        std::ofstream out(save.tempPath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            save.writeFailed(errno);
            error = save.error();
            return false;
        }
    }
    if (!save.commit()) {
        error = save.error();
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

bool makeFolders(const InstallFolders& f, std::string& failed) {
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
// exit code, or -1 when it could not run.
int runWithDataHome(const std::string& program, const std::vector<std::string>& args,
                    const std::string& dataHome) {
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
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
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

// The installed main program writes the file types itself (one writer of
// those files); its exit code is shown and the install goes on. Then the
// desktop's databases learn of them, where their programs are installed.
void updateDesktopDatabases(const InstallFolders& f);

void registerFileTypes(const std::string& mainProgram, const InstallFolders& f, const Progress& p) {
    status(p, "Registering tabvane");
    const int rc = runWithDataHome(mainProgram, {"-r"}, f.dataHome);
    status(p, "Tabvane5 -r ended with " + std::to_string(rc));
    updateDesktopDatabases(f);
}

// The desktop's databases of file types and programs, rebuilt from the files
// under the data folder, where their programs are installed.
void updateDesktopDatabases(const InstallFolders& f) {
    if (onPath("update-mime-database"))
        runWithDataHome("update-mime-database", {f.dataHome + "/mime"}, f.dataHome);
    if (onPath("update-desktop-database"))
        runWithDataHome("update-desktop-database", {f.applications}, f.dataHome);
}

// Without the rebuild the MIME cache would still map *.tab and *.ztv to the
// types whose package was just removed.
void removeFileTypes(const InstallFolders& f) {
    const platform::desktop::Paths paths = platform::desktop::pathsUnder(f.dataHome);
    std::error_code ec;
    for (const std::string& file : {paths.mimePackage, paths.desktopEntry, paths.appIcon,
                                    paths.documentIcon, paths.tableIcon})
        fs::remove(file, ec);
    updateDesktopDatabases(f);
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
    if (!makeFolders(folders, failed)) {
        say(progress, out, "Could not create installation directory " + failed);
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
        if (hasMenuEntry(row) && !writeSafely(folders.applications + "/" + menuEntryName(row),
                                              menuEntryText(row, target), 0644, error)) {
            say(progress, out, "failed to open output file " + error);
            return out;
        }
        if (row.kind == Kind::MainProgram) mainProgram = target;
        if (hasBinLink(row)) {
            const std::string link = folders.bin + "/" + row.fileName;
            std::error_code ec;
            fs::remove(link, ec);
            fs::create_symlink(target, link, ec);
        }
        if (progress.step) progress.step(++done, total);
    }
    if (!mainProgram.empty()) registerFileTypes(mainProgram, folders, progress);
    status(progress, "Tabvane succesfully installed");
    say(progress, out, "Tabvane succesfully installed");
    out.ok = true;
    return out;
}

Outcome uninstallFiles(const std::vector<InstallRow>& rows, const InstallFolders& folders,
                       const Progress& progress) {
    Outcome out;
    bool any = false;
    for (const InstallRow& row : rows)
        if (row.kind != Kind::AppData && fs::exists(fs::symlink_status(targetOf(row, folders))))
            any = true;
    if (!any) {
        say(progress, out, "Unable to locate Tabvane install\n\nHave you installed it?");
        return out;
    }
    status(progress, "Removing Tabvane");
    const int total = static_cast<int>(rows.size());
    int done = 0;
    int errors = 0;
    for (const InstallRow& row : rows) {
        status(progress, "Remove " + row.description);
        std::error_code ec;
        if (row.kind != Kind::AppData) {
            const std::string target = targetOf(row, folders);
            if (!fs::remove(target, ec)) {
                say(progress, out, "Failed to delete " + row.fileName);
                ++errors;
            }
        }
        if (hasMenuEntry(row)) fs::remove(folders.applications + "/" + menuEntryName(row), ec);
        if (hasBinLink(row)) {
            const std::string link = folders.bin + "/" + row.fileName;
            if (fs::is_symlink(link)) fs::remove(link, ec);
        }
        if (progress.step) progress.step(++done, total);
    }
    // Left behind, the type files would point at a deleted program.
    removeFileTypes(folders);
    // The program folder and the maker's folder go when empty; the
    // application data stays.
    std::error_code ec;
    fs::remove(folders.program, ec);
    fs::remove(fs::path(folders.program).parent_path(), ec);
    // Errors were each reported; the run itself went through.
    say(progress, out, errors ? "Unable to remove Tabvane" : "Tabvane succesfully removed");
    out.ok = true;
    return out;
}

}  // namespace installer
