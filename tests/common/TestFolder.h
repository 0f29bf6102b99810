/*
 * Creates a uniquely named folder under the system temporary directory with mkdtemp and removes it
 * with all its contents on destruction; write and read build their paths with file() and move
 * whole files as raw bytes.
 */
#pragma once
// A private scratch folder for one test, removed with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class TestFolder {
public:
    TestFolder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/tvtest-XXXXXX";
        // mkdtemp replaces the XXXXXX in the buffer itself; if it fails the path stays empty, so
        // the destructor deletes nothing.
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TestFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

    std::string write(const std::string& name, const std::string& data) const {
        std::ofstream(file(name), std::ios::binary) << data;
        return file(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};
