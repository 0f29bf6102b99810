/*
 * Tests CmpFile, which writes a stream of length-framed compressed blocks, optionally after plain
 * bytes, and reads it back. Each block has an 8-byte header whose bytes 4 and 5 hold the block's
 * whole length, low byte first, followed by data that testsupport::dynamiteExplode must decode on
 * its own. blocksOf splits a file the same way, so the framing is checked apart from CmpFile's
 * reader, while block and imploded build damaged or hand-made inputs. The cases cover buffer
 * flushes, identical output from several compression threads, mixed block and line reads, a plain
 * prefix, damaged streams, write failures and wrong modes.
 */
#include "baselib/CmpFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "baselib/File.h"
#include "platform/Implode.h"

#include "tests/common/DynamiteDecoder.h"

using testsupport::dynamiteExplode;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own per test under the system temp directory, removed with everything in it on
// destruction; if mkdtemp fails, m_dir stays empty and nothing is removed.
class Scratch {
public:
    Scratch() {
        // mkdtemp fills in the trailing XXXXXX in place, which is why the template is a writable
        // std::string passed through data().
        std::string tmpl = (std::filesystem::temp_directory_path() / "tvcmp-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) m_dir = tmpl;
    }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }

private:
    std::string m_dir;
};

Bytes slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void spill(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Lines of table text, different enough that blocks do not collapse.
Bytes tableText(std::size_t size) {
    // A fixed seed gives the same text on every run, so the block counts asserted below stay
    // stable.
    std::mt19937 rng(11);
    std::string s;
    while (s.size() < size) {
        s += "Row " + std::to_string(rng() % 500) + "      " + std::to_string(rng() % 10000) +
             "   " + std::to_string(rng() % 100) + "%\r\n";
    }
    // Cut to exactly size bytes, which may end in the middle of a line.
    s.resize(size);
    return Bytes(s.begin(), s.end());
}

struct Block {
    Bytes header;
    Bytes data;
};

// Splits a written stream into blocks by the length field, as a reader would.
std::vector<Block> blocksOf(const Bytes& file) {
    std::vector<Block> out;
    std::size_t p = 0;
    while (p + 8 <= file.size()) {
        // The length counts the 8 header bytes too, so 100 data bytes give 108. A length below 8
        // or one past the end stops the split, and the check after the loop then fails on the
        // bytes left over.
        const std::size_t length = file[p + 4] | (file[p + 5] << 8);
        if (length < 8 || p + length > file.size()) break;
        out.push_back({Bytes(file.begin() + p, file.begin() + p + 8),
                       Bytes(file.begin() + p + 8, file.begin() + p + length)});
        p += length;
    }
    EXPECT_EQ(p, file.size()) << "bytes after the last whole block";
    return out;
}

Bytes block(const Bytes& data, int length) {
    // The length is given apart from the data, so a header can claim a size the data does not
    // have; bytes 6 and 7 stay zero.
    Bytes b = {0xA6, 0xEC, 0x15, 0xF0, std::uint8_t(length), std::uint8_t(length >> 8), 0, 0};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes block(const Bytes& data) {
    // The matching length: the data's size plus the 8 header bytes.
    return block(data, int(data.size() + 8));
}

Bytes imploded(const Bytes& data) {
    return platform::implode(data);
}

}  // namespace

TEST(CmpFile, BlocksFollowTheBufferFlushes) {
    Scratch dir;
    const struct {
        std::size_t size;
        // Each block's decoded size in order: 40000 bytes split as 16384 + 16384 + 7232, and 0
        // bytes write no block at all.
        std::vector<std::size_t> blocks;  // data bytes each block decodes to
    } cases[] = {
        {0, {}}, {1, {1}}, {16384, {16384}}, {16385, {16384, 1}}, {40000, {16384, 16384, 7232}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string path = dir.path("f.ztv");
        const Bytes data = tableText(c.size);
        {
            CmpFile f(path, "wb");
            ASSERT_TRUE(f.isOpen());
            ASSERT_EQ(f.write(data.data(), int(data.size())), int(data.size()));
            // A buffer that fills exactly goes out at once, not at close.
            if (c.size == 16384) {
                EXPECT_EQ(blocksOf(slurp(path)).size(), 1u);
            }
            EXPECT_EQ(f.close(), 0);
        }
        const Bytes file = slurp(path);
        const auto blocks = blocksOf(file);
        ASSERT_EQ(blocks.size(), c.blocks.size());
        Bytes joined;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const Block& b = blocks[i];
            EXPECT_EQ(b.header[0], 0xA6);
            EXPECT_EQ(b.header[1], 0xEC);
            EXPECT_EQ(b.header[2], 0x15);
            EXPECT_EQ(b.header[3], 0xF0);
            EXPECT_EQ(std::size_t(b.header[4] | (b.header[5] << 8)), b.data.size() + 8);
            EXPECT_EQ(b.header[6], 0);
            EXPECT_EQ(b.header[7], 0);
            // Each block must decode on its own with the separate decoder, not only through
            // CmpFile's reader.
            const auto theirs = dynamiteExplode(b.data);
            ASSERT_TRUE(theirs.has_value());
            EXPECT_EQ(theirs->size(), c.blocks[i]);
            joined.insert(joined.end(), theirs->begin(), theirs->end());
        }
        EXPECT_TRUE(joined == data);

        CmpFile in(path, "rb");
        // The buffer is 10 bytes larger than the data, so read must stop at the end of the data
        // and return the true count.
        Bytes back(data.size() + 10);
        EXPECT_EQ(in.read(back.data(), int(back.size())), int(data.size()));
        back.resize(data.size());
        EXPECT_TRUE(back == data);
    }
}

TEST(CmpFile, SeveralCompressionThreadsWriteTheSameBytes) {
    Scratch dir;
    // Whole blocks, a flush that cuts one short, a plain prefix, a last
    // partial block; text and noise, so that blocks differ in their time.
    Bytes data = tableText(200000);
    std::mt19937 rng(5);
    for (std::size_t i = 70000; i < 90000; ++i) data[i] = std::uint8_t(rng());
    const auto write = [&](const std::string& path, int threads) {
        CmpFile f(path, "wb");
        EXPECT_EQ(f.rawWrite("PLAIN\r\n", 7), 7);
        f.setCompressionThreads(threads);
        std::size_t p = 0;
        // Write sizes follow step * 13 mod 20011 + 1, giving 1, 14, 183, 2380, 10930 and so on.
        // The irregular sizes make writes cross buffer boundaries at many offsets.
        for (int step = 1; p < data.size(); step = step * 13 % 20011 + 1) {
            const int n = int(std::min<std::size_t>(step, data.size() - p));
            EXPECT_EQ(f.write(data.data() + p, n), n);
            p += n;
            // Each write that ends between 100000 and 120011 is followed by a flush, which cuts
            // the current block short there.
            if (p > 100000 && p < 100000 + 20011) {
                EXPECT_GE(f.flush(), 0);
            }
        }
        EXPECT_EQ(f.close(), 0);
    };
    write(dir.path("one.ztv"), 1);
    const Bytes one = slurp(dir.path("one.ztv"));
    // The first 7 bytes are the plain prefix and are skipped before splitting. 200000 bytes at
    // 16384 a block need at least 13 blocks.
    EXPECT_GT(blocksOf(Bytes(one.begin() + 7, one.end())).size(), 12u);
    for (int threads : {2, 4, 16}) {
        SCOPED_TRACE(threads);
        write(dir.path("many.ztv"), threads);
        // Byte-for-byte equality with the one-thread file shows that the blocks come out in input
        // order for every thread count.
        EXPECT_TRUE(slurp(dir.path("many.ztv")) == one);
    }

    // A flush puts every block on the disk before it returns.
    CmpFile f(dir.path("flushed.ztv"), "wb");
    f.setCompressionThreads(4);
    ASSERT_EQ(f.write(data.data(), 100000), 100000);
    // 100000 is 6 * 16384 + 1696. The six full buffers have already gone out, and flush reports
    // the 1696 bytes of the partial seventh.
    ASSERT_EQ(f.flush(), 100000 - 6 * 16384);
    CmpFile in(dir.path("flushed.ztv"), "rb");
    Bytes back(100000);
    EXPECT_EQ(in.read(back.data(), int(back.size())), 100000);
    EXPECT_TRUE(back == Bytes(data.begin(), data.begin() + 100000));
}

TEST(CmpFile, ReadsStraddleBlocksAndMixWithLineReads) {
    Scratch dir;
    const std::string path = dir.path("f.ztv");
    const Bytes data = tableText(50000);
    {
        CmpFile f(path, "wb");
        // Odd write sizes, and an explicit flush that starts a new block.
        std::size_t p = 0;
        // Write sizes follow step * 7 mod 9001 + 1: 1, 8, 57, 400, 2801, 1606 and so on.
        for (int step = 1; p < data.size(); step = step * 7 % 9001 + 1) {
            const int n = int(std::min<std::size_t>(step, data.size() - p));
            ASSERT_EQ(f.write(data.data() + p, n), n);
            p += n;
            // Flushing on writes that end between 20000 and 29001 cuts one block short, which is
            // why the file holds 5 blocks.
            if (p > 20000 && p < 20000 + 9001) f.flush();
        }
    }  // the destructor writes the last block
    EXPECT_EQ(blocksOf(slurp(path)).size(), 5u);

    CmpFile in(path, "rb");
    Bytes back;
    Bytes chunk(1000);
    // Block reads of 1000 bytes straddle every block boundary; then lines.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(in.read(chunk.data(), 1000), 1000);
        back.insert(back.end(), chunk.begin(), chunk.end());
    }
    // Thirty 1000-byte reads take the first 30000 bytes, and readLine returns the rest. The joined
    // result must equal the data, so no byte is lost or repeated where the two kinds of read meet.
    std::string line;
    while (in.readLine(line, 4096, false, false)) back.insert(back.end(), line.begin(), line.end());
    EXPECT_TRUE(back == data);
    // At the end of the data, read returns 0, not -1.
    EXPECT_EQ(in.read(chunk.data(), 10), 0);
}

