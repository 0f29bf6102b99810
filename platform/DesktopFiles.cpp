/*
 * Registers the program with the desktop under a data folder and can take its table association
 * back out. registerFileTypes walks the data folder through OwnFolder handles and compares each
 * file it owns (a shared-mime-info package, a desktop entry, three SVG icons) with the text built
 * here. It rewrites only the files that differ, through OutputFile, and then adds default
 * associations to mimeapps.list by editing its lines with KeyFileLines. The update tools run only
 * when something was written. removeOwnTableAssociation takes the same route to mimeapps.list and
 * drops only this program's id from the table type's default line.
 */
#include "platform/DesktopFiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <tuple>

#include "platform/OutputFile.h"
#include "platform/OwnFolder.h"
#include "platform/StartEnvironment.h"

// Passed to posix_spawnp so each child gets the process's environment as it stands at the call.
extern char** environ;

namespace platform::desktop {

namespace {

// As the run found it: the toolkit may have been given other folders since.
std::string envValue(const char* name) {
    return StartEnvironment::variable(name);
}

// A slash is added only between a non-empty folder and the name: join("/a", "b") and join("/a/",
// "b") both give "/a/b", while join("", "b") gives "b".
std::string join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

// Why a folder of the data folder was not opened, for the error.
bool folderRefused(const OwnFolder& folder, std::string& error) {
    // With no refusal from the folder, the message ends in the path and the ENOTDIR text. It
    // always returns false, so a caller can return it directly.
    error = "the file types are not registered under " + folder.path() + ": " +
            (folder.refusal().empty() ? folder.path() + ": " + std::strerror(ENOTDIR)
                                      : folder.refusal());
    return false;
}

// A link in the place of one of these files is replaced, never written
// through: the data folder may hold links someone else planted.
bool writeWhole(const std::string& path, std::string_view text, std::string& error) {
    OutputFile out(path, 0644, LinkTarget::Replace);
    // The three steps short-circuit, so the first one that fails leaves its reason in out.error()
    // and the later ones are skipped.
    if (!out.open() || !out.write(text) || !out.commit()) {
        error = out.error();
        return false;
    }
    return true;
}

// What a desktop file holds: its text when it is a regular file, nothing for
// a link or anything else. Opened without waiting, so a FIFO or a device in
// its place never stops the start.
std::optional<std::string> readRegularFile(const std::string& path) {
    // O_NOFOLLOW makes the open fail on a link, so a link reads as nothing, just like a missing
    // file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        text.emplace();
        char buffer[16384];
        ssize_t n = 0;
        // A read interrupted by a signal is retried. The loop ends at end of file (0) or at any
        // other error.
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) text->append(buffer, static_cast<std::size_t>(n));
        // A read error drops the partial text. The file then compares unequal to every expected
        // text and is rewritten.
        if (n < 0) text.reset();
    }
    ::close(fd);
    return text;
}

// mimeapps.list is the user's, shared with every program: never written
// through a link. Absent, it reads as empty.
enum class SharedFile { Absent, Regular, Link, Other };
SharedFile sharedFileKind(const std::string& path) {
    struct stat st {};
    // lstat does not follow a final link, so a link is seen as a Link and not as its target. Any
    // lstat failure, not only a missing file, counts as Absent.
    if (::lstat(path.c_str(), &st) != 0) return SharedFile::Absent;
    if (S_ISLNK(st.st_mode)) return SharedFile::Link;
    return S_ISREG(st.st_mode) ? SharedFile::Regular : SharedFile::Other;
}

bool notRegular(const std::string& path, std::string& error) {
    error = "cannot read " + path + ": Not a regular file";
    return false;
}

// Runs a program found on the PATH with one argument and waits for it; no
// shell. Missing or failing programs are ignored: the files are in place and
// the desktop reads them again at its next scan.
void runQuietly(const char* program, const std::string& argument) {
    // argv needs writable char pointers, so the strings are copied into locals that outlive the
    // spawn.
    std::string arg0(program);
    std::string arg1(argument);
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output and errors go to /dev/null so they never reach the program's own
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches the PATH. When the spawn fails there is no child, so nothing is waited
    // for.
    if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        // Retried on EINTR so the child is reaped. Its exit status is not looked at.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

// ---- mimeapps.list: a key file of sections and "key=value" lines -------------

struct KeyFileLines {
    std::vector<std::string> lines;
    // Each '\n' ends a line, and a last line without one is still kept: "a\nb" and "a\nb\n" both
    // give {"a","b"}, and empty text gives no lines.
    explicit KeyFileLines(std::string_view text) {
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            lines.emplace_back(
                text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
            at = end == std::string_view::npos ? text.size() : end + 1;
        }
    }
    // Every line gets a '\n', so a file that lacked a final newline gains one when it is written
    // back.
    std::string text() const {
        std::string out;
        for (const std::string& l : lines) out += l + "\n";
        return out;
    }
    // [first, last) lines of the section's body; first == npos when absent.
    std::pair<std::size_t, std::size_t> section(std::string_view name) const {
        // Only a line equal to the whole header matches (no spaces around it), and only the first
        // such section counts. Its body runs to the next line starting with '[', blank lines
        // included.
        const std::string header = "[" + std::string(name) + "]";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != header) continue;
            std::size_t end = i + 1;
            while (end < lines.size() && (lines[end].empty() || lines[end][0] != '[')) ++end;
            return {i + 1, end};
        }
        return {std::string::npos, std::string::npos};
    }
};

