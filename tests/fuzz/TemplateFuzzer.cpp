// Style templates (.DFN) with their pages, read as a document's own template
// is. One that reads is saved and read back twice: after the first trip,
// a trip must change nothing but the file-local numbers of the styles.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/CTabvane32Doc.h"
#include "engine/TemplateFile.h"

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A template's lines in order, style lines apart: a style's number is local
// to the file (numbered in the order the names were first seen, which a
// trip may change), so style lines compare without it and in any order.
std::vector<std::string> comparable(const std::string& text) {
    std::vector<std::string> lines, styles;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t eq = line.find('=');
        if (line.size() > 1 && line[0] == 'S' && eq != std::string::npos &&
            line.find_first_not_of("0123456789", 1) == eq)
            styles.push_back(line.substr(eq));
        else
            lines.push_back(line);
    }
    std::sort(styles.begin(), styles.end());
    lines.insert(lines.end(), styles.begin(), styles.end());
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Environment& env = fuzz::Environment::get();
    env.clean();
    const std::string path = env.write("in.dfn", data, size);

    CTabvane32Doc doc("*");
    std::string error;
    if (readTemplate(doc, path, nullptr, 0, 0, &error) != 0) return 0;
    if (writeTemplate(doc, env.path("first.DFN"), 1, nullptr, &error) != 1) return 0;

    CTabvane32Doc second("*");
    if (readTemplate(second, env.path("first.DFN"), nullptr, 0, 0, &error) != 0) std::abort();
    if (writeTemplate(second, env.path("second.DFN"), 1, nullptr, &error) != 1) return 0;
    CTabvane32Doc third("*");
    if (readTemplate(third, env.path("second.DFN"), nullptr, 0, 0, &error) != 0) std::abort();
    if (writeTemplate(third, env.path("third.DFN"), 1, nullptr, &error) != 1) return 0;
    if (comparable(bytesOf(env.path("second.DFN"))) != comparable(bytesOf(env.path("third.DFN"))))
        std::abort();
    return 0;
}
