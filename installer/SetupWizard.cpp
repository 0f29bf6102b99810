#include "installer/SetupWizard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include <filesystem>
#include <iostream>

#include "platform/FaceSubstitutes.h"
#include "platform/Host.h"
#include "windoc/Prompter.h"
#include "windoc/QtText_qt.h"

using namespace installer;

namespace {

const char* kWelcome =
    "Welcome to the Tabvane installation from Velmora. Tabvane is a viewer, formatter and "
    "distributor for "
    "market research style tables.";
const char* kInstallText = "Press Next to complete the installation of Tabvane.";
const char* kFinished =
    "The Tabvane installation has successfully completed. If you need help please refer to the "
    "documentation "
    "installed in %1 or contact support@velmora.example.\n\nThank you for choosing Tabvane from "
    "Velmora "
    "https://www.velmora.example/.";
const char* kFailed =
    "The Tabvane installation failed: %1\n\nThe files installed before the failure are in %2.";
// A failure before any file was put in place has nothing to point at.
const char* kFailedBeforeAnyFile = "The Tabvane installation failed: %1\n\nNo file was installed.";

// Dialog units of a font: x times its average width / 4, y times its
// height / 8.
struct DialogUnits {
    explicit DialogUnits(const QFont& font)
        : ax(QFontMetrics(font).averageCharWidth()), ay(QFontMetrics(font).height()) {}
    QRect rect(int x, int y, int cx, int cy) const {
        return {x * ax / 4, y * ay / 8, cx * ax / 4, cy * ay / 8};
    }
    int ax;
    int ay;
};

QString css(QRgb c) {
    return QColor(c).name();
}

// A flat coloured button with white text in "Calibri" (its metric twin).
void colourButton(QPushButton* b, QRgb face) {
    QFont f(QString::fromStdString(platform::substituteFace("Calibri")));
    f.setPixelSize(12);
    b->setFont(f);
    b->setStyleSheet(
        QStringLiteral(
            "QPushButton { background-color: %1; color: #ffffff; border: 1px outset %1; }")
            .arg(css(face)));
}

}  // namespace

SetupWizard::SetupWizard(std::vector<InstallRow> rows, std::string payload, InstallFolders folders,
                         QWidget* parent)
    : QDialog(parent),
      m_rows(std::move(rows)),
      m_payload(std::move(payload)),
      m_folders(std::move(folders)) {
    setWindowTitle(QStringLiteral("Install Tabvane"));
    QFont dialogFont(QString::fromStdString(platform::substituteFace("Calibri")), 10);
    setFont(dialogFont);
    setStyleSheet(QStringLiteral("SetupWizard { background-color: %1; }").arg(css(kBackground)));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(kBackground));
    setPalette(pal);

    // The controls sit where the dialog's design puts them, in dialog units
    // of the dialog font (x times the average width / 4, y times the height
    // / 8), on a client area of 299 x 250 units.
    const DialogUnits du(font());
    const auto place = [&du](QWidget* w, int x, int y, int cx, int cy) {
        w->setGeometry(du.rect(x, y, cx, cy));
    };
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_text->setAutoFillBackground(true);
    QPalette textPal = m_text->palette();
    textPal.setColor(QPalette::Window, QColor(kTextBack));
    m_text->setPalette(textPal);
    place(m_text, 7, 47, 285, 71);
    m_status = new QLabel(this);
    place(m_status, 7, 173, 161, 15);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    place(m_progress, 7, 193, 285, 9);
    m_logo = new QLabel(QStringLiteral("Tabvane 5"), this);
    m_logo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont logoFont = font();
    logoFont.setPointSize(20);
    logoFont.setBold(true);
    m_logo->setFont(logoFont);
    m_logo->setStyleSheet(QStringLiteral("color: %1;").arg(css(kNextFace)));
    place(m_logo, 192, 7, 100, 39);
    m_version = new QLabel(QStringLiteral("V5.1"), this);
    place(m_version, 7, 228, 22, 15);
    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    colourButton(m_back, kBackFace);
    colourButton(m_next, kNextFace);
    colourButton(m_cancel, kNextFace);
    place(m_back, 33, 227, 50, 16);
    place(m_next, 125, 227, 50, 16);
    place(m_cancel, 216, 227, 50, 16);
    m_next->setDefault(true);
    connect(m_next, &QPushButton::clicked, this, &SetupWizard::next);
    connect(m_back, &QPushButton::clicked, this, &SetupWizard::back);
    connect(m_cancel, &QPushButton::clicked, this, &SetupWizard::cancel);
    setFixedSize(du.rect(0, 0, 299, 250).size());

    // The window menu of the design carried "About the install..."; here the
    // wizard's own context menu does.
    m_aboutAction = new QAction(QStringLiteral("&About the install..."), this);
    connect(m_aboutAction, &QAction::triggered, this, &SetupWizard::showAboutMe);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    addAction(m_aboutAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    showPage(Welcome);
}

