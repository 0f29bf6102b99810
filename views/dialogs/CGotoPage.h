#pragma once
// "Goto Page": a page number typed or picked from the recent ones; the
// number read from the start of the text goes to the front of the history.

#include <QDialog>
#include <string>

class History;
class QComboBox;

class CGotoPage : public QDialog {
    Q_OBJECT
public:
    // history: the recent page numbers (the program's gotoHistory by default).
    explicit CGotoPage(QWidget* parent = nullptr, History* history = nullptr);

    // The page number after OK: the integer the text starts with, 0 when it
    // starts with none.
    int page() const { return m_page; }
    QComboBox* pageBox() const { return m_box; }

    // atoi: blanks, a sign and the digits at the start; 0 without them.
    static int leadingInteger(const std::string& text);

    void accept() override;

private:
    History* m_history;
    QComboBox* m_box;
    int m_page = 0;
};
