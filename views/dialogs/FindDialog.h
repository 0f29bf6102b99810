#pragma once
// The modeless Find dialog: a search text (the most recent search when none
// is given), Up or Down (Down preset), Find Next and Cancel. Match case and
// whole word are not offered. It deletes itself when closed, so several may
// be open; each tells its owner of Find Next through a signal.

#include <QDialog>
#include <QString>
#include <string>

class QLineEdit;
class QPushButton;
class QRadioButton;
class History;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    // initialText: null (or empty) takes the first entry of the history
    // (the program's findHistory by default).
    explicit FindDialog(const QString& initialText = QString(), QWidget* parent = nullptr,
                        History* history = nullptr);

    QLineEdit* textEdit() const { return m_text; }
    QRadioButton* upButton() const { return m_up; }
    QRadioButton* downButton() const { return m_down; }
    QPushButton* findNextButton() const { return m_findNext; }
    bool matchCase() const { return false; }

signals:
    // text as the user sees it (UTF-8 in QString); down: search forward.
    void findNext(const QString& text, bool matchCase, bool down);

private:
    QLineEdit* m_text;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_findNext;
};

// A view that searches when a Find dialog asks for the next match: the main
// window hands the request to the active document window's view.
class FindReceiver {
public:
    virtual ~FindReceiver() = default;
    // text: Windows-1252; down false searches backward.
    virtual void findReplace(const std::string& text, bool matchCase, bool down) = 0;
};

// Puts a search text at the front of the find history (a case-insensitive
// duplicate removed, at most 20 entries); nothing before the histories exist.
void addFindHistory(const char* text);
