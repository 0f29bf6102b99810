#pragma once
// An edit that can restrict which characters may be typed (digits, signed
// numbers, identifiers, a set of its own ...), can keep its caret hidden, and
// gives back the selection it had when it lost the focus. Only printable
// ASCII and Return (without Shift) are offered to the filter: control keys,
// Shift+Return and characters above 126 always pass. A refused character
// beeps through the prompter and is dropped.

#include <QLineEdit>
#include <string>
#include <variant>

class CFancyEdit : public QLineEdit {
    Q_OBJECT
public:
    // 0 every character, 1 digits, 2 digits and '-', 3 digits and '.',
    // 4 digits '.' '-', 5 digits '+' '-' '.' 'E' 'e', 6 digits letters '_',
    // 7 codes 32..255, 8 codes 33..127; or the allowed characters themselves.
    using Filter = std::variant<int, std::string>;

    explicit CFancyEdit(QWidget* parent = nullptr);

    void setFilter(Filter filter) { m_filter = std::move(filter); }
    const Filter& filter() const { return m_filter; }
    void setHideCaret(bool hide);

    // Keeps and selects start..end; a start of -1 removes the selection.
    virtual void setSelection(int start, int end);
    int keptStart() const { return m_selStart; }
    int keptEnd() const { return m_selEnd; }

    // True when code is refused (after a beep). Codes with bit 0x100 (keys
    // offered by the key handler) always pass.
    bool filterChar(unsigned code);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Filter m_filter = 0;
    bool m_hideCaret = false;
    int m_selStart = 0;
    int m_selEnd = 0;
};
