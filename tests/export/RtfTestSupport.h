#pragma once
// Helpers of the RTF tests: fixture files, counting in RTF text, and opening
// a file in LibreOffice to read back what a word processor makes of it.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/Golden.h"

namespace rtftest {

inline std::filesystem::path data(const char* name) {
    return std::filesystem::path(TABVANE_TEST_DATA) / "export/data/rtf" / name;
}

using testsupport::readFile;

inline int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Open groups minus closed ones, escaped braces and backslashes skipped; 0
// for a well-formed document. A group closed before it opens gives -1000.
inline int braceBalance(const std::string& text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}') {
            if (--depth < 0) return -1000;
        }
    }
    return depth;
}

inline std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int rc = ::pclose(pipe);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

inline bool haveLibreOffice() {
    int status = 0;
    run("command -v libreoffice && command -v pdftotext && command -v pdfinfo", &status);
    return status == 0;
}

struct PdfText {
    bool converted = false;
    int pages = 0;
    std::string text;
    std::string log;
};

// Converts an RTF file to PDF with LibreOffice, in a profile of its own
// under folder, and reads the PDF's page count and text back.
inline PdfText convertToPdf(const std::string& rtf, const std::filesystem::path& folder) {
    PdfText out;
    const std::filesystem::path profile = folder / "lo-profile";
    const std::string command =
        "timeout 180 libreoffice --headless --norestore "
        "-env:UserInstallation=file://" +
        profile.string() + " --convert-to pdf --outdir '" + folder.string() + "' '" + rtf + "'";
    out.log = run(command);
    std::filesystem::path pdf = std::filesystem::path(rtf).replace_extension(".pdf");
    pdf = folder / pdf.filename();
    if (!std::filesystem::exists(pdf)) return out;
    out.converted = true;
    const std::string info = run("pdfinfo '" + pdf.string() + "'");
    if (std::size_t at = info.find("Pages:"); at != std::string::npos)
        out.pages = std::atoi(info.c_str() + at + 6);
    out.text = run("pdftotext -layout '" + pdf.string() + "' -");
    return out;
}

}  // namespace rtftest