const std::string_view kDefaults = "Default Applications";

// Gives "" for comment lines and for lines without '='. Trailing spaces are trimmed from the key
// but leading ones are not: "a/b = x" gives "a/b".
std::string keyOf(const std::string& line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || line.empty() || line[0] == '#') return {};
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

// Empty items are skipped: "a;;b;" gives {"a","b"}.
std::vector<std::string> splitList(std::string_view value) {
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at < value.size()) {
        std::size_t end = value.find(';', at);
        if (end == std::string_view::npos) end = value.size();
        if (end > at) items.emplace_back(value.substr(at, end - at));
        at = end + 1;
    }
    return items;
}

// fill and label go into the markup as given, so they must hold no XML special characters. The
// callers here pass fixed strings.
std::string svgIcon(std::string_view fill, std::string_view label) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 "
           "48\">\n"
           "  <rect x=\"4\" y=\"4\" width=\"40\" height=\"40\" rx=\"3\" fill=\"#ffffff\" "
           "stroke=\"#04abdf\" "
           "stroke-width=\"2\"/>\n"
           "  <rect x=\"4\" y=\"4\" width=\"40\" height=\"10\" fill=\"" +
           std::string(fill) +
           "\"/>\n"
           "  <path d=\"M8 20h32M8 27h32M8 34h32M18 14v26M29 14v26\" stroke=\"#808080\" "
           "stroke-width=\"1.5\"/>\n"
           "  <text x=\"24\" y=\"12\" font-family=\"sans-serif\" font-size=\"8\" "
           "font-weight=\"bold\" "
           "text-anchor=\"middle\" fill=\"#ffffff\">" +
           std::string(label) +
           "</text>\n"
           "</svg>\n";
}

// Each '/' becomes '-': "text/plain" gives "text-plain.svg".
std::string iconFileName(std::string_view mimeType) {
    std::string name(mimeType);
    for (char& c : name)
        if (c == '/') c = '-';
    return name + ".svg";
}

}  // namespace

