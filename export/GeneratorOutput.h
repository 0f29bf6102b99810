#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the HTML and RTF generators share for their output file.

// The full path of an output file (FileName::make, then made full): the name
// itself when absolute, else the name under folder (the current folder when
// folder is empty). Lexical: "." and ".." are resolved, the file need not
// exist.
std::string makeOutputPath(std::string_view name, std::string_view folder);

// Writes every line followed by CR LF. False when the file can't be created
// or any write fails; a file left half written is removed.
bool writeCrLfLines(const std::string& path, const std::vector<std::string>& lines);
