/*
 * Edits comment text that is held as Windows-1252 bytes with "\r\n" line ends, converting it to Qt
 * text with bare newlines for editing and back again on OK. For annotations it adds three
 * line-style buttons and a hidden group of four line-type buttons. The public lineStyle and
 * lineType fields are copied into those buttons in showEvent, so callers must set them before the
 * dialog is shown. accept reads the buttons back into the fields and stores the text that text()
 * returns. Attachment comments get only the text box.
 */
#include "views/dialogs/CommentDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "views/controls/DialogHelp.h"
#include "views/controls/DocumentTextEdit.h"
#include "windoc/CommandRegistry.h"
#include "windoc/QtText_qt.h"

namespace {

// "\r\n" must be replaced before lone '\r'; in the other order each "\r\n" would become two
// breaks. For example, "a\r\nb\rc" becomes "a\nb\nc".
QString fromDocument(const std::string& bytes) {
    QString s = cp1252ToQt(bytes);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

// Every newline becomes "\r\n", so "a\nb" is stored as the bytes "a\r\nb".
std::string toDocument(const QString& text) {
    QString s = text;
    s.replace(QChar('\n'), QStringLiteral("\r\n"));
    return qtToCp1252(s);
}

}  // namespace

CommentDialog::CommentDialog(Kind kind, const std::string& text, QWidget* parent)
    : QDialog(parent), m_kind(kind) {
    setWindowTitle(QStringLiteral("Edit Comment"));
    auto* layout = new QVBoxLayout(this);
    m_edit = new DocumentTextEdit(this);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setPlainText(fromDocument(text));
    layout->addWidget(m_edit, 1);

    if (kind == Annotation) {
        auto* styles = new QGroupBox(QStringLiteral("Line Style:"), this);
        auto* styleLayout = new QVBoxLayout(styles);
        const char* styleTexts[3] = {"None", "Line", "Arrow"};
        for (int i = 0; i < 3; ++i) {
            m_styles[i] = new QRadioButton(QString::fromLatin1(styleTexts[i]), styles);
            // Exclusivity is handled by chooseStyle instead of Qt. Clicking the button that is
            // already checked would uncheck it, but chooseStyle then checks it again, so one style
            // stays chosen.
            m_styles[i]->setAutoExclusive(false);
            connect(m_styles[i], &QRadioButton::clicked, this, [this, i] { chooseStyle(i); });
            styleLayout->addWidget(m_styles[i]);
        }
        layout->addWidget(styles);
        // The line types are kept for the caller but not offered.
        m_typeGroup = new QGroupBox(QStringLiteral("Line Type"), this);
        auto* typeLayout = new QVBoxLayout(m_typeGroup);
        const char* typeTexts[4] = {"Solid", "Dot", "Dash", "Dot-Dash"};
        for (int i = 0; i < 4; ++i) {
            m_types[i] = new QRadioButton(QString::fromLatin1(typeTexts[i]), m_typeGroup);
            typeLayout->addWidget(m_types[i]);
        }
        // The group is still built and filled in showEvent, so the caller's lineType comes back
        // unchanged even though the user cannot see it.
        m_typeGroup->setVisible(false);
        layout->addWidget(m_typeGroup);
    }
    // Both kinds of comment open the help for the insert-annotation command.
    layout->addWidget(dialogButtons(this, DialogButtons::OkCancelHelp, {}, cmd::InsertAnnotation));
}

void CommentDialog::showEvent(QShowEvent* event) {
    // The caller's line style and type become the controls' state.
    if (m_kind == Annotation) {
        // A lineStyle of -1, or any value outside 0 to 2, leaves all three style buttons
        // unchecked.
        for (int i = 0; i < 3; ++i) m_styles[i]->setChecked(i == lineStyle);
        for (int i = 0; i < 4; ++i) {
            m_types[i]->setChecked(i == lineType);
            // Style 0 (none) disables every type button, matching what chooseStyle does later.
            m_types[i]->setEnabled(lineStyle != 0);
        }
    }
    QDialog::showEvent(event);
}

void CommentDialog::chooseStyle(int value) {
    lineStyle = value;
    for (int i = 0; i < 3; ++i) m_styles[i]->setChecked(i == value);
    // Without a line there is no line type to choose.
    for (QRadioButton* b : m_types) b->setEnabled(value != 0);
}

void CommentDialog::accept() {
    m_text = toDocument(m_edit->toPlainText());
    if (m_kind == Annotation) {
        // If no style button is checked, lineStyle comes back as -1.
        lineStyle = -1;
        for (int i = 0; i < 3; ++i)
            if (m_styles[i]->isChecked()) lineStyle = i;
        // Because the type group is hidden, this normally returns the value set before showing; a
        // value outside 0 to 3 comes back as -1.
        lineType = -1;
        for (int i = 0; i < 4; ++i)
            if (m_types[i]->isChecked()) lineType = i;
    }
    QDialog::accept();
}
