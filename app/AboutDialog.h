#pragma once
// The About box and the Technical Support dialog. LOGO.DOZ rebrands both
// without a rebuild: the captions "About %s" and "Technical Support for %s"
// take the product title, the title line, web link, mail label, mail address
// and address block take the file's lines, and the Technical Support button
// shows only when the file has more than four lines. Text from the file is
// Windows-1252. The About box is painted white.

#include <QDialog>

#include "windoc/LogoFile.h"

class QLabel;
class QPushButton;
class StaticLink;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // Four blanks between the version and the build date.
    static constexpr const char* kVersion = "Version 5.1    Nov 22 2017";
    static constexpr const char* kDefaultWebLink = "https://www.velmora.example/";

    explicit AboutDialog(const LogoFile& logo, QWidget* parent = nullptr);

    QLabel* titleLine() const { return m_title; }
    StaticLink* webLink() const { return m_web; }
    QLabel* versionLine() const { return m_version; }
    QPushButton* supportButton() const { return m_support; }
    // The Technical Support dialog, window-modal over the About box; it is
    // deleted when closed.
    class TechSupportDialog* showSupport();

private:
    LogoFile m_logo;
    QLabel* m_title = nullptr;
    StaticLink* m_web = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_support = nullptr;
};

class TechSupportDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDefaultMailLabel = "E-mail:";
    static constexpr const char* kDefaultMail = "support@velmora.example";
    static constexpr const char* kDefaultAddress = "Velmora Software\nTechnical Support";

    explicit TechSupportDialog(const LogoFile& logo, QWidget* parent = nullptr);

    QLabel* mailLabel() const { return m_mailLabel; }
    StaticLink* mailLink() const { return m_mail; }
    QLabel* addressBlock() const { return m_address; }
    StaticLink* webLink() const { return m_web; }

private:
    QLabel* m_mailLabel = nullptr;
    StaticLink* m_mail = nullptr;
    QLabel* m_address = nullptr;
    StaticLink* m_web = nullptr;
};
