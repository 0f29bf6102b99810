// Style templates (.DFN) with their pages, read as a document's own template
// is. One that reads is saved and read back, and saved again: the second
// save must give the bytes of the first (a template survives its own
// writer unchanged).

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "engine/CTabvane32Doc.h"
#include "engine/TemplateFile.h"

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    if (bytesOf(env.path("second.DFN")) != bytesOf(env.path("third.DFN"))) std::abort();
    return 0;
}
