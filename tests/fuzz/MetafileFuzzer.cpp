// Windows metafiles (placeable WMF, plain WMF, EMF) through the player: any
// bytes load or are refused; one that loads plays onto a recording device
// context into two rectangles and must leave the context as it found it.

#include <cstdint>
#include <cstdlib>

#include "platform/RecordingDC.h"
#include "platform/TextMeasure.h"
#include "windoc/Metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto header = Metafile::readHeader(data, size);
    Metafile m;
    const bool loaded = m.loadFromMemory(data, size);
    if (loaded && !header) std::abort();
    if (!loaded) return 0;
    static platform::FixedWidthTextMeasurer measurer{1000, 500};
    for (const platform::Rect dest :
         {platform::Rect{0, 0, 200, 100}, platform::Rect{-5, 7, 3, 9}}) {
        platform::RecordingDC dc(&measurer);
        if (!m.play(dc, dest)) std::abort();
        if (dc.depth() != 0) std::abort();
    }
    return 0;
}
