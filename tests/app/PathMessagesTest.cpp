// A file or folder named in a message shows as the file manager shows it:
// é, Greek, and a byte that is not UTF-8 as Qt's QFile::decodeName reads
// it, in every message alike. Each message is brought about as a user brings
// it about, in a folder and a file both named by the case's name, and read
// from the box the program makes of it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTimer>

#include <unistd.h>

#include <cstring>

#include "app/ExportCommands.h"
#include "engine/tabread/TabPageParser.h"
#include "export/ExportChoices.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "tests/app/FrameFixture.h"
#include "views/dialogs/AddAttachmentDialog.h"
#include "views/dialogs/ExportDialog.h"
#include "views/stylesheet/CStyleDialog.h"
#include "views/stylesheet/StylePages.h"
#include "windoc/CommandRegistry.h"
#include "windoc/Prompter_qt.h"
#include "windoc/QtText_qt.h"

namespace {

using testsupport::readFile;

QString decoded(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// Any bytes read as user text read as decodeName reads them: the rule for
// a byte that is not UTF-8 is Qt's, whatever sequence it breaks.
TEST(PathText, ReadsEveryByteAsDecodeNameDoes) {
    std::vector<std::string> samples = {
        "a\x80z",
        "a\xC3",
        "a\xE2\x82z",
        "a\xF0\x9F\x98z",
        "a\xC0\x80z",
        "a\xED\xA0\x80z",
        "a\xF4\x90\x80\x80z",
        "\xC3\xC3\xA9",
        "\xEF\xBF\xBE",
        "/x/\xEF\xBB\xBF"
        "b",
    };
    std::mt19937 random(64);
    const std::string pieces[] = {"\x80", "\xBF", "\xC3", "\xE2",     "\xF0", "\xFF", "\xED",
                                  "\xA9", "a",    "/",    "\xCE\xBB", "\xF4", "\x9F"};
    for (int n = 0; n < 2000; ++n) {
        std::string s = "/";
        const int length = static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i) s += pieces[random() % std::size(pieces)];
        samples.push_back(s);
    }
    for (const std::string& s : samples)
        EXPECT_EQ(utf8ToQt(platform::UserText::path(s)), decoded(s)) << s;
}

void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class PathMessages : public Frame {
protected:
    // The sample open as `name`.tab in dir, with nothing asked yet.
    std::string openTabIn(const std::string& dir, const std::string& name) {
        const std::string tab = dir + "/" + name + ".tab";
        std::filesystem::copy_file(sample("demo.tab"), tab);
        start({tab});
        EXPECT_EQ(app->documents().size(), 1u);
        prompter.asked.clear();
        prompter.unexpected = 0;  // the notice of the missing global template
        return tab;
    }
    // The text of the real box made of the last thing the user was asked.
    QString lastBoxText() {
        dropTemplateNotices(prompter);
        if (prompter.asked.empty()) return QStringLiteral("(nothing asked)");
        const ScriptedPrompter::Asked& a = prompter.asked.back();
        return makeMessageBox(nullptr, a.said, a.style)->text();
    }
};

// Every message that names a file or folder, with each name.
TEST_F(PathMessages, EveryMessageNamesTheFileInItsOwnLetters) {
    struct Case {
        const char* message;
        // Brings the message about for files in `dir` named `name`, and
        // gives the text the box must show.
        std::function<QString(const std::string& dir, const std::string& name)> show;
        // A reason in the words of the system or the reader follows.
        bool reasonFollows = false;
    };
    const Case cases[] = {
        {"Print PDF, a PDF of that name exists",
         [&](const std::string& dir, const std::string& name) {
             openTabIn(dir, name);
             const std::string pdf = dir + "/" + name + ".pdf";
             put(pdf, "%PDF");
             prompter.files = {dir + "/" + name};
             prompter.answers = {platform::IDNO};
             app->runCommand(cmd::PrintPdf);
             return decoded(pdf) + QStringLiteral(" already exists.\nDo you want to replace it?");
         }},
        {"Save Template, a template of that name exists",
         [&](const std::string& dir, const std::string& name) {
             openTabIn(dir, name);
             const std::string dfn = dir + "/" + name + ".DFN";
             put(dfn, ";Tabrine Template\r\n");
             prompter.files = {dir + "/" + name};
             prompter.answers = {platform::IDNO};
             app->runCommand(cmd::SaveTemplate);
             return decoded(dfn) + QStringLiteral(" already exists.\nDo you want to replace it?");
         }},
        {"Save As, a document of that name exists",
         [&](const std::string& dir, const std::string& name) {
             openTabIn(dir, name);
             const std::string ztv = dir + "/" + name + ".ztv";
             put(ztv, "old");
             prompter.files = {ztv};
             prompter.answers = {platform::IDNO};
             app->runCommand(cmd::FileSaveAs);
             return QStringLiteral("There is already a file named ") + decoded(ztv) +
                    QStringLiteral(".\n\nIf you continue it will be renamed as ") +
                    decoded(dir + "/" + name + ".zb1") +
                    QStringLiteral(
                        ", and any existing file of that name will be deleted.\n\n"
                        "Do you want to save the file?");
         }},
        {"the document's file changed",
         [&](const std::string& dir, const std::string& name) {
             const std::string tab = openTabIn(dir, name);
             setFileTime(tab, 10);
             prompter.answers = {platform::IDNO};
             app->checkDocumentsChanged(true);
             return QStringLiteral("The file '") + decoded(name + ".tab") +
                    QStringLiteral("' has changed. Do you want to reload it?");
         }},
        {"a picture that is no file",
         [&](const std::string& dir, const std::string& name) {
             openTabIn(dir, name);
             const std::string fifo = dir + "/" + name + ".png";
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             app->OpenDocumentFile(fifo);
             settle();
             return QStringLiteral("Can't insert the picture ") + decoded(fifo) +
                    QStringLiteral(": it is a pipe, not a file.");
         }},
        {"a picture that cannot be read",
         [&](const std::string& dir, const std::string& name) {
             openTabIn(dir, name);
             const std::string bmp = dir + "/" + name + ".bmp";
             put(bmp, "not a picture");
             prompter.files = {bmp};
             prompter.answers = {platform::IDOK};
             app->runCommand(cmd::InsertPicture);
             return QStringLiteral("The file '") + decoded(name + ".bmp") +
                    QStringLiteral("' is not in a supported image format.");
         }},
        {"a damaged document",
         [&](const std::string& dir, const std::string& name) {
             start();
             prompter.asked.clear();
             const std::string ztv = dir + "/" + name + ".ztv";
             put(ztv, "ZTV COMPRESSED: 1\r\n\x01\x02");
             prompter.answers = {platform::IDOK};
             app->OpenDocumentFile(ztv);
             settle();
             return QStringLiteral("Can't open the document ") + decoded(ztv) +
                    QStringLiteral(": it ");
         },
         true},
        {"an export that cannot be written",
         [&](const std::string& dir, const std::string& name) {
             openTabIn(dir, name);
             // A folder where the export's file would go.
             const std::string csv = dir + "/" + name + ".csv";
             std::filesystem::create_directory(csv);
             setModalRunner([&](QDialog& dialog) {
                 auto& d = static_cast<ExportDialog&>(dialog);
                 d.show();
                 d.formatButton(EF_CSV)->click();
                 d.howButton(0)->click();
                 d.rangeButton(0)->click();
                 d.box(ExportDialog::OpenWhenExported)->setChecked(false);
                 d.pathEdit()->setText(decoded(dir));
                 d.accept();
                 return d.result();
             });
             prompter.answers = {platform::IDOK};
             app->runCommand(cmd::Export);
             setModalRunner(nullptr);
             return QStringLiteral("Cannot write the file ") + decoded(csv) + QStringLiteral(".\n");
         },
         true},
    };
    for (const FileNameCase& n : kFileNames) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.message) + ", " + n.label);
            const std::string dir = folder.file(n.bytes);
            std::filesystem::create_directory(dir);
            const QString expected = c.show(dir, n.bytes);
            const QString shown = lastBoxText();
            EXPECT_TRUE(c.reasonFollows ? shown.startsWith(expected) : shown == expected)
                << "shown:    " << shown.toStdString() << "\nexpected: " << expected.toStdString();
            app.reset();
            prompter.asked.clear();
            prompter.answers.clear();
            prompter.files.clear();
            std::filesystem::remove_all(dir);
        }
    }
}