TEST(CmpFile, PlainPrefixAheadOfTheBlocks) {
    Scratch dir;
    const std::string path = dir.path("f.ztv");
    const std::string prefix = "TABVANE DOCUMENT 5\n";  // 19 plain bytes
    const Bytes data = tableText(20000);
    {
        CmpFile f(path, "wb");
        ASSERT_EQ(f.rawWrite(prefix.data(), int(prefix.size())), int(prefix.size()));
        f.write(data.data(), int(data.size()));
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(slurp(path).data()), 19), prefix);

    CmpFile in(path, "rb");
    char head[19];
    // rawRead returns the prefix uncompressed, and the following read starts at the first block.
    ASSERT_EQ(in.rawRead(head, 19), 19);
    EXPECT_EQ(std::string(head, 19), prefix);
    Bytes back(data.size());
    EXPECT_EQ(in.read(back.data(), int(back.size())), int(back.size()));
    EXPECT_TRUE(back == data);
}

TEST(CmpFile, EmptyFileReadsAsNoData) {
    Scratch dir;
    const std::string path = dir.path("f.ztv");
    { CmpFile f(path, "wb"); }
    // A file opened for writing that gets no data stays zero bytes long, with no empty block in
    // it.
    EXPECT_TRUE(slurp(path).empty());
    CmpFile in(path, "rb");
    char c;
    // Reading it gives 0, the end of the data, not the -1 of an error.
    EXPECT_EQ(in.read(&c, 1), 0);
}

