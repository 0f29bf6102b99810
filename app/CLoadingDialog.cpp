/*
 * Builds the Loading Tables window and drives one load through begin, progress and end. begin
 * clears the cancelled flag, shows the path and starts holding input. reject only sets the flag
 * and hides the window, and the hold stays on until end stops it and emits ended.
 */
#include "app/CLoadingDialog.h"
#include "views/controls/WhiteBackground.h"
#include "windoc/QtText_qt.h"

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
    // Reset for each load, so a Cancel from the previous load does not stop this one.
    m_cancelled = false;
    m_file->setText(pathToQt(path));
    m_progress->clear();
    m_closing->hide();
    m_hold.start();
    show();
}

void CLoadingDialog::progress(const platform::UserText& text) {
    m_progress->setText(utf8ToQt(text));
}

void CLoadingDialog::sayClosesWhenOver() {
    m_closing->setText(QStringLiteral("Tabvane closes when the load ends or is cancelled."));
    m_closing->show();
}

void CLoadingDialog::end() {
    hide();
    // The hold is released only here, so input stays blocked after Cancel or readingOver until the
    // loader reports the end.
    m_hold.stop();
    emit ended();
}

void CLoadingDialog::reject() {
    m_cancelled = true;
    hide();
}
