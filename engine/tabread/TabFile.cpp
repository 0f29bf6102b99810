#include "engine/tabread/TabFile.h"

#include "engine/tabread/PageLimits.h"

namespace {
constexpr int kFileBuffer = 8192;

void dropLineEnd(std::string& s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == 0x1A)) s.pop_back();
}
}  // namespace

int openTabFile(std::unique_ptr<FileBuff>& file, const std::string& path,
                std::uint64_t* firstPage) {
    std::uint64_t offset = 0;
    if (!firstPage) firstPage = &offset;
    *firstPage = 0;
    file = std::make_unique<FileBuff>(path, "rb", kFileBuffer);
    std::string line;
    if (!file->readLine(line, kTabLineSize, true, false)) return 1;
    *firstPage += line.size();
    dropLineEnd(line);
    if (line == "^L") return 0;
    std::string_view head(line);
    if (!head.empty() && head[0] == '\f') head.remove_prefix(1);
    if (!(line.empty() || head.substr(0, 7) == "Quantum")) {
        // No banner: the first page begins with the first line.
        file = std::make_unique<FileBuff>(path, "rb", kFileBuffer);
        *firstPage = 0;
        return 0;
    }
    // The banner line's own form feed ends it: the banner is that one line.
    if (line.find('\f') != std::string::npos) return 0;
    // A banner longer than a page is none a package writes: reading it to
    // the end of a file of any size would cost what no page may.
    for (int lines = 1;; ++lines) {
        if (lines > kMaxPageReads) return kBannerTooLong;
        if (!file->readLine(line, kTabLineSize, true, false)) return kBannerUnended;
        *firstPage += line.size();
        dropLineEnd(line);
        if (line == "^L") return 0;
        if (line.find('\f') != std::string::npos) return 0;
    }
}
