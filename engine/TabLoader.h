#pragma once
// Loading a TAB file into the pages of a table document. The file is read
// twice: pass 1 parses every page and lays it out on trial in landscape and
// in portrait, only to learn how well each fits, and chooses the orientation
// and the zoom; pass 2 reads it again and lays every page out for real with
// that zoom, chaining the pages into the document and adding a contents entry
// for each. The user sees the progress of every page through the host and
// can cancel before any page.
//
// The pages of both passes (parses, trial fits, layouts, and what a sink
// that holds no page makes of each) are worked out on as many threads as the
// process has CPUs in its affinity mask; everything the user or the document
// sees (host calls, pages handed over, contents entries, observers) happens
// on the calling thread in page order, exactly as in a load on one thread,
// and the result is the same to the byte.

#include <string>
#include <vector>

#include "platform/Profile.h"

class CTabvane32Doc;
class DocumentProperties;
class PageSink;

// Bit of the orientation flags that switches the orientation advice off; the
// other bits are the requested orientation (0 automatic, 1 landscape,
// 2 portrait).
inline constexpr int kNoOrientationAdvice = 4;

enum class TabLoadResult {
    Loaded,          // every page of the file
    CancelledPass1,  // the user cancelled while the file was measured: no pages
    CancelledPass2,  // the user cancelled while pages were built: the pages so far stay
    CannotOpen,      // the file cannot be opened: no pages
    NotATableFile,   // empty, only a banner, or the first page cannot be read: no pages
    StoppedEarly,    // the parser refused a later page: the pages before it stay
};

struct TabLoadStatus {
    TabLoadResult result = TabLoadResult::Loaded;
    int pages = 0;                       // table pages added to the document
    int stoppedAtPage = 0;               // StoppedEarly: the 1-based number of the page refused
    std::string reason;                  // StoppedEarly: why the parser refused it
    std::string stopMessage;             // StoppedEarly: what the user is told of it
    std::vector<int> pagesWithoutTable;  // 1-based numbers of the pages kept as text only
    int orientation = 0;  // orientation chosen for the pages (1 landscape, 2 portrait;
                          // with a fixed scale the one requested)
    double zoom = 1.0;    // zoom the styles were scaled by
};

// Builds the character map the parser applies to every line (identity, the
// document's substitutions, and 0xA6 read as '|' unless OEM conversion is on)
// and the .trn table: identity, replaced by the 256 bytes of the file that
// [General] Mapping names (found in programFolder unless the name has a
// folder; extension "trn") when there is one of exactly that length.
void buildCharacterTables(const DocumentProperties& doc,
                          const platform::Profile& profile = platform::profile(),
                          const std::string& programFolder = {});

// Loads the pages of the TAB file at path into the document. The first page
// is announced to the host (and the document's observers) as soon as it is
// handed over. withWindow: a window shows the document, and it is shown the
// first page already while pass 1 measures the file (laid out with the
// ratios of that page alone; pass 2's first page replaces it, with an
// Everything before). orientationFlags: see kNoOrientationAdvice. Messages go through
// the host: the orientation advice, and the reason when the file cannot be
// opened or is not a table file. Pass 2's pages go to sink when one is given
// (the document still gets their contents entries and count), else into the
// document's page list.
TabLoadStatus loadTabFile(CTabvane32Doc& doc, const std::string& path, bool withWindow,
                          int orientationFlags, PageSink* sink = nullptr);
