#include "app/CLoadingDialog.h"
#include "views/controls/WhiteBackground.h"
#include "windoc/QtText_qt.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CLoadingDialog::CLoadingDialog(QWidget* owner)
    : QDialog(owner),
      m_file(new QLabel(this)),
      m_progress(new QLabel(this)),
      m_closing(new QLabel(this)),
      m_cancel(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Loading Tables"));
    setWhiteBackground(this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("File:"), this), 0, 0);
    grid->addWidget(m_file, 0, 1);
    grid->addWidget(m_progress, 1, 0, 1, 2);
    grid->addWidget(m_closing, 2, 0, 1, 2);
    grid->addWidget(m_cancel, 3, 0, 1, 2, Qt::AlignHCenter);
    m_closing->hide();
    m_file->setMinimumWidth(380);
    m_file->setTextFormat(Qt::PlainText);
    m_progress->setTextFormat(Qt::PlainText);
    connect(m_cancel, &QPushButton::clicked, this, &CLoadingDialog::reject);
}

void CLoadingDialog::begin(const std::string& path) {
    m_cancelled = false;
    m_file->setText(utf8ToQt(path));
    m_progress->clear();
    m_closing->hide();
    qApp->installEventFilter(this);
    show();
}

void CLoadingDialog::progress(const std::string& text) {
    m_progress->setText(utf8ToQt(text));
}

void CLoadingDialog::sayClosesWhenOver() {
    m_closing->setText(QStringLiteral("Tabvane closes when the load ends or is cancelled."));
    m_closing->show();
}

void CLoadingDialog::end() {
    hide();
    qApp->removeEventFilter(this);
    emit ended();
}

bool CLoadingDialog::eventFilter(QObject* receiver, QEvent* event) {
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
            return heldBack(receiver, event);
        default:
            return false;
    }
}

bool CLoadingDialog::heldBack(QObject* receiver, QEvent* event) const {
    QWidget* widget = nullptr;
    for (QObject* o = receiver; o && !widget; o = o->parent()) widget = qobject_cast<QWidget*>(o);
    // A shortcut of the program's commands, which belong to no window.
    if (!widget) return event->type() == QEvent::Shortcut;
    // Up the chain of windows: this dialog and modal dialogs take input; the
    // main window and what it owns do not.
    for (QWidget* top = widget->window(); top;
         top = top->parentWidget() ? top->parentWidget()->window() : nullptr) {
        if (top == this || top->isModal()) return false;
        if (top == parentWidget()) return true;
    }
    return false;
}

void CLoadingDialog::reject() {
    m_cancelled = true;
    hide();
}
