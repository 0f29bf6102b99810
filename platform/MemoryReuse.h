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

// Held while several threads build pages. Each thread then takes memory
// from a heap of its own, and what every heap keeps freed adds up: the
// process's peak becomes the sum of each heap's worst moment, which grows
// with the length of the run as each heap meets its largest pages in turn
// (about 15% more at 20,000 pages than at 2,000 with eight threads). While
// one is held each heap keeps less at its top; a heap's next page still
// finds most of its memory there. Does nothing unless keepFreedMemory ran.
class KeepLessPerHeap {
public:
    KeepLessPerHeap();
    ~KeepLessPerHeap();
    KeepLessPerHeap(const KeepLessPerHeap&) = delete;
    KeepLessPerHeap& operator=(const KeepLessPerHeap&) = delete;
};

}  // namespace platform
