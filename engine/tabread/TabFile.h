#pragma once
// Opening a TAB file for one reading pass.

#include <cstdint>
#include <memory>
#include <string>

#include "baselib/FileBuff.h"

// Opens path and positions the file at its first page, past a leading banner
// block ("Quantum" on the first line, or an empty first line, up to the first
// line holding a form feed or a line "^L"; the first line's own form feed
// ends it too). 0 when ready; 1 when the file gave no line; kBannerUnended when
// it ended inside the banner; kBannerTooLong when the banner went on for more
// lines than a page may have (kMaxPageReads). file is replaced in every case.
// firstPage, when given, receives the byte offset where the first page begins.
inline constexpr int kBannerUnended = 2;
inline constexpr int kBannerTooLong = 3;
int openTabFile(std::unique_ptr<FileBuff>& file, const std::string& path,
                std::uint64_t* firstPage = nullptr);
