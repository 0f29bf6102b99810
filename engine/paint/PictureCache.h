#pragma once
// The pictures a view draws, decoded once and kept by resolved path, file size
// and modification time, so that a page is not decoded again at every paint
// while a changed file is read again.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "windoc/CDib.h"
#include "windoc/Metafile.h"

namespace paint {

struct Picture {
    enum class Kind { Unreadable, Bitmap, Metafile };
    Kind kind = Kind::Unreadable;
    CDib bitmap;
    ::Metafile metafile;
};

class PictureCache {
public:
    // The picture of a resolved path; an unreadable one for a file that does
    // not exist or cannot be decoded. A name ending in .wmf or .emf is read
    // as a metafile (placeable, plain or enhanced, whatever its extension
    // says), any other as a bitmap. Never null.
    std::shared_ptr<const Picture> load(const std::string& path);
    void clear() { m_entries.clear(); }
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        std::shared_ptr<const Picture> picture;
    };
    std::map<std::string, Entry> m_entries;
};

// Whether a path's extension names a Windows metafile (.wmf or .emf, any case).
bool isMetafileName(const std::string& path);

// Reads a placeable WMF, a plain WMF or an EMF (told apart by their first
// bytes) and checks every record; false, the metafile empty, on any failure.
bool loadMetafile(const std::string& path, ::Metafile& metafile);
// The metafile's palette: a true-colour target needs none, so this does
// nothing and succeeds.
bool metafilePalette(const ::Metafile& metafile);

}  // namespace paint
