// What the readers take in place of the file a user names: the reasons a
// name is refused, a pipe's copy bounded by a page's limit, and the page
// cutter's spans, which never run past that limit either.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/TabPageCutter.h"
#include "engine/TableInput.h"
#include "engine/tabread/PageLimits.h"
#include "tests/common/FifoWriter.h"
#include "tests/common/Golden.h"
#include "tests/common/TestFolder.h"

namespace {

// Rows of a table, bytes long, with a form feed line every formFeedEvery
// bytes (0: none).
std::string lines(std::size_t bytes, std::size_t formFeedEvery = 0) {
    const std::string row = "   Total   120   70\n";
    std::string block;
    while (block.size() + row.size() <= (formFeedEvery ? formFeedEvery : 1 << 16)) block += row;
    if (formFeedEvery) block += "\f\n";
    std::string out;
    out.reserve(bytes + block.size());
    while (out.size() < bytes) out += block;
    out.resize(bytes);
    return out;
}

// A pipe's copy of TAB pages ends where a run without a form feed passes
// what any reading would take; a pipe of valid pages is copied whole, and a
// copy of every byte is never cut.
TEST(PipeCopy, ATabPipeIsCutOnlyWhereNoReadingGoes) {
    ::signal(SIGPIPE, SIG_IGN);  // the writer of a cut pipe is told by EPIPE
    TestFolder tmp;
    const std::size_t size = kMaxBytesWithoutFormFeed + (1 << 20);
    struct Case {
        const char* label;
        std::string bytes;
        PipeCopy::Bytes kind;
        std::size_t copied;
    };
    const Case cases[] = {
        {"unbroken", lines(size), PipeCopy::Bytes::TabPages,
         static_cast<std::size_t>(kMaxBytesWithoutFormFeed)},
        {"pages", lines(size, 1 << 20), PipeCopy::Bytes::TabPages, 0},
        {"every byte", lines(size), PipeCopy::Bytes::All, 0},
    };
    for (const Case& c : cases) {
        const std::string fifo = tmp.file(std::string(c.label) + ".tab");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        PipeCopy copy;
        {
            FifoWriter writer(fifo, c.bytes);
            ASSERT_TRUE(copy.take(fifo, c.kind)) << c.label << ": " << copy.error();
        }
        const std::string kept = testsupport::readFile(copy.path());
        const std::size_t expected = c.copied ? c.copied : c.bytes.size();
        EXPECT_EQ(kept.size(), expected) << c.label;
        EXPECT_TRUE(kept == c.bytes.substr(0, expected)) << c.label;
    }
}

// Each kind of name that is no readable file has a reason of its own.
TEST(InputRefusal, EachKindSaysWhy) {
    TestFolder tmp;
    const std::string file = tmp.write("t.tab", "x");
    ASSERT_EQ(::mkfifo(tmp.file("p.tab").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {file, ""},
        {tmp.file("p.tab"), ""},
        {tmp.file("gone.tab"), "there is no such file"},
        {file + "/below", "there is no such file"},
        {tmp.path(), "it is a folder, not a file"},
        {"/dev/null", "it is a device, not a file"},
    };
    for (const Case& c : cases) EXPECT_EQ(inputRefusal(c.path), c.reason) << c.path;
    // A reader that needs a file refuses the pipe too, and nothing else more.
    EXPECT_EQ(fileRefusal(tmp.file("p.tab")), "it is a pipe, not a file");
    EXPECT_EQ(fileRefusal(file), "");
    EXPECT_EQ(fileRefusal(tmp.path()), "it is a folder, not a file");

    // No read permission: for root, whom no mode stops, as another user.
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
        ::_exit(inputRefusal(file) == "you have no permission to read it" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The cutter's spans: each to the end of the line piece holding a form
// feed, the last to the end of the file; a file without form feeds gives one
// span of a page's limit and no more, read a block at a time.
TEST(PageCutter, SpansEndAtFormFeedsAndAtAPagesLimit) {
    TestFolder tmp;
    const std::string longLine(kTabLinePiece + 10, 'x');
    struct Case {
        const char* label;
        std::string bytes;
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {
        {"pages", "a\nb\f\nc\n\fd\ne\n", {5, 5, 2}},
        {"form feed in a line's second piece",
         longLine + "\f" + longLine + "\nz\n",
         {kTabLinePiece * 2, longLine.size() * 2 + 4 - kTabLinePiece * 2}},
        {"no form feed", "a\nb\n", {4}},
    };
    for (const Case& c : cases) {
        const std::string path = tmp.write("cut.tab", c.bytes);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        PageCutter cutter(fd, 0);
        std::vector<std::size_t> sizes;
        std::uint64_t at = 0;
        for (CutSpan span; cutter.next(span);) {
            EXPECT_EQ(span.start, at) << c.label;
            at += span.size;
            sizes.push_back(span.size);
            EXPECT_EQ(span.toEnd, at == c.bytes.size()) << c.label;
        }
        EXPECT_EQ(sizes, c.sizes) << c.label;
        ::close(fd);
    }

    // 64 MB of NULs, sparse: one line without a form feed.
    const std::string path = tmp.write("unbroken.tab", "");
    ASSERT_EQ(::truncate(path.c_str(), 64 << 20), 0);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    PageCutter cutter(fd, 0);
    CutSpan span;
    ASSERT_TRUE(cutter.next(span));
    EXPECT_EQ(span.start, 0u);
    EXPECT_EQ(span.size, kMaxPageBytes);
    EXPECT_FALSE(span.toEnd);
    EXPECT_FALSE(cutter.next(span));
    // Cut again from where a reading goes on, the limit counts from there.
    cutter.restartAt(kMaxPageBytes);
    ASSERT_TRUE(cutter.next(span));
    EXPECT_EQ(span.start, kMaxPageBytes);
    EXPECT_EQ(span.size, kMaxPageBytes);
    ::close(fd);
}

}  // namespace
