#pragma once
// The small window that says which file is being read and how far the
// reading has got, and lets the user stop it: "Loading Tables", "File:" and
// the path, the progress line, Cancel. Window-modal over the main window;
// the loader pumps events between pages, which is when Cancel is seen.
// Installed as the prompter's loading dialog.

#include <QDialog>

#include "windoc/Prompter.h"

class QLabel;
class QPushButton;

class CLoadingDialog : public QDialog, public LoadingDialog {
    Q_OBJECT
public:
    explicit CLoadingDialog(QWidget* owner);

    void begin(const std::string& path) override;
    void progress(const std::string& text) override;
    bool cancelled() override { return m_cancelled; }
    void firstPageReady() override {}
    void end() override;

    QLabel* fileLabel() const { return m_file; }
    QLabel* progressLabel() const { return m_progress; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // The load is over (read, failed or cancelled).
    void ended();

protected:
    // Cancel, Escape and the close box: the loader stops at its next check.
    void reject() override;

private:
    QLabel* m_file;
    QLabel* m_progress;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
