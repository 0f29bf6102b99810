#pragma once
// The small window that says which file is being read and how far the
// reading has got, and lets the user stop it: "Loading Tables", "File:" and
// the path, the progress line, Cancel. The loader pumps events between
// pages, which is when Cancel is seen. Installed as the prompter's loading
// dialog.
//
// While it is up, the main window and the windows it owns take no input, as
// under a window-modal dialog, except a request to close the main window:
// Qt drops that request for a window a modal dialog blocks, and the program
// keeps it until the load is over. So the blocking is done by holding back
// input events (app/InputHold.h), and the dialog itself is not modal.
// Dialogs that a load opens (its questions) are modal and take input as
// usual.

#include <QDialog>

#include "app/InputHold.h"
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
    // Hidden; the input stays held until end().
    void readingOver() override { hide(); }
    void end() override;
    // The main window was asked to close: says that the program closes
    // once the load ends or is cancelled, until the next load begins.
    void sayClosesWhenOver();

    QLabel* fileLabel() const { return m_file; }
    QLabel* progressLabel() const { return m_progress; }
    QLabel* closingLabel() const { return m_closing; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // The load is over (read, failed or cancelled).
    void ended();

protected:
    // Cancel, Escape and the close box: the loader stops at its next check.
    void reject() override;

private:
    InputHold m_hold{this};
    QLabel* m_file;
    QLabel* m_progress;
    QLabel* m_closing;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
