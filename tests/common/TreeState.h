#pragma once
// What a folder tree holds, as one text to compare before and after a run:
// every entry's path, kind, owner and mode, and a link's text or a file's
// checksum. Links are never followed.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

inline std::string treeState(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    auto one = [&lines](const fs::path& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return;
        std::string out =
            path.string() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_uid);
        if (S_ISLNK(st.st_mode)) {
            out += " -> " + fs::read_symlink(path).string();
        } else if (S_ISREG(st.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            const std::string data{std::istreambuf_iterator<char>(in), {}};
            out += " " + std::to_string(data.size()) + " " +
                   std::to_string(std::hash<std::string>{}(data));
        }
        lines.push_back(out + "\n");
    };
    one(root);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        one(it->path());
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& line : lines) all += line;
    return all;
}
