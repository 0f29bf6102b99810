#pragma once
// The walk over a metafile's records that both record sets share: each
// record's head gives its type and length, the length is checked against
// the bytes left, and the record is played inside those bounds only.
// Used by the two record sets only.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "windoc/MetafilePlayer.h"

namespace metafile {

struct RecordHead {
    std::uint32_t type = 0;
    std::uint64_t length = 0;  // bytes, the head included; wide enough for any head's count
};

// Reads the head of the record at the start of `rest` (the file from there
// to its end); none when the head is damaged. Whether the record fits in
// `rest` is the walk's to check.
using ReadHead = std::optional<RecordHead> (*)(Record& rest);

// Plays one record; false ends the file.
using PlayRecord = bool (*)(Player& player, Record& record, std::uint32_t type,
                            std::size_t offsetInFile);

// Gives the player objectCount empty object slots, then plays the records
// from the first to the one that ends the file or to the last byte. False
// when a head or a record is damaged; a record that ends the file counts as
// good unless it read outside itself.
bool walkRecords(Player& player, const std::uint8_t* records, std::size_t size,
                 std::size_t objectCount, ReadHead readHead, PlayRecord playRecord);

}  // namespace metafile
