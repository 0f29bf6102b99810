/*
 * Builds and runs the Qt dialogs behind QtPrompter: message boxes shaped from an MB_ style through
 * boxShapeOf, non-native open, save and folder choosers, the colour dialog, and the page setup and
 * print dialogs. The makers (makeMessageBox, makeOpenDialog, makeSaveDialog) are kept apart from
 * the virtual run hooks runBox and runFileDialog. Answers are read back only after the dialog has
 * closed (messageBoxAnswer, chosenSavePath, chosenInFolder). Chosen paths pass through keptBytes,
 * so the parts taken over from the request keep the request's bytes. The product title in a
 * function-local static captions every box unless captionedBox sets its own caption.
 */
#include "windoc/Prompter_qt.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "windoc/CustomColours.h"
#include "windoc/PathField_qt.h"
#include "windoc/PrinterSetup_qt.h"
#include "windoc/QtText_qt.h"

namespace {

// Built on first call and shared by setProductTitle and productTitle.
QString& titleStore() {
    static QString title = QStringLiteral("Tabvane 5");
    return title;
}

QString caption() {
    return productTitle();
}

// BoxIcon::None and any value not listed give NoIcon.
QMessageBox::Icon iconOf(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Stop:
            return QMessageBox::Critical;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::Exclamation:
            return QMessageBox::Warning;
        case BoxIcon::Information:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// "*.tab" also lists SURVEY.TAB: files from Windows keep their capitals.
void anyCase(QFileDialog& dialog) {
    // Clears only the case-sensitive flag and keeps the other QDir filter flags the dialog already
    // had.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
}

// Qt takes several name filters as one string joined by ";;", and it selects the first one, which
// matches OpenFileRequest's first filter.
QString nameFilters(const std::vector<FileFilter>& filters) {
    QStringList list;
    for (const FileFilter& f : filters) list << wordsToQt(chooserFilterText(f));
    return list.join(QStringLiteral(";;"));
}

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

// Each button in display order, paired with the platform answer it gives. BoxShape::defaultButton
// counts from the first entry of this list. BoxButtons::Ok and any value not listed give a single
// OK button.
std::vector<ButtonAnswer> buttonsOf(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::OkCancel:
            return {{QMessageBox::Ok, platform::IDOK}, {QMessageBox::Cancel, platform::IDCANCEL}};
        case BoxButtons::YesNo:
            return {{QMessageBox::Yes, platform::IDYES}, {QMessageBox::No, platform::IDNO}};
        case BoxButtons::YesNoCancel:
            return {{QMessageBox::Yes, platform::IDYES},
                    {QMessageBox::No, platform::IDNO},
                    {QMessageBox::Cancel, platform::IDCANCEL}};
        default:
            return {{QMessageBox::Ok, platform::IDOK}};
    }
}

// Packs the colour as 0x00BBGGRR with red in the low byte. For example, red 0x12, green 0x34 and
// blue 0x56 give 0x00563412. Alpha is dropped, and fromColorRef ignores the top byte.
std::uint32_t toColorRef(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}
QColor fromColorRef(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
}  // namespace

void setProductTitle(const QString& title) {
    // An empty title restores the default title, so boxes always carry some caption.
    titleStore() = title.isEmpty() ? QStringLiteral("Tabvane 5") : title;
}

QString productTitle() {
    return titleStore();
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const platform::UserText& text,
                                            unsigned style) {
    const BoxShape shape = boxShapeOf(style);
    // The box is built with no buttons and then given exactly those from buttonsOf, so
    // messageBoxAnswer can match each one back to its answer.
    auto box = std::make_unique<QMessageBox>(iconOf(shape.icon), caption(), utf8ToQt(boxText(text)),
                                             QMessageBox::NoButton, parent);
    // Plain text, so a message holding '<' or '&' is shown as written and not read as rich text.
    box->setTextFormat(Qt::PlainText);
    const std::vector<ButtonAnswer> buttons = buttonsOf(shape.buttons);
    for (const ButtonAnswer& b : buttons) box->addButton(b.button);
    // .at throws when defaultButton lies past the last button. For example, MB_YESNO with
    // MB_DEFBUTTON2 gives index 1, which is No.
    box->setDefaultButton(buttons.at(static_cast<std::size_t>(shape.defaultButton)).button);
    return box;
}

int messageBoxAnswer(const QMessageBox& box, unsigned style) {
    const BoxShape shape = boxShapeOf(style);
    // clickedButton is null when no button was clicked. Then no pair matches and closedAnswer is
    // returned.
    QAbstractButton* clicked = box.clickedButton();
    for (const ButtonAnswer& b : buttonsOf(shape.buttons))
        if (clicked && box.standardButton(clicked) == b.button) return b.answer;
    return shape.closedAnswer;  // closed without a button
}

std::unique_ptr<QFileDialog> makeOpenDialog(QWidget* parent, const OpenFileRequest& request,
                                            bool many) {
    // An empty title falls back to "Open", and the chooser starts in the request's folder.
    auto dialog = std::make_unique<QFileDialog>(
        parent, utf8ToQt(request.title.empty() ? platform::UserText("Open") : request.title),
        pathToQt(request.initialFolder));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilters(request.filters));
    anyCase(*dialog);
    return dialog;
}

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent,
                                            const platform::SaveFileRequest& request) {
    auto dialog = std::make_unique<QFileDialog>(
        parent, utf8ToQt(request.title.empty() ? platform::UserText("Save As") : request.title),
        pathToQt(request.initialFolder));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The chooser asks nothing before an existing file is replaced. It only returns the path.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(nameFilters(parseFilterString(request.filter)));
    anyCase(*dialog);
    // The dialog appends defaultExtension to a name typed without a suffix.
    dialog->setDefaultSuffix(pathToQt(request.defaultExtension));
    // The request's name is proposed only when there is one.
    if (!request.initialName.empty()) dialog->selectFile(pathToQt(request.initialName));
    return dialog;
}

