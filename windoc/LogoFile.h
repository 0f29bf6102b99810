#pragma once
// The customisation file LOGO.DOZ: a text file whose first line is the
// marker below (compared without regard to case) and whose next lines
// rebrand the program: line 2 the product title, 3 the About box's title
// line, 4 the web link, 5 the support mail label, 6 the support mail
// address, 7 the support address block. A file without the marker changes
// nothing. Lines are Windows-1252 bytes, ended by LF or CR LF; a missing line
// is empty. Read by start-up (the title) and by the About and support dialogs.

#include <string>
#include <vector>

#include "windoc/ExpandNewlines.h"

class LogoFile {
public:
    static constexpr const char* kMarker = "Tabvane Customisation File";
    static constexpr const char* kFileName = "LOGO.DOZ";
    static constexpr const char* kDefaultTitle = "Tabvane 5";
    // Longest line kept; the rest of a longer line is dropped.
    static constexpr std::size_t kMaxLine = 1023;

    // LOGO.DOZ as support files are found: the user folder, then the program
    // folder. An absent or unreadable file gives an uncustomised LogoFile,
    // and so does one no settings file may be (readSettingsFile).
    static LogoFile find();
    // LOGO.DOZ (any case of the name) inside `folder`.
    static LogoFile findIn(const std::string& folder);
    static LogoFile read(const std::string& path);
    static LogoFile fromText(const std::string& text);

    // Line 1 is the marker.
    bool customised() const { return m_customised; }
    // Line n (from 1) of a customised file, "" otherwise or when missing.
    std::string line(int n) const;
    // Line 2 of a customised file, empty when it has none (the file asked
    // for the name to be dropped); "Tabvane 5" for any other file.
    std::string title() const;
    // Lines 3 and 7 with every backslash-n made a line feed.
    std::string aboutTitleLine() const { return expanded(3); }
    std::string webLink() const { return line(4); }
    std::string mailLabel() const { return line(5); }
    std::string mailAddress() const { return line(6); }
    std::string addressBlock() const { return expanded(7); }
    // A customised file with more than four lines offers technical support.
    bool hasSupport() const { return m_customised && m_lines.size() > 4; }

private:
    std::string expanded(int n) const { return expandNewlines(line(n)); }
    std::vector<std::string> m_lines;
    bool m_customised = false;
};
