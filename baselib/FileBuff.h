#pragma once
// A buffered file with a stdio-style mode string, block reads and writes, two
// line readers and formatted output. Every text and document file of the
// system is read and written through it.
//
// Failures are results, never exceptions: -1 from the block and raw calls,
// null (or false) from the line readers, 0 from printf. A write the disk
// refuses (a full disk, a short write) is remembered, and close() reports it,
// so a saver can tell a truncated file from a saved one.
//
// Derived files that transform the bytes on their way to and from the disk
// (the block-compressed file) override the two buffer hooks, refillBuffer and
// writeBuffer; buffering, modes, line reading and close stay here. Such a class
// must call close() in its own destructor, so that the last buffer still goes
// out through its own writeBuffer.

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "baselib/File.h"

class FileBuff {
public:
    static constexpr int kDefaultBufferSize = 4096;

    FileBuff() = default;
    // Opens at once; test isOpen() afterwards.
    FileBuff(const std::string& name, const std::string& mode, int bufSize = kDefaultBufferSize);
    FileBuff(const FileBuff&) = delete;
    FileBuff& operator=(const FileBuff&) = delete;
    virtual ~FileBuff();

    // Closes what is open (flushing it), then opens name with mode ("rb",
    // "wb", "ab", "r+b" ...) and a buffer of bufSize bytes.
    void open(const std::string& name, const std::string& mode, int bufSize = kDefaultBufferSize);
    // Flushes a writable file, frees the buffer and closes the file. 0, or -1
    // when the file was not open or any write, flush or the close itself
    // failed since it was opened.
    int close();
    // Replaces the buffer (its contents are dropped).
    void setBufferSize(int size);

    bool isOpen() const { return m_isOpen; }
    const std::string& mode() const { return m_mode; }
    bool canRead() const;
    bool canWrite() const;
    // True once a write to the disk failed since the file was opened.
    bool writeFailed() const { return m_writeFailed; }
    // The system's error number of the first write or close that failed,
    // read right after it; 0 when none failed or it gave none.
    int writeError() const { return m_writeError; }

    // Unbuffered access to the file itself, bypassing the buffer (used for a
    // plain prefix ahead of transformed data). rawRead: bytes read (0 at the
    // end of the file) or -1. rawWrite: n, or -1 when not all n bytes were
    // written.
    int rawRead(void* dst, int n);
    int rawWrite(const void* src, int n);

    // Block read through the buffer: the bytes delivered (fewer than n only
    // at the end of the data), or -1.
    virtual int read(void* dst, int n);
    // Block write through the buffer: n, or -1 when not writable or when a
    // full buffer could not be written out.
    virtual int write(const void* src, int n);
    int write(const std::string& text) { return write(text.data(), static_cast<int>(text.size())); }
    // Writes out the waiting bytes: their count (0 when none), or -1. A
    // derived file that holds bytes back of its own writes them out too.
    virtual int flush();
    // Buffers one byte: the byte, or -1.
    virtual int putc(int c);

    // Reads one line into buffer (at most size - 1 bytes and a NUL). Without
    // anyLF only an LF that follows a CR or begins the line ends it; a bare LF
    // elsewhere stays in the line and counts two bytes against the size. With
    // strip the final LF and a CR before it, or a final CR, are removed.
    // Null at the end of the file, when not open or when reading failed.
    char* gets(char* buffer, int size, bool strip, bool anyLF);
    bool gets(std::string& line, int size, bool strip, bool anyLF);
    // Reads one line with its line end kept; *length gets the bytes stored.
    // With loneCR a CR alone also ends a line, while CR LF and CR CR LF stay
    // one line end, also when the buffer is refilled between them.
    char* readLine(char* buffer, int size, int* length, bool anyLF, bool loneCR);
    bool readLine(std::string& line, int size, bool anyLF, bool loneCR);

    // Formats (C locale conventions of the format) and writes the text:
    // the bytes written, or 0 when not open or the write failed.
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int vprintf(const char* format, va_list args);

protected:
    // Fills dst (capacity bytes) with the next bytes of the data: the count,
    // 0 at the end of the data, or -1 on failure. Default: rawRead.
    virtual int refillBuffer(unsigned char* dst, int capacity);
    // Writes n buffered bytes out: n or -1. Default: rawWrite.
    virtual int writeBuffer(const unsigned char* src, int n);

    unsigned char* buffer() { return m_buf.data(); }
    int bufferSize() const { return m_bufSize; }

    // Hands the waiting bytes to writeBuffer, as a full buffer does: their
    // count (0 when none), or -1.
    int writeOut();

private:
    // Hands n bytes to writeBuffer, noting a refusal: n, or -1.
    int hand(const unsigned char* bytes, int n);

    void noteWriteFailure(int err);
    // One byte of the data (0-255), -1 at the end, -2 when a refill failed.
    int nextByte();
    void unreadByte(int c);
    int lineCore(char* out, int size, bool anyLF, bool loneCR);

    std::unique_ptr<File> m_file;
    std::vector<unsigned char> m_buf;
    int m_pos = 0;   // reading: bytes consumed; writing: bytes waiting
    int m_fill = 0;  // reading: valid bytes in the buffer
    int m_bufSize = 0;
    std::string m_mode;
    bool m_isOpen = false;
    bool m_writeFailed = false;
    int m_writeError = 0;
    // Bytes given back by the line reader's look-ahead, last one first.
    unsigned char m_back[2] = {0, 0};
    int m_backCount = 0;
};
