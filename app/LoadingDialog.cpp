/*
 * A window-modal dialog that shows the file being loaded and a line of progress text. begin clears
 * the cancel flag and shows the dialog; end hides it and emits ended. Cancel, and Escape through
 * reject, set the flag and hide the dialog without emitting ended.
 */
#include "app/LoadingDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QString q(const std::string& s) {
    // The byte count is passed to QString as an int.
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
}  // namespace

LoadingDialogQt::LoadingDialogQt(QWidget* owner)
    : QDialog(owner),
      m_file(new QLabel(this)),
      m_progress(new QLabel(this)),
      m_cancel(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Loading Tables"));
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("File:"), this), 0, 0);
    grid->addWidget(m_file, 0, 1);
    grid->addWidget(m_progress, 1, 0, 1, 2);
    grid->addWidget(m_cancel, 2, 0, 1, 2, Qt::AlignHCenter);
    m_file->setMinimumWidth(380);
    // Plain text, so a path holding markup characters shows exactly as written.
    m_file->setTextFormat(Qt::PlainText);
    m_progress->setTextFormat(Qt::PlainText);
    connect(m_cancel, &QPushButton::clicked, this, &LoadingDialogQt::reject);
}

void LoadingDialogQt::begin(const std::string& path) {
    // Cleared on each begin, so a cancel during one file does not carry over to the next.
    m_cancelled = false;
    m_file->setText(q(path));
    m_progress->clear();
    show();
}

void LoadingDialogQt::progress(const std::string& text) {
    m_progress->setText(q(text));
}

void LoadingDialogQt::end() {
    hide();
    emit ended();
}

void LoadingDialogQt::reject() {
    m_cancelled = true;
    // Only hides; QDialog::reject is not called, so no dialog result is set and ended is not
    // emitted.
    hide();
}
