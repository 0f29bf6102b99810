#include "tests/app/SessionFixture.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include <sys/stat.h>

#include "app/AppSettings.h"
#include "app/ExportCommands.h"
#include "engine/DocumentFile.h"
#include "engine/DocumentOpenSave.h"
#include "engine/TemplateFile.h"
#include "engine/model/ContentsObject.h"
#include "engine/model/ParkedPage.h"
#include "engine/model/TitleMarks.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportPageList.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/TempFolder.h"
#include "tests/app/DocumentContents.h"
#include "tests/app/ElementSupport.h"
#include "tests/app/ExportedRows.h"
#include "tests/common/CommandOutput.h"
#include "views/contents/ContentsView.h"
#include "views/dialogs/ExportDialog.h"
#include "views/dialogs/FormatCellDialog.h"
#include "views/document/DocumentCommandHandlers.h"
#include "views/print/AppPrinter.h"
#include "windoc/CommandRegistry.h"

namespace fs = std::filesystem;

namespace {

bool containsNoCase(std::string text, std::string part) {
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return std::tolower(c); });
    };
    lower(text);
    lower(part);
    return text.find(part) != std::string::npos;
}

int tablePages(const CTabvane32Doc& doc) {
    return doc.pageListSize() - (doc.hasAttachments ? 1 : 0);
}

// The session's TAB file: pages whose tables differ in every row, as a
// survey's do (its own question, base and counts on each page), so that a
// page written or shown in another's place shows. Every page keeps its one
// count of 120 in the Total column of its first row of counts, which the
// sweep clicks to take a cell, and a '~' the substitution pair turns into
// '^'. Its labels hold what an export must quote or escape (a comma, a
// quote, '<', '&', braces, a backslash), a column heading has two lines,
// and the last page, narrow and long,
// lays out as a portrait page and holds a word with a letter of the
// document's code page, Windows-1252, which Find is asked for.
std::string sessionTables(int pages) {
    const char* const banner[] = {"Total", "Male",  "Female", "18-34", "35-54", "55+",
                                  "North", "South", "East",   "West",  "Urban", "Rural"};
    auto row = [](const std::string& label, int columns, std::size_t width, auto value) {
        char cell[16];
        std::string line =
            label + std::string(label.size() < width ? width - label.size() : 1, ' ');
        for (int c = 0; c < columns; ++c) {
            std::snprintf(cell, sizeof cell, "%8s", value(c).c_str());
            line += cell;
        }
        return line + "\r\n";
    };
    std::string out;
    for (int p = 1; p <= pages; ++p) {
        const bool last = p == pages;
        // The last page: two columns and more lines than its widest has
        // characters, as a portrait page is.
        const int columns = last ? 2 : static_cast<int>(std::size(banner));
        const std::size_t width = last ? 16 : 21;
        auto line = [&](const std::string& label, auto value) {
            return row(label, columns, width, value);
        };
        if (p > 1) out += "\f";
        const std::string letter(1, static_cast<char>('A' + p - 1));
        out += "TABLE " + std::to_string(p) + "\r\nQ" + std::to_string(p) + ". " +
               (last ? "Visits " : "Satisfaction with service ") + letter + " ~" +
               std::to_string(p) + "\r\nBASE: ALL\r\n\r\n";
        // The Total column's heading over two lines, which the exports join.
        out += line("", [&](int c) { return std::string(c == 0 ? "Grand" : ""); });
        out += line("", [&](int c) { return std::string(banner[c]); });
        out += line("", [&](int c) { return std::string(std::strlen(banner[c]), '-'); });
        // 120 only there: the others stay under it or above 130.
        const int base = 200 + 7 * p;
        auto count = [p](int c, int share) { return c == 0 ? share : share - 3 * p - 1 - c % 3; };
        out +=
            line("Base", [&](int c) { return std::to_string(c == 0 ? base : base / 2 + 30 + c); });
        out += line("Satisfied", [&](int c) { return std::to_string(count(c, 120)); });
        out += line("", [&](int c) { return std::to_string(40 + p + c) + "%"; });
        out += line("Not satisfied", [&](int c) { return std::to_string(count(c, base - 120)); });
        out += line("", [&](int c) { return std::to_string(60 - p - c) + "%"; });
        // The labels an export quotes or escapes, a page apart.
        static const char* const kLabels[] = {"Agree, strongly", "Under <5 & \"over\"",
                                              "Brace {x} \\ back", "Caf\xE9 visits"};
        out += line(kLabels[(p - 1) % std::size(kLabels)],
                    [&](int c) { return std::to_string(20 + p + c); });
        for (int extra = 0; last && extra < 26; ++extra)
            out += line("Visit " + std::to_string(extra + 1),
                        [&](int c) { return std::to_string(30 + 2 * extra + c); });
    }
    return out;
}

// A picture of one colour, for the session's files.
void writePicture(const std::string& path, int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
}

// Tells of each export the export dialog's OK accepts, however the dialog
// is answered (run by the program, or driven through the modal runner): it
// finds the dialog as its controls are made, or as it shows.
class ExportWatch : public QObject {
public:
    explicit ExportWatch(std::function<void(const ExportDialog&)> accepted)
        : m_accepted(std::move(accepted)) {
        qApp->installEventFilter(this);
    }
    ~ExportWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ChildAdded && event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<ExportDialog*>(watched);
        if (!dialog || dialog->property(kWatched).toBool()) return false;
        dialog->setProperty(kWatched, true);
        connect(dialog, &QDialog::accepted, this, [this, dialog] { m_accepted(*dialog); });
        return false;
    }

private:
    static constexpr const char* kWatched = "sessionExportWatched";
    std::function<void(const ExportDialog&)> m_accepted;
};

}  // namespace

void SessionFixture::SetUp() {
    m_startup = startupSettings();
    // The program names its documents by their full, plain path.
    tab = fs::path(folder.write("survey.tab", sessionTables(kTablePages)))
              .lexically_normal()
              .string();
    const std::string other =
        fs::path(folder.write("other.tab", tabPages(kOtherPages))).lexically_normal().string();
    m_pagesIn = {{tab, kTablePages}, {other, kOtherPages}};
    notes = folder.write("notes.txt", "minutes of the meeting\n");
    picture = folder.file("logo.png");
    writePicture(picture, 40, 30, Qt::darkRed);
    // The house template: the program's own styles, a substitution pair, a
    // scale of its own and two pictures placed on every page, one at the top right of the
    // printable area and one at its bottom right (a rectangle past the
    // area's edge is moved back inside it).
    templatePictures = {folder.file("crest.png"), folder.file("seal.png")};
    writePicture(templatePictures[0], 36, 24, Qt::darkBlue);
    writePicture(templatePictures[1], 24, 24, Qt::darkGreen);
    houseTemplate = folder.file("house.DFN");
    fs::copy_file(std::string(TABVANE_PROGRAM_DIR) + "/TABVANE.DFN", houseTemplate);
    {
        std::ofstream house(houseTemplate, std::ios::app | std::ios::binary);
        house << "U=" << kSubstitution << "\r\n"
              << "I=30000,0,30540,360," << templatePictures[0] << "\r\n"
              << "I=30000,30000,30360,30360," << templatePictures[1]
              << "\r\n"
              // Its own scale instead of the one that fits: the styles at
              // nine tenths of their sizes.
              << "K24=1\r\nK25=900\r\n";
    }
    prompter.folder = folder.path();
    prompter.fileFor = [this](const std::string& title, const std::string& patterns, bool save) {
        return answerFile(title, patterns, save);
    };
    prompter.onAsk = [this](const std::string& text) { noteQuestion(text); };
    setPrompter(&prompter);
    m_exportWatch = std::make_unique<ExportWatch>([this](const ExportDialog& dialog) {
        ExportOf e{&dialog.document(), dialog.document().GetPathName(), {}};
        const ExportPageList& pages = dialog.outcome().pages;
        for (int i = 0; i < pages.argc(); ++i) e.pages.push_back(pages.number(i) - 1);
        m_exportsSinceInput.push_back(std::move(e));
    });
    // Printing goes to a file, never to a printer of the machine.
    QPrinter& printer = applicationPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(folder.file("printed.pdf")));
}