bool SetupWizard::mainProgramInstalled() const {
    // A folder that cannot be looked into (another user's, a name too long
    // for the system) shows no installation; Install then names it and why.
    std::error_code ec;
    for (const InstallRow& row : m_rows)
        if (row.kind == Kind::MainProgram)
            return std::filesystem::exists(m_folders.program + "/" + row.fileName, ec);
    return false;
}

void SetupWizard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_foldersAsked) return;
    m_foldersAsked = true;
    // From the event loop rather than here: "tvsetup --uninstall" shows the
    // wizard and removes at once, and a removal must not make the folders it
    // is about to look for. A routine under way by then makes its own.
    QMetaObject::invokeMethod(this, &SetupWizard::makeProgramFolders, Qt::QueuedConnection);
}

void SetupWizard::makeProgramFolders() {
    if (m_page != Welcome || m_busy || m_finished) return;
    // A folder that cannot be made is the install's to report: it tries again
    // and says why.
    installer::makeProgramFolders(m_folders);
}

void SetupWizard::showPage(Page page) {
    m_page = page;
    switch (page) {
        case Welcome:
            m_progress->hide();
            m_status->hide();
            m_version->show();
            m_next->setText(QStringLiteral("Install"));
            m_back->setText(QStringLiteral("Uninstall"));
            m_back->setVisible(mainProgramInstalled());
            m_cancel->show();
            m_text->setText(QString::fromLatin1(kWelcome));
            break;
        case Installing:
            m_next->setText(QStringLiteral("Next"));
            m_next->show();
            m_back->setText(QStringLiteral("Back"));
            m_back->setEnabled(true);
            m_status->clear();
            m_status->show();
            m_cancel->show();
            m_text->setText(QString::fromLatin1(kInstallText));
            break;
        case Finish:
            m_progress->hide();
            m_status->hide();
            m_next->setText(QStringLiteral("Finish"));
            m_next->setEnabled(true);
            m_next->show();
            m_next->setFocus();
            m_back->hide();
            m_cancel->hide();
            break;
    }
}

void SetupWizard::next() {
    if (m_busy) return;
    switch (m_page) {
        case Welcome:
            showPage(Installing);
            break;
        case Installing:
            install();
            break;
        case Finish:
            end(finishCode());
            break;
    }
}

// Uninstall on the welcome page; on the install page Back leaves the page
// as it is (there is no going back to the welcome page), and the finish
// page hides it.
void SetupWizard::back() {
    if (m_busy) return;
    if (m_page == Welcome && m_back->isVisible()) uninstall();
}

void SetupWizard::reject() {
    cancel();
}

void SetupWizard::cancel() {
    // The install is over: there is nothing left to cancel, and leaving the
    // finish page any way says how the install went, as Finish does.
    if (m_page == Finish) {
        end(finishCode());
        return;
    }
    Prompter* p = prompter();
    // The question's box has no caption, unlike the installer's messages.
    const bool yes = p && p->captionedBox("Do you want to cancel the install?", platform::MB_YESNO,
                                          "") == platform::IDYES;
    if (!yes) return;
    if (m_busy) {
        m_cancelPending = true;  // acted on when the routine returns
        return;
    }
    end(1);
}

void SetupWizard::closeEvent(QCloseEvent* event) {
    if (m_finished) {
        event->accept();
        return;
    }
    event->ignore();
    cancel();
    if (m_finished) event->accept();
}

