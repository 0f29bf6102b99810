#pragma once
// A path field with its Browse button beside it, as the Add Attachment and
// Export dialogs and the style sheet's General page show it. The button asks
// the prompter, the one way every question reaches the user: for a file to
// open or for a folder, starting where the field points, and the field takes
// the answer unless the user cancels.

#include <QHBoxLayout>
#include <QString>
#include <string>

#include "windoc/Prompter.h"

class QLineEdit;
class QPushButton;
class QWidget;

class BrowseRow : public QHBoxLayout {
public:
    // A folder, chosen under the chooser's title.
    static BrowseRow* forFolder(QWidget* owner, const QString& buttonText,
                                platform::UserText title);
    // A file to open, with the chooser's title and filters; it starts in
    // the folder of the typed path when that folder exists.
    static BrowseRow* forOpenFile(QWidget* owner, const QString& buttonText,
                                  OpenFileRequest request);

    QLineEdit* edit() const { return m_edit; }
    QPushButton* button() const { return m_button; }

private:
    enum class Kind { Folder, OpenFile };
    BrowseRow(QWidget* owner, const QString& buttonText, Kind kind, OpenFileRequest request);
    void browse();

    Kind m_kind;
    OpenFileRequest m_request;  // for a folder, only its title
    QLineEdit* m_edit;
    QPushButton* m_button;
};
