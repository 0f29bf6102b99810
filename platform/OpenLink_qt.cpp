#include "platform/OpenLink.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool openHyperlink(const std::string& target, bool isMail) {
    const std::string url = linkUrl(target, isMail);
    if (url.empty()) return false;
    const QString text = QString::fromUtf8(url.data(), static_cast<int>(url.size()));
    // A mail address goes as it is; anything else as the user would type it:
    // a path becomes a file URL, "www.x.org" a web address.
    const QUrl link = isMail ? QUrl(text, QUrl::TolerantMode) : QUrl::fromUserInput(text);
    if (!link.isValid()) return false;
    return QDesktopServices::openUrl(link);
}

}  // namespace platform
