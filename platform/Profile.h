#pragma once
// The settings profile: an INI file read and written with the rules of the
// Windows private-profile functions, so files written by either program
// agree. Sections and keys are compared without regard to case; values are
// kept as written (only surrounding blanks dropped), with no escaping; a
// missing key gives the caller's default; writing a null key deletes the
// whole section, a null value deletes the key; the order of sections, keys,
// comments and blank lines is kept on rewrite; lines end in CR LF; numbers
// are read and written in the C locale whatever the process locale is.
//
// Every write rewrites the file at once (through a temporary file and a
// rename, so a failed write never leaves half a profile). A read-only profile
// keeps its changes in memory for the run and never touches the disk.
//
// A settings file is read only when it is a regular file of a settings
// file's size (readSettingsFile). One that is not (a FIFO, a device, a
// folder, a huge file, one that cannot be read) gives an empty profile that
// says which file it refused and why, and that file is never written: the
// changes of the run stay in memory, so defaults never replace a file the
// user has to look at.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Profile {
public:
    // An empty profile in memory: every read gives the caller's default.
    Profile();
    // The profile kept in the file at path. A missing file is an empty
    // profile; with `writable` the file is made by the first write (missing
    // folders above it are made with mode 0700). A file readSettingsFile
    // refuses is an empty profile too, named by refusedFile and never written.
    explicit Profile(std::string path, bool writable = true);

    const std::string& path() const { return m_path; }
    // False for a read-only profile and for one whose file was refused.
    bool writable() const { return m_writable && !m_keepsFile; }

    // The settings file that was not read, and why (a clause such as "it is
    // a FIFO, not a regular file"); both "" when every file was read or
    // missing. The program tells the user: its settings are at their
    // defaults.
    const std::string& refusedFile() const { return m_refusedFile; }
    const std::string& refusalReason() const { return m_refusalReason; }
    // Why a save was refused, once one was: the file would have passed
    // the limit of a read (kSettingsFileLimit) and was left as it was. ""
    // while none was.
    const std::string& saveRefusal() const { return m_saveRefusal; }

    // Reads the file again, dropping what is in memory.
    void reload();
    // Replaces the contents by parsing text in the file's form.
    void parse(std::string_view text);
    // The contents in the file's form (CR LF line ends).
    std::string text() const;

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;

    // The value of key in section, or defaultValue when the key is missing.
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view defaultValue = {}) const;
    // The key's number: decimal with an optional sign, or hexadecimal after
    // "0x"; digits end at the first other character, and a value that does not
    // begin with a number gives 0. A missing key or an empty value gives
    // defaultValue. Values beyond the int range are clamped.
    int getInt(std::string_view section, std::string_view key, int defaultValue) const;
    // A real number as atofC reads it (text after the number ignored, no
    // number -> 0); a missing key or an empty value gives defaultValue.
    double getDouble(std::string_view section, std::string_view key, double defaultValue) const;

    // Sets key in section (both made when missing; a new key goes at the end
    // of its section, a new section at the end of the file). A value is one
    // line: it ends at its first CR or LF. Refused (false) for a section name
    // holding ']' or a line end and for a key holding '=' or a line end, or
    // beginning with '[' or ';' (it would read back as a section or a
    // comment). False also when the file cannot be written.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    bool writeInt(std::string_view section, std::string_view key, int value);
    // Written as C printf "%g" writes it.
    bool writeDouble(std::string_view section, std::string_view key, double value);
    bool deleteKey(std::string_view section, std::string_view key);
    bool deleteSection(std::string_view section);

    // The Windows form: a null key deletes the section, a null value deletes
    // the key; a null section does nothing.
    bool writeProfileString(const char* section, const char* key, const char* value);

private:
    // Names the program folder's seed when it was refused.
    friend std::unique_ptr<Profile> openTabvane5Profile(const std::string& userDir,
                                                        const std::string& programDir);
    friend std::unique_ptr<Profile> openOwnProfile(const std::string& path, bool writable);

    struct Line {
        bool isEntry = false;
        std::string key;    // entries only
        std::string value;  // entries only
        std::string raw;    // comments, blank lines, lines without '='
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    const Section* findSection(std::string_view name) const;
    Section* findSection(std::string_view name);
    const Line* findEntry(std::string_view section, std::string_view key) const;
    bool save();
    void refuse(const std::string& file, const std::string& reason);

    std::string m_path;
    bool m_writable = false;
    bool m_keepsFile = false;  // the file at m_path was refused: never written
    bool m_own = false;        // read and written only as the user's own (OwnFolder.h)
    std::string m_saveRefusal;
    std::string m_refusedFile;
    std::string m_refusalReason;
    std::vector<std::string> m_prelude;  // lines before the first section
    std::vector<Section> m_sections;
};

// The most a settings file may hold: ours hold a few kilobytes, so a larger
// file is no settings file, and is refused before any of it is read.
inline constexpr std::size_t kSettingsFileLimit = 1024 * 1024;

// A settings file read whole, or why it was not.
struct SettingsFileRead {
    enum class Outcome { Read, Missing, Refused };
    Outcome outcome = Outcome::Missing;
    std::string text;    // Read: the file's bytes
    std::string reason;  // Refused: why, as a clause ("it is a folder, not a regular file")
};

// Reads the settings file at path through one descriptor: opened without
// waiting (a FIFO with no writer, a device), checked on that descriptor to
// be a regular file of at most kSettingsFileLimit bytes (also while it is
// read, should it grow), so a file swapped in after any check by path is
// caught all the same. A link is followed. Missing: nothing at path (or a
// link to nothing). Every reader of a settings file goes through here.
SettingsFileRead readSettingsFile(const std::string& path);

// readSettingsFile for a file of the running user's own (OwnFolder.h): a
// file, link or folder on its way that is not theirs is refused with the
// reason, which names it and its owner.
SettingsFileRead readOwnSettingsFile(const std::string& path);

// The settings file at path, read and written only as the running user's
// own file in folders of their own (OwnFolder.h); one that is not is
// refused, named by refusedFile, and never written.
std::unique_ptr<Profile> openOwnProfile(const std::string& path, bool writable);

// The profile the running program uses; an empty read-only profile until a
// program installs its own with setProfile.
Profile& profile();
void setProfile(std::unique_ptr<Profile> p);

// Tabvane5's profile: Tabvane5.INI in the user folder, seeded on first run
// with a copy of the one in the program folder. The second form names the
// two folders (for tests and for tools that run elsewhere).
std::unique_ptr<Profile> openTabvane5Profile();
std::unique_ptr<Profile> openTabvane5Profile(const std::string& userDir,
                                             const std::string& programDir);

// ZTC's profile: ZTC.INI from the user folder when it is there, else an empty
// profile (every setting at its built-in default). Never written. Both
// programs' profiles are the user's own (openOwnProfile).
std::unique_ptr<Profile> openZtcProfile();
std::unique_ptr<Profile> openZtcProfile(const std::string& userDir);

// A number as getInt reads a value: decimal with an optional sign, or
// hexadecimal after "0x"; digits end at the first other character; no
// number gives 0; values beyond the int range are clamped. For numbers of
// other settings files read as the profile reads its own.
int profileNumber(std::string_view text);

}  // namespace platform
