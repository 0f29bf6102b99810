/*
 * Guards both the paste check and the paste itself. A null source, or one offering no formats, is
 * refused before Qt's handling runs; the installed validator checks the rest.
 */
#include "views/controls/DocumentTextEdit.h"

#include <QMimeData>

#include "views/controls/PlainTextValidator.h"

namespace {
bool holdsSomething(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}
}  // namespace

DocumentTextEdit::DocumentTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    PlainTextValidator::install(this);
}

bool DocumentTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return holdsSomething(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void DocumentTextEdit::insertFromMimeData(const QMimeData* source) {
    if (holdsSomething(source)) QPlainTextEdit::insertFromMimeData(source);
}
