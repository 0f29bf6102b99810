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

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Profile {
public:
    // An empty profile in memory: every read gives the caller's default.
    Profile();
    // The profile kept in the file at path. A missing or unreadable file is an
    // empty profile; with `writable` the file is made by the first write
    // (missing folders above it are made with mode 0700).
    explicit Profile(std::string path, bool writable = true);

    const std::string& path() const { return m_path; }
    bool writable() const { return m_writable; }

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
    // A real number as C atof reads it (text after the number ignored, no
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

    std::string m_path;
    bool m_writable = false;
    std::vector<std::string> m_prelude;  // lines before the first section
    std::vector<Section> m_sections;
};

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
// profile (every setting at its built-in default). Never written.
std::unique_ptr<Profile> openZtcProfile();
std::unique_ptr<Profile> openZtcProfile(const std::string& userDir);

// A number as getInt reads a value: decimal with an optional sign, or
// hexadecimal after "0x"; digits end at the first other character; no
// number gives 0; values beyond the int range are clamped. For numbers of
// other settings files read as the profile reads its own.
int profileNumber(std::string_view text);

}  // namespace platform