void SessionFixture::TearDown() {
    windows.disarm();
    stop();
    m_exportWatch.reset();
    resetApplicationPrinter();
    setModalRunner(nullptr);
    setPrompter(nullptr);
    platform::setProfile(nullptr);
    startupSettings() = m_startup;
}

// Open and save choosers are answered with files of the test's folder only.
std::string SessionFixture::answerFile(const std::string& title, const std::string& patterns,
                                       bool save) {
    if (save) return folder.file("saved-" + std::to_string(++m_saved) + "." + patterns);
    if (containsNoCase(patterns, "*.png") || containsNoCase(title, "picture")) return picture;
    if (containsNoCase(patterns, "*.dfn")) return folder.file("house.DFN");
    if (containsNoCase(patterns, "*.tab") || containsNoCase(patterns, "*.ztv"))
        return folder.file("other.tab");
    return notes;
}

void SessionFixture::launch(const char* file) {
    app = std::make_unique<TestApp>();
    app->profilePath = folder.file("Tabvane5.INI");
    std::vector<const char*> argv = {"Tabvane5"};
    if (file) argv.push_back(file);
    app->start(static_cast<int>(argv.size()), argv.data());
    // The program's opener registered as it started: the stand-in takes
    // its place again.
    windows.standIn();
    main().resize(1000, 720);
    main().show();
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    // The queued file opens at the first idle turns.
    for (int i = 0; i < 200 && file && (!document() || document()->doc->opening); ++i)
        QCoreApplication::processEvents();
    settleBounded();
    followDocuments();
}

void SessionFixture::startEmpty() {
    launch(nullptr);
}

void SessionFixture::startWithDocument() {
    launch(tab.c_str());
    ASSERT_NE(document(), nullptr) << "the document did not open";
    addElements();
    prompter.asked.clear();
}

void SessionFixture::addElements() {
    const Answer was = prompter.answer;
    prompter.answer = Answer::First;  // on every page: Yes
    // The house template first: it lays the pages out again, and with them
    // goes what the user added.
    app->runCommand(cmd::ApplyTemplate);
    settleBounded();
    app->runCommand(cmd::InsertPicture);
    auto* handlers = view()->findChild<DocumentCommandHandlers*>();
    ASSERT_NE(handlers, nullptr);
    // The annotation the session starts with, typed into its dialog.
    OneAnnotation annotation("Swept note");
    handlers->setDialogs(&annotation);
    app->runCommand(cmd::InsertAnnotation);
    handlers->setDialogs(nullptr);
    // The file attached with a comment, both typed into the dialog.
    setModalRunner([this](QDialog& d) {
        auto& dialog = static_cast<AddAttachmentDialog&>(d);
        dialog.pathEdit()->setText(QString::fromStdString(notes));
        dialog.commentEdit()->setPlainText(QString::fromLatin1(kAttachmentComment));
        dialog.accept();
        return d.result();
    });
    app->runCommand(cmd::AddAttachment);
    setModalRunner(nullptr);
    formatACell();
    view()->gotoPage(1);
    settleBounded();
    prompter.answer = was;
    ASSERT_EQ(whatIsMissing(), "") << "the session's document lacks it";
}

QPoint SessionFixture::cellPoint(TableView& v, const std::string& text, ZunaCell** found) {
    auto* grid = static_cast<ZunaCellArray*>(elementOn(v.shownPage(), ZI_CELL_ARRAY));
    for (int r = 0; grid && r < grid->rows(); ++r)
        for (int c = 0; c < grid->columns(); ++c) {
            ZunaCell* cell = grid->cell(r, c);
            if (!cell || cell->textOrEmpty() != text) continue;
            const platform::Point origin{grid->rect.left, grid->rect.top};
            platform::Rect d;
            cell->deviceRect(&v, d, &origin);
            if (found) *found = cell;
            return QPoint((d.left + d.right) / 2, (d.top + d.bottom) / 2);
        }
    if (found) *found = nullptr;
    return {};
}

void SessionFixture::formatACell() {
    view()->gotoPage(3);
    settleBounded();
    ZunaCell* cell = nullptr;
    const QPoint at = cellPoint(*view(), "Satisfied", &cell);
    ASSERT_NE(cell, nullptr) << "no \"Satisfied\" on the third table page";
    view()->setFocus();
    click(view(), at);
    if (!view()->selectedItem()) click(view(), at);
    const CellFormat was = cell->format();
    // Right-aligned and bold, as the user sets them in Format Cell.
    windows.work = [](QDialog& d) {
        if (auto* dialog = dynamic_cast<FormatCellDialog*>(&d)) {
            dialog->horizontalGroup()->button(3)->click();
            dialog->boldBox()->click();
        }
    };
    windows.arm(Answer::First);
    app->runCommand(cmd::FormatCell);
    settleBounded();
    windows.disarm();
    windows.work = nullptr;
    ASSERT_NE(cell->format().justification, was.justification) << "Format Cell kept its alignment";
    ASSERT_NE(cell->format().font.flags, was.font.flags) << "Format Cell kept its weight";
    // A click beside the elements lets the cell go, as the session starts
    // with nothing selected.
    const QPoint beside(view()->width() - 25, view()->height() - 25);
    for (int i = 0; i < 2 && view()->selectedItem(); ++i) click(view(), beside);
    ASSERT_EQ(view()->selectedItem(), nullptr) << "a click beside the elements kept the cell";
}

void SessionFixture::stop() {
    forgetDocumentsBefore();
    m_atDelete = {};
    m_reloadsSinceInput.clear();
    if (!app) return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Whatever the commands changed is let go without questions.
    for (const auto& d : app->documents()) {
        d->offersMade = true;
        d->doc->SetModifiedFlag(false);
        d->doc->propertiesChanged = 0;
    }
    app.reset();
    m_fileOf.clear();
    m_verified.clear();
    WindowAnswerer::closeNewWindows({});
    QCoreApplication::processEvents();
}

void SessionFixture::forgetSettings() {
    std::error_code ec;
    fs::remove(folder.file("Tabvane5.INI"), ec);
    startupSettings() = m_startup;
}

OpenDocument* SessionFixture::document() const {
    if (!app || app->documents().empty()) return nullptr;
    return app->documents().front().get();
}

ChildFrame* SessionFixture::frame(std::size_t i) const {
    OpenDocument* d = document();
    return d && i < d->frames.size() ? d->frames[i] : nullptr;
}

TableView* SessionFixture::view(std::size_t i) const {
    ChildFrame* f = frame(i);
    return f ? f->tableView() : nullptr;
}

ZunaPage* SessionFixture::pageAt(int listIndex) const {
    OpenDocument* d = document();
    if (!d || listIndex < 0 || listIndex >= d->doc->pageListSize()) return nullptr;
    return d->doc->pageAt(listIndex);
}

