#pragma once
// Which run of which user made something a run may leave behind (a private
// folder of held output files): the user id, the process id, the process's
// start time, which tells a process id used again by a later process apart
// from the one that made the thing, and where the process id counts (the
// machine's boot and the process id namespace: a folder shared over the
// network or with a container is written by processes this one cannot see).
// Written into a name as "<uid>.<pid>.<start>.<where>", read back from
// one, and asked whether that run is still alive.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct RunOwner {
    uid_t uid = 0;
    pid_t pid = 0;
    unsigned long long start = 0;  // clock ticks since boot, as /proc/<pid>/stat gives it
    std::uint32_t where = 0;       // a hash of the boot id and the process id namespace

    // This process.
    static RunOwner self();
    // "<uid>.<pid>.<start>.<where>", where in hex
    std::string tag() const;
    // The owner a tag names; nothing when the text is not one.
    static std::optional<RunOwner> fromTag(std::string_view tag);
    // The process is running (or stopped) and is the one that made the tag.
    // A process of another machine, boot or namespace, or one whose start
    // time cannot be read, counts as alive: nothing tells it is gone.
    bool alive() const;
};

// The start time of process pid from /proc/<pid>/stat; nothing when it has
// none (no such process, or no /proc).
std::optional<unsigned long long> processStartTime(pid_t pid);

}  // namespace platform