// Runs `act` on the next modal dialog once it shows: the program shows it
// with exec(), as it shows it to a user.
void onNextModal(std::function<void(QDialog&)> act) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(*modal);
    });
    poll->start();
}

// The Qt prompter as the program has it, its file chooser answered as a
// user who presses Save on the name it proposes. No box may come up.
class SavingWhatIsProposed : public QtPrompter {
protected:
    int runFileDialog(QFileDialog& dialog) override {
        dialog.show();
        static_cast<QDialog&>(dialog).accept();  // Save, as the dialog's button does
        return dialog.result();
    }
    void runBox(QMessageBox& box) override { ADD_FAILURE() << box.text().toStdString(); }
};

// Each place where a name the user typed, a file's name or a template's
// shows, or where a name goes back to the file system, with each name: the
// text is read from the box, the window title or the list the user sees.
TEST_F(PathMessages, NamesInCaptionsListsAndQuestionsShowInTheirOwnLetters) {
    struct Shown {
        QString expected, shown;
    };
    struct Case {
        const char* place;
        std::function<Shown(const std::string& dir, const std::string& name)> show;
    };
    const auto changedThen = [&](const std::string& dir, const std::string& name, int command) {
        openTabIn(dir, name);
        app->documents().front()->doc->SetModifiedFlag(true);
        prompter.answers = {platform::IDNO};
        app->runCommand(command);
        settle();
        return Shown{QStringLiteral("Save changes to ") + decoded(name + ".tab") + "?",
                     lastBoxText()};
    };
    const Case cases[] = {
        {"Add Attachment, a missing file",
         [&](const std::string& dir, const std::string& name) {
             openTabIn(dir, name);
             const QString typed = decoded(dir + "/" + name + "/manqu\u00E9e.txt");
             setModalRunner([&](QDialog& d) {
                 auto& dialog = static_cast<AddAttachmentDialog&>(d);
                 dialog.show();
                 dialog.pathEdit()->setText(typed);
                 dialog.accept();
                 dialog.reject();
                 return d.result();
             });
             prompter.answers = {platform::IDOK};
             app->runCommand(cmd::AddAttachment);
             setModalRunner(nullptr);
             return Shown{QStringLiteral("Can't find file '") + typed + "'", lastBoxText()};
         }},
        {"Document Properties after Apply Template",
         [&](const std::string& dir, const std::string& name) {
             openTabIn(dir, name);
             const std::string dfn = name + " mod\u00E8le\u2013\u20AC.DFN";
             std::filesystem::copy_file(std::string(TABVANE_PROGRAM_DIR) + "/TABVANE.DFN",
                                        dir + "/" + dfn);
             prompter.files = {dir + "/" + dfn};
             app->runCommand(cmd::ApplyTemplate);
             settle();
             QString caption;
             onNextModal([&](QDialog& sheet) {
                 caption = sheet.windowTitle();
                 sheet.reject();
             });
             app->runCommand(cmd::DocumentProperties);
             return Shown{
                 QStringLiteral("Document Properties using Local styles - [") + decoded(dfn) + "]",
                 caption};
         }},
        {"Close, the document changed",
         [&](const std::string& dir, const std::string& name) {
             return changedThen(dir, name, cmd::FileClose);
         }},
        {"Exit, the document changed",
         [&](const std::string& dir, const std::string& name) {
             return changedThen(dir, name, cmd::AppExit);
         }},
        {"the Strings page's Mapping list, chosen and loaded",
         [&](const std::string& dir, const std::string& name) {
             // Tables are found only in the program folder, which a user who
             // did not build the tests cannot write to, as with an installed
             // program.
             if (::access(platform::programFolder().c_str(), W_OK) != 0) {
                 std::cerr << "not tried: the Mapping list needs a table placed in "
                           << platform::programFolder() << "\n";
                 return Shown{};
             }
             // A table of this process only: the program folder is shared.
             const std::string trn = name + "-" + std::to_string(::getpid()) + ".trn";
             const std::string installed = platform::programFolder() + "/" + trn;
             const std::string table = readFile(platform::programFolder() + "/greek.trn");
             put(installed, table);
             struct Remove {
                 std::string path;
                 ~Remove() { std::filesystem::remove(path); }
             } removeLater{installed};
             openTabIn(dir, name);
             QString listed;
             onNextModal([&](QDialog& d) {
                 auto& sheet = static_cast<CStyleDialog&>(d);
                 sheet.selectPage(sheet.tabs()->indexOf(sheet.stringsPage()));
                 // The user picks the table by the name the list shows.
                 QComboBox* mapping = sheet.stringsPage()->mapping;
                 const int entry = mapping->findText(decoded(trn), Qt::MatchExactly);
                 listed = entry >= 0 ? mapping->itemText(entry) : QStringLiteral("(not listed)");
                 mapping->setCurrentIndex(entry);
                 prompter.answers = {platform::IDOK};  // reload for the new table
                 sheet.pressOk();
             });
             app->runCommand(cmd::DocumentProperties);
             settle();
             EXPECT_EQ(platform::profile().getString("General", "Mapping"), trn);
             EXPECT_TRUE(tabCharTables().mappingChosen);
             EXPECT_EQ(table.size(), 256u);
             EXPECT_EQ(std::memcmp(tabCharTables().trnTable, table.data(), 256), 0)
                 << "the table was not read at the reload";
             // Closing offers the properties for a template, then the save.
             prompter.answers = {platform::IDNO, platform::IDNO};
             return Shown{decoded(trn), listed};
         }},
        {"Save As on the name proposed, in the program's own chooser",
         [&](const std::string&, const std::string& name) {
             // Qt's chooser cannot go into a folder whose name is not UTF-8.
             const std::string plain = folder.file("plain-folder");
             std::filesystem::create_directory(plain);
             start({copySample("demo.tab", "plain-folder/" + name + ".tab")});
             prompter.unexpected = 0;
             SavingWhatIsProposed chooser;
             setPrompter(&chooser);
             app->runCommand(cmd::FileSaveAs);
             setPrompter(&prompter);
             settle();
             std::vector<std::string> written;
             for (const auto& e : std::filesystem::directory_iterator(plain))
                 if (e.path().extension() == ".ztv") written.push_back(e.path().filename());
             EXPECT_EQ(written, std::vector<std::string>{name + ".ztv"});
             const QString title = main().children().front()->windowTitle();
             app.reset();
             std::filesystem::remove_all(plain);
             return Shown{decoded(name + ".ztv"), title};
         }},
    };
    for (const FileNameCase& n : kFileNames) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.place) + ", " + n.label);
            const std::string dir = folder.file(n.bytes);
            std::filesystem::create_directory(dir);
            const Shown s = c.show(dir, n.bytes);
            EXPECT_TRUE(s.shown == s.expected) << "shown:    " << s.shown.toStdString()
                                               << "\nexpected: " << s.expected.toStdString();
            app.reset();
            std::string asked;
            for (const auto& a : prompter.asked) asked += a.kind + ": " + a.text + "\n";
            EXPECT_EQ(prompter.unexpected, 0) << asked;
            prompter.unexpected = 0;
            prompter.asked.clear();
            prompter.answers.clear();
            prompter.files.clear();
            std::filesystem::remove_all(dir);
        }
    }
}

}  // namespace
