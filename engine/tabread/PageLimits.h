#pragma once
// How much of a TAB file one page may take. The parser refuses a page that
// passes these limits and reads no further, so whoever reads ahead of it (the
// page cutter, a pipe's copy) never needs more than these bytes past a form
// feed to be sure the reading has stopped.

#include <cstddef>
#include <cstdint>

// The longest line the parser is given; a longer one comes in pieces, each
// counting as a line.
inline constexpr std::size_t kTabLinePiece = 4095;
// The size a TAB file's lines are read with, a NUL counted, as
// FileBuff::readLine takes it: every reader cuts the pieces the limits count.
inline constexpr int kTabLineSize = static_cast<int>(kTabLinePiece) + 1;

// A page of more lines than this, or of more special (note) lines, ends the
// reading of the file.
inline constexpr int kMaxPageLines = 2000;
inline constexpr int kMaxPageSpecialLines = 200;

// Every line a page reads counts, the marker lines the parser drops among
// them: a page that reads more than this is refused whatever it keeps. A
// page that drops none meets one of the two limits above first. The banner
// block at the head of a file may not be longer either.
inline constexpr int kMaxPageReads = kMaxPageLines + kMaxPageSpecialLines + 1;

// The most bytes one page reads, its form feed line included.
inline constexpr std::uint64_t kMaxPageBytes =
    static_cast<std::uint64_t>(kMaxPageReads + 1) * kTabLinePiece;

// Bytes without a form feed after which any reading of the file has
// stopped: a banner block, its "^L" line and the first page all fit in
// them.
inline constexpr std::uint64_t kMaxBytesWithoutFormFeed = 2 * kMaxPageBytes;
