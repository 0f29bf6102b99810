#include "platform/OpenLink.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "platform/Host.h"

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

void openFileWithApplication(const std::string& path) {
    const UserText told = noApplicationText(UserText::path(path));
    bool accepted = false;
    if (!path.empty()) {
        const QUrl file = QUrl::fromLocalFile(
            QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))));
        // The opener takes the link within openUrl: it learns here what to
        // say should it fail later.
        const OpenFailureText scope(told);
        accepted = QDesktopServices::openUrl(file);
    }
    if (!accepted) host().messageBox(told, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace platform
