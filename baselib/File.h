#pragma once
// A thin owner of a C stream. Buffered reading and writing is FileBuff's job;
// File only opens, moves bytes and closes, and tells when that failed.

#include <cstddef>
#include <cstdio>
#include <string>

class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File();

    // Closes any open stream, then opens name with the C library mode.
    bool open(const std::string& name, const std::string& mode);
    bool isOpen() const { return fp != nullptr; }
    // Closes an owned stream and forgets it: 0, or -1 when the close failed
    // (the last bytes may not have reached the disk).
    int close();
    // Bytes read; fewer than n at the end of the file or on an error.
    std::size_t read(void* dst, std::size_t n);
    // Bytes written; fewer than n when the disk refused them.
    std::size_t write(const void* src, std::size_t n);
    bool error() const { return fp && std::ferror(fp); }
    std::FILE* stream() { return fp; }

    // For tests of savers: every File write fails once `bytes` more bytes
    // have been written, in this process. A negative count turns it off.
    static void failWritesAfter(long long bytes);

private:
    std::FILE* fp = nullptr;
    int owns = 0;
};
