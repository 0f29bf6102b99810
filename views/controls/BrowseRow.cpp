/*
 * Builds the path field with its Browse button and answers the button. For a folder it runs the
 * directory picker, starting from the typed text. For a file it asks the prompter with a copy of
 * the stored request, starting in the typed path's parent folder when that folder exists. A
 * non-empty answer replaces the field's text, while a cancel or an empty answer leaves it as it
 * was.
 */
#include "views/controls/BrowseRow.h"

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "windoc/DirectoryPicker.h"
#include "windoc/PathField_qt.h"

BrowseRow* BrowseRow::forFolder(QWidget* owner, const QString& buttonText,
                                platform::UserText title) {
    OpenFileRequest request;
    request.title = std::move(title);
    return new BrowseRow(owner, buttonText, Kind::Folder, std::move(request));
}

BrowseRow* BrowseRow::forOpenFile(QWidget* owner, const QString& buttonText,
                                  OpenFileRequest request) {
    return new BrowseRow(owner, buttonText, Kind::OpenFile, std::move(request));
}

BrowseRow::BrowseRow(QWidget* owner, const QString& buttonText, Kind kind, OpenFileRequest request)
    : m_kind(kind),
      m_request(std::move(request)),
      m_edit(new QLineEdit(owner)),
      m_button(new QPushButton(buttonText, owner)) {
    // Enter in the dialog means OK, never Browse.
    m_button->setAutoDefault(false);
    addWidget(m_edit, 1);
    addWidget(m_button);
    QObject::connect(m_button, &QPushButton::clicked, this, [this] { browse(); });
}

void BrowseRow::browse() {
    const std::string typed = pathFieldText(*m_edit);
    std::string chosen;
    if (m_kind == Kind::Folder) {
        chosen = DirectoryPicker(m_request.title, typed).browse();
    } else {
        Prompter* p = prompter();
        // Without a prompter nothing is asked and the field keeps its text.
        if (!p) return;
        // A copy, so the starting folder derived from this click never stays in m_request for
        // later clicks.
        OpenFileRequest request = m_request;
        // The error_code overload keeps is_directory from throwing on an unreadable path; such a
        // path counts as no folder, and the request's own starting folder stands.
        std::error_code ec;
        const std::filesystem::path path = typed;
        if (path.has_parent_path() && std::filesystem::is_directory(path.parent_path(), ec))
            request.initialFolder = path.parent_path().string();
        if (!p->chooseOpenFile(request, chosen)) return;
    }
    if (!chosen.empty()) setPathField(*m_edit, chosen);
}
