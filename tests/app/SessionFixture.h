#pragma once
// A user's session with the real program, for the command sweep and the
// seeded random input: the main window and a document of several pages,
// each page's table its own, that holds what a user's holds: a template
// applied with a substitution pair, a style zoom of its own and two pictures
// it places on every page, a picture of the user's (on every page), an
// annotation and an attachment with a comment, a cell formatted apart from
// its style in two ways, labels an export must quote or escape, a heading over
// two lines, a word of Windows-1252 and a portrait page; every question answered by
// the answering prompter, every dialog by the window answerer. And the checks a session must pass
// after anything the user did: the program still runs, its event queue runs dry within a bounded
// number of turns, and the document still saves and reads back with its pages.

#include <gtest/gtest.h>

#include <QPoint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/OpenDocument.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/DocumentObserver.h"
#include "engine/model/StartupSettings.h"
#include "tests/app/AnsweringPrompter.h"
#include "tests/app/DeleteExpectation.h"
#include "tests/app/DocumentContents.h"
#include "tests/app/TestApp.h"
#include "tests/app/WindowAnswerer.h"
#include "tests/common/TestFolder.h"
#include "tests/views/PrivateUserFolder.h"
#include "views/document/TableView.h"

class ZunaCell;
class ZunaList;
class ZunaPage;

class SessionFixture : public ::testing::Test {
protected:
    static constexpr int kTablePages = 4;
    static constexpr int kOtherPages = 2;  // other.tab, which open choosers are answered with
    // The turns of the event loop a settled program may need: a command's
    // own events, the idle work they wake and what that posts.
    static constexpr int kIdleTurns = 400;

    TestFolder folder;
    PrivateUserFolder user;  // Global Styles and the contents sheet write there
    AnsweringPrompter prompter;
    WindowAnswerer windows;
    std::unique_ptr<TestApp> app;
    std::string tab;      // the document's TAB file
    std::string picture;  // the picture placed on every page
    std::string notes;    // the attached file
    // The template the session applies (house.DFN) and the two pictures
    // it places on every page.
    std::string houseTemplate;
    std::vector<std::string> templatePictures;
    static constexpr const char* kSubstitution = "~^";  // '~' is read as '^'
    static constexpr const char* kAttachmentComment = "Minutes, second draft";

    void SetUp() override;
    void TearDown() override;

    // The program with no document, or with the document open, the house
    // template applied, its picture placed on every page, an annotation on
    // the first table page and the file attached with a comment; its first
    // table page shown.
    void startEmpty();
    void startWithDocument();
    void stop();
    // After stop: the settings a first start finds (no profile, the
    // process-wide settings as the test found them).
    void forgetSettings();

    MainFrame& main() { return *app->mainFrame(); }
    // The open document (the session's), or null.
    OpenDocument* document() const;
    ChildFrame* frame(std::size_t i = 0) const;
    TableView* view(std::size_t i = 0) const;
    // What the session's document lacks of what it started with (its file,
    // every page, the template's pictures once on every table page, the
    // picture, the annotation, the attachment and its comment, the
    // substitution pair and the style zoom); "" for nothing.
    std::string whatIsMissing() const;
    bool documentIntact() const { return whatIsMissing().empty(); }

    // The first element of a type on a page of the list, or null.
    static ZunaList* elementOn(ZunaPage* page, int type);
    // The pictures of the file at path on a page.
    static int picturesOn(ZunaPage* page, const std::string& path);
    ZunaPage* pageAt(int listIndex) const;
    // Where the user clicks to take an element: a point of it in v, at the
    // share (fx, fy) of its width and height.
    static QPoint pointOf(TableView& v, ZunaList& element, double fx = 0.5, double fy = 0.5);
    void click(QWidget* w, QPoint at);
    // The middle of the first cell of the page v shows whose text is text;
    // found gets the cell (null for none).
    static QPoint cellPoint(TableView& v, const std::string& text, ZunaCell** found = nullptr);

