/*
 * Reads and writes a file of compressed blocks through the FileBuff buffer. Each buffer's worth
 * going out becomes one framed block: a four-byte little-endian magic, a two-byte little-endian
 * total length and two zero bytes, then the imploded data. Each block read back is exploded into
 * the buffer. With one thread every block is framed inline in the reused m_block; with more,
 * blocks go to a BlockCompressor and are written in order as they finish. A failed write or a bad
 * block sets a flag that fails every later call until the next open.
 */
#include "baselib/CmpFile.h"

#include <algorithm>
#include <span>
#include <vector>

#include "baselib/BlockCompressor.h"
#include "platform/Implode.h"

CmpFile::CmpFile(const std::string& name, const std::string& mode)
    : FileBuff(name, mode, kBlockSize) {}

CmpFile::~CmpFile() {
    close();
}

void CmpFile::open(const std::string& name, const std::string& mode) {
    // The blocks of the file open now go out before another is opened.
    if (isOpen()) close();
    // Resetting drops any blocks still in flight, and clearing both flags lets the new file start
    // free of the last one's failures.
    m_compressor.reset();
    m_damaged = false;
    m_blockFailed = false;
    FileBuff::open(name, mode, kBlockSize);
}

void CmpFile::setCompressionThreads(int threads) {
    if (threads == m_threads) return;
    // Every block in flight is written before the compressor that holds it is dropped.
    writeFinished(true);
    m_compressor.reset();
    m_threads = threads > 1 ? threads : 1;
}

bool CmpFile::frameBlock(platform::Imploder& imploder, const unsigned char* src, int n,
                         FramedBlock& out) {
    const auto size = static_cast<std::size_t>(n > 0 ? n : 0);
    const std::size_t room = kHeaderSize + platform::implodeBound(size);
    // The buffer only grows, so one FramedBlock serves every block.
    if (out.bytes.size() < room) out.bytes.resize(room);
    unsigned char* const bytes = out.bytes.data();
    const std::size_t length =
        kHeaderSize +
        imploder.compress(std::span<const std::uint8_t>(src, size), bytes + kHeaderSize);
    // A zero length marks a block that could not be framed; writeFramed refuses it.
    out.length = 0;
    // Readers refuse longer blocks; a 16384-byte buffer never comes near.
    if (length > static_cast<std::size_t>(kMaxBlockLength)) return false;
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(CMP_MAGIC >> (8 * i));
    bytes[4] = static_cast<unsigned char>(length);
    bytes[5] = static_cast<unsigned char>(length >> 8);
    bytes[6] = bytes[7] = 0;
    out.length = length;
    return true;
}

int CmpFile::writeFramed(const FramedBlock& block) {
    const int len = static_cast<int>(block.length);
    // Once set, m_blockFailed refuses every later block, so nothing is written after a gap.
    if (m_blockFailed || len == 0 || rawWrite(block.bytes.data(), len) != len) {
        m_blockFailed = true;
        return -1;
    }
    return 0;
}

int CmpFile::writeFinished(bool wait) {
    if (!m_compressor) return m_blockFailed ? -1 : 0;
    // Without wait this stops at the first unfinished block, which keeps the order; each block is
    // taken out even when its write failed.
    while (const FramedBlock* block = m_compressor->oldest(wait)) {
        const int rc = writeFramed(*block);
        m_compressor->take();
        if (rc < 0) return -1;
    }
    return m_blockFailed ? -1 : 0;
}

int CmpFile::writeBlock(const unsigned char* src, int n) {
    if (n <= 0) return n == 0 ? 0 : -1;
    if (m_blockFailed) return -1;
    if (m_threads <= 1) {
        if (!m_imploder) m_imploder = std::make_unique<platform::Imploder>();
        // A block that cannot be framed has no length, and writing it fails.
        frameBlock(*m_imploder, src, n, m_block);
        return writeFramed(m_block) == 0 ? n : -1;
    }
    if (!m_compressor) m_compressor = std::make_unique<BlockCompressor>(m_threads);
    // Finished blocks go out first, freeing ring places without waiting.
    if (writeFinished(false) < 0) return -1;
    // The line is full: the writer waits for its oldest block.
    while (m_compressor->full()) {
        const FramedBlock* block = m_compressor->oldest(true);
        const int rc = writeFramed(*block);
        m_compressor->take();
        if (rc < 0) return -1;
    }
    m_compressor->give(src, n);
    return n;
}

int CmpFile::flush() {
    const int rc = FileBuff::flush();
    // A failed block outranks the result of the buffer flush.
    if (writeFinished(true) < 0) return -1;
    return rc;
}

int CmpFile::readBlock(unsigned char* dst, int capacity) {
    if (m_damaged) return -1;
    unsigned char hdr[kHeaderSize];
    const int rd = rawRead(hdr, kHeaderSize);
    // End of file exactly at a block boundary is a clean 0; a cut header is damage.
    if (rd == 0) return 0;
    if (rd != kHeaderSize) return damaged();
    const std::uint32_t magic = std::uint32_t(hdr[0]) | (std::uint32_t(hdr[1]) << 8) |
                                (std::uint32_t(hdr[2]) << 16) | (std::uint32_t(hdr[3]) << 24);
    if (magic != CMP_MAGIC) return damaged();
    const int length = hdr[4] | (hdr[5] << 8);
    if (length < kHeaderSize || length > kMaxBlockLength) return damaged();

    std::vector<std::uint8_t> data(static_cast<std::size_t>(length - kHeaderSize));
    const int want = length - kHeaderSize;
    if (want > 0 && rawRead(data.data(), want) != want) return damaged();
    const platform::ExplodeResult r = platform::explode(
        data, std::span<std::uint8_t>(dst, static_cast<std::size_t>(capacity > 0 ? capacity : 0)));
    // The writer never frames an empty block, so a block that explodes to nothing also counts as
    // damage.
    if (r.status != platform::ExplodeStatus::Ok || r.size == 0) return damaged();
    return static_cast<int>(r.size);
}

int CmpFile::refillBuffer(unsigned char* dst, int capacity) {
    // The buffer's refills and drains go through the block format.
    return readBlock(dst, capacity);
}

int CmpFile::writeBuffer(const unsigned char* src, int n) {
    return writeBlock(src, n);
}

// Once a block is damaged nothing behind it can be trusted: every later read
// fails too, rather than resuming at some byte that looks like a header.
int CmpFile::damaged() {
    m_damaged = true;
    return -1;
}
