#pragma once
// Attachment icons from the desktop: the icon theme's icon for the file's
// MIME type, else the type's generic icon, else the program's own document
// icon. A file that exists nowhere has no icon (its name is still drawn).
// Icons are rendered at the window's device-pixel ratio so they stay sharp;
// a selected one is blended half-way with the selection colour.

#include <QImage>
#include <QString>
#include <map>
#include <tuple>

#include "engine/paint/IconSource.h"

class QtIconSource : public paint::IconSource {
public:
    explicit QtIconSource(qreal ratio = 1.0);

    platform::Image icon(const std::string& path, bool selected, int size) override;

    // The icon of a file at px device pixels, unblended; null for a file
    // that does not exist.
    QImage iconImage(const QString& path, int px);
    // The program's own icon for a file of a type the theme does not show.
    static QImage builtInIcon(int px);

private:
    qreal m_ratio;
    // Rendered icons by MIME type, size and selection, for the paint passes
    // that show the same few types over and over.
    std::map<std::tuple<QString, int, bool>, platform::Image> m_cache;
};
