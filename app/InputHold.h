#pragma once
// Holds back the user's input to a main window and the windows it owns while
// a job runs, as a window-modal dialog would, except a request to close the
// main window: Qt drops that request for a window a modal dialog blocks,
// and the program keeps it until the job is over. The job's own dialog
// (whose parent is the main window) and modal dialogs take input as usual.

#include <QObject>

class QEvent;
class QWidget;

class InputHold : public QObject {
public:
    // dialog: the job's window, a child window of the main window.
    explicit InputHold(QWidget* dialog);
    ~InputHold() override;

    void start();
    void stop();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool heldBack(QObject* receiver, QEvent* event) const;
    QWidget* m_dialog;
    bool m_on = false;
};
