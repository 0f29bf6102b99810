#include "export/GeneratorOutput.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

std::string makeOutputPath(std::string_view name, std::string_view folder) {
    namespace fs = std::filesystem;
    fs::path path{std::string(name)};
    if (path.is_relative() && !folder.empty()) path = fs::path(std::string(folder)) / path;
    if (path.is_relative()) {
        std::error_code ec;
        const fs::path here = fs::current_path(ec);
        if (!ec) path = here / path;
    }
    return path.lexically_normal().string();
}

bool writeCrLfLines(const std::string& path, const std::vector<std::string>& lines) {
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = true;
    for (const std::string& line : lines) {
        if (!line.empty() && std::fwrite(line.data(), 1, line.size(), f) != line.size()) ok = false;
        if (ok && std::fwrite("\r\n", 1, 2, f) != 2) ok = false;
        if (!ok) break;
    }
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}
