#include "baselib/CmpFile.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/Implode.h"

CmpFile::CmpFile(const std::string& name, const std::string& mode)
    : FileBuff(name, mode, kBlockSize) {}

CmpFile::~CmpFile() {
    close();
}

void CmpFile::open(const std::string& name, const std::string& mode) {
    m_damaged = false;
    FileBuff::open(name, mode, kBlockSize);
}

int CmpFile::writeBlock(const unsigned char* src, int n) {
    if (n <= 0) return n == 0 ? 0 : -1;
    const std::vector<std::uint8_t> data =
        platform::implode(std::span<const std::uint8_t>(src, static_cast<std::size_t>(n)),
                          platform::ImplodeLiterals::Binary, platform::ImplodeDictionary::Size4096);
    const std::size_t length = kHeaderSize + data.size();
    // Readers refuse longer blocks; a 16384-byte buffer never comes near.
    if (length > static_cast<std::size_t>(kMaxBlockLength)) return -1;

    std::vector<unsigned char> block(length);
    for (int i = 0; i < 4; ++i) block[i] = static_cast<unsigned char>(CMP_MAGIC >> (8 * i));
    block[4] = static_cast<unsigned char>(length);
    block[5] = static_cast<unsigned char>(length >> 8);
    block[6] = block[7] = 0;
    std::copy(data.begin(), data.end(), block.begin() + kHeaderSize);
    const int len = static_cast<int>(length);
    return rawWrite(block.data(), len) == len ? n : -1;
}

int CmpFile::readBlock(unsigned char* dst, int capacity) {
    if (m_damaged) return -1;
    unsigned char hdr[kHeaderSize];
    const int rd = rawRead(hdr, kHeaderSize);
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
    if (r.status != platform::ExplodeStatus::Ok || r.size == 0) return damaged();
    return static_cast<int>(r.size);
}

int CmpFile::refillBuffer(unsigned char* dst, int capacity) {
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
