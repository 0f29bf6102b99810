#pragma once
// The prompter of the windowed program: Qt's own dialogs, captioned with the
// application title, started in an explicit folder, never confirming an
// overwrite (the caller asks after forcing the extension).

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "windoc/Prompter.h"

// The dialogs the prompter shows, built apart from showing them so that what
// they hold can be checked without running one.
// The product title ("Tabvane 5", or the one LOGO.DOZ gives) that message
// boxes carry and the main window's caption begins with. It is not the
// application's display name, which the desktop would add to every title.
void setProductTitle(const QString& title);
QString productTitle();

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const platform::UserText& text,
                                            unsigned style);
// The answer of a box after it closed: its clicked button, or what a box
// closed without a button answers.
int messageBoxAnswer(const QMessageBox& box, unsigned style);
std::unique_ptr<QFileDialog> makeOpenDialog(QWidget* parent, const OpenFileRequest& request,
                                            bool many);
std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent,
                                            const platform::SaveFileRequest& request);
// The save chooser's answer as the file system's bytes. Qt reads a byte that
// is not UTF-8 as U+FFFD, which does not turn back into the byte, so what the
// user took over from the request keeps the request's bytes: the start
// folder (also as the start of a folder inside it) and the proposed name
// (also as the start of a longer one). The rest is the dialog's text.
std::string chosenSavePath(const QString& chosen, const platform::SaveFileRequest& request);
// A file or folder chosen by an open or folder chooser, kept the same way:
// the start folder's bytes where the answer lies in it.
std::string chosenInFolder(const QString& chosen, const std::string& initialFolder);

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void pumpMessages() override;
    int messageBox(const platform::UserText& text, unsigned style) override;
    int captionedBox(const platform::UserText& text, unsigned style,
                     const platform::UserText& caption) override;
    int askYesNo(const platform::UserText& text, int defaultAnswer) override;
    int askYesNoDefaultNo(const platform::UserText& text) override;
    int askYesNoCancel(const platform::UserText& text, int defaultAnswer) override;
    bool chooseSaveFile(const platform::SaveFileRequest& request, std::string& chosenPath) override;
    bool chooseOpenFile(const OpenFileRequest& request, std::string& path) override;
    bool chooseOpenFiles(const OpenFileRequest& request, std::vector<std::string>& paths) override;
    bool chooseFolder(const platform::UserText& title, const std::string& initialFolder,
                      std::string& folder) override;
    bool chooseColour(std::uint32_t initial, std::uint32_t& chosen) override;
    void beep() override;
    bool choosePrintSetup(PrinterSetup& setup) override;
    bool choosePrint(PrintRequest& request) override;

protected:
    // Shows a box built for a message or question until the user answers.
    virtual void runBox(QMessageBox& box);
    // Shows a file chooser until the user answers; its result code.
    virtual int runFileDialog(QFileDialog& dialog);

private:
    int ask(const platform::UserText& text, unsigned style);

    QPointer<QWidget> m_parent;
};
