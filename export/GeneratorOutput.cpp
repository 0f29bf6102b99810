#include "export/GeneratorOutput.h"

#include "baselib/FileName.h"
#include "platform/OutputFile.h"

std::string makeOutputPath(std::string_view name, std::string_view folder) {
    const std::string n(name);
    const std::string f(folder);
    FileName path;
    path.make(n.c_str(), f.empty() ? nullptr : f.c_str(), nullptr);
    path.makeFull();
    return path.path;
}

bool writeCrLfLines(const std::string& path, const std::vector<std::string>& lines,
                    std::string* reason) {
    if (path.empty()) return false;
    platform::OutputFile file(path);
    if (file.open()) {
        for (const std::string& line : lines)
            if (!file.write(line) || !file.write("\r\n")) break;
        if (file.commit()) return true;
    }
    if (reason) *reason = file.reason();
    return false;
}
