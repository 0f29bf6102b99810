#pragma once
// What ZTC reads a table file or template from. The readers open a file more
// than once (a test, then the passes), which a pipe cannot give: a FIFO, or a
// pipe given as /dev/fd/N (the shell's <(...)), is read once into the private
// temporary folder and converted from there. Devices and sockets are refused,
// since reading /dev/zero would never end; a folder counts as missing.

#include <string>

enum class InputKind { Missing, Regular, Pipe, NotRegular };

// The kind of what path names, following symbolic links.
InputKind inputKind(const std::string& path);

// A copy of a pipe, removed with the object. Its file has the pipe's own
// leaf name, in a folder of its own inside the private temporary folder.
class PipeCopy {
public:
    PipeCopy() = default;
    ~PipeCopy();
    PipeCopy(const PipeCopy&) = delete;
    PipeCopy& operator=(const PipeCopy&) = delete;

    // Reads all of the pipe at `from` into the copy. False with error() (the
    // user's path and the system's reason) when it cannot be read or kept.
    bool take(const std::string& from);
    const std::string& path() const { return m_path; }
    const std::string& error() const { return m_error; }

private:
    void remove();

    std::string m_folder;
    std::string m_path;
    std::string m_error;
};
