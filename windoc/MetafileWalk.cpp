/*
 * Steps through a record buffer by each head's length, checking that length against the bytes
 * left, and hands every record to the record set's own play function until one ends the file or
 * the bytes run out.
 */
#include "windoc/MetafileWalk.h"

namespace metafile {

bool walkRecords(Player& player, const std::uint8_t* records, std::size_t size,
                 std::size_t objectCount, ReadHead readHead, PlayRecord playRecord) {
    player.setObjectCount(objectCount);
    std::size_t at = 0;
    while (at < size) {
        Record rest(records + at, size - at);
        const std::optional<RecordHead> head = readHead(rest);
        // An empty record would never move the walk on.
        if (!head || head->length == 0 || head->length > rest.size()) return false;
        const auto length = static_cast<std::size_t>(head->length);
        // The record is bounded by its own length, so a read past its end marks it bad rather than
        // reaching into the next record.
        Record r(records + at, length);
        if (!playRecord(player, r, head->type, at)) return !r.bad();
        if (r.bad()) return false;
        at += length;
    }
    return true;
}

}  // namespace metafile
