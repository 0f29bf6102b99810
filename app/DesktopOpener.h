#pragma once
// How the program's links and its help page reach the desktop: the
// application registers this as the handler of the file, web and mail URLs
// that QDesktopServices opens, and it runs the desktop's opener (xdg-open)
// with the URL as its one argument, never through a shell.
//
// Qt's own way starts the opener and forgets it, so an opener that finds no
// browser, or one that refuses, looked like success and nothing happened.
// Here the opener is watched: when it fails, the user is told so through the
// prompter, with what the opener said, or in the words the caller gave for
// the link (platform::openFailureText).

#include <QObject>
#include <QString>
#include <QUrl>
#include <string>

#include "platform/UserText.h"

class DesktopOpener : public QObject {
    Q_OBJECT
public:
    // Registers itself for the schemes it opens; unregisters when it goes.
    explicit DesktopOpener(QObject* parent = nullptr);
    ~DesktopOpener() override;

    // The message for a URL the opener could not open, with its reason.
    static platform::UserText failureText(const QUrl& url, const QString& why);

public slots:
    void open(const QUrl& url);

private:
    // told: the caller's words for the failure; "" gives failureText.
    void report(const QUrl& url, const QString& why, const platform::UserText& told);
};