namespace {
// A folder the chooser started in, as keptBytes compares it: without the
// slashes it may end with.
std::string startFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}
}  // namespace

// Splits the answer at its last '/'. For example, "/data/new/x.tab" with start "/data" gives
// folder "/data/new" and leaf "x.tab". The folder then keeps the start's bytes and the leaf keeps
// initialName's bytes, where each begins with them.
std::string chosenSavePath(const QString& chosen, const platform::SaveFileRequest& request) {
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : chosen.left(slash);
    // With no slash, slash is -1, so mid(0) takes the whole answer as the leaf and folder stays
    // empty.
    const QString leaf = chosen.mid(slash + 1);
    const std::string start = startFolder(request.initialFolder);
    // A start of "/" skips keptBytes and converts the folder as the dialog gives it. For example,
    // "/x.tab" gives folder "", then "/" is added, then the leaf.
    std::string out = start == "/" ? qtToUtf8(folder) : keptBytes(folder, start, QLatin1Char('/'));
    // The separator dropped by the split is put back only when there was one.
    if (slash >= 0) out += '/';
    return out + keptBytes(leaf, request.initialName);
}

std::string chosenInFolder(const QString& chosen, const std::string& initialFolder) {
    return keptBytes(chosen, startFolder(initialFolder), QLatin1Char('/'));
}

void QtPrompter::pumpMessages() {
    // While a job waits for another run, the windows are painted and the
    // program's timers run; the user's input goes to the wait dialog alone
    // (it holds back the rest), or waits with the job when there is none.
    PumpScope pumping(*this);
    QCoreApplication::processEvents(waitHoldsAllInput() ? QEventLoop::ExcludeUserInputEvents
                                                        : QEventLoop::AllEvents);
}

// Builds, shows and reads a single box. messageBox and the askYesNo variants all come through
// here, so they share one way of shaping a box.
int QtPrompter::ask(const platform::UserText& text, unsigned style) {
    std::unique_ptr<QMessageBox> box = makeMessageBox(m_parent, text, style);
    runBox(*box);
    return messageBoxAnswer(*box, style);
}

// Virtual, so a subclass may replace how a built box is shown; exec blocks in a nested event loop
// until the box closes.
void QtPrompter::runBox(QMessageBox& box) {
    box.exec();
}

int QtPrompter::runFileDialog(QFileDialog& dialog) {
    return dialog.exec();
}

int QtPrompter::messageBox(const platform::UserText& text, unsigned style) {
    return ask(text, style);
}

int QtPrompter::captionedBox(const platform::UserText& text, unsigned style,
                             const platform::UserText& caption) {
    std::unique_ptr<QMessageBox> box = makeMessageBox(m_parent, text, style);
    // The window system shows the program's name in a caption left empty:
    // a blank one reads as none.
    box->setWindowTitle(caption.empty() ? QStringLiteral(" ") : utf8ToQt(caption));
    runBox(*box);
    return messageBoxAnswer(*box, style);
}

