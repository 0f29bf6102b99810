#include "windoc/LogoFile.h"

#include <fstream>
#include <sstream>

#include "platform/Cp1252.h"
#include "platform/Folders.h"

LogoFile LogoFile::find() {
    return read(platform::findSupportFile(kFileName));
}

LogoFile LogoFile::findIn(const std::string& folder) {
    return read(platform::findFileNoCase(folder, kFileName));
}

LogoFile LogoFile::read(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return in.bad() ? LogoFile{} : fromText(text.str());
}

LogoFile LogoFile::fromText(const std::string& text) {
    LogoFile logo;
    std::size_t at = 0;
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
