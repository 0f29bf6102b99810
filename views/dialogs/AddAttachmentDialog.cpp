#include "views/dialogs/AddAttachmentDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "platform/Host.h"
#include "views/controls/BrowseRow.h"
#include "views/controls/DialogHelp.h"
#include "views/controls/DocumentTextEdit.h"
#include "views/controls/WhiteBackground.h"
#include "windoc/CommandRegistry.h"
#include "windoc/PathField_qt.h"
#include "windoc/Prompter.h"
#include "windoc/QtText_qt.h"

AddAttachmentDialog::AddAttachmentDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Add Attachment"));
    setWhiteBackground(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Comments:"), this));
    m_commentEdit = new DocumentTextEdit(this);
    m_commentEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_commentEdit, 1);
    layout->addWidget(new QLabel(QStringLiteral("Attachment Path:"), this));
    OpenFileRequest request;
    request.title = "Add Attachment";
    // Every name, also those without a dot.
    request.filters = {{"All Files (*)", "*"}};
    auto* pathRow = BrowseRow::forOpenFile(this, QStringLiteral("Browse..."), std::move(request));
    m_pathEdit = pathRow->edit();
    m_browse = pathRow->button();
    layout->addLayout(pathRow);
    QDialogButtonBox* buttons =
        dialogButtons(this, DialogButtons::OkCancelHelp, {}, cmd::AddAttachment);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    layout->addWidget(buttons);

    connect(m_pathEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });
}

void AddAttachmentDialog::accept() {
    const std::string path = pathFieldText(*m_pathEdit);
    // Only a file counts: a folder of that name is refused like a missing
    // one. The name is taken literally ('*' and '?' are ordinary bytes).
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) {
        // The path as typed, as the file system holds it.
        platform::host().messageBox("Can't find file '" + platform::UserText::path(path) + "'",
                                    platform::MB_OK);
        return;
    }
    // Kept full, so the document finds it whatever folder it is opened from.
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    m_path = ec ? path : full.lexically_normal().string();
    QString comment = m_commentEdit->toPlainText();
    comment.replace(QChar('\n'), QStringLiteral("\r\n"));
    m_comment = qtToCp1252(comment);
    QDialog::accept();
}
