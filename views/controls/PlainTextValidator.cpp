#include "views/controls/PlainTextValidator.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "windoc/Prompter.h"
#include "windoc/TextValidator.h"

PlainTextValidator* PlainTextValidator::install(QPlainTextEdit* edit) {
    return new PlainTextValidator(edit);
}

PlainTextValidator::PlainTextValidator(QPlainTextEdit* edit)
    : QObject(edit), m_edit(edit), m_lastGood(edit->toPlainText()) {
    connect(edit, &QPlainTextEdit::textChanged, this, &PlainTextValidator::check);
}

void PlainTextValidator::check() {
    if (m_checking) return;
    const QString now = m_edit->toPlainText();
    // What was inserted: the text less the start and end it shares with the
    // last accepted text.
    int head = 0;
    while (head < now.size() && head < m_lastGood.size() && now[head] == m_lastGood[head]) ++head;
    int tail = 0;
    while (tail < now.size() - head && tail < m_lastGood.size() - head &&
           now[now.size() - 1 - tail] == m_lastGood[m_lastGood.size() - 1 - tail])
        ++tail;
    const std::u32string inserted = now.mid(head, now.size() - head - tail).toStdU32String();
    const TextVerdict verdict = checkInsertedText(inserted, 0, 0);
    if (verdict == TextVerdict::Accept) {
        m_lastGood = now;
        return;
    }
    // Put the last accepted text back, the cursor where the insertion began.
    m_checking = true;
    m_edit->setPlainText(m_lastGood);
    QTextCursor c = m_edit->textCursor();
    c.setPosition(std::min<int>(head, static_cast<int>(m_lastGood.size())));
    m_edit->setTextCursor(c);
    m_checking = false;
    if (verdict == TextVerdict::RefuseTyped) {
        if (Prompter* p = prompter()) p->beep();
    } else if (verdict == TextVerdict::RefusePasted) {
        // Told once the edit has its text back, outside the change signal.
        QTimer::singleShot(0, [] {
            if (Prompter* p = prompter())
                p->messageBox(pastedTextMessage(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        });
    }
}
