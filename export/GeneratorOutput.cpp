#include "export/GeneratorOutput.h"

#include "baselib/FileName.h"
#include <memory>

#include "platform/OutputFile.h"
#include "platform/OutputFileSet.h"

std::string makeOutputPath(std::string_view name, std::string_view folder) {
    const std::string n(name);
    const std::string f(folder);
    FileName path;
    path.make(n.c_str(), f.empty() ? nullptr : f.c_str(), nullptr);
    path.makeFull();
    return path.path;
}

bool writeCrLfLines(const std::string& path, const std::vector<std::string>& lines,
                    std::string* reason, platform::OutputFileSet* files) {
    if (path.empty()) return false;
    auto file = std::make_unique<platform::OutputFile>(path);
    if (file->open()) {
        for (const std::string& line : lines)
            if (!file->write(line) || !file->write("\r\n")) break;
        if (!files && file->commit()) return true;
        if (files) {
            if (files->hold(std::move(file))) return true;
            if (reason) *reason = files->reason();
            return false;
        }
    }
    if (reason) *reason = file->reason();
    return false;
}
