#pragma once
// A buffered file whose buffer is compressed on its way to disk and
// decompressed on its way back: the container of saved documents.
//
// The file is a run of self-contained blocks up to its end, with no stream
// header and no end marker. Each block is an 8-byte header (the magic bytes
// A6 EC 15 F0, the block length in bytes with the header included as a
// little-endian 16-bit number, two zero bytes) followed by the implode stream
// (binary literals, 4096-byte dictionary) of one flushed buffer of at most
// 16384 bytes. Every flush of a non-empty buffer writes one block; every
// refill reads one.
//
// A damaged stream fails the read (-1) and every read after it: a short
// header, a wrong magic, a length outside 8..32896, a short data block, a
// codec error, a block that decodes to more than the buffer holds, and a
// block that decodes to nothing (no writer makes one, and taking it for the
// end of the data would cut a damaged document short without a word).
// rawRead and rawWrite stay usable for a plain prefix ahead of the blocks.

#include <cstdint>
#include <string>

#include "baselib/FileBuff.h"

class CmpFile : public FileBuff {
public:
    static constexpr std::uint32_t CMP_MAGIC = 0xF015ECA6;
    static constexpr int kHeaderSize = 8;
    static constexpr int kBlockSize = 16384;       // the buffer, and so a block's data
    static constexpr int kMaxBlockLength = 32896;  // header and compressed bytes

    CmpFile() = default;
    // mode "wb" to write, "rb" to read; test isOpen() afterwards.
    CmpFile(const std::string& name, const std::string& mode);
    // Flushes the last partial buffer as a final block: the base destructor
    // would no longer reach this class's block writer.
    ~CmpFile() override;

    void open(const std::string& name, const std::string& mode);

    // Compresses n bytes into one block and writes it: n, 0 when n is 0, or
    // -1 when the block could not be made or written.
    int writeBlock(const unsigned char* src, int n);
    // Reads and decompresses one block into dst (capacity bytes): the bytes
    // produced, 0 at the end of the stream, or -1 for a damaged stream.
    int readBlock(unsigned char* dst, int capacity);

protected:
    int refillBuffer(unsigned char* dst, int capacity) override;
    int writeBuffer(const unsigned char* src, int n) override;

private:
    int damaged();

    bool m_damaged = false;
};