TEST(CmpFile, DamagedStreamsFailTheRead) {
    // good is one well-formed block of 3000 bytes; most cases damage a copy of it, the rest build
    // a block directly.
    const Bytes good = block(imploded(tableText(3000)));
    Bytes badMagic = good;
    badMagic[3] = 0xF1;
    // Flag 1, length 3, distance 1 before any output.
    const Bytes distanceBeforeStart = {0x00, 0x06, 0x0F, 0x00, 0x00};
    Bytes tooShortLength = good;
    // Length 7 is shorter than the 8-byte header itself.
    tooShortLength[4] = 7;
    tooShortLength[5] = 0;

    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"ends inside the header", Bytes(good.begin(), good.begin() + 5)},
        {"ends inside the data", Bytes(good.begin(), good.end() - 3)},
        {"wrong magic", badMagic},
        {"length below 8", tooShortLength},
        {"length above 32896", block(Bytes(32890, 0), 32897)},
        {"length 8: no data", block({}, 8)},
        {"corrupt codes", block(distanceBeforeStart)},
        {"data without an end code", block(Bytes(good.begin() + 8, good.end() - 1))},
        {"decodes to nothing", block(imploded({}))},
        {"decodes to more than a buffer", block(imploded(tableText(16385)))},
        {"good block, then garbage",
         [&] {
             // Nine trailing bytes are enough for a header, but its first four bytes are not the
             // block header's.
             Bytes b = good;
             b.insert(b.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9});
             return b;
         }()},
    };
    Scratch dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path("bad.ztv");
        spill(path, c.file);
        CmpFile in(path, "rb");
        Bytes back(20000);
        // Every case must fail the first read with -1 rather than return a partial count, even
        // when the damage comes after good data.
        EXPECT_EQ(in.read(back.data(), int(back.size())), -1);
        // Nothing behind a damaged block is read as data.
        EXPECT_EQ(in.read(back.data(), 1), -1);
        std::string line;
        EXPECT_FALSE(in.readLine(line, 100, false, false));
    }
}

