#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class OutputFileSet;
}

// What the HTML and RTF generators share for their output file.

// The full path of an output file (FileName::make, then made full): the name
// itself when absolute, else the name under folder (the current folder when
// folder is empty). Lexical: "." and ".." are resolved, the file need not
// exist.
std::string makeOutputPath(std::string_view name, std::string_view folder);

// The lines as one text, each ended by CR LF.
std::string crLfText(const std::vector<std::string>& lines);

// Writes every line followed by CR LF, whole or not at all (see
// platform/OutputFile.h). False when the target is refused or a write fails;
// *reason then gets the system's reason, and the old file stays as it was.
// With files, the file is written and held there (see
// platform/OutputFileSet.h) instead of put under its name.
bool writeCrLfLines(const std::string& path, const std::vector<std::string>& lines,
                    std::string* reason = nullptr, platform::OutputFileSet* files = nullptr);
// The same for a text already put together, written in one piece.
bool writeWholeText(const std::string& path, std::string_view text, std::string* reason = nullptr,
                    platform::OutputFileSet* files = nullptr);
