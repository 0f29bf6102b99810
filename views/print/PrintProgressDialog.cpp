/*
 * Builds the progress window's labels and its Cancel button, and turns any cancel into a flag the
 * job reads between sheets instead of closing the window.
 */
#include "views/print/PrintProgressDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "baselib/FileName.h"
#include "platform/Cp1252.h"
#include "windoc/QtText_qt.h"

PrintProgressDialog::PrintProgressDialog(QWidget* parent, const std::string& title,
                                         const std::string& printer, const std::string& outputFile)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Printing"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    // The cut is made on the converted QString, so kTitleLength counts its characters, not the
    // title's bytes.
    m_document = new QLabel(fileNameTextToQt(title).left(kTitleLength), this);
    using platform::UserText;
    // The printer's name as the system gives it, or the file's own name.
    const UserText destination = outputFile.empty() ? UserText::systemText(printer)
                                                    : "to " + UserText::path(leafOf(outputFile));
    m_destination = new QLabel(utf8ToQt(destination), this);
    m_page = new QLabel(this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Stacked top to bottom, centred: title, destination, page, then Cancel.
    for (QWidget* w : {static_cast<QWidget*>(m_document), static_cast<QWidget*>(m_destination),
                       static_cast<QWidget*>(m_page)})
        layout->addWidget(w, 0, Qt::AlignHCenter);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    // The click only sets the flag; the window stays up until the job closes it.
    connect(m_cancel, &QPushButton::clicked, this, &PrintProgressDialog::reject);
}

void PrintProgressDialog::setSheet(unsigned sheet) {
    m_page->setText(QStringLiteral("Page %1").arg(sheet));
}

QString PrintProgressDialog::documentText() const {
    return m_document->text();
}
QString PrintProgressDialog::destinationText() const {
    return m_destination->text();
}
QString PrintProgressDialog::pageText() const {
    return m_page->text();
}

void PrintProgressDialog::reject() {
    // QDialog::reject is not called, so the window is not hidden; nothing resets the flag once
    // set.
    m_cancelled = true;
    m_cancel->setEnabled(false);
}
