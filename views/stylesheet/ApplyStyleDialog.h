#pragma once
// "Apply Style Changes": where changed styles are applied, the current page,
// all pages and then a reload, or all pages. The question depends on the
// mode: below 0 styles and properties changed and the document must be
// reloaded (all three choices); 0 only styles changed; above 0 properties
// changed too but need no reload. The reload choice is offered only below 0.

#include <QDialog>
#include <QString>

class QLabel;
class QRadioButton;

class ApplyStyleDialog : public QDialog {
    Q_OBJECT
public:
    // The choices: 0 the current page, 1 all pages then reload, 2 all pages.
    // The caller's result is the preset and takes the choice on OK only.
    ApplyStyleDialog(int* result, int mode, QWidget* parent = nullptr);

    static QString questionText(int mode);
    int choice() const { return m_choice; }
    QRadioButton* choiceButton(int value) const { return m_buttons[value]; }
    QLabel* question() const { return m_question; }

    void accept() override;

private:
    void choose(int value);

    int* m_result;
    int m_choice;
    QLabel* m_question;
    QRadioButton* m_buttons[3];
};