void SetupWizard::install() {
    m_busy = true;
    // A second Return or Space meant for Next must not land on Cancel, which
    // the focus would move to from the disabled Next: the wizard itself holds
    // the focus while the routine runs, and Cancel answers only a click.
    setFocus(Qt::OtherFocusReason);
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_next->setEnabled(false);
    m_back->setEnabled(false);
    m_status->clear();
    m_status->show();
    m_progress->setRange(0, static_cast<int>(m_rows.size()));
    m_progress->setValue(0);
    m_progress->show();
    Progress progress;
    // The install routine's words, with the paths it names.
    progress.status = [this](const std::string& s) {
        m_status->setText(utf8ToQt(platform::UserText::systemText(s)));
    };
    progress.step = [this](int done, int) { m_progress->setValue(done); };
    progress.message = [](const std::string& s) {
        if (prompter()) prompter()->messageBox(platform::UserText::systemText(s), 0);
    };
    progress.pump = [] { QCoreApplication::processEvents(); };
    const Outcome out = installFiles(m_rows, m_payload, m_folders, progress);
    m_busy = false;
    // Said on standard error too, as tvsetup's refusals before the window
    // are: the box is gone once answered, the terminal keeps the line.
    if (!out.ok && !out.messages.empty()) std::cerr << "tvsetup: " << out.messages.back() << "\n";
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    // Cancelled while it ran: the routine went to its end all the same, and
    // the exit code says how it ended.
    if (m_cancelPending) {
        end(out.ok ? 0 : 1);
        return;
    }
    m_installFailed = !out.ok;
    showPage(Finish);
    const QString folder = pathToQt(m_folders.program);
    const QString why = utf8ToQt(
        platform::UserText::systemText(out.messages.empty() ? std::string() : out.messages.back()));
    if (out.ok)
        m_text->setText(QString::fromLatin1(kFinished).arg(folder));
    else if (out.filesInstalled == 0)
        m_text->setText(QString::fromLatin1(kFailedBeforeAnyFile).arg(why));
    else
        m_text->setText(QString::fromLatin1(kFailed).arg(why, folder));
}

void SetupWizard::uninstall() {
    m_busy = true;
    Progress progress;
    // The install routine's words, with the paths it names.
    progress.status = [this](const std::string& s) {
        m_status->setText(utf8ToQt(platform::UserText::systemText(s)));
    };
    progress.message = [](const std::string& s) {
        if (prompter()) prompter()->messageBox(platform::UserText::systemText(s), 0);
    };
    progress.pump = [] { QCoreApplication::processEvents(); };
    m_status->show();
    const Outcome out = uninstallFiles(m_rows, m_folders, progress);
    m_busy = false;
    // Said on standard error too, as a failed install is: the box is gone
    // once answered.
    if (!out.ok)
        for (const std::string& said : out.messages) std::cerr << "tvsetup: " << said << "\n";
    end(out.ok ? 0 : 1);
}

void SetupWizard::end(int code) {
    m_exitCode = code;
    m_finished = true;
    done(code == 0 ? QDialog::Accepted : QDialog::Rejected);
}

QDialog* SetupWizard::showAboutMe() {
    // 235 x 55 dialog units: the icon at 11,17, the text at 40,10 and OK at
    // 178,7, in dialog units of the application font.
    auto* box = new QDialog(this);
    box->setWindowTitle(QStringLiteral("About me!"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("aboutMe"));
    const DialogUnits du(box->font());
    const auto place = [&du](QWidget* w, int x, int y, int cx, int cy) {
        w->setGeometry(du.rect(x, y, cx, cy));
    };
    auto* icon = new QLabel(box);
    const QIcon windowIcon = QApplication::windowIcon().isNull()
                                 ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                                 : QApplication::windowIcon();
    icon->setPixmap(windowIcon.pixmap(32, 32));
    place(icon, 11, 17, 20, 20);
    auto* text = new QLabel(QStringLiteral("Tabvane installer Version 1.2"), box);
    place(text, 40, 10, 119, 8);
    auto* ok = new QPushButton(QStringLiteral("OK"), box);
    ok->setDefault(true);
    place(ok, 178, 7, 50, 14);
    connect(ok, &QPushButton::clicked, box, &QDialog::accept);
    box->setFixedSize(du.rect(0, 0, 235, 55).size());
    // Modal to the wizard, so no click behind it moves the wizard on; open()
    // rather than exec(): the caller's event loop serves it.
    box->open();
    return box;
}
