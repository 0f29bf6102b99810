/*
 * Implements the filtered edit. keyPressEvent turns a keystroke into a code, and filterChar checks
 * it against a numbered mode (through accepted) or a string of allowed characters; a refused key
 * is swallowed after a beep. Focus out records the selection or caret, and focus in reapplies it
 * through setSelection. setHideCaret swaps in a proxy style whose caret has no width.
 */
#include "views/controls/CFancyEdit.h"

#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyleFactory>

#include "windoc/Prompter.h"

namespace {
bool isDigit(unsigned c) {
    return c >= '0' && c <= '9';
}
bool isLetter(unsigned c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// An unknown mode number accepts everything, as mode 0 does.
bool accepted(int mode, unsigned c) {
    switch (mode) {
        case 0:
            return true;
        case 1:
            return isDigit(c);
        case 2:
            return isDigit(c) || c == '-';
        case 3:
            return isDigit(c) || c == '.';
        case 4:
            return isDigit(c) || c == '.' || c == '-';
        case 5:
            return isDigit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
        case 6:
            return isDigit(c) || isLetter(c) || c == '_';
        case 7:
            return c >= 32 && c <= 255;
        case 8:
            return c >= 33 && c <= 127;
        default:
            return true;
    }
}

// A caret of no width while the edit keeps it hidden.
class HiddenCaretStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
}  // namespace

CFancyEdit::CFancyEdit(QWidget* parent) : QLineEdit(parent) {}

void CFancyEdit::setHideCaret(bool hide) {
    m_hideCaret = hide;
    if (hide) {
        // The proxy is parented to the edit so it is deleted with it; hiding turned off later only
        // clears the flag and leaves this style in place.
        auto* proxy = new HiddenCaretStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        proxy->setParent(this);
        setStyle(proxy);
    }
}

void CFancyEdit::setSelection(int start, int end) {
    m_selStart = start;
    m_selEnd = end;
    if (start < 0) {
        deselect();
        return;
    }
    const int length = static_cast<int>(text().size());
    const int s = std::min(start, length);
    // A negative end means the text's end, and both ends are clamped to its length, so
    // setSelection(2, 99) on "abcd" gives s 2, e 4 and selects "cd".
    const int e = end < 0 ? length : std::min(end, length);
    QLineEdit::setSelection(s, e - s);
}

bool CFancyEdit::filterChar(unsigned code) {
    if (code & 0x100) return false;
    bool ok = true;
    if (const int* mode = std::get_if<int>(&m_filter)) {
        ok = accepted(*mode, code);
    } else {
        const std::string& allowed = std::get<std::string>(m_filter);
        // Code 0 and codes above 255 pass unexamined; any other code must appear in the string.
        ok = code == 0 || code > 255 || allowed.find(static_cast<char>(code)) != std::string::npos;
    }
    if (!ok)
        if (Prompter* p = prompter()) p->beep();
    return !ok;
}

void CFancyEdit::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    unsigned code = 0;
    // Return is offered as code 13, which modes 1 to 8 refuse, so in those modes Return is
    // accepted here and never reaches QLineEdit's own handling.
    if (isReturn && !shift) {
        code = 13;
    } else if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
               event->text().size() == 1) {
        const char16_t c = event->text().at(0).unicode();
        if (c >= 32 && c <= 126) code = c;
    }
    if (code && filterChar(code)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CFancyEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    setSelection(m_selStart, m_selEnd);
}

void CFancyEdit::focusOutEvent(QFocusEvent* event) {
    if (hasSelectedText()) {
        m_selStart = selectionStart();
        m_selEnd = selectionEnd();
    } else {
        // With no selection the caret is kept as the empty range pos..pos.
        m_selStart = m_selEnd = cursorPosition();
    }
    QLineEdit::focusOutEvent(event);
}