    // Turns of the event loop as the program's own loop makes them (the
    // idle work that runs when the queue runs dry, then what that woke):
    // the turns taken until three in a row found nothing to do, or -1 when
    // the queue was still busy after limit turns (busyWith then names the
    // events the last turns delivered).
    static int turnsToIdle(int limit = kIdleTurns, std::string* busyWith = nullptr);
    // Lets the program settle; false when its queue never ran dry.
    static bool settleBounded() { return turnsToIdle() >= 0; }
    // The checks after anything the user did; "" when they pass, else why not.
    std::string endChecks();
    // Every contents pane marks as annotated exactly the entries of the
    // pages that hold an annotation: "" when so.
    std::string annotatedMarksChecked() const;
    // Every open document saved as a .ztv beside it and read back: "" when
    // each holds and reads back with the table pages of the file it came
    // from (and its Attachments page), else why not. The documents are left
    // as they were (name, modified flag).
    std::string savesAndReopens();
    // Follows the open documents after anything the user did: a document
    // now under another name was saved there, and that file holds the pages
    // of the one it came from. Run after every command or event.
    void followDocuments();
    // The printed PDF, when a print wrote it since noteBeforeInput (printing
    // goes to a file): "" when the tables of the session's document it shows,
    // each known by its own row label, are shown once each and follow one
    // another as the pages do, and, for a print of two tables a page, each
    // sheet but the last shows two; else what it shows.
    std::string printedChecked(bool twoUp = false);
    // The table pages the file a document came from holds.
    int pagesOfFile(const CTabvane32Doc& doc) const;

    // Before a command or an event: the document files of the folder and
    // what each open document holds, so that a file the program saves
    // meanwhile (Save, Save As, a save as a document closes or the program
    // ends) is read back and compared with what was open.
    void noteBeforeInput();
    // Every document file the program wrote into the folder since
    // noteBeforeInput, read back and compared whole with the open document
    // now of that name or, when that document is gone (it was saved as it
    // closed), with what one of the documents held before: "" when each
    // matches, else what differs. savedFilesRead counts the files read.
    std::string savedFilesReadBack();
    int savedFilesRead = 0;
    // The export choices as the last OK left them take rows, columns or
    // signs out of the cells, join row labels or take the reporting tool's
    // own layout: an export then holds another grid than the model's.
    static bool exportChoicesReshape();
    // Those choices put back as the session starts with them, as a user
    // does before an export whose grid is to be compared.
    static void restoreExportGrids();
    // A document file another program rewrote since noteBeforeInput: no
    // write of the program's, so not read back as one.
    void rewrittenOutside(const std::string& file);
    // Exports whose grids were compared with the model's, and exports only
    // checked whole because their choices reshape the grid.
    int exportGridsCompared = 0, exportsReshaped = 0;
    // Whether the exports an input wrote must together name every page: so
    // while the export dialog keeps its choices as the session leaves them
    // (every page). An answerer that works the dialog's controls may narrow
    // them (the current page, a page list, annotated pages, one group), and
    // then the files together hold the grids of the pages the dialog's OK
    // gave, by their places in the document.
    bool exportsTakeEveryPage = true;
    // After a command or an event, against what noteBeforeInput saw: every
    // document open before and after whose pages changed is marked changed,
    // and one whose properties or styles changed is marked changed or has
    // its properties marked, which close offers to keep as a template (one
    // laid out again from its file holds what the file gives, and is not,
    // and a TAB document's pages then hold each picture its template places
    // on every page, once); every document that closed was asked about
    // ("Save changes to ...?") or saved when it was changed, and offered
    // its properties as a template when they were marked; and a Delete the
    // user confirmed changed exactly what it takes of the element a window
    // had selected, and nothing else. "" when so, else what is wrong;
    // deleted, when given, gets the type of the element a Delete took (0
    // for none).
    std::string changesChecked(int* deleted = nullptr);

private:
    void launch(const char* file);
    void addElements();
    // A cell of the third table page that differs from its style in two
    // ways (right-aligned and bold), through Format Cell.
    void formatACell();
    std::string answerFile(const std::string& title, const std::string& patterns, bool save);
    std::string savesAndReopens(CTabvane32Doc& doc);
    // The open document that wrote file in the last input, of those now
    // under its name: one saved there under a new name, else one a save
    // left unmarked; null for none.
    const CTabvane32Doc* writerOf(const std::string& file) const;
    // Reads file back and compares it with what was open; `open` names it.
    std::string readBack(const std::string& file, const std::vector<std::string>& contents,
                         const CarriedFiles& carried, const std::string& open);
    // Reads a template written since noteBeforeInput back and compares what
    // it keeps with the document it came from; "" when one matches.
    std::string templateReadBack(const std::string& file, bool existedBefore);
    // Exported files written since noteBeforeInput: "" when each is whole
    // and together they name every table page of an open document.
    std::string exportsReadBack(const std::vector<std::string>& files);
    // "" when the exported files hold, by rows and columns, the grid of
    // every table page the exports were of, else the pages they do not:
    // when the exports take every page, each table page of an open
    // document; else each page the export dialog's OK gave.
    std::string exportedGridsChecked(const std::vector<std::string>& files);
    // The exports the export dialog's OK accepted since noteBeforeInput,
    // each with the document it was of, that document's file then and its
    // pages by their places in the page list; the watch that notes them,
    // however the dialog was answered.
    struct ExportOf {
        const CTabvane32Doc* doc = nullptr;
        std::string path;
        std::vector<int> pages;
    };
    std::vector<ExportOf> m_exportsSinceInput;
    std::unique_ptr<QObject> m_exportWatch;
    // The document files and their backups, templates and exports of the
    // folder, the user's global template and the contents pane's exports,
    // each with what tells one write from another (size, time, file number:
    // a save renames a new file in).
    std::map<std::string, std::string> documentFiles() const;

