#pragma once
// A TAB file read as the page parser reads it, from any byte: lines cut at
// every LF and after 4095 bytes, as FileBuff::readLine cuts them. PageCutter
// cuts the file ahead into the spans its pages probably take (each up to the
// line that holds a form feed), so that the pages can be parsed apart, on any
// thread; whoever parses a span checks that the parse took exactly its bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/tabread/PageLimits.h"

// Cuts the next line of bytes from pos (moved past it) into line; false when
// no byte is left.
bool cutTabLine(std::string_view bytes, std::size_t& pos, std::string& line);

// The lines of an open file from an offset on, to its end.
class FileLines {
public:
    FileLines(int fd, std::uint64_t offset) : fd_(fd), offset_(offset), read_(offset) {}
    bool next(std::string& line);
    // Where the next line starts.
    std::uint64_t offset() const { return offset_; }

private:
    bool more();

    int fd_;
    std::uint64_t offset_;  // of buf_[pos_]
    std::uint64_t read_;    // where the next read starts
    std::string buf_;
    std::size_t pos_ = 0;
    bool eof_ = false;
};

// A span of the file cut ahead: where it starts, how many bytes it takes,
// and whether they run to the end of the file. Whoever parses it reads the
// bytes again (readSpan): the cutter does not copy them.
struct CutSpan {
    std::uint64_t start = 0;
    std::size_t size = 0;
    bool toEnd = false;
};

// The bytes of span as the file holds them now, into out; false when fewer
// came (the file ended earlier, or a read failed).
bool readSpan(int fd, const CutSpan& span, std::string& out);

// A span never runs past a page's limit (kMaxPageBytes): the parser refuses
// a page that long and reads no further, so a file without form feeds costs
// one span, and the cutter keeps only the block it reads, not the span.
class PageCutter {
public:
    PageCutter(int fd, std::uint64_t start) : fd_(fd) { restartAt(start); }
    // The bytes from where the last span ended to the end of the next line
    // holding a form feed, or to the end of the file, or to a page's limit,
    // after which no span follows; false when none are left.
    bool next(CutSpan& span);
    // The next span starts at offset.
    void restartAt(std::uint64_t offset);

private:
    // Drops the bytes before keep and reads on; false at the end of the file.
    bool more(std::uint64_t keep);
    // Where the piece of line holding the form feed at ff ends, its line
    // having begun at lineStart.
    std::uint64_t pieceEnd(std::uint64_t ff, std::uint64_t lineStart);
    const char* at(std::uint64_t offset) const { return buf_.data() + (offset - bufStart_); }
    std::uint64_t bufEnd() const { return bufStart_ + buf_.size(); }

    int fd_;
    std::string buf_;
    std::uint64_t bufStart_ = 0;  // the file offset of buf_[0]
    std::uint64_t next_ = 0;      // where the next span starts
    bool eof_ = false;
    bool atLimit_ = false;  // a span ran to a page's limit
};