ZunaList* SessionFixture::elementOn(ZunaPage* page, int type) {
    for (ZunaList* e = page ? page->items() : nullptr; e; e = e->next())
        if (e->type == type) return e;
    return nullptr;
}

std::string SessionFixture::whatIsMissing() const {
    OpenDocument* d = document();
    if (!d || app->documents().size() != 1 || d->frames.empty() || !view())
        return "the document and its window";
    const CTabvane32Doc& doc = *d->doc;
    if (doc.opening) return "the end of its open";
    if (doc.GetPathName() != tab) return "its file (it is " + doc.GetPathName() + ")";
    if (!doc.hasAttachments || doc.pageListSize() != kTablePages + 1)
        return "its pages (" + std::to_string(doc.pageListSize()) + " held)";
    ZunaList* file = elementOn(pageAt(0), ZI_ATTACHMENT_FILE);
    if (!file || !*file->textOrEmpty()) return "its attachment";
    if (!file->link() || file->link()->textOrEmpty() != std::string(kAttachmentComment))
        return "its attachment's comment";
    if (!elementOn(pageAt(1), ZI_ANNOTATION)) return "its annotation";
    if (!picturesOn(pageAt(2), picture)) return "its picture";
    for (int p = 1; p < doc.pageListSize(); ++p)
        for (const std::string& placed : templatePictures)
            if (const int n = picturesOn(pageAt(p), placed); n != 1)
                return "its template picture " + fs::path(placed).filename().string() +
                       " once on table page " + std::to_string(p) + " (" + std::to_string(n) +
                       " there)";
    if (doc.substitutions != std::vector<std::string>{kSubstitution})
        return "its substitution pair";
    if (doc.zoomFactor == 1.0) return "a style zoom of its own";
    return {};
}

int SessionFixture::picturesOn(ZunaPage* page, const std::string& path) {
    int n = 0;
    for (ZunaList* e = page ? page->items() : nullptr; e; e = e->next())
        n += e->type == ZI_PICTURE && fs::path(e->textOrEmpty()) == fs::path(path);
    return n;
}

QPoint SessionFixture::pointOf(TableView& v, ZunaList& element, double fx, double fy) {
    ZunaPage* page = v.shownPage();
    const platform::Point origin{page ? page->rect.left : 0, page ? page->rect.top : 0};
    platform::Rect d;
    element.deviceRect(&v, d, &origin);
    return QPoint(d.left + static_cast<int>((d.right - d.left) * fx),
                  d.top + static_cast<int>((d.bottom - d.top) * fy));
}

void SessionFixture::click(QWidget* w, QPoint at) {
    // The pointer comes from somewhere else, as a hand brings it.
    QTest::mouseMove(w, at + QPoint(7, 5));
    QTest::mouseMove(w, at);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    settleBounded();
}

namespace {
// What the last turns of a queue that never ran dry delivered, to name the
// loop in the failure.
class BusyWatch : public QObject {
public:
    std::map<std::string, int> seen;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const char* cls = watched->metaObject()->className();
        std::string key = std::string(cls) + " " + std::to_string(static_cast<int>(event->type()));
        if (watched->isWidgetType()) {
            const QString title = static_cast<QWidget*>(watched)->windowTitle();
            if (event->type() == QEvent::WindowTitleChange)
                key += " \"" + title.toStdString() + "\"";
        }
        ++seen[key];
        return false;
    }
};
}  // namespace

// Counts the title changes of windows: on a desktop each one goes to the
// window system and comes back as an event that wakes the loop again.
class TitleWatch : public QObject {
public:
    int changes = 0;
    TitleWatch() { qApp->installEventFilter(this); }
    ~TitleWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            ++changes;
        return false;
    }
};

int SessionFixture::turnsToIdle(int limit, std::string* busyWith) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    int quiet = 0;
    BusyWatch watch;
    TitleWatch titles;
    for (int turn = 1; turn <= limit; ++turn) {
        if (busyWith && turn == limit - 20) qApp->installEventFilter(&watch);
        // What the program's loop does before it waits: the idle work; and
        // at each turn the windows closed are deleted, as its loop does.
        const int titlesBefore = titles.changes;
        emit dispatcher->aboutToBlock();
        bool busy = dispatcher->processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A title the turn changed is work too.
        if (titles.changes != titlesBefore) busy = true;
        if (busy) {
            quiet = 0;
        } else if (++quiet == 3) {
            qApp->removeEventFilter(&watch);
            return turn;
        }
    }
    qApp->removeEventFilter(&watch);
    if (busyWith)
        for (const auto& [what, n] : watch.seen)
            *busyWith += " " + what + " x" + std::to_string(n) + ";";
    return -1;
}

std::string SessionFixture::endChecks() {
    if (!app || !app->mainFrame()) return "the program is gone";
    if (std::string busy; turnsToIdle(kIdleTurns, &busy) < 0)
        return "the event queue never ran dry in " + std::to_string(kIdleTurns) +
               " turns; the last 20 delivered:" + busy;
    return annotatedMarksChecked() + savesAndReopens();
}

std::string SessionFixture::annotatedMarksChecked() const {
    std::string problems;
    for (const auto& d : app->documents()) {
        const CTabvane32Doc& doc = *d->doc;
        if (doc.opening) continue;
        for (ChildFrame* f : d->frames) {
            ContentsView* pane = f->contentsPane();
            if (!pane) continue;
            const ContentsGrid& grid = pane->grid();
            for (int row = 0; row < grid.rowCount(); ++row) {
                const ContentsObject* entry = grid.entryOfRow(row);
                if (!entry || entry->pageIndex < 0) continue;
                const ZunaPage* page = doc.pageAt(entry->pageIndex + (doc.hasAttachments ? 1 : 0));
                bool annotated = false;
                PageVisit visit(const_cast<ZunaPage*>(page));
                for (const ZunaList* e = page ? page->heldItems() : nullptr; e; e = e->next())
                    annotated = annotated || e->type == ZI_ANNOTATION;
                if (grid.annotated(row) != annotated) {
                    problems +=
                        "the contents pane of " + fs::path(doc.GetPathName()).filename().string() +
                        (annotated ? " lacks" : " shows") + " the annotated mark of table page " +
                        std::to_string(entry->pageIndex + 1) + "\n";
                    break;
                }
            }
        }
    }
    return problems;
}

void SessionFixture::followDocuments() {
    std::map<const CTabvane32Doc*, std::string> now;
    if (!app) {
        m_fileOf.clear();
        return;
    }
    for (const auto& d : app->documents()) {
        const CTabvane32Doc& doc = *d->doc;
        const auto was = m_fileOf.find(&doc);
        // A document still opening holds only some of its pages.
        if (doc.opening) {
            if (was != m_fileOf.end()) now.insert(*was);
            continue;
        }
        const std::string& path = doc.GetPathName();
        if (was != m_fileOf.end() && was->second != path && m_pagesIn.count(was->second))
            m_pagesIn[path] = m_pagesIn.at(was->second);  // saved under the new name
        else
            // A file no followed document was saved to: one saved as its
            // document closed, opened again from the recent files. It holds
            // what it read back; its saves and reads are checked from here on.
            m_pagesIn.emplace(path, tablePages(doc));
        now.emplace(&doc, path);
    }
    m_fileOf = std::move(now);
}

int SessionFixture::pagesOfFile(const CTabvane32Doc& doc) const {
    const auto known = m_pagesIn.find(doc.GetPathName());
    return known != m_pagesIn.end() ? known->second : tablePages(doc);
}

