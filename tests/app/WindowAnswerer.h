#pragma once
// The user in front of the windows a command opens: a modal dialog is
// answered as soon as it shows, from the event loop it runs (OK, then Cancel
// when OK is refused, for the first answer; Cancel for Cancel); the modeless
// windows a command leaves open are closed after it; and the desktop's
// opener is replaced, so a command that opens a page or a file with the
// desktop's program starts no program and the address is only noted.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QDialog;
class QLineEdit;

#include "tests/app/AnsweringPrompter.h"

class WindowAnswerer : public QObject {
    Q_OBJECT
public:
    WindowAnswerer();
    ~WindowAnswerer() override;

    // Answers modal dialogs from now on (until disarm) with answer.
    void arm(Answer answer);
    void disarm();
    // Takes the desktop's opener over again: the program registers its own
    // as it starts and unregisters it as it ends.
    void standIn();

    // When set, a user who first works some of a dialog's controls (a box
    // ticked, a list's next item, a number or a text typed) before the
    // answer: draw(n) gives a number below n.
    std::function<int(int)> draw;

    // When set, the user's own change to a dialog before OK, with the first
    // answer: a control set to another value than it shows.
    std::function<void(QDialog&)> work;

    // When set, what the user does while a modal window is open, before
    // anything of it is touched (another program used meanwhile).
    std::function<void(QWidget&)> whileOpen;

    // The top-level windows shown now.
    static QSet<QWidget*> shownWindows();
    // Closes every window shown now that before does not hold; how many.
    static int closeNewWindows(const QSet<QWidget*>& before);

    QStringList answered;  // "Class: OK/Cancel" of each modal dialog, and the controls used
    int boxesTyped = 0;    // editable boxes typed into by useControls
    QStringList stuck;     // dialogs that neither OK nor Cancel closed
    QList<QUrl> opened;    // what the desktop was asked to open

public slots:
    void openUrl(const QUrl& url) { opened << url; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One answer to a modal dialog still open; tries counts the answers it
    // had.
    void answer(QPointer<QWidget> dialog, int tries);
    void useControls(QDialog& dialog);
    // Text typed to an editable box or a field (to), over or after what its
    // line (edit) holds: a number, the start of one of the box's entries
    // (of what the field holds), or text that is no number.
    void typeInto(QWidget& to, QLineEdit& edit, const QStringList& entries);
    // OK as the user presses it: the dialog's OK button, so that what the
    // dialog does on OK runs; accept() for a dialog without one.
    static void pressOk(QDialog& dialog);

    bool m_armed = false;
    Answer m_answer = Answer::First;
};
