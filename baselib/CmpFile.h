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
//
// A file written with several compression threads holds the same bytes:
// the blocks are cut where one thread cuts them and written in order, only
// compressed meanwhile on other threads. Its blocks reach the disk later,
// at the latest when flush() or close() returns; a failed write shows at
// the next write, flush or close.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "baselib/FileBuff.h"

class BlockCompressor;
namespace platform {
class Imploder;
}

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
    CmpFile(const CmpFile&) = delete;
    CmpFile& operator=(const CmpFile&) = delete;

    void open(const std::string& name, const std::string& mode);

    // The threads that compress the blocks written from here on: 1 (the
    // default) compresses each block on the writing thread as it is cut.
    void setCompressionThreads(int threads);
    // Writes out the waiting bytes and every block still being compressed.
    int flush() override;

    // Compresses n bytes into one block and writes it: n, 0 when n is 0, or
    // -1 when the block could not be made or written.
    int writeBlock(const unsigned char* src, int n);
    // Reads and decompresses one block into dst (capacity bytes): the bytes
    // produced, 0 at the end of the stream, or -1 for a damaged stream.
    int readBlock(unsigned char* dst, int capacity);

    // A block as the file stores it, header included: the first `length`
    // bytes of `bytes`, which keeps its room from one block to the next so
    // that it is not cleared again for each.
    struct FramedBlock {
        std::vector<unsigned char> bytes;
        std::size_t length = 0;
    };
    // Frames the block of n bytes (1..kBlockSize) into out: false, with no
    // length, when it would be longer than a block may be.
    static bool frameBlock(platform::Imploder& imploder, const unsigned char* src, int n,
                           FramedBlock& out);

protected:
    int refillBuffer(unsigned char* dst, int capacity) override;
    int writeBuffer(const unsigned char* src, int n) override;

private:
    int damaged();
    // Writes out the compressed blocks at the head of the line: those
    // finished, or with wait all of them. 0, or -1 when one failed.
    int writeFinished(bool wait);
    int writeFramed(const FramedBlock& block);

    bool m_damaged = false;
    bool m_blockFailed = false;  // a block could not be written: every later one fails
    int m_threads = 1;
    std::unique_ptr<platform::Imploder> m_imploder;
    FramedBlock m_block;
    std::unique_ptr<BlockCompressor> m_compressor;
};