// XDG_DATA_HOME counts only when it is an absolute path. Otherwise HOME/.local/share is used, and
// an empty HOME leaves the relative ".local/share".
std::string dataHome() {
    const std::string xdg = envValue("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg;
    return join(envValue("HOME"), ".local/share");
}

// Only builds the paths. Nothing on disk is read or created.
Paths pathsUnder(const std::string& data) {
    Paths p;
    p.mimePackages = join(data, "mime/packages");
    p.mimePackage = join(p.mimePackages, kMimePackageName);
    p.applications = join(data, "applications");
    p.desktopEntry = join(p.applications, kDesktopId);
    p.mimeApps = join(p.applications, "mimeapps.list");
    const std::string icons = join(data, "icons/hicolor/scalable");
    p.appIcon = join(icons, "apps/" + std::string(kAppIconName) + ".svg");
    p.documentIcon = join(icons, "mimetypes/" + iconFileName(kDocumentType));
    p.tableIcon = join(icons, "mimetypes/" + iconFileName(kTableType));
    return p;
}

// Documents are known by the magic string at offset 0 (priority 60) or by *.ztv. Table files are a
// kind of text/plain, known by *.tab only.
std::string mimePackageText() {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    out += "  <mime-type type=\"" + std::string(kDocumentType) + "\">\n";
    out += "    <comment>Tabvane document</comment>\n";
    out += "    <magic priority=\"60\">\n";
    out += "      <match type=\"string\" offset=\"0\" value=\"" + std::string(kDocumentMagic) +
           "\"/>\n";
    out += "    </magic>\n";
    out += "    <glob pattern=\"*.ztv\"/>\n";
    out += "  </mime-type>\n";
    out += "  <mime-type type=\"" + std::string(kTableType) + "\">\n";
    out += "    <comment>Tabvane table file</comment>\n";
    out += "    <sub-class-of type=\"text/plain\"/>\n";
    out += "    <glob pattern=\"*.tab\"/>\n";
    out += "  </mime-type>\n";
    out += "</mime-info>\n";
    return out;
}

std::string execQuote(std::string_view path) {
    // Wraps the path in double quotes and escapes '"', '`' and '$' with a backslash. '%' is
    // doubled so the desktop does not read it as a field code.
    std::string out = "\"";
    for (char c : path) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '`':
                out += "\\`";
                break;
            case '$':
                out += "\\$";
                break;
            // Escaped once for the quoting rule and once more for the
            // string rule that is applied first.
            case '\\':
                out += "\\\\\\\\";
                break;
            case '%':
                out += "%%";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

std::string desktopEntryText(const std::string& program) {
    std::string out = "[Desktop Entry]\n";
    out += "Type=Application\n";
    out += "Name=" + std::string(kApplicationName) + "\n";
    out += "GenericName=Table document viewer\n";
    out += "Comment=Read, style, print and export market-research table files\n";
    // %F hands every selected file to the program. Line breaks in program are refused earlier,
    // since one would end this key and start another.
    out += "Exec=" + execQuote(program) + " %F\n";
    out += "Icon=" + std::string(kAppIconName) + "\n";
    out += "Terminal=false\n";
    out += "Categories=Office;Viewer;\n";
    out += "MimeType=" + std::string(kDocumentType) + ";" + std::string(kTableType) + ";\n";
    return out;
}

std::string appIconSvg() {
    return svgIcon("#04abdf", "T5");
}
std::string documentIconSvg() {
    return svgIcon("#04abdf", "ZTV");
}
std::string tableIconSvg() {
    return svgIcon("#808080", "TAB");
}

std::string withDefaultAssociation(std::string_view mimeApps, const std::vector<std::string>& types,
                                   std::string_view desktopId) {
    // Adds type=desktopId; for each given type the Default Applications section lacks. A type
    // already present keeps its entry, even when it names another program.
    KeyFileLines file(mimeApps);
    auto [first, last] = file.section(kDefaults);
    if (first == std::string::npos) {
        // A new section goes at the end, after a blank line when the file's last line has text.
        if (!file.lines.empty() && !file.lines.back().empty()) file.lines.emplace_back();
        file.lines.push_back("[" + std::string(kDefaults) + "]");
        // An empty body placed just after the new header, so the added entries follow it.
        first = last = file.lines.size();
    }
    std::vector<std::string> added;
    for (const std::string& type : types) {
        bool present = false;
        for (std::size_t i = first; i < last; ++i)
            present = present || keyOf(file.lines[i]) == type;
        // Each type is checked against every key in the section. The list ends with ';' as the key
        // file's list values do.
        if (!present) added.push_back(type + "=" + std::string(desktopId) + ";");
    }
    // After the section's last entry, before any blank lines that end it.
    std::size_t at = last;
    while (at > first && file.lines[at - 1].empty()) --at;
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(),
                      added.end());
    return file.text();
}

std::string withoutOwnDefault(std::string_view mimeApps, std::string_view type,
                              std::string_view desktopId) {
    // Changes at most the first line whose key is type. A file without the section, or without our
    // id in that line, comes back exactly as given.
    KeyFileLines file(mimeApps);
    const auto [first, last] = file.section(kDefaults);
    if (first == std::string::npos) return std::string(mimeApps);
    for (std::size_t i = first; i < last; ++i) {
        if (keyOf(file.lines[i]) != type) continue;
        // The value starts after the first '='. keyOf already proved there is one.
        const std::string value = file.lines[i].substr(file.lines[i].find('=') + 1);
        std::string kept;
        bool ours = false;
        for (const std::string& item : splitList(value)) {
            if (item == desktopId) {
                ours = true;
                continue;
            }
            // The kept items are rebuilt with a ';' after each: "t=a.desktop;ours" gives
            // "t=a.desktop;", and the key is written back without spaces.
            kept += item + ";";
        }
        if (!ours) return std::string(mimeApps);
        // A line left with no program is removed instead of kept as an empty "t=".
        if (kept.empty())
            file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(i));
        else
            file.lines[i] = std::string(type) + "=" + kept;
        return file.text();
    }
    return std::string(mimeApps);
}

