#pragma once
// "Reapply Style": the selection's format differs from its style; redefine
// the style from the selection (0) or reapply the style to it (1).

#include <QDialog>
#include <string>

class QLabel;
class QRadioButton;

class ReapplyStyleDialog : public QDialog {
    Q_OBJECT
public:
    // choice: the preset (-1 none).
    ReapplyStyleDialog(const std::string& styleName, int choice, QWidget* parent = nullptr);

    // 0 redefine, 1 reapply, -1 neither chosen.
    int choice() const;
    QRadioButton* choiceButton(int value) const { return m_buttons[value]; }
    QLabel* styleLabel() const { return m_name; }

private:
    QLabel* m_name;
    QRadioButton* m_buttons[2];
};
