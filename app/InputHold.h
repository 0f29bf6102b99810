#pragma once
// Holds back the user's input to a main window and the windows it owns while
// a job runs, as a window-modal dialog would, except a request to close the
// main window: Qt drops that request for a window a modal dialog blocks,
// and the program keeps it until the job is over. The job's own dialog
// (whose parent is the main window) and modal dialogs take input as usual.
// The job's dialog keeps the keyboard: a click on a held window, which the
// window manager answers by making that window the active one, hands the
// keys back to the dialog, so that Escape still reaches it.

#include <QMetaObject>
#include <QObject>

class QEvent;
class QWidget;
class QWindow;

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
    // The main window, or a window it owns that is neither the job's dialog
    // nor modal.
    bool isHeld(const QWidget* widget) const;
    void focusWindowChanged(QWindow* window);
    QWidget* m_dialog;
    bool m_on = false;
    QMetaObject::Connection m_focusWatch;
};
