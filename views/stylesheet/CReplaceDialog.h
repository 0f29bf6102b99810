#pragma once
// Substitution Character: picks a character found in TAB files and the one
// shown instead, from the codes 33..254 that are not letters or digits, each
// as "c [0xNN]". Opened to change a pair, the character to replace is fixed.
// Tests press OK without exec().

#include <QDialog>

class QComboBox;

class CReplaceDialog : public QDialog {
    Q_OBJECT
public:
    CReplaceDialog(char replaceChar, char withChar, QWidget* parent = nullptr);

    QComboBox* replaceBox() const { return m_replaceBox; }
    QComboBox* withBox() const { return m_withBox; }
    // After OK the chosen characters; after Cancel those given.
    char replaceChar() const { return m_replace; }
    char withChar() const { return m_with; }

    void pressOk();

    // Help opens the topic of the Strings page the dialog belongs to: the
    // help context of that page's resource (155), not a command's.
    static constexpr int kHelpTopic = 0x20000 + 155;

private:
    QComboBox* m_replaceBox;
    QComboBox* m_withBox;
    char m_replace;
    char m_with;
};
