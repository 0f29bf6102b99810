#pragma once
// Golden files: what a test produced compared with the copy kept beside the
// fixtures. After a deliberate change, TABVANE_UPDATE_GOLDEN=1 rewrites the
// copies; read the diff before committing them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// The whole file as bytes; "" when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

#ifdef TABVANE_SOURCE_DIR
// A file of the project's samples/ folder, as bytes.
inline std::string readSample(const std::string& name) {
    return readFile(std::string(TABVANE_SOURCE_DIR) + "/samples/" + name);
}
#endif

inline void expectGoldenFile(const std::string& path, const std::string& actual) {
    if (std::getenv("TABVANE_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(readFile(path), actual) << "golden " << path;
}

}  // namespace testsupport