std::string SessionFixture::savesAndReopens() {
    followDocuments();
    if (!app) return {};
    for (const auto& d : app->documents())
        if (std::string problem = savesAndReopens(*d->doc); !problem.empty()) return problem;
    return {};
}

std::string SessionFixture::savesAndReopens(CTabvane32Doc& doc) {
    if (doc.opening) return "the document is still opening";
    // What a save changes, put back after it: the check is no Save As.
    const std::string path = doc.GetPathName(), title = doc.GetTitle();
    const bool modified = doc.IsModified();
    const int properties = doc.propertiesChanged, styles = doc.stylesChanged,
              redefined = doc.stylesRedefined, fromFile = doc.fromDocumentFile;
    const Answer was = prompter.answer;
    const std::size_t asked = prompter.asked.size();
    prompter.answer = Answer::First;
    const std::string copy = folder.file("check.ztv");
    // A save tops the recent list; the check's copy must not, or the input
    // would go on to open it from the File menu.
    std::optional<RecentFileList> recent;
    if (app) recent = app->recentFiles();
    std::string error;
    const int written = writeDocument(doc, copy, 1, &error);
    if (recent) app->recentFiles() = *recent;
    doc.SetPathName(path);
    doc.SetModifiedFlag(modified);
    doc.SetTitle(title);
    doc.propertiesChanged = properties;
    doc.stylesChanged = styles;
    doc.stylesRedefined = redefined;
    doc.fromDocumentFile = fromFile;
    std::string problem;
    const std::string name = fs::path(path).filename().string();
    if (written != DocumentWritten) {
        problem = "the document did not save: " + error;
    } else if (const int held = tablePages(doc), inFile = pagesOfFile(doc); held != inFile) {
        problem = "the document " + name + " holds " + std::to_string(held) +
                  " table pages; its file has " + std::to_string(inFile);
    } else {
        CarriedFiles carried;
        std::vector<std::string> contents = documentContents(doc, &carried);
        std::ifstream in(copy, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The same bytes read back as they did for the same contents: most
        // commands change nothing a file keeps, and a read is the check's
        // dearest step.
        Verified& last = m_verified[&doc];
        if (bytes.empty() || bytes != last.bytes || contents != last.contents) {
            problem = readBack(copy, contents, carried, "the document " + name);
            if (problem.empty())
                last = {std::move(bytes), std::move(contents)};
            else
                last = {};
        }
    }
    prompter.answer = was;
    prompter.asked.resize(asked);  // the check's own notices
    return problem;
}

std::string SessionFixture::readBack(const std::string& file,
                                     const std::vector<std::string>& contents,
                                     const CarriedFiles& carried, const std::string& open) {
    // A copy an earlier read left in the temporary folder proves nothing
    // about this file: it goes, unless an open document draws from it.
    // Only a document read from a .ztv draws from such copies.
    CarriedFiles inUse;
    if (app)
        for (const auto& d : app->documents())
            if (!d->doc->opening && containsNoCase(d->doc->GetPathName(), ".ztv"))
                documentContents(*d->doc, &inUse);
    for (const auto& [path, name] : carried) {
        const std::string copy = platform::tempFilePath(name);
        std::error_code ec;
        if (!copy.empty() && !inUse.count(copy)) fs::remove(copy, ec);
    }
    const Answer was = prompter.answer;
    const std::size_t asked = prompter.asked.size();
    prompter.answer = Answer::First;
    std::vector<std::string> again;
    const std::string problem = readSavedDocument(file, again);
    prompter.answer = was;
    prompter.asked.resize(asked);
    const std::string leaf = fs::path(file).filename().string();
    if (!problem.empty()) return leaf + " did not read back: " + problem;
    return contentsDifference(contents, again, open, leaf);
}

namespace {

std::string lowerExtension(const fs::path& p) {
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
    return e;
}

std::string fileStamp(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return std::to_string(st.st_size) + " " + std::to_string(st.st_ino) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// The files the export drivers and the contents pane's exports write.
bool isExport(const fs::path& p) {
    const std::string ext = lowerExtension(p);
    return ext == ".csv" || ext == ".htm" || ext == ".html" || ext == ".rtf";
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Why an exported file is not whole, by its kind; "" when it is: a page of
// HTML ends its html element, RTF closes the group it opened, and CSV ends
// its last line.
std::string notWhole(const std::string& path, const std::string& bytes) {
    if (bytes.empty()) return "it is empty";
    const std::string ext = lowerExtension(path);
    std::string tail = bytes.substr(bytes.size() > 64 ? bytes.size() - 64 : 0);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if ((ext == ".htm" || ext == ".html") && tail.find("</html>") == std::string::npos)
        return "it does not end its html element";
    if (ext == ".rtf") {
        long depth = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\\')
                ++i;  // an escaped brace is text
            else if (bytes[i] == '{')
                ++depth;
            else if (bytes[i] == '}')
                --depth;
        }
        if (bytes[0] != '{' || depth != 0) return "its groups are not closed";
    }
    if (ext == ".csv" && bytes.back() != '\n') return "its last line is cut";
    return {};
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); !part.empty() && at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The lines of a template's look that name its styles, and the others.
std::pair<std::vector<std::string>, std::vector<std::string>> headAndStyles(
    const std::vector<std::string>& lines) {
    std::pair<std::vector<std::string>, std::vector<std::string>> out;
    for (const std::string& line : lines)
        (line.rfind("style ", 0) == 0 ? out.second : out.first).push_back(line);
    return out;
}

// The template a fresh document reads as the global one, for the look of
// the documents the program makes to write the global template from.
std::string& freshDocumentsTemplate() {
    static std::string path;
    return path;
}

int readFreshDocumentsTemplate(CTabvane32Doc& doc, const std::string&, void* parent,
                               int templateOnly, int isGlobal) {
    if (freshDocumentsTemplate().empty()) return 1;
    return readTemplate(doc, freshDocumentsTemplate(), parent, templateOnly, isGlobal);
}

}  // namespace

std::map<std::string, std::string> SessionFixture::documentFiles() const {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder.path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string ext = lowerExtension(p);
        if ((ext != ".ztv" && ext != ".zb1" && ext != ".dfn" && !isExport(p)) ||
            p.filename() == "check.ztv")
            continue;
        if (std::string stamp = fileStamp(p); !stamp.empty())
            out[p.lexically_normal().string()] = std::move(stamp);
    }
    // The contents pane's exports, which go to the temporary folder.
    const std::string temp = platform::tempFolder();
    for (fs::directory_iterator it(temp.empty() ? fs::path(".") : fs::path(temp), ec), end;
         !temp.empty() && !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (!isExport(p) || p.stem().string().find("-Contents") == std::string::npos) continue;
        if (std::string stamp = fileStamp(p); !stamp.empty())
            out[p.lexically_normal().string()] = std::move(stamp);
    }
    // The global template the close-time offer and Global Styles write.
    const fs::path global = globalTemplateWritePath();
    if (std::string stamp = global.empty() ? std::string() : fileStamp(global); !stamp.empty())
        out[global.lexically_normal().string()] = std::move(stamp);
    return out;
}

void SessionFixture::noteBeforeInput() {
    m_filesBefore = documentFiles();
    m_printedBefore = fileStamp(folder.file("printed.pdf"));
    m_filesAtInput = m_filesBefore;
    m_askedSinceInput.clear();
    m_letGoSinceInput.clear();
    m_reloadsSinceInput.clear();
    m_heldBefore.clear();
    m_exportsSinceInput.clear();
    forgetDocumentsBefore();
    m_atDelete = {};
    if (!app) return;
    for (const auto& d : app->documents()) {
        if (d->doc->opening) continue;
        auto before = std::make_unique<Before>();
        before->path = d->doc->GetPathName();
        before->title = d->doc->GetTitle();
        before->modified = d->doc->IsModified();
        before->propertiesChanged = d->doc->propertiesChanged;
        before->templateIsGlobal = d->doc->templateIsGlobal != 0;
        Held held{d->doc->GetPathName(), d->doc->IsModified(), {}, {}, {}, {}};
        before->contents = documentContents(*d->doc, &held.carried);
        before->carried = held.carried;
        before->timesLaidOutAnew = d->doc->timesLaidOutAnew;
        // A document saves as it closes only when it was changed.
        if (held.modified)
            held.contents = before->contents;
        else
            held.carried.clear();
        // Its properties and styles may go into a template as it closes.
        held.templateLook = templateContents(*d->doc);
        held.pictureChoices = templatePictureChoices(*d->doc);
        m_heldBefore.push_back(std::move(held));
        m_documentsBefore.emplace(d->doc.get(), std::move(before));
    }
}

const CTabvane32Doc* SessionFixture::writerOf(const std::string& file) const {
    // Two windows may have one file open: the one that saved over it is
    // compared with it, not the other.
    const CTabvane32Doc* best = nullptr;
    int bestRank = -1;
    if (!app) return nullptr;
    for (const auto& d : app->documents()) {
        const CTabvane32Doc& doc = *d->doc;
        if (doc.opening || doc.GetPathName() != file) continue;
        const auto b = m_documentsBefore.find(d->doc.get());
        const bool known = b != m_documentsBefore.end();
        const int rank = known && b->second->path != file                    ? 2
                         : known && b->second->modified && !doc.IsModified() ? 1
                                                                             : 0;
        if (rank > bestRank) best = &doc, bestRank = rank;
    }
    // A document that closed meanwhile saved as it closed: an open one
    // that neither moved there nor was saved did not write the file.
    std::size_t stillOpen = 0;
    for (const auto& d : app->documents()) stillOpen += m_documentsBefore.count(d->doc.get());
    if (bestRank == 0 && stillOpen < m_documentsBefore.size()) return nullptr;
    return best;
}

void SessionFixture::forgetDocumentsBefore() {
    m_documentsBefore.clear();
}

namespace {
const std::pair<const char*, int> kDeleteQuestions[] = {
    {"Are you sure you want to delete this picture?", ZI_PICTURE},
    {"Are you sure you want to delete this annotation?", ZI_ANNOTATION},
    {"Are you sure you want to delete this attachment?", ZI_ATTACHMENT_FILE},
};
const char* const kEveryPageQuestion = "This picture is also in other pages.";
const char* const kReloadQuestionStart = "The file '";
const char* const kReloadQuestionEnd = "' has changed. Do you want to reload it?";

std::vector<std::string> pageLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind("page", 0) == 0) out.push_back(line);
    return out;
}

