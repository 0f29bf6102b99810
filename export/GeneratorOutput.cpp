/*
 * Output helpers the HTML and RTF generators share: a path made full, and a whole text written to
 * it in one piece, either under its own name or held in an output file set.
 */
#include "export/GeneratorOutput.h"

#include "baselib/FileName.h"

#include "platform/OutputFile.h"
#include "platform/OutputFileSet.h"

std::string makeOutputPath(std::string_view name, std::string_view folder) {
    // Copies are made because FileName::make takes C strings, and a string_view need not end in a
    // NUL.
    const std::string n(name);
    const std::string f(folder);
    FileName path;
    path.make(n.c_str(), f.empty() ? nullptr : f.c_str(), nullptr);
    path.makeFull();
    return path.path;
}

bool writeWholeText(const std::string& path, std::string_view text, std::string* reason,
                    platform::OutputFileSet* files) {
    // An empty path fails without setting a reason.
    if (path.empty()) return false;
    platform::OutputFile file(path);
    if (files) {
        if (file.open(*files)) {
            file.write(text);
            // With a set, a failed hold takes its reason from the set; a failed open, in either
            // branch, takes it from the file.
            if (files->hold(file)) return true;
            if (reason) *reason = files->reason();
            return false;
        }
    } else if (file.open()) {
        file.write(text);
        if (file.commit()) return true;
    }
    if (reason) *reason = file.reason();
    return false;
}

std::string crLfText(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    // The exact size is reserved first. Example: {"a", "bc"} needs 3 + 4 = 7 bytes, giving
    // "a\r\nbc\r\n".
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool writeCrLfLines(const std::string& path, const std::vector<std::string>& lines,
                    std::string* reason, platform::OutputFileSet* files) {
    // One write of the whole text: a write call for every line and line end
    // cost more than putting the lines together.
    return writeWholeText(path, crLfText(lines), reason, files);
}
