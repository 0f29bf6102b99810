#include "app/DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include "platform/Host.h"
#include "platform/OpenLink.h"
#include "windoc/Prompter.h"
#include "windoc/QtText_qt.h"

namespace {
const char* const kSchemes[] = {"file", "http", "https", "mailto"};

// What is kept of the opener's error output: its last words say why.
constexpr qsizetype kKeptError = 4096;

// xdg-open's exit codes, for an opener that fails without a word.
QString exitReason(int code) {
    switch (code) {
        case 2:
            return QStringLiteral("the page does not exist");
        case 3:
            return QStringLiteral("no program to show it was found (is a web browser installed?)");
        case 4:
            return QStringLiteral("the program that should show it failed");
        default:
            return QStringLiteral("xdg-open ended with code %1").arg(code);
    }
}
}  // namespace

DesktopOpener::DesktopOpener(QObject* parent) : QObject(parent) {
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

DesktopOpener::~DesktopOpener() {
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

platform::UserText DesktopOpener::failureText(const QUrl& url, const QString& why) {
    using platform::UserText;
    const QString what = url.isLocalFile() ? url.toLocalFile() : url.toString();
    return UserText::path(qtToUtf8(what)) +
           " could not be opened: " + UserText::systemText(qtToUtf8(why)) + ".";
}

void DesktopOpener::report(const QUrl& url, const QString& why, const platform::UserText& told) {
    if (prompter())
        prompter()->messageBox(told.empty() ? failureText(url, why) : told,
                               platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void DesktopOpener::open(const QUrl& url) {
    // A caller that has its own words for a failure gave them for this link.
    const platform::UserText told = platform::openFailureText();
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        report(url,
               QStringLiteral(
                   "xdg-open, the program that opens pages on this desktop, is not installed"),
               told);
        return;
    }
    // The opener may wait for the browser it starts: its output is read as
    // it comes, so a full pipe never stops either of them. One still running
    // when the program ends is stopped; the page it opened stays.
    auto* process = new QProcess(this);
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    auto said = std::make_shared<QByteArray>();
    connect(process, &QProcess::readyReadStandardError, process, [process, said] {
        said->append(process->readAllStandardError());
        if (said->size() > kKeptError) said->remove(0, said->size() - kKeptError);
    });
    connect(process, &QProcess::finished, this,
            [this, process, url, said, told](int code, QProcess::ExitStatus status) {
                said->append(process->readAllStandardError());
                process->deleteLater();
                if (status == QProcess::NormalExit && code == 0) return;
                const QString words = QString::fromLocal8Bit(*said).simplified();
                report(url,
                       !words.isEmpty()                 ? words
                       : status == QProcess::NormalExit ? exitReason(code)
                                                        : QStringLiteral("xdg-open crashed"),
                       told);
            });
    connect(process, &QProcess::errorOccurred, this,
            [this, process, url, told](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart) return;
                process->deleteLater();
                report(url, process->errorString(), told);
            });
    process->start();
}