// The head and style lines, less what is no document's own edit: the
// process-wide contents texts in force (another document's read replaces
// them) and where its window puts the contents pane.
std::vector<std::string> propertyLines(const std::vector<std::string>& lines) {
    static const char* const notEdits[] = {
        "head contents header in force ", "head contents footer in force ",
        "head contents date format in force ", "head contents pane layout "};
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.rfind("head ", 0) != 0 && line.rfind("style ", 0) != 0) continue;
        if (std::none_of(std::begin(notEdits), std::end(notEdits),
                         [&](const char* n) { return line.rfind(n, 0) == 0; }))
            out.push_back(line);
    }
    return out;
}
}  // namespace

void SessionFixture::noteQuestion(const std::string& text) {
    m_askedSinceInput.push_back(text);
    if (prompter.sayNo && text.rfind("Save changes to ", 0) == 0) m_letGoSinceInput.push_back(text);
    if (const std::size_t end = text.find(kReloadQuestionEnd);
        text.rfind(kReloadQuestionStart, 0) == 0 && end != std::string::npos && app) {
        const std::size_t start = std::strlen(kReloadQuestionStart);
        const std::string leaf = text.substr(start, end - start);
        for (const auto& d : app->documents())
            if (!d->doc->opening && fs::path(d->doc->GetPathName()).filename() == leaf)
                m_reloadsSinceInput.push_back({d->doc.get(), text, prompter.answer == Answer::First,
                                               documentContents(*d->doc),
                                               d->doc->timesLaidOutAnew});
        return;
    }
    if (text.rfind(kEveryPageQuestion, 0) == 0) {
        m_atDelete.everyPage = prompter.answer == Answer::First && !prompter.sayNo;
        return;
    }
    for (const auto& [question, type] : kDeleteQuestions) {
        if (text != question) continue;
        // Asked before the Delete touches anything: what it is to delete is
        // selected, in the window it runs in.
        m_atDelete = {};
        m_atDelete.type = type;
        m_atDelete.confirmed = prompter.answer == Answer::First;
        if (!app) return;
        for (const auto& d : app->documents()) {
            if (d->doc->opening) continue;
            AtDelete::Held& held = m_atDelete.documents[d->doc.get()];
            held.contents = documentContents(*d->doc);
            held.timesLaidOutAnew = d->doc->timesLaidOutAnew;
            for (ChildFrame* f : d->frames)
                if (TableView* v = f->tableView(); v && v->selectedItem())
                    held.selected.push_back(selectedElement(*d->doc, v->selectedItem()));
        }
    }
}

std::string SessionFixture::deleteChecked(int* done) {
    const AtDelete& at = m_atDelete;
    if (!at.type || !at.confirmed || !app) return {};
    std::string problem = "no window had one selected";
    bool compared = false, reloaded = false;
    for (const auto& d : app->documents()) {
        const auto held = at.documents.find(d->doc.get());
        if (held == at.documents.end() || d->doc->opening) continue;
        // Laid out again from its file after the Delete (the user let a
        // changed file replace it): what the Delete left is gone with it.
        if (d->doc->timesLaidOutAnew != held->second.timesLaidOutAnew) {
            reloaded = true;
            continue;
        }
        const std::vector<std::string> now = documentContents(*d->doc);
        for (const SelectedElement& e : held->second.selected) {
            if (e.type != at.type) continue;
            const std::vector<std::string> expected =
                linesAfterDelete(held->second.contents, e, at.everyPage);
            if (expected == now) {
                if (now != held->second.contents) *done = at.type;
                return {};
            }
            // The document the Delete changed names what went wrong.
            if (!compared || now != held->second.contents)
                problem = contentsDifference(
                    expected, now, "what the Delete leaves",
                    "the document " + fs::path(d->doc->GetPathName()).filename().string());
            compared = true;
        }
    }
    if (reloaded && !compared) return {};
    const char* what = at.type == ZI_PICTURE      ? "picture"
                       : at.type == ZI_ANNOTATION ? "annotation"
                                                  : "attachment";
    return std::string("a confirmed Delete of the selected ") + what +
           (at.everyPage ? " (every page)" : "") + " changed other than the element: " + problem +
           "\n";
}

