/*
 * Decodes picture files and keeps each result by path, reusing an entry only while the file's size
 * and modification time still match. The extension alone chooses between metafile and bitmap
 * decoding.
 */
#include "engine/paint/PictureCache.h"

#include <filesystem>
#include <system_error>

namespace paint {

namespace fs = std::filesystem;

bool isMetafileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory name, so "a.b/c" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = path.substr(dot + 1);
    // Only ASCII lower-case letters are raised, so ".Wmf" and ".emf" both match.
    for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return ext == "WMF" || ext == "EMF";
}

bool loadMetafile(const std::string& path, Metafile& metafile) {
    return metafile.load(path);
}

bool metafilePalette(const Metafile& metafile) {
    return metafile.createPalette();
}

std::shared_ptr<const Picture> PictureCache::load(const std::string& path) {
    // One shared empty picture answers every path that is empty, not a regular file, or whose size
    // or time cannot be read; it is never stored in the map.
    static const auto unreadable = std::make_shared<const Picture>();
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return unreadable;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return unreadable;
    const auto stamp = fs::last_write_time(path, ec);
    if (ec) return unreadable;
    const std::int64_t modified = stamp.time_since_epoch().count();
    auto it = m_entries.find(path);
    if (it != m_entries.end() && it->second.size == size && it->second.modified == modified)
        return it->second.picture;
    auto picture = std::make_shared<Picture>();
    if (isMetafileName(path)) {
        if (loadMetafile(path, picture->metafile)) picture->kind = Picture::Kind::Metafile;
    } else if (picture->bitmap.load(path)) {
        picture->kind = Picture::Kind::Bitmap;
    }
    // A failed decode is stored too, with kind Unreadable, so an unchanged bad file is not read
    // again at the next paint.
    m_entries[path] = Entry{size, modified, picture};
    return picture;
}

}  // namespace paint
