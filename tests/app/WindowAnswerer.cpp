#include "tests/app/WindowAnswerer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QTimer>

#include "app/CLoadingDialog.h"
#include "views/print/PrintProgressDialog.h"

namespace {
const char* const kSchemes[] = {"file", "http", "https", "mailto"};
// Answers a dialog may refuse (a value it checks) before it counts as stuck.
constexpr int kTries = 4;
}  // namespace

WindowAnswerer::WindowAnswerer() {
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
    qApp->installEventFilter(this);
}

WindowAnswerer::~WindowAnswerer() {
    qApp->removeEventFilter(this);
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void WindowAnswerer::arm(Answer answer) {
    m_answer = answer;
    m_armed = true;
}

void WindowAnswerer::disarm() {
    m_armed = false;
}

bool WindowAnswerer::eventFilter(QObject* watched, QEvent* event) {
    if (m_armed && event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // A long job's own window is no question: the job closes it.
        if (w->isWindow() && w->isModal() && !dynamic_cast<CLoadingDialog*>(w) &&
            !dynamic_cast<PrintProgressDialog*>(w))
            QTimer::singleShot(0, this, [this, d = QPointer<QWidget>(w)] { answer(d, 0); });
    }
    return QObject::eventFilter(watched, event);
}

void WindowAnswerer::answer(QPointer<QWidget> w, int tries) {
    if (!w || !w->isVisible()) return;
    const QString name = QString::fromLatin1(w->metaObject()->className());
    auto* dialog = qobject_cast<QDialog*>(w.data());
    if (!dialog) {
        w->close();
        return;
    }
    // OK goes through the dialog's own checks; a value it refuses keeps it
    // open, and Cancel follows.
    if (tries >= kTries) {
        stuck << name;
        dialog->done(QDialog::Rejected);
        dialog->hide();
        return;
    }
    if (m_answer == Answer::First && tries == 0) {
        answered << name + QStringLiteral(": OK");
        dialog->accept();
    } else {
        answered << name + QStringLiteral(": Cancel");
        dialog->reject();
    }
    QTimer::singleShot(0, this, [this, w, tries] { answer(w, tries + 1); });
}

QSet<QWidget*> WindowAnswerer::shownWindows() {
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.insert(w);
    return shown;
}

int WindowAnswerer::closeNewWindows(const QSet<QWidget*>& before) {
    int closed = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && !dynamic_cast<CLoadingDialog*>(w)) {
            w->close();
            ++closed;
        }
    return closed;
}
