#include "export/GeneratorOutput.h"

#include <cstdio>

#include "baselib/FileName.h"

std::string makeOutputPath(std::string_view name, std::string_view folder) {
    const std::string n(name);
    const std::string f(folder);
    FileName path;
    path.make(n.c_str(), f.empty() ? nullptr : f.c_str(), nullptr);
    path.makeFull();
    return path.path;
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
