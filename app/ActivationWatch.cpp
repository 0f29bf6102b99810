#include "app/ActivationWatch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

// The program starts as the one the user is in: its first activation is no
// return.
ActivationWatch::ActivationWatch(QObject* parent) : QObject(parent) {
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &ActivationWatch::stateChanged);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ActivationWatch::focusWindowChanged);
    qApp->installEventFilter(this);
}

ActivationWatch::~ActivationWatch() {
    qApp->removeEventFilter(this);
}

bool ActivationWatch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Hide || type == QEvent::Close) && watched->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(watched);
        const QWindow* window = widget->isWindow() ? widget->windowHandle() : nullptr;
        if (window && window == QGuiApplication::focusWindow()) m_ownWindowWent = true;
    }
    return false;
}

void ActivationWatch::focusWindowChanged(QWindow* window) {
    if (window) m_ownWindowWent = false;
}

void ActivationWatch::stateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) {
        // The focus on its way from a window of the program that went to
        // the next one stays in the program.
        if (!m_ownWindowWent) m_away = true;
        return;
    }
    m_ownWindowWent = false;
    if (!m_away) return;
    // Active again before anything the return starts (a question) runs.
    m_away = false;
    emit returned();
}