std::string SessionFixture::changesChecked(int* deleted) {
    int done = 0;
    std::string problems = deleteChecked(&done) + closesChecked();
    if (deleted) *deleted = done;
    if (!app) return problems;
    for (const auto& d : app->documents()) {
        const CTabvane32Doc& doc = *d->doc;
        const auto b = m_documentsBefore.find(d->doc.get());
        if (b == m_documentsBefore.end() || doc.opening) continue;
        if (std::string refused = refusedReloadChecked(doc); !refused.empty()) {
            problems += refused;
            continue;
        }
        // Laid out again from its file, it holds what the file gives and
        // what its template places.
        if (doc.timesLaidOutAnew != b->second->timesLaidOutAnew) {
            problems += templatePicturesChecked(doc);
            continue;
        }
        if (doc.IsModified()) continue;
        const std::string name = fs::path(doc.GetPathName()).filename().string();
        const std::vector<std::string> contentsNow = documentContents(doc);
        // The pages and their elements.
        const std::vector<std::string> was = pageLines(b->second->contents),
                                       now = pageLines(contentsNow);
        // A click brings the element it takes to the front of its page's
        // stack: a look, no edit, so the document is not marked; a save
        // keeps the order.
        if (now != was && !broughtToFront(was, now))
            problems += "the document " + name + " changed, yet it is not marked changed: " +
                        contentsDifference(was, now, "before", "after") + "\n";
        // The settings a document keeps beside its pages (zoom, two tables a
        // page, the paper's frame, the styles) may instead mark its
        // properties changed: close then offers them as a template.
        const std::vector<std::string> wasKept = propertyLines(b->second->contents),
                                       nowKept = propertyLines(contentsNow);
        if (nowKept != wasKept && doc.propertiesChanged == 0)
            problems += "the document " + name +
                        " changed its properties or styles, yet it is not marked changed and "
                        "its properties are not marked for close to offer: " +
                        contentsDifference(wasKept, nowKept, "before", "after") + "\n";
    }
    return problems;
}

std::string SessionFixture::refusedReloadChecked(const CTabvane32Doc& doc) const {
    const ReloadAsked* last = nullptr;
    for (const ReloadAsked& asked : m_reloadsSinceInput)
        if (asked.doc == &doc) last = &asked;
    if (!last || last->yes) return {};
    const std::string name = fs::path(doc.GetPathName()).filename().string();
    if (doc.timesLaidOutAnew != last->timesLaidOutAnew)
        return "the document " + name + " was laid out anew from its file after No to \"" +
               last->question + "\"\n";
    if (const std::vector<std::string> now = documentContents(doc); now != last->contents)
        return "the document " + name + " changed after No to \"" + last->question +
               "\": " + contentsDifference(last->contents, now, "what No kept", "now") + "\n";
    return {};
}

std::string SessionFixture::savedCopyChecked(const Before& before) {
    std::string problem = "no document file was written";
    // A later save in the same input that the user let replace the file
    // leaves the first save as the file's backup.
    for (const auto& [file, stamp] : documentFiles()) {
        if (lowerExtension(file) != ".ztv" && lowerExtension(file) != ".zb1") continue;
        const auto was = m_filesAtInput.find(file);
        if (was != m_filesAtInput.end() && was->second == stamp) continue;
        const std::string name = fs::path(before.path).filename().string();
        problem = readBack(file, before.contents, before.carried, "the document " + name);
        if (problem.empty()) return {};
    }
    return problem;
}

std::string SessionFixture::closesChecked() {
    if (m_documentsBefore.empty()) return {};
    std::set<const CTabvane32Doc*> open;
    if (app)
        for (const auto& d : app->documents()) open.insert(d->doc.get());
    auto askedIn = [](const std::vector<std::string>& questions, const std::string& start,
                      const std::string& part) {
        return std::any_of(questions.begin(), questions.end(), [&](const std::string& q) {
            return q.rfind(start, 0) == 0 && q.find(part) != std::string::npos;
        });
    };
    auto asked = [&](const std::string& start, const std::string& part) {
        return askedIn(m_askedSinceInput, start, part);
    };
    // What the program wrote meanwhile: a document file, the global template.
    const std::map<std::string, std::string> files = documentFiles();
    auto written = [&](auto wanted) {
        for (const auto& [file, stamp] : files)
            if (wanted(file) && (!m_filesAtInput.count(file) || m_filesAtInput.at(file) != stamp))
                return true;
        return false;
    };
    const fs::path global = fs::path(globalTemplateWritePath()).lexically_normal();
    std::string problems;
    for (const auto& [doc, before] : m_documentsBefore) {
        if (open.count(doc)) continue;
        // The question names the document as the program does: its title
        // without the marks the caption carries.
        const std::string title = titleWithMarks(before->title, false, false);
        // No to "Save changes to ...?" lets the changes go: neither the file
        // nor the document file a save of it writes (a TAB document's beside
        // it) is written.
        if (before->modified && askedIn(m_letGoSinceInput, "Save changes to ", title)) {
            const fs::path file = fs::path(before->path).lexically_normal();
            std::vector<fs::path> targets = {file};
            if (const fs::path beside = platform::forceExtension(file.string(), "ztv");
                beside != file)
                targets.push_back(beside);
            for (const fs::path& f : targets)
                if (written([&](const std::string& w) { return fs::path(w) == f; }))
                    problems += "the changed document " + title +
                                " closed after No to \"Save changes to " + title + "?\", yet " +
                                f.filename().string() + " was written\n";
        } else if (before->modified)
            if (const std::string unsaved = savedCopyChecked(*before); !unsaved.empty())
                problems +=
                    "the changed document " + title + " closed" +
                    (asked("Save changes to ", title) ? " after \"Save changes to " + title + "?\""
                                                      : std::string(" unasked")) +
                    ", yet no file written meanwhile holds it: " + unsaved + "\n";
        if (before->propertiesChanged == 0) continue;
        const bool offered =
            before->templateIsGlobal
                ? written([&](const std::string& f) { return fs::path(f) == global; })
                : asked("You made changes to the document properties.", "");
        if (!offered)
            problems += "the document " + title +
                        " closed with its properties marked changed, yet " +
                        (before->templateIsGlobal ? "the global template was not written"
                                                  : "they were not offered as a template") +
                        "\n";
    }
    return problems;
}

std::string SessionFixture::templatePicturesChecked(const CTabvane32Doc& doc) {
    if (doc.fromDocumentFile || !doc.pictureList) return {};
    std::string problems;
    for (int i = 0; i < doc.pictureList->argc(); ++i) {
        // "left,top,right,bottom,path", or a path alone.
        std::string path = doc.pictureList->argv(i);
        if (std::count(path.begin(), path.end(), ',') >= 4)
            for (int comma = 0; comma < 4; ++comma) path.erase(0, path.find(',') + 1);
        std::error_code ec;
        if (path.empty() || !fs::is_regular_file(path, ec)) continue;
        for (int p = doc.hasAttachments ? 1 : 0; p < doc.pageListSize(); ++p) {
            int n = 0;
            const ZunaPage* page = doc.pageAt(p);
            PageVisit visit(const_cast<ZunaPage*>(page));
            for (const ZunaList* e = page ? page->heldItems() : nullptr; e; e = e->next())
                n += e->type == ZI_PICTURE && containsNoCase(e->textOrEmpty(), path) &&
                     std::strlen(e->textOrEmpty()) == path.size();
            if (n != 1)
                problems += "the document " + fs::path(doc.GetPathName()).filename().string() +
                            " laid out anew holds its template's picture " +
                            fs::path(path).filename().string() + " " + std::to_string(n) +
                            " times on page " + std::to_string(p) + ", not once\n";
        }
    }
    return problems;
}