TEST(CmpFile, WriteFailuresAreReported) {
    Scratch dir;
    const Bytes data = tableText(16384);
    CmpFile f(dir.path("f.ztv"), "wb");
    // A static switch on File, so it is set back with -1 after each part to keep it from reaching
    // later writes.
    File::failWritesAfter(100);
    // 16384 bytes fill one buffer, which goes out at once, so this write reports the failure and
    // close reports it again.
    EXPECT_EQ(f.write(data.data(), int(data.size())), -1);
    EXPECT_EQ(f.close(), -1);
    File::failWritesAfter(-1);

    // With compression threads the failure comes later, but it comes: the
    // writes after it or the close report it.
    const Bytes more = tableText(16384 * 40);
    CmpFile g(dir.path("g.ztv"), "wb");
    g.setCompressionThreads(3);
    File::failWritesAfter(50000);
    bool failed = false;
    for (std::size_t p = 0; p < more.size(); p += 4096)
        failed = g.write(more.data() + p, 4096) < 0 || failed;
    EXPECT_TRUE(failed);
    EXPECT_EQ(g.close(), -1);
    // The failure is still reported after close.
    EXPECT_TRUE(g.writeFailed());
    File::failWritesAfter(-1);
}

TEST(CmpFile, ModeErrors) {
    Scratch dir;
    const std::string path = dir.path("f.ztv");
    char c = 'x';
    {
        CmpFile f(path, "wb");
        // Reading a file opened for writing fails with -1 while writing works, and the reverse
        // holds for a file opened for reading.
        EXPECT_EQ(f.read(&c, 1), -1);
        EXPECT_EQ(f.write(&c, 1), 1);
    }
    CmpFile in(path, "rb");
    EXPECT_EQ(in.write(&c, 1), -1);
    CmpFile missing(dir.path("none.ztv"), "rb");
    EXPECT_FALSE(missing.isOpen());
    // A file that could not be opened reports -1 on read rather than the 0 of an empty file.
    EXPECT_EQ(missing.read(&c, 1), -1);
}