// defaultAnswer is ignored and Yes stays the default button; askYesNoDefaultNo is the variant that
// makes No the default.
int QtPrompter::askYesNo(const platform::UserText& text, int) {
    return ask(text, platform::MB_YESNO | platform::MB_ICONQUESTION);
}

int QtPrompter::askYesNoDefaultNo(const platform::UserText& text) {
    return ask(text, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
}

// defaultAnswer is ignored here too, so Yes is the default button.
int QtPrompter::askYesNoCancel(const platform::UserText& text, int) {
    return ask(text, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
}

bool QtPrompter::chooseSaveFile(const platform::SaveFileRequest& request, std::string& chosenPath) {
    std::unique_ptr<QFileDialog> dialog = makeSaveDialog(m_parent, request);
    // A dialog that was accepted with nothing selected counts as cancelled.
    if (runFileDialog(*dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    chosenPath = chosenSavePath(dialog->selectedFiles().front(), request);
    return true;
}

bool QtPrompter::chooseOpenFile(const OpenFileRequest& request, std::string& path) {
    std::unique_ptr<QFileDialog> dialog = makeOpenDialog(m_parent, request, false);
    if (runFileDialog(*dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    // Only the first selection is used.
    path = chosenInFolder(dialog->selectedFiles().front(), request.initialFolder);
    return true;
}

bool QtPrompter::chooseOpenFiles(const OpenFileRequest& request, std::vector<std::string>& paths) {
    std::unique_ptr<QFileDialog> dialog = makeOpenDialog(m_parent, request, true);
    if (runFileDialog(*dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    // paths is cleared only after the dialog is accepted, so a cancel leaves it as the caller
    // passed it.
    paths.clear();
    for (const QString& f : dialog->selectedFiles())
        paths.push_back(chosenInFolder(f, request.initialFolder));
    return true;
}

bool QtPrompter::chooseFolder(const platform::UserText& title, const std::string& initialFolder,
                              std::string& folder) {
    // getExistingDirectory returns an empty string on cancel, and that empty string is how a
    // cancel is told apart.
    const QString chosen = QFileDialog::getExistingDirectory(
        m_parent, utf8ToQt(title), pathToQt(initialFolder), QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return false;
    folder = chosenInFolder(chosen, initialFolder);
    return true;
}

bool QtPrompter::chooseColour(std::uint32_t initial, std::uint32_t& chosen) {
    // QColorDialog keeps its 16 custom colours per process, so they are loaded from the program's
    // store before every dialog.
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, fromColorRef(customColours()[i]));
    const QColor c = QColorDialog::getColor(fromColorRef(initial), m_parent, caption(),
                                            QColorDialog::DontUseNativeDialog);
    // The custom colours the user changed are kept, also after Cancel.
    for (int i = 0; i < 16; ++i) customColours()[i] = toColorRef(QColorDialog::customColor(i));
    // An invalid colour means the dialog was cancelled.
    if (!c.isValid()) return false;
    chosen = toColorRef(c);
    return true;
}

void QtPrompter::beep() {
    QApplication::beep();
}

bool QtPrompter::choosePrintSetup(PrinterSetup& setup) {
    // The printer only carries the setup into the dialog and back out; nothing is printed.
    QPrinter printer(QPrinter::HighResolution);
    applyPrinterSetup(printer, setup);
    QPageSetupDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    if (dialog.exec() != QDialog::Accepted) return false;
    // setup is written only after the dialog is accepted, so a cancel leaves it untouched.
    setup = printerSetupOf(printer);
    return true;
}

bool QtPrompter::choosePrint(PrintRequest& request) {
    QPrinter printer(QPrinter::HighResolution);
    applyPrinterSetup(printer, request.printer);
    QPrintDialog dialog(&printer, m_parent);
    // The user can pick sheets only within minPage..maxPage.
    dialog.setMinMax(request.minPage, request.maxPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    request.printer = printerSetupOf(printer);
    // Any choice other than a page range is returned as 0 at both ends.
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        request.fromPage = dialog.fromPage();
        request.toPage = dialog.toPage();
    } else {
        request.fromPage = request.toPage = 0;
    }
    return true;
}