std::string SessionFixture::templateReadBack(const std::string& file, bool existedBefore) {
    std::vector<std::string> lines, pictures;
    if (std::string problem = readSavedTemplate(file, lines, pictures); !problem.empty())
        return "it did not read back: " + problem;
    // Where it came from: an open document, or one open before (a template
    // written as it closed), or the document the program made from the
    // template this one replaces (Global Styles, and the close-time offer's
    // No, write the global template with the styles it had).
    struct Source {
        std::string name;
        std::vector<std::string> look;
        std::vector<std::vector<std::string>> pictures;
    };
    std::vector<Source> sources;
    if (app)
        for (const auto& d : app->documents())
            if (!d->doc->opening)
                sources.push_back(
                    {"the document " + fs::path(d->doc->GetPathName()).filename().string(),
                     templateContents(*d->doc), templatePictureChoices(*d->doc)});
    for (const Held& held : m_heldBefore)
        sources.push_back({"the document " + fs::path(held.file).filename().string() + " before",
                           held.templateLook, held.pictureChoices});
    // The template this one replaced: its backup, or for a first global
    // template of the user the program's own, when there is one.
    const bool global = fs::path(file) == fs::path(globalTemplateWritePath()).lexically_normal();
    std::string replaced;
    if (existedBefore)
        replaced = platform::forceExtension(file, "DBK");
    else if (global)
        replaced = platform::findFileNoCase(platform::programFolder(), "TABVANE.DFN");
    std::vector<std::string> replacedStyles;
    std::vector<std::string> replacedPictures;
    if (!replaced.empty()) {
        std::vector<std::string> look;
        if (readSavedTemplate(replaced, look, replacedPictures).empty())
            replacedStyles = headAndStyles(look).second;
    }
    if (global || !replaced.empty()) {
        freshDocumentsTemplate() = replaced;
        setTemplateReader(&readFreshDocumentsTemplate);
        CTabvane32Doc fresh;
        setTemplateReader(nullptr);
        sources.push_back(
            {"a new document over " + (replaced.empty() ? std::string("no template")
                                                        : fs::path(replaced).filename().string()),
             templateContents(fresh), templatePictureChoices(fresh)});
    }
    const auto [head, styles] = headAndStyles(lines);
    const Source* lookAlike = nullptr;  // one whose head and styles it keeps
    for (const Source& source : sources) {
        const auto [sourceHead, sourceStyles] = headAndStyles(source.look);
        if (head != sourceHead || (styles != sourceStyles && styles != replacedStyles)) continue;
        // The list's lines as they stand, or the pictures placed, by size.
        const bool picturesHeld =
            pictures == replacedPictures ||
            (!source.pictures.empty() && pictures == source.pictures.front()) ||
            (source.pictures.size() > 1 && templatePictureSizes(pictures) == source.pictures[1]);
        if (picturesHeld) return {};
        if (!lookAlike) lookAlike = &source;
    }
    if (sources.empty()) return "written while no document was open";
    if (lookAlike && lookAlike->pictures.size() > 1) {
        std::string problem = "its pictures are not those " + lookAlike->name + " placed:";
        for (const std::string& p : templatePictureSizes(pictures)) problem += " [" + p + "]";
        problem += "; placed:";
        for (const std::string& p : lookAlike->pictures[1]) problem += " [" + p + "]";
        return problem;
    }
    std::string problem = contentsDifference(sources.front().look, lines, sources.front().name,
                                             fs::path(file).filename().string());
    if (problem.empty()) {
        problem = "its pictures are none a template of " + sources.front().name + " holds:";
        for (const std::string& p : pictures) problem += " [" + p + "]";
    }
    return problem;
}

std::string SessionFixture::printedChecked(bool twoUp) {
    const std::string pdf = folder.file("printed.pdf");
    const std::string stamp = fileStamp(pdf);
    if (stamp.empty() || stamp == m_printedBefore) return {};
    m_printedBefore = stamp;
    // The labels of the session's table pages as pdftotext gives them, one
    // a page and no page's title, so a contents page does not show them.
    const std::vector<std::string> labels = {"Agree, strongly", "Under <5 & ", "Brace {x} \\ back",
                                             "Caf\xC3\xA9 visits"};
    // In the order the sheet draws its text: two tables side by side keep
    // their lines apart.
    const std::string text = commandOutput("pdftotext -raw '" + pdf + "' - 2>/dev/null");
    std::string problems;
    std::vector<int> shown;  // the tables shown, by the index of their label
    int sheet = 0;
    std::vector<std::size_t> perSheet;
    for (std::size_t start = 0; start < text.size(); ++sheet) {
        std::size_t end = text.find('\f', start);
        if (end == std::string::npos) end = text.size();
        const std::string page = text.substr(start, end - start);
        start = end + 1;
        std::size_t here = 0;
        for (std::size_t i = 0; i < labels.size(); ++i)
            for (std::size_t n = occurrences(page, labels[i]); n > 0; --n, ++here)
                shown.push_back(static_cast<int>(i));
        perSheet.push_back(here);
    }
    if (shown.empty()) return {};
    std::vector<int> sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] != sorted[i - 1] + 1)
            problems += "the printed PDF shows the table labelled \"" +
                        labels[static_cast<std::size_t>(sorted[i])] +
                        (sorted[i] == sorted[i - 1] ? "\" twice" : "\" after a gap") + "\n";
    // Two a sheet, the last sheet of tables aside (a sheet of none holds
    // the Attachments page or the contents).
    perSheet.erase(std::remove(perSheet.begin(), perSheet.end(), 0), perSheet.end());
    std::string counts;
    for (std::size_t n : perSheet) counts += (counts.empty() ? "" : ",") + std::to_string(n);
    if (twoUp)
        for (std::size_t i = 0; i + 1 < perSheet.size(); ++i)
            if (perSheet[i] != 2)
                problems += "printed two tables a page, sheet " + std::to_string(i + 1) +
                            " of tables shows " + std::to_string(perSheet[i]) +
                            " (tables a sheet: " + counts + ")\n";
    return problems;
}

std::string SessionFixture::savedFilesReadBack() {
    std::string problems;
    std::vector<std::string> exported;
    for (const auto& [file, stamp] : documentFiles()) {
        const auto before = m_filesBefore.find(file);
        if (before != m_filesBefore.end() && before->second == stamp) continue;
        // A backup is the document file as it was before a save the user
        // let replace it: what it holds was checked when it was written.
        if (lowerExtension(file) == ".zb1") continue;
        ++savedFilesRead;
        const std::string leaf = fs::path(file).filename().string();
        std::string problem;
        if (isExport(file)) {
            exported.push_back(file);
            continue;
        }
        if (lowerExtension(file) == ".dfn") {
            // The check's own notices are no part of the session's.
            const std::size_t asked = prompter.asked.size();
            problem = templateReadBack(file, before != m_filesBefore.end());
            prompter.asked.resize(asked);
            if (!problem.empty()) problems += "the saved template " + leaf + ": " + problem + "\n";
            continue;
        }
        if (const CTabvane32Doc* open = writerOf(file)) {
            CarriedFiles carried;
            const std::vector<std::string> contents = documentContents(*open, &carried);
            problem = readBack(file, contents, carried, "the open document");
            // Saved before Yes to a reload question in the same input: it
            // holds what the document held as the question came.
            for (const ReloadAsked& asked : m_reloadsSinceInput)
                if (!problem.empty() && asked.doc == open && asked.yes)
                    problem = readBack(file, asked.contents, carried,
                                       "the open document before its reload");
        } else {
            problem = "written while no changed document was open";
            // Saved as its document closed: it holds what one of them held.
            for (const Held& held : m_heldBefore) {
                if (!held.modified) continue;
                problem = readBack(file, held.contents, held.carried,
                                   "the document " + fs::path(held.file).filename().string());
                if (problem.empty()) break;
            }
        }
        if (!problem.empty()) problems += "the saved file " + leaf + ": " + problem + "\n";
    }
    if (!exported.empty()) problems += exportsReadBack(exported);
    m_filesBefore = documentFiles();
    m_exportsSinceInput.clear();
    return problems;
}

