/*
 * Tests FileBuff's buffered reading and writing. Line reads are checked for each line-end rule,
 * and block reads are mixed with line reads on one buffer. Writes go out as whole buffers, calls
 * the open mode forbids fail, and refused writes are reported. Two subclasses override the
 * refillBuffer and writeBuffer hooks so that a prefix written raw bypasses the buffering. readAll
 * drives one reader style until it reports false, and the table cases run at every small buffer
 * size so each line end also falls across a refill.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "baselib/FileBuff.h"
#include "tests/common/TestFolder.h"

namespace {

// Returns -1 when stat fails, so a missing file is told apart from an empty one. The write tests
// use it to see how many bytes have reached the disk before a flush or close.
long long sizeOnDisk(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Each value picks one reader call and its fixed pair of flags. What each flag does is taken from
// the expected results in the cases below, not from the names.
enum class Reader { GetsStrip, GetsStripAnyLF, ReadLine, ReadLineLoneCR };

// Reads lines until the reader returns false and collects each line it returned. The 1000-line
// guard stops a reader that never reports the end, which then shows up as a failed comparison
// rather than a hang.
std::vector<std::string> readAll(const std::string& path, Reader how, int bufSize, int lineSize) {
    FileBuff f(path, "rb", bufSize);
    std::vector<std::string> lines;
    std::string line;
    for (int guard = 0; guard < 1000; ++guard) {
        bool ok = false;
        switch (how) {
            case Reader::GetsStrip:
                // With these flags, the cases show that the line end is stripped and that only CR
                // LF, or an LF at the very start of a line, ends a line.
                ok = f.gets(line, lineSize, true, false);
                break;
            case Reader::GetsStripAnyLF:
                ok = f.gets(line, lineSize, true, true);
                break;
            case Reader::ReadLine:
                // readLine keeps the line end in the returned text. With the last flag set, the
                // cases show that a lone CR also ends a line.
                ok = f.readLine(line, lineSize, false, false);
                break;
            case Reader::ReadLineLoneCR:
                ok = f.readLine(line, lineSize, false, true);
                break;
        }
        // The text left in line by a failing call is never stored, so an empty file yields no
        // items at all.
        if (!ok) break;
        lines.push_back(line);
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    Reader how;
    // lineSize is the size passed to the reader. The split cases show that it reserves one unit
    // beyond the data.
    int lineSize;
    std::vector<std::string> expected;
};

}  // namespace

// Every case is read with buffer sizes from 1 to 9 bytes and 4096, so that each
// line end is also met split across a refill.
TEST(FileBuffLines, ReaderRulesHoldAcrossEveryRefillBoundary) {
    // With lineSize 1024, a 2000-byte line comes back as 1023 bytes and then 2000 - 1023 = 977
    // bytes. In the "bare LF counts two" case with size 8, "abc" uses 3 units, the LF 2 and "de"
    // 2, which makes 7 and leaves the one reserved unit, so "f" starts the next item.
    const std::string longLine(2000, 'x');
    const std::vector<LineCase> cases = {
        {"crlf", "a\r\nb\r\n", Reader::GetsStrip, 1024, {"a", "b"}},
        {"last line without end", "a\r\nb", Reader::GetsStrip, 1024, {"a", "b"}},
        {"empty lines", "\r\n\r\nz", Reader::GetsStrip, 1024, {"", "", "z"}},
        {"bare LF stays in line", "a\nb\r\n", Reader::GetsStrip, 1024, {"a\nb"}},
        {"bare LFs only: one item", "a\nb\nc\n", Reader::GetsStrip, 1024, {"a\nb\nc"}},
        {"LF first in line ends it", "\nx\r\n", Reader::GetsStrip, 1024, {"", "x"}},
        {"any LF ends", "a\nb\r\n", Reader::GetsStripAnyLF, 1024, {"a", "b"}},
        {"CR alone is data for gets", "a\rb\r\n", Reader::GetsStrip, 1024, {"a\rb"}},
        {"CR CR LF keeps one CR after strip", "a\r\r\nb", Reader::GetsStrip, 1024, {"a\r", "b"}},
        {"1023-byte split",
         longLine + "\r\n",
         Reader::GetsStrip,
         1024,
         {std::string(1023, 'x'), std::string(977, 'x')}},
        {"bare LF counts two", "abc\ndef\r\n", Reader::GetsStrip, 8, {"abc\nde", "f"}},
        {"0xFF is data", "\xFF\xFF\r\n\xFFz", Reader::GetsStrip, 1024, {"\xFF\xFF", "\xFFz"}},
        {"line end kept", "a\r\nb", Reader::ReadLine, 1024, {"a\r\n", "b"}},
        {"lone CR ends line", "a\rb", Reader::ReadLineLoneCR, 1024, {"a\r", "b"}},
        {"CR LF one end", "a\r\nb", Reader::ReadLineLoneCR, 1024, {"a\r\n", "b"}},
        {"CR CR LF one end", "ab\r\r\ncd", Reader::ReadLineLoneCR, 1024, {"ab\r\r\n", "cd"}},
        {"CR CR then text: two lone CRs",
         "a\r\rb",
         Reader::ReadLineLoneCR,
         1024,
         {"a\r", "\r", "b"}},
        {"CR at end of file", "a\r", Reader::ReadLineLoneCR, 1024, {"a\r"}},
        {"0xFF after lone CR", "a\r\xFF", Reader::ReadLineLoneCR, 1024, {"a\r", "\xFF"}},
    };
    // All cases rewrite the same lines.txt in one folder, so each case overwrites the bytes of the
    // one before.
    TestFolder tmp;
    for (const auto& c : cases) {
        std::string path = tmp.write("lines.txt", c.bytes);
        // Sizes 1 to 9 put every CR, LF and CR LF pair of these short inputs on a refill boundary
        // at least once, and 4096 reads each file in one refill.
        for (int bufSize : {1, 2, 3, 4, 5, 6, 7, 8, 9, 4096}) {
            EXPECT_EQ(readAll(path, c.how, bufSize, c.lineSize), c.expected)
                << c.name << ", buffer " << bufSize;
        }
    }
}

TEST(FileBuffLines, ReadLineReportsLengthAndEndOfFile) {
    TestFolder tmp;
    FileBuff empty(tmp.write("empty", ""), "rb");
    char buf[16];
    // len starts at 99 so the test proves that the call sets it to 0 at end of file instead of
    // leaving it untouched.
    int len = 99;
    EXPECT_EQ(empty.readLine(buf, sizeof buf, &len, false, true), nullptr);
    EXPECT_EQ(len, 0);

    // The explicit length 5 keeps the embedded NUL in the file, and the 2-byte buffer makes this
    // one line span three refills.
    FileBuff f(tmp.write("two", std::string("a\0b\r\n", 5)), "rb", 2);
    ASSERT_NE(f.readLine(buf, sizeof buf, &len, false, false), nullptr);
    EXPECT_EQ(len, 5);  // the NUL byte is counted as data
    // The only line has been consumed, so the next call reports end of file with a null result.
    EXPECT_EQ(f.readLine(buf, sizeof buf, &len, false, false), nullptr);
}

TEST(FileBuffLines, BlockReadsAndLineReadsInterleave) {
    TestFolder tmp;
    // With a 3-byte buffer, the 4-byte block read crosses a refill, and the following gets must
    // start exactly after "HEAD" in that shared buffer.
    FileBuff f(tmp.write("mix", "HEADline one\r\nrest"), "rb", 3);
    char head[4] = {};
    ASSERT_EQ(f.read(head, 4), 4);
    EXPECT_EQ(std::string(head, 4), "HEAD");
    std::string line;
    ASSERT_TRUE(f.gets(line, 64, true, false));
    EXPECT_EQ(line, "line one");
    char rest[10];
    EXPECT_EQ(f.read(rest, 10), 4);  // short at the end of the data
    // At end of data, read returns 0, while a read the mode forbids returns -1, as the mode test
    // shows.
    EXPECT_EQ(f.read(rest, 10), 0);
}

TEST(FileBuffWrite, FullBufferGoesOutAtOnceAndPartialWaitsForFlush) {
    TestFolder tmp;
    std::string path = tmp.file("w");
    // Buffer of 4. "abc" stays buffered (0 on disk), and "d" fills it, so it goes out (4). Of
    // "efghijk", "efgh" fills and goes out (8) and "ijk" waits. putc makes "ijkl", which still
    // waits until flush writes those 4 bytes (12).
    FileBuff f(path, "wb", 4);
    EXPECT_EQ(f.write("abc", 3), 3);
    EXPECT_EQ(sizeOnDisk(path), 0);
    EXPECT_EQ(f.write("d", 1), 1);  // fills the buffer exactly
    EXPECT_EQ(sizeOnDisk(path), 4);
    EXPECT_EQ(f.write("efghijk", 7), 7);
    EXPECT_EQ(sizeOnDisk(path), 8);
    EXPECT_EQ(f.putc('l'), 'l');
    EXPECT_EQ(f.flush(), 4);
    EXPECT_EQ(sizeOnDisk(path), 12);
    EXPECT_EQ(f.close(), 0);
    EXPECT_EQ(tmp.read("w"), "abcdefghijkl");
}

TEST(FileBuffWrite, PrintfGrowsPastAnyFixedBuffer) {
    TestFolder tmp;
    std::string big(5000, 'q');
    {
        FileBuff f(tmp.file("p"), "wb");
        // The result is the count of bytes written: 5000 q's, '|' and "42" make 5003, which is
        // more than the default buffer holds.
        EXPECT_EQ(f.printf("%s|%d", big.c_str(), 42), 5003);
        EXPECT_EQ(f.close(), 0);
    }
    EXPECT_EQ(tmp.read("p"), big + "|42");
}

// On a read-only file every write call returns -1 except printf, which returns 0. On a write-only
// file reads return -1 and gets returns false. A file that failed to open rejects everything, and
// close returns -1.
TEST(FileBuffModes, OperationsTheModeForbidsFail) {
    TestFolder tmp;
    std::string path = tmp.write("m", "data");
    FileBuff r(path, "rb");
    ASSERT_TRUE(r.isOpen());
    EXPECT_EQ(r.write("x", 1), -1);
    EXPECT_EQ(r.rawWrite("x", 1), -1);
    EXPECT_EQ(r.putc('x'), -1);
    EXPECT_EQ(r.printf("x"), 0);

    FileBuff w(tmp.file("w"), "wb");
    char c;
    EXPECT_EQ(w.read(&c, 1), -1);
    EXPECT_EQ(w.rawRead(&c, 1), -1);
    std::string line;
    EXPECT_FALSE(w.gets(line, 8, true, false));

    FileBuff missing(tmp.file("no/such/file"), "rb");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.read(&c, 1), -1);
    EXPECT_FALSE(missing.gets(line, 8, true, false));
    EXPECT_EQ(missing.close(), -1);
}

// A full disk must surface as a failure, not as a silently truncated file.
TEST(FileBuffWrite, RefusedWritesAreReported) {
    {
        // /dev/full opens but refuses every write. Ten bytes fit in the 16-byte buffer, so write
        // succeeds, while rawWrite bypasses the buffer and fails at once. The pending bytes then
        // fail at flush, and close still reports -1.
        FileBuff f("/dev/full", "wb", 16);
        ASSERT_TRUE(f.isOpen());
        EXPECT_EQ(f.write("0123456789", 10), 10);  // still in the buffer
        EXPECT_EQ(f.rawWrite("x", 1), -1);
        EXPECT_EQ(f.flush(), -1);
        EXPECT_EQ(f.close(), -1);
    }
    {
        FileBuff f("/dev/full", "wb", 4);
        // With a 4-byte buffer, the ten bytes fill a buffer that is written immediately, and that
        // failure comes back from this write call.
        EXPECT_EQ(f.write("0123456789", 10), -1);  // a full buffer went out and failed
        EXPECT_EQ(f.close(), -1);
    }
    {
        TestFolder tmp;
        File::failWritesAfter(5);
        FileBuff f(tmp.file("short"), "wb", 4);
        int rc = f.write("0123456789", 10);
        // The setting is restored right after the write and before any expectation, so a failing
        // check cannot leave it set for later tests.
        File::failWritesAfter(-1);
        EXPECT_EQ(rc, -1);
        // The failure stays recorded on the object after the write returns, and close reports it
        // again.
        EXPECT_TRUE(f.writeFailed());
        EXPECT_EQ(f.close(), -1);
    }
}

namespace {
// A file that stores every byte inverted on disk, behind a plain prefix, as a
// transforming file (the block-compressed one) does through the same hooks.
class InvertingFile : public FileBuff {
public:
    using FileBuff::FileBuff;
    // Calling close here, before the base destructor runs, makes the last partial buffer pass
    // through this class's writeBuffer. Inside the base destructor a virtual call would no longer
    // reach the override.
    ~InvertingFile() override { close(); }

protected:
    // Reads raw bytes straight into the buffer and inverts them in place. The raw count is
    // returned unchanged, so end of file and errors pass through.
    int refillBuffer(unsigned char* dst, int capacity) override {
        int n = rawRead(dst, capacity);
        for (int i = 0; i < n; ++i) dst[i] = static_cast<unsigned char>(~dst[i]);
        return n;
    }
    // src is const, so the inversion is done on a copy, and rawWrite's result is returned as the
    // hook's result.
    int writeBuffer(const unsigned char* src, int n) override {
        std::string out(reinterpret_cast<const char*>(src), static_cast<std::size_t>(n));
        for (char& ch : out) ch = static_cast<char>(~ch);
        return rawWrite(out.data(), n);
    }
};
}  // namespace

TEST(FileBuffHooks, DerivedFileTransformsBuffersAndKeepsRawPrefix) {
    TestFolder tmp;
    std::string path = tmp.file("inv");
    {
        InvertingFile f(path, "wb", 5);
        // rawWrite goes straight to the file, so these 7 bytes stay plain on disk. The printf text
        // after it goes through the 5-byte buffer and the inverting hook.
        EXPECT_EQ(f.rawWrite("PLAIN\r\n", 7), 7);
        EXPECT_EQ(f.printf("line %d\r\nlast", 1), 12);
    }  // the destructor writes the last partial buffer through the hook
    std::string disk = tmp.read("inv");
    // 7 plain prefix bytes plus the 12 bytes from printf make 19, and the byte right after the
    // prefix is the inverted 'l' of "line".
    ASSERT_EQ(disk.size(), 19u);
    EXPECT_EQ(disk.substr(0, 7), "PLAIN\r\n");
    EXPECT_EQ(static_cast<char>(~disk[7]), 'l');

    InvertingFile r(path, "rb", 5);
    char prefix[7];
    // The prefix must be consumed raw before the first gets. Otherwise the refill hook would
    // invert the plain bytes too.
    ASSERT_EQ(r.rawRead(prefix, 7), 7);
    std::string line;
    ASSERT_TRUE(r.gets(line, 64, true, false));
    EXPECT_EQ(line, "line 1");
    ASSERT_TRUE(r.gets(line, 64, true, false));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(r.gets(line, 64, true, false));
}

namespace {
// A file that keeps each buffer handed to its writer hook, as the
// block-compressed file makes each one a block.
class RecordingFile : public FileBuff {
public:
    using FileBuff::FileBuff;
    ~RecordingFile() override { close(); }
    // Every chunk handed to writeBuffer, in the order it was handed over.
    std::vector<std::string> buffers;
    // When set, the hook returns -1 and writes nothing.
    bool refuse = false;

protected:
    int writeBuffer(const unsigned char* src, int n) override {
        if (refuse) return -1;
        buffers.emplace_back(reinterpret_cast<const char*>(src), static_cast<std::size_t>(n));
        return rawWrite(src, n);
    }
};
}  // namespace

TEST(FileBuffHooks, WritesAreCutIntoWholeBuffersWhereverTheyStart) {
    TestFolder tmp;
    RecordingFile f(tmp.file("cuts"), "wb", 4);
    // Within a buffer, across one, whole buffers from a buffer's start and
    // from inside one.
    std::string all;
    // The sizes add up to 39 bytes. With a 4-byte buffer that is nine whole buffers written along
    // the way, plus 3 bytes left for flush, which returns 3.
    for (const int size : {3, 9, 4, 12, 1, 10}) {
        std::string bytes;
        // Each write continues the alphabet from the running total, so a lost, repeated or
        // reordered chunk changes the joined text.
        for (int i = 0; i < size; ++i) bytes += static_cast<char>('a' + (all.size() + i) % 26);
        EXPECT_EQ(f.write(bytes), size);
        all += bytes;
    }
    EXPECT_EQ(f.flush(), 3);
    std::string joined;
    for (std::size_t i = 0; i < f.buffers.size(); ++i) {
        EXPECT_EQ(f.buffers[i].size(), i + 1 < f.buffers.size() ? 4u : 3u) << i;
        joined += f.buffers[i];
    }
    EXPECT_EQ(joined, all);

    // A whole buffer written from where it lies and refused is reported.
    f.refuse = true;
    // The buffer is empty after the flush, so these 8 bytes are two whole buffers starting at a
    // buffer's start, and the first one refused fails the write.
    EXPECT_EQ(f.write("12345678", 8), -1);
    EXPECT_TRUE(f.writeFailed());
}
