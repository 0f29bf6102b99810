#pragma once
// What a helper program (pdfinfo, pdftotext, pdftoppm) prints, for tests that
// read back the files they made.

#include <array>
#include <cstdio>
#include <string>

inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        ::pclose(p);
    }
    return out;
}

// The text of a PDF in its layout, pages separated by form feeds.
inline std::string pdfText(const std::string& pdf) {
    return commandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}