std::string SessionFixture::exportsReadBack(const std::vector<std::string>& files) {
    std::string problems, all;
    for (const std::string& file : files) {
        const std::string bytes = fileBytes(file);
        if (std::string why = notWhole(file, bytes); !why.empty())
            problems +=
                "the exported file " + fs::path(file).filename().string() + ": " + why + "\n";
        all += bytes;
    }
    // An export is of every page (the dialog's choice as a session leaves
    // it), the contents pane's of every entry: together the files name each
    // table page by its title, as often as pages have that title.
    std::string missing;
    if (app && exportsTakeEveryPage)
        for (const auto& d : app->documents()) {
            if (d->doc->opening) continue;
            std::map<std::string, std::size_t> titles;
            for (int i = 0; i < d->doc->contents.argc(); ++i)
                if (const ContentsObject* e = d->doc->contents.object(i); e && e->pageIndex >= 0)
                    ++titles[e->Title];
            missing.clear();
            for (const auto& [title, n] : titles)
                if (occurrences(all, title) < n)
                    missing += " \"" + title + "\" (" + std::to_string(occurrences(all, title)) +
                               " of " + std::to_string(n) + ")";
            if (missing.empty()) break;
        }
    if (!missing.empty()) {
        problems += "the exported files";
        for (const std::string& file : files) problems += " " + fs::path(file).filename().string();
        problems += " leave out pages:" + missing + "\n";
    }
    return problems + exportedGridsChecked(files);
}

namespace {
// The export choices that take rows, columns or signs out of the cells or
// join row labels.
constexpr int ExcelExportOptions::*kReshapingChoices[] = {
    &ExcelExportOptions::SuppressSignifInExcel,
    &ExcelExportOptions::SuppressPercentInExcel,
    &ExcelExportOptions::ForceNonnumToZeroInExcel,
    &ExcelExportOptions::SuppressPercentagesInExcel,
    &ExcelExportOptions::ExportPercentsOnly,
    &ExcelExportOptions::TotalsOnly,
    &ExcelExportOptions::JoinLeft,
};
}  // namespace

bool SessionFixture::exportChoicesReshape() {
    return std::any_of(std::begin(kReshapingChoices), std::end(kReshapingChoices),
                       [](int ExcelExportOptions::*c) { return excelExportOptions.*c != 0; }) ||
           platform::profile().getInt("Options", "ExportAs", EF_CSV) == EF_VANTEL;
}

void SessionFixture::restoreExportGrids() {
    for (int ExcelExportOptions::*c : kReshapingChoices) excelExportOptions.*c = 0;
    if (platform::profile().getInt("Options", "ExportAs", EF_CSV) == EF_VANTEL)
        platform::profile().writeInt("Options", "ExportAs", EF_CSV);
}

void SessionFixture::rewrittenOutside(const std::string& file) {
    const std::string key = fs::path(file).lexically_normal().string();
    const std::string stamp = fileStamp(key);
    for (auto* files : {&m_filesBefore, &m_filesAtInput})
        if (files->count(key)) (*files)[key] = stamp;
}

std::string SessionFixture::exportedGridsChecked(const std::vector<std::string>& files) {
    // The contents pane's exports hold its entries, no page's grid.
    // Each with whether its format joins a heading's lines (CSV and HTML do).
    struct Exported {
        std::string name;
        TextRows rows;
        bool joined = false;
    };
    std::vector<Exported> tables;
    for (const std::string& file : files)
        if (fs::path(file).stem().string().find("-Contents") == std::string::npos)
            tables.push_back({fs::path(file).filename().string(),
                              exportedRows(file, fileBytes(file)), lowerExtension(file) != ".rtf"});
    if (tables.empty() || !app) return {};
    // Choices that take rows, columns or signs out of the cells or join row
    // labels, and the reporting tool's own layout, export another grid than
    // the model's: such files are only checked whole. The choices are the
    // process's own settings and the format the profile keeps, as the last
    // OK left them.
    if (exportChoicesReshape()) {
        ++exportsReshaped;
        return {};
    }
    // Whether the files hold page p of doc's grid; "" when they do, else why
    // not, with the file that holds the most of it.
    auto gridMissing = [&tables](const CTabvane32Doc& doc, int p) -> std::string {
        const TextRows grids[2] = {gridRows(*doc.pageAt(p), false), gridRows(*doc.pageAt(p), true)};
        std::string nearest;
        std::size_t most = 0;
        for (const auto& [name, rows, joined] : tables) {
            std::size_t n = 0;
            const std::string why = gridRowsMissing(grids[joined ? 1 : 0], rows, &n);
            if (why.empty()) return {};
            if (nearest.empty() || n > most) nearest = name + ": " + why, most = n;
        }
        return "the exports do not hold the grid of page " + std::to_string(p) + " of " +
               fs::path(doc.GetPathName()).filename().string() + " by its rows and columns; " +
               nearest + "\n";
    };
    // Laid out anew from a file another program changed, before the export
    // or after it: which grid the export wrote is not known.
    auto laidOutAnew = [this](const CTabvane32Doc& doc) {
        const auto b = m_documentsBefore.find(const_cast<CTabvane32Doc*>(&doc));
        return b != m_documentsBefore.end() && b->second->timesLaidOutAnew != doc.timesLaidOutAnew;
    };
    std::string problems;
    if (!exportsTakeEveryPage) {
        // The user narrowed the pages: each export holds the grids of the
        // pages its OK gave, by their places in its document. Pages may
        // share a title and still differ, so a title names no page.
        bool compared = false;
        for (const ExportOf& e : m_exportsSinceInput) {
            const auto open = std::find_if(
                app->documents().begin(), app->documents().end(),
                [&e](const auto& d) { return d->doc.get() == e.doc && !d->doc->opening; });
            if (open == app->documents().end() || e.doc->GetPathName() != e.path ||
                laidOutAnew(*e.doc))
                continue;
            const int first = e.doc->hasAttachments ? 1 : 0;
            for (int p : e.pages)
                if (p >= first && p < e.doc->pageListSize()) {
                    compared = true;
                    problems += gridMissing(*e.doc, p);
                }
        }
        exportGridsCompared += compared ? 1 : 0;
        return problems;
    }
    ++exportGridsCompared;
    // Every table page of a document the export was of: its grid's rows and
    // columns as the model holds them. The export is of one of the open
    // documents: the first all of whose pages are found.
    for (const auto& d : app->documents()) {
        if (d->doc->opening || laidOutAnew(*d->doc)) continue;
        const CTabvane32Doc& doc = *d->doc;
        problems.clear();
        for (int p = doc.hasAttachments ? 1 : 0; p < doc.pageListSize(); ++p)
            problems += gridMissing(doc, p);
        if (problems.empty()) return {};
    }
    return problems;
}
