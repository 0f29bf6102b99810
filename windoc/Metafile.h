#pragma once
// Windows metafiles, played by our own code onto a device context: placeable
// WMF (the 22-byte header with a bounding box and units per inch), plain WMF
// and EMF. The player knows the frame, pens, brushes, fonts, lines,
// polylines, polygons, rectangles, ellipses, arcs, text, StretchDIBits and
// BitBlt bitmaps (through CDib), saved states, window and viewport mapping
// and the EMF world transform; it applies the mapping itself and flattens
// ellipses and arcs into polygons. Other records are skipped.
//
// Every size, offset and count is checked against its record and the file
// before it is used. A file that breaks any check (a record running past the
// end, a count larger than its record, a placeable header with 0 units per
// inch or an inverted box) does not load at all, so a damaged picture never
// draws half of itself: the caller shows its empty box.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

class CDib;

class Metafile {
public:
    enum class Kind { Placeable, Windows, Enhanced };

    // What the header says, enough to size a picture before it is played.
    struct Header {
        Kind kind = Kind::Windows;
        // The frame in hundredths of a millimetre: the placeable box at its
        // units per inch, 1000 x 1000 for a plain WMF, the EMF header's frame.
        int frameWidth = 0;
        int frameHeight = 0;
        int paletteEntries = 0;  // EMF only
    };

    // The header of a metafile held in memory, recognised by its first bytes;
    // nothing for anything else or a header that fails its checks.
    static std::optional<Header> readHeader(const std::uint8_t* data, std::size_t size);

    Metafile();
    ~Metafile();
    Metafile(Metafile&&) noexcept;
    Metafile& operator=(Metafile&&) noexcept;

    // Reads and checks the whole file; false, with the metafile left empty,
    // when it cannot be read or any record is damaged.
    bool load(const std::string& path);
    bool loadFromMemory(const std::uint8_t* data, std::size_t size);

    bool isEmpty() const { return m_bytes.empty(); }
    const Header& header() const { return m_header; }

    // Plays the picture with its frame stretched onto dest (device units),
    // clipped to dest. The device context's state is as it was afterwards.
    // False (nothing drawn) for an empty metafile.
    bool play(platform::DeviceContext& dc, const platform::Rect& dest) const;

    // A palette of the metafile's own colours: a true-colour target needs
    // none, so this does nothing and succeeds.
    bool createPalette() const { return true; }

private:
    bool playRecords(platform::DeviceContext& dc, const platform::Rect& dest) const;

    Header m_header;
    std::vector<std::uint8_t> m_bytes;  // the records (after a placeable header)
    std::int16_t m_boxLeft = 0, m_boxTop = 0, m_boxRight = 0, m_boxBottom = 0;  // placeable
    // Bitmaps decoded while the file was checked, by their offset in m_bytes.
    std::shared_ptr<std::map<std::size_t, std::shared_ptr<CDib>>> m_bitmaps;
};
