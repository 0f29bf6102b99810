#pragma once
// The small window of a job that waits for another run writing into the
// same folder (an export): what it waits for, and Cancel. Cancel, Escape,
// its close box and a close of the main window stop the job, which then
// writes nothing. Installed as the prompter's wait dialog.
//
// While it is up, the main window and the windows it owns take no input
// (app/InputHold.h); a request to close the main window gets through, and
// the program cancels the wait and closes once the job has returned.

#include <QDialog>

#include "app/InputHold.h"
#include "windoc/Prompter.h"

class QLabel;
class QPushButton;

class CWaitDialog : public QDialog, public WaitDialog {
    Q_OBJECT
public:
    explicit CWaitDialog(QWidget* owner);

    void begin(const platform::UserText& text) override;
    bool cancelled() override { return m_cancelled; }
    void end() override;
    void jobEnded() override { emit jobOver(); }

    QLabel* textLabel() const { return m_text; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // The job that waited has returned (done or stopped).
    void jobOver();

protected:
    // Cancel, Escape and the close box: the job stops at its next check.
    void reject() override;

private:
    InputHold m_hold{this};
    QLabel* m_text;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
