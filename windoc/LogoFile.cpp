#include "windoc/LogoFile.h"

#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/Profile.h"

LogoFile LogoFile::find() {
    return read(platform::findSupportFile(kFileName));
}

LogoFile LogoFile::findIn(const std::string& folder) {
    return read(platform::findFileNoCase(folder, kFileName));
}

// Read as the settings are: the user folder's copy may be anything the user
// put there, and the start waits on none of it; it is read only as theirs.
LogoFile LogoFile::read(const std::string& path) {
    // A copy in the user folder goes through the reader for the user's own settings files.
    const platform::SettingsFileRead file = platform::inUserFolder(path)
                                                ? platform::readOwnSettingsFile(path)
                                                : platform::readSettingsFile(path);
    if (file.outcome != platform::SettingsFileRead::Outcome::Read) return {};
    return fromText(file.text);
}

LogoFile LogoFile::fromText(const std::string& text) {
    LogoFile logo;
    std::size_t at = 0;
    // A final line feed adds no empty line, since the loop ends at the text's end; empty text
    // gives no lines and so no customisation.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLine) line.resize(kMaxLine);
        logo.m_lines.push_back(std::move(line));
        at = end + 1;
    }
    logo.m_customised = !logo.m_lines.empty() && platform::equalsNoCase(logo.m_lines[0], kMarker);
    return logo;
}

std::string LogoFile::line(int n) const {
    if (!m_customised || n < 1 || n > static_cast<int>(m_lines.size())) return {};
    return m_lines[static_cast<std::size_t>(n - 1)];
}

std::string LogoFile::title() const {
    return m_customised ? line(2) : std::string(kDefaultTitle);
}