bool registerFileTypes(const std::string& data, const std::string& program, std::string& error,
                       std::vector<std::string>* notes) {
    const Paths p = pathsUnder(data);
    // A line break in the path would end the Exec line and add keys of its own to the desktop
    // entry.
    if (program.find_first_of("\r\n") != std::string::npos) {
        error = "cannot register the file types: the program path holds a line break";
        return false;
    }
    // The data folder is walked once and must be the user's own (root's own
    // for a root install); every file is then read and written through the
    // folders the walk opened, never by a path looked up again.
    const OwnFolder top(data, true, 0755);
    if (!top.opened()) return folderRefused(top, error);
    const std::string icons = "icons/hicolor/scalable/";
    // Any folder that is not opened stops the registration with its own refusal, before anything
    // is written.
    const OwnFolder folders[] = {
        top.below("mime/packages", true, 0755),
        top.below("applications", true, 0755),
        top.below(icons + "apps", true, 0755),
        top.below(icons + "mimetypes", true, 0755),
    };
    for (const OwnFolder& folder : folders)
        if (!folder.opened()) return folderRefused(folder, error);
    // Tied to the order of folders above: the second one is the applications folder.
    const OwnFolder& applications = folders[1];

    // Each file is paired with the folder it is written through. Its path only supplies the last
    // component and the name shown in errors.
    const std::tuple<const OwnFolder*, const std::string*, std::string> files[] = {
        {&folders[0], &p.mimePackage, mimePackageText()},
        {&folders[1], &p.desktopEntry, desktopEntryText(program)},
        {&folders[2], &p.appIcon, appIconSvg()},
        {&folders[3], &p.documentIcon, documentIconSvg()},
        {&folders[3], &p.tableIcon, tableIconSvg()},
    };
    // A file already as it should be is left alone, so registering at every
    // start costs nothing once done.
    bool changed = false;
    for (const auto& [folder, path, text] : files) {
        const std::string at = folder->through(path->substr(path->rfind('/') + 1));
        if (readRegularFile(at) == text) continue;
        if (!writeWhole(at, text, error)) {
            // The failing folder adds its own context to the error text.
            error = folder->shown(error);
            return false;
        }
        changed = true;
    }
    const std::string mimeApps = applications.through("mimeapps.list");
    switch (sharedFileKind(mimeApps)) {
        case SharedFile::Other:
            return notRegular(p.mimeApps, error);
        case SharedFile::Link:
            // A link is left alone without failing: the registration still succeeds, and only the
            // note tells of it.
            if (notes)
                notes->push_back(p.mimeApps +
                                 " is a link: it is left as it is, without the default program");
            break;
        case SharedFile::Absent:
        case SharedFile::Regular: {
            const std::optional<std::string> oldDefaults = readRegularFile(mimeApps);
            const std::string newDefaults = withDefaultAssociation(
                oldDefaults.value_or(""), {std::string(kDocumentType), std::string(kTableType)},
                kDesktopId);
            // An absent file reads as no value, so it never equals the new text and is always
            // created.
            if (newDefaults == oldDefaults) break;
            if (!writeWhole(mimeApps, newDefaults, error)) {
                error = applications.shown(error);
                return false;
            }
            changed = true;
            break;
        }
    }
    // The update tools run only after a write, and their failures are ignored.
    if (!changed) return true;
    runQuietly("update-mime-database", join(data, "mime"));
    runQuietly("update-desktop-database", p.applications);
    return true;
}

bool removeOwnTableAssociation(const std::string& data, std::string& error) {
    const Paths p = pathsUnder(data);
    const OwnFolder top(data);
    // A top folder that is not opened stops the removal only when it gives a refusal.
    if (!top.opened() && !top.refusal().empty()) return folderRefused(top, error);
    const OwnFolder applications = top.below("applications", false, 0755);
    // With no refusal there is no applications folder and nothing to remove, so the result is
    // success. A refusal makes it a failure.
    if (!applications.opened())
        return applications.refusal().empty() || folderRefused(applications, error);
    const std::string mimeApps = applications.through("mimeapps.list");
    switch (sharedFileKind(mimeApps)) {
        case SharedFile::Absent:
        case SharedFile::Link:  // never written through
            return true;
        case SharedFile::Other:
            return notRegular(p.mimeApps, error);
        case SharedFile::Regular:
            break;
    }
    const std::optional<std::string> old = readRegularFile(mimeApps);
    // A file that was regular at the check but cannot be read now is reported as not regular.
    if (!old) return notRegular(p.mimeApps, error);
    const std::string updated = withoutOwnDefault(*old, kTableType, kDesktopId);
    // An unchanged file is not written.
    if (updated == *old) return true;
    if (writeWhole(mimeApps, updated, error)) return true;
    error = applications.shown(error);
    return false;
}

}  // namespace platform::desktop
