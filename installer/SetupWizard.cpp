#include "installer/SetupWizard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "platform/FaceSubstitutes.h"
#include "platform/Host.h"
#include "windoc/Prompter.h"

using namespace installer;

namespace {

const char* kWelcome =
    "Welcome to the Tabvane installation from Velmora. Tabvane is a viewer, formatter and distributor for "
    "market research style tables.";
const char* kInstallText = "Press Next to complete the installation of Tabvane.";
const char* kFinished =
    "The Tabvane installation has successfully completed. If you need help please refer to the documentation "
    "installed in %1 or contact support@velmora.example.\n\nThank you for choosing Tabvane from Velmora "
    "https://www.velmora.example/.";
const char* kFailed = "The Tabvane installation failed: %1\n\nThe files installed before the failure are in %2.";
const char* kRemoved = "Tabvane has been removed.";

QString css(QRgb c) { return QColor(c).name(); }

// A flat coloured button with white text in "Calibri" (its metric twin).
void colourButton(QPushButton* b, QRgb face) {
    QFont f(QString::fromStdString(platform::substituteFace("Calibri")));
    f.setPixelSize(12);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: #ffffff; border: 1px outset %1; }")
                         .arg(css(face)));
}

}  // namespace

SetupWizard::SetupWizard(std::vector<InstallRow> rows, std::string payload, InstallFolders folders, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)), m_payload(std::move(payload)), m_folders(std::move(folders)) {
    setWindowTitle(QStringLiteral("Install Tabvane"));
    QFont dialogFont(QString::fromStdString(platform::substituteFace("Calibri")), 10);
    setFont(dialogFont);
    setStyleSheet(QStringLiteral("SetupWizard { background-color: %1; }").arg(css(kBackground)));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(kBackground));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_text->setAutoFillBackground(true);
    QPalette textPal = m_text->palette();
    textPal.setColor(QPalette::Window, QColor(kTextBack));
    m_text->setPalette(textPal);
    layout->addStretch(1);
    layout->addWidget(m_text, 2);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    m_progress = new QProgressBar(this);
    layout->addWidget(m_progress);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_version = new QLabel(QStringLiteral("V5.1"), this);
    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    colourButton(m_back, kBackFace);
    colourButton(m_next, kNextFace);
    colourButton(m_cancel, kNextFace);
    buttons->addWidget(m_version);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_next, &QPushButton::clicked, this, &SetupWizard::next);
    connect(m_back, &QPushButton::clicked, this, &SetupWizard::back);
    connect(m_cancel, &QPushButton::clicked, this, &SetupWizard::cancel);

    // 299 x 250 dialog units with the dialog font.
    const QFontMetrics fm(font());
    resize(299 * fm.averageCharWidth() / 4, 250 * fm.height() / 8);
    showPage(Welcome);
}

bool SetupWizard::mainProgramInstalled() const {
    for (const InstallRow& row : m_rows)
        if (row.kind == Kind::MainProgram) return std::filesystem::exists(m_folders.program + "/" + row.fileName);
    return false;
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
        m_back->hide();
        m_cancel->hide();
        break;
    }
}

void SetupWizard::next() {
    if (m_busy) return;
    switch (m_page) {
    case Welcome: showPage(Installing); break;
    case Installing: install(); break;
    case Finish: end(m_installFailed ? 1 : 0); break;
    }
}

void SetupWizard::back() {
    if (m_busy) return;
    if (m_page == Welcome) {
        if (m_back->isVisible()) uninstall();
        return;
    }
    if (m_page == Installing) showPage(Welcome);
}

void SetupWizard::cancel() {
    Prompter* p = prompter();
    const bool yes = p && p->askYesNo("Do you want to cancel the install?", platform::IDNO) == platform::IDYES;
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
}

void SetupWizard::install() {
    m_busy = true;
    m_next->setEnabled(false);
    m_back->setEnabled(false);
    m_status->clear();
    m_status->show();
    m_progress->setRange(0, static_cast<int>(m_rows.size()));
    m_progress->setValue(0);
    m_progress->show();
    Progress progress;
    progress.status = [this](const std::string& s) { m_status->setText(QString::fromStdString(s)); };
    progress.step = [this](int done, int) { m_progress->setValue(done); };
    progress.message = [](const std::string& s) {
        if (prompter()) prompter()->messageBox(s, 0);
    };
    progress.pump = [] { QCoreApplication::processEvents(); };
    const Outcome out = installFiles(m_rows, m_payload, m_folders, progress);
    m_busy = false;
    if (m_cancelPending) {
        end(1);
        return;
    }
    m_installFailed = !out.ok;
    showPage(Finish);
    const QString folder = QString::fromStdString(m_folders.program);
    m_text->setText(out.ok ? QString::fromLatin1(kFinished).arg(folder)
                           : QString::fromLatin1(kFailed)
                                 .arg(QString::fromStdString(out.messages.empty() ? "" : out.messages.back()), folder));
}

void SetupWizard::uninstall() {
    m_busy = true;
    Progress progress;
    progress.status = [this](const std::string& s) { m_status->setText(QString::fromStdString(s)); };
    progress.message = [](const std::string& s) {
        if (prompter()) prompter()->messageBox(s, 0);
    };
    progress.pump = [] { QCoreApplication::processEvents(); };
    m_status->show();
    const Outcome out = uninstallFiles(m_rows, m_folders, progress);
    m_busy = false;
    if (out.ok && prompter()) prompter()->messageBox(kRemoved, 0);
    end(out.ok ? 0 : 1);
}

void SetupWizard::end(int code) {
    m_exitCode = code;
    m_finished = true;
    done(code == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void SetupWizard::showAboutMe() {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About me!"),
                                QStringLiteral("Tabvane installer Version 1.2"), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}