    StartupSettings m_startup;
    int m_saved = 0;
    // The table pages of each file the session's documents came from or were
    // saved to: the session's TAB file, other.tab, and every copy saved.
    std::map<std::string, int> m_pagesIn;
    // The documents open at the last look, with the file each had then.
    std::map<const CTabvane32Doc*, std::string> m_fileOf;
    // At noteBeforeInput: the folder's document files, and what each open
    // document held.
    std::map<std::string, std::string> m_filesBefore;
    std::string m_printedBefore;  // the printed PDF's stamp then
    struct Held {
        std::string file;
        bool modified = false;
        std::vector<std::string> contents;  // when modified: it may save as it closes
        CarriedFiles carried;
        std::vector<std::string> templateLook;  // what a template written from it keeps
        std::vector<std::vector<std::string>> pictureChoices;
    };
    std::vector<Held> m_heldBefore;
    // At noteBeforeInput: what every open document held, and how often it
    // had been laid out anew from its file (the program counts it); and the
    // questions asked until then.
    struct Before {
        std::string path, title;
        bool modified = false;
        int propertiesChanged = 0;
        bool templateIsGlobal = false;
        std::vector<std::string> contents;
        CarriedFiles carried;
        int timesLaidOutAnew = 0;
    };
    // The questions asked since noteBeforeInput, and the document files then.
    std::vector<std::string> m_askedSinceInput;
    // Of them, the "Save changes to ...?" answered No.
    std::vector<std::string> m_letGoSinceInput;
    std::map<std::string, std::string> m_filesAtInput;
    // The reload questions asked since noteBeforeInput: for each document of
    // the file a question names, the answer and what the document held as
    // it was asked.
    struct ReloadAsked {
        const CTabvane32Doc* doc = nullptr;
        std::string question;
        bool yes = false;
        std::vector<std::string> contents;
        int timesLaidOutAnew = 0;
    };
    std::vector<ReloadAsked> m_reloadsSinceInput;
    // After No to the last reload question about doc, doc holds what it
    // held as it was asked, not laid out anew: "" when so.
    std::string refusedReloadChecked(const CTabvane32Doc& doc) const;
    // The documents open at noteBeforeInput that are gone: each that was
    // changed is held whole by a document file written meanwhile, or left
    // its file as it was when the user answered No to "Save changes to
    // ...?", and each offered its marked properties.
    std::string closesChecked();
    // "" when a document file written since noteBeforeInput reads back as
    // what before held, else why none does.
    std::string savedCopyChecked(const Before& before);
    // A TAB document laid out anew holds its template's pictures once on
    // every table page.
    static std::string templatePicturesChecked(const CTabvane32Doc& doc);
    std::map<CTabvane32Doc*, std::unique_ptr<Before>> m_documentsBefore;
    // As a Delete asks its question: what it deletes (0 for none since
    // noteBeforeInput), whether the user confirmed it and from every page,
    // and what each document held then, with its windows' selections.
    struct AtDelete {
        int type = 0;
        bool confirmed = false, everyPage = false;
        struct Held {
            std::vector<std::string> contents;
            std::vector<SelectedElement> selected;
            int timesLaidOutAnew = 0;
        };
        std::map<const CTabvane32Doc*, Held> documents;
    };
    AtDelete m_atDelete;
    void noteQuestion(const std::string& text);
    // done gets the type of the element a Delete took.
    std::string deleteChecked(int* done);
    void forgetDocumentsBefore();
    // What each open document held when its check copy last read back
    // whole, and that copy's bytes.
    struct Verified {
        std::string bytes;
        std::vector<std::string> contents;
    };
    std::map<const CTabvane32Doc*, Verified> m_verified;
};
