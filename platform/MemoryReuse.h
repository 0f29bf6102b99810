#pragma once
// How the process keeps memory it has freed.
//
// A load builds and frees every page's storage in turn (and on several
// threads at once), a few megabytes each time. Left to its defaults the C
// library hands the freed top of each heap back to the system and maps
// large blocks afresh, so every page starts by faulting its memory in again:
// on a 2,000-page file that was 75,000 page faults and a quarter of a
// .ztv conversion's time. Keeping freed memory for the next page costs no
// more than the largest page's storage, which the process held anyway.

namespace platform {

// Called once at start-up, before any thread starts.
void keepFreedMemory();

}  // namespace platform
