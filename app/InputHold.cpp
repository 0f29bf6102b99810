/*
 * Filters input for the whole application while it is on. start installs the filter on the
 * application and watches focus-window changes; stop removes both, and the destructor calls stop.
 * eventFilter sends the user-input event types to heldBack, which finds the nearest widget among
 * the receiver's ancestors and asks isHeld. isHeld walks up the window chain and reports a window
 * as held if the chain reaches the dialog's parent before it reaches the dialog or a modal window.
 * When focus moves to a held window, a queued call raises the dialog and activates it again.
 */
#include "app/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

InputHold::InputHold(QWidget* dialog) : m_dialog(dialog) {}

InputHold::~InputHold() {
    stop();
}

void InputHold::start() {
    // m_on makes start and stop idempotent, so the filter is never installed twice or removed
    // twice.
    if (m_on) return;
    m_on = true;
    qApp->installEventFilter(this);
    m_focusWatch =
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &InputHold::focusWindowChanged);
}

void InputHold::stop() {
    if (!m_on) return;
    m_on = false;
    qApp->removeEventFilter(this);
    disconnect(m_focusWatch);
}

void InputHold::focusWindowChanged(QWindow* window) {
    if (!window || !m_dialog->isVisible()) return;
    const QWidget* widget = nullptr;
    // Finds the top-level widget that owns the newly focused QWindow; if no widget owns it,
    // nothing is done.
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) widget = top;
    if (!widget || !isHeld(widget)) return;
    // Once the window manager is done with the activation it is answering.
    QMetaObject::invokeMethod(
        this,
        [this, dialog = QPointer<QWidget>(m_dialog)] {
            // The QPointer covers a dialog deleted before the queued call runs; the m_on check
            // drops the call if stop came first.
            if (!m_on || !dialog || !dialog->isVisible()) return;
            dialog->raise();
            dialog->activateWindow();
        },
        Qt::QueuedConnection);
}

bool InputHold::eventFilter(QObject* receiver, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
            // Returning true swallows the event. Types not listed, such as Close, pass through
            // untouched.
            return heldBack(receiver, event);
        default:
            return false;
    }
}

bool InputHold::heldBack(QObject* receiver, QEvent* event) const {
    QWidget* widget = nullptr;
    // The receiver may be a non-widget QObject; the first widget among its ancestors decides.
    for (QObject* o = receiver; o && !widget; o = o->parent()) widget = qobject_cast<QWidget*>(o);
    // A shortcut of the program's commands, which belong to no window.
    if (!widget) return event->type() == QEvent::Shortcut;
    return isHeld(widget);
}

bool InputHold::isHeld(const QWidget* widget) const {
    // Up the chain of windows: the job's dialog and modal dialogs take
    // input; the main window and what it owns do not.
    for (const QWidget* top = widget->window(); top;
         top = top->parentWidget() ? top->parentWidget()->window() : nullptr) {
        // For example, a window owned by the main window is not itself the dialog, so the walk
        // goes on to the main window, which is the dialog's parent, and the window is held. The
        // dialog's own child windows reach the dialog first and are not held.
        if (top == m_dialog || top->isModal()) return false;
        if (top == m_dialog->parentWidget()) return true;
    }
    // Windows whose chain never reaches the main window are not held.
    return false;
}
