#include "windoc/TextValidator_qt.h"

#include <QLineEdit>
#include <QTimer>

#include "windoc/Prompter.h"
#include "windoc/TextValidator.h"

DocumentTextValidator::DocumentTextValidator(int maxBytes, QObject* parent)
    : QValidator(parent), m_maxBytes(maxBytes) {}

DocumentTextValidator* DocumentTextValidator::install(QLineEdit* edit, int maxBytes) {
    auto* v = new DocumentTextValidator(maxBytes, edit);
    v->m_last = edit->text();
    // Text set by the program is the new base too.
    QObject::connect(edit, &QLineEdit::textChanged, v,
                     [v](const QString& text) { v->remember(text); });
    edit->setValidator(v);
    return v;
}

QValidator::State DocumentTextValidator::validate(QString& input, int& pos) const {
    // What was inserted: the input less the common start and end it shares
    // with the text last accepted.
    const QString& before = m_last;
    int head = 0;
    while (head < input.size() && head < before.size() && input[head] == before[head]) ++head;
    int tail = 0;
    while (tail < input.size() - head && tail < before.size() - head &&
           input[input.size() - 1 - tail] == before[before.size() - 1 - tail])
        ++tail;
    const QString inserted = input.mid(head, input.size() - head - tail);
    const std::u32string points = inserted.toStdU32String();
    const std::size_t other =
        static_cast<std::size_t>(input.toStdU32String().size() - points.size());
    switch (checkInsertedText(points, other, static_cast<std::size_t>(m_maxBytes))) {
        case TextVerdict::Accept:
            remember(input);
            return Acceptable;
        case TextVerdict::RefuseTyped:
            if (Prompter* p = prompter()) p->beep();
            return Invalid;
        case TextVerdict::RefusePasted:
            // Told after the edit has put its text back, outside validation.
            QTimer::singleShot(0, [] {
                if (Prompter* p = prompter())
                    p->messageBox(pastedTextMessage(),
                                  platform::MB_OK | platform::MB_ICONEXCLAMATION);
            });
            return Invalid;
        case TextVerdict::TooLong:
            return Invalid;
    }
    return Invalid;
}
