/*
 * Shows what a job waits for, with a Cancel button. begin resets the cancelled flag, starts
 * holding input and brings the window to the front; reject sets the flag and hides the window; end
 * hides it and releases the hold.
 */
#include "app/CWaitDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/controls/WhiteBackground.h"
#include "windoc/QtText_qt.h"

CWaitDialog::CWaitDialog(QWidget* owner)
    : QDialog(owner), m_text(new QLabel(this)), m_cancel(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Waiting"));
    setWhiteBackground(this);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_text);
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);
    m_text->setMinimumWidth(380);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    connect(m_cancel, &QPushButton::clicked, this, &CWaitDialog::reject);
}

void CWaitDialog::begin(const platform::UserText& text) {
    m_cancelled = false;
    m_text->setText(utf8ToQt(text));
    m_hold.start();
    show();
    raise();
    activateWindow();
    // Cancel gets the keyboard focus, so Space presses it.
    m_cancel->setFocus();
}

void CWaitDialog::end() {
    hide();
    m_hold.stop();
}

void CWaitDialog::reject() {
    m_cancelled = true;
    hide();
}
