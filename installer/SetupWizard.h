#pragma once
// tvsetup's wizard: a welcome page (offering Uninstall when the main program
// is already installed), the install page that runs the install routine, and
// a finish page that says how it went. Questions go through the prompter; a
// Cancel answered Yes while installing is acted on once the routine returns.
// Once the welcome page is up, the program folder and the maker's folder
// above it are there (made and recorded for uninstall, kept on a cancel).

#include <QDialog>

#include "installer/InstallRoutine.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;

class SetupWizard : public QDialog {
    Q_OBJECT
public:
    enum Page { Welcome, Installing, Finish };
    static constexpr QRgb kBackground = 0xADD8E6;  // 173,216,230
    static constexpr QRgb kTextBack = 0xF8F8FF;    // 248,248,255
    static constexpr QRgb kBackFace = 0x009CD8;    // 0,156,216
    static constexpr QRgb kNextFace = 0x0097D8;    // 0,151,216

    SetupWizard(std::vector<installer::InstallRow> rows, std::string payload,
                installer::InstallFolders folders, QWidget* parent = nullptr);

    Page page() const { return m_page; }
    // 0 after a complete install (however the wizard is left) or a finished
    // uninstall; 1 after a failure, or a cancel before the install.
    int exitCode() const { return m_exitCode; }
    bool finished() const { return m_finished; }

    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* pageText() const { return m_text; }
    QLabel* statusLine() const { return m_status; }
    // The "About me!" box, modal to the wizard but not waited on here (its
    // opener is the wizard's context menu entry "About the install...").
    QDialog* showAboutMe();
    QAction* aboutAction() const { return m_aboutAction; }
    QLabel* versionText() const { return m_version; }
    QProgressBar* progressBar() const { return m_progress; }

    void next();
    void back();
    void cancel();
    // Removes the installation and ends the wizard.
    void uninstall();

    // Escape, as Cancel: the question first; on the finish page, as Finish.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showPage(Page page);
    void install();
    void end(int code);
    // The code the finish page ends with.
    int finishCode() const { return m_installFailed ? 1 : 0; }
    bool mainProgramInstalled() const;
    void makeProgramFolders();

    std::vector<installer::InstallRow> m_rows;
    std::string m_payload;
    installer::InstallFolders m_folders;
    Page m_page = Welcome;
    bool m_busy = false;
    bool m_cancelPending = false;
    bool m_installFailed = false;
    bool m_finished = false;
    bool m_foldersAsked = false;
    int m_exitCode = 1;
    QLabel* m_text = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_logo = nullptr;
    QAction* m_aboutAction = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
};
