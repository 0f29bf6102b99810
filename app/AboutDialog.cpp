/*
 * Builds the About box from fixed defaults, then, when the logo file is customised, replaces the
 * caption, title line, web link and the support button's visibility with that file's text. The
 * dialog keeps its own copy of the LogoFile, so the Technical Support button can later build that
 * dialog from the same data through showSupport. TechSupportDialog follows the same pattern: it
 * sets defaults first, then takes the logo file's mail label, mail address, address block and web
 * link.
 */
#include "app/AboutDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/StaticLink.h"
#include "platform/Cp1252.h"
#include "views/controls/DialogHelp.h"
#include "views/controls/WhiteBackground.h"
#include "windoc/QtText_qt.h"

namespace {

const char* const kNotices[] = {
    "Copyright (C) Velmora Software.",
    "All rights reserved.",
    "This program is protected by copyright law.",
};

// Every label is plain text, so characters such as '<' in text read from the logo file show as
// typed and are never taken as rich text.
QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

AboutDialog::AboutDialog(const LogoFile& logo, QWidget* parent) : QDialog(parent), m_logo(logo) {
    setWindowTitle(QStringLiteral("About Tabvane 5"));
    setWhiteBackground(this);

    auto* layout = new QVBoxLayout(this);
    m_title = label(QStringLiteral("Tabvane 5"), this);
    m_title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_title);
    auto* iconRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    // Falls back to the style's information icon when the application has no window icon; either
    // way the picture is 32 by 32 pixels.
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32)
                        : QApplication::windowIcon().pixmap(32, 32));
    iconRow->addWidget(icon);
    auto* notices = new QVBoxLayout;
    for (const char* n : kNotices) notices->addWidget(label(QString::fromLatin1(n), this));
    iconRow->addLayout(notices, 1);
    layout->addLayout(iconRow);
    layout->addWidget(label(QStringLiteral("Visit our Web site at:"), this));
    m_web = new StaticLink(QString::fromLatin1(kDefaultWebLink), {}, this);
    layout->addWidget(m_web);
    m_version = label(QString::fromLatin1(kVersion), this);
    layout->addWidget(m_version);
    auto* buttons = new QHBoxLayout;
    m_support = new QPushButton(QStringLiteral("Technical Support"), this);
    // Hidden until a customised logo file reports support, so the default About box offers only
    // OK.
    m_support->setVisible(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    buttons->addWidget(m_support);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_support, &QPushButton::clicked, this, [this] { showSupport(); });

    // When the file is not customised, every default set above stays, so the layout is the same
    // either way.
    if (logo.customised()) {
        setWindowTitle(QStringLiteral("About %1").arg(cp1252ToQt(logo.line(2))));
        m_title->setText(cp1252ToQt(logo.aboutTitleLine()));
        m_web->setText(cp1252ToQt(logo.webLink()));
        m_support->setVisible(logo.hasSupport());
    }
    m_version->setText(QString::fromLatin1(kVersion));
}

TechSupportDialog* AboutDialog::showSupport() {
    // Parented to the About box and shown without exec, so the call returns at once with the open
    // dialog; it is destroyed when closed or together with its parent.
    auto* dlg = new TechSupportDialog(m_logo, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowModality(Qt::WindowModal);
    dlg->show();
    return dlg;
}

TechSupportDialog::TechSupportDialog(const LogoFile& logo, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Technical Support"));
    keepTitleWhole(this);
    auto* layout = new QVBoxLayout(this);
    auto* mailRow = new QHBoxLayout;
    m_mailLabel = label(QString::fromLatin1(kDefaultMailLabel), this);
    // Mail mode: the link mails the address it shows.
    m_mail = new StaticLink(QString::fromLatin1(kDefaultMail), "mailto", this);
    mailRow->addWidget(m_mailLabel);
    mailRow->addWidget(m_mail, 1);
    layout->addLayout(mailRow);
    m_address = label(QString::fromLatin1(kDefaultAddress), this);
    layout->addWidget(m_address);
    layout->addWidget(label(QStringLiteral("Visit our Web site at:"), this));
    m_web = new StaticLink(QString::fromLatin1(AboutDialog::kDefaultWebLink), {}, this);
    layout->addWidget(m_web);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // No support check here: a customised file replaces all four texts, and the address block may
    // span several lines, as the default does with its newline.
    if (logo.customised()) {
        setWindowTitle(QStringLiteral("Technical Support for %1").arg(cp1252ToQt(logo.line(2))));
        m_web->setText(cp1252ToQt(logo.webLink()));
        m_mailLabel->setText(cp1252ToQt(logo.mailLabel()));
        m_mail->setText(cp1252ToQt(logo.mailAddress()));
        m_address->setText(cp1252ToQt(logo.addressBlock()));
    }
}
