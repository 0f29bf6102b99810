// Random real input from a fixed seed: key presses to the widget that has
// the focus (or the open menu), mouse clicks, double clicks, drags and
// right clicks to the widget under a point of the main window, clicks aimed
// at the pictures, annotations and attachments of the page shown, wheel
// turns, context menus asked for, the menu bar's menus opened and walked
// with the keys, the document window maximised and restored, and the focus
// going to another program and coming back: also after that program
// rewrote an open document's file, and then also while a dialog or a
// question of the program is open, so the reload question comes with them
// open. Every question is answered, and every dialog, with the first answer
// or Cancel as the seed draws it ("Save changes to ...?" also with No),
// some dialogs after a few of their controls were used (boxes and fields
// typed into: numbers, the start of a list's entry, text that is no
// number); a dialog that neither OK nor Cancel closes fails the run.
// Every file the program saves is read back at once and compared with the
// document that wrote it, and exports with the model's grids (a choice
// that reshapes the grids, turned on in the export dialog, lasts one
// input); after every event a document whose pages, properties or styles
// changed must be marked changed (or its properties marked for close to
// offer), one that closed changed must have been asked about or saved (or
// left its file alone after No), and a Delete the user confirmed must have
// taken exactly its element. The session's end checks run every few
// hundred events and at the end: the program runs, its queue runs dry,
// the document saves and reads back whole.
//
// It stays away from quitting (a menu's Exit is never chosen) and from
// files outside its folder (every chooser is answered with a file of the
// test's folder, and nothing is dropped). The same seed sends the same
// events: each input draws its events from numbers of its own and the
// answers to what it opens from others, and the reload questions, which
// come when the program is idle again, take theirs in the order they come;
// so an answer that comes a turn earlier or later moves no event; and each
// input is drawn only once the program has done what the last one left it
// (its queue, its idle work, the toolkit's short timers). A failure
// names the seed, the last events sent, the questions of the last input and
// the last dialogs answered; an input the program does not come back from
// within minutes ends the run with the seed, the input and its last event.
//
// CI runs a few seeds, chosen so that together they reach what the input
// reaches least often, each what the table below names for it: a picture
// and an annotation deleted (a Delete confirmed, not only pressed), events
// to a maximised window while another program has the focus, returns to a
// rewritten file with a dialog or a question open and the reload question
// after them answered both ways, No to "Save changes to ...?", and a
// dialog's editable box typed into. Each seed counts them and says so at
// its end, and a seed that no longer reaches its own fails.
// scripts/random-input.sh runs any seed for any number of events under
// the sanitizers (TABVANE_RANDOM_SEED and TABVANE_RANDOM_EVENTS for
// RandomInput.OnDemand); with TABVANE_RANDOM_TRACE set, every event, every
// question and the state after each input go to standard error, so that two
// runs' traces show where they part.

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QAbstractEventDispatcher>
#include <QAbstractSlider>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <utime.h>

#include "engine/model/ZunaList.h"
#include "engine/model/ZunaPage.h"
#include "export/ExcelExportOptions.h"
#include "tests/app/SessionFixture.h"
#include "views/contents/ContentsView.h"
#include "views/document/TableView.h"
#include "windoc/CommandRegistry.h"

namespace {

// The parts of a run's numbers.
enum class Stream : std::uint64_t { Events = 1, Answers = 2, Reloads = 3 };

// A small generator of our own: the same numbers from a seed on every
// platform and library.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // The numbers of one part of a run from seed: the events or the
    // answers (stream) of one input (index). Mixed whole, so that
    // neighbouring parts share nothing.
    Draw(std::uint64_t seed, Stream stream, std::uint64_t index)
        : Draw(mix(seed, static_cast<std::uint64_t>(stream), index)) {}
    std::uint32_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<std::uint32_t>(m_state >> 16);
    }
    int below(int n) {
        return n > 0 ? static_cast<int>(next() % static_cast<std::uint32_t>(n)) : 0;
    }
    bool chance(int percent) { return below(100) < percent; }

private:
    static std::uint64_t mix(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
        std::uint64_t z = seed;
        for (const std::uint64_t v : {stream, index}) {
            z += 0x9E3779B97F4A7C15ull + v;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
        }
        return z;
    }
    std::uint64_t m_state;
};

// Names an input the program does not come back from (a turn of its event
// loop that never ends) long before a test's time limit: the seed, the
// input and the last event sent, then the run ends.
class InputWatchdog {
public:
    InputWatchdog(std::uint64_t seed, std::chrono::seconds bound)
        : m_seed(seed), m_bound(bound), m_thread([this] { watch(); }) {}
    ~InputWatchdog() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }
    InputWatchdog(const InputWatchdog&) = delete;
    InputWatchdog& operator=(const InputWatchdog&) = delete;

    void started(int input) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_input = input;
        m_event = "none yet";
        m_since = std::chrono::steady_clock::now();
        m_busy = true;
        m_changed.notify_one();
    }
    void noted(const std::string& event) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_event = event;
    }
    void returned() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_busy = false;
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (!m_busy) {
                m_changed.wait(lock);
                continue;
            }
            const auto since = m_since;
            if (m_changed.wait_until(lock, since + m_bound) == std::cv_status::no_timeout ||
                !m_busy || m_since != since)
                continue;
            std::fprintf(stderr,
                         "seed %llu, event %d: the program did not come back within %lld s; the "
                         "last event sent: %s\n",
                         static_cast<unsigned long long>(m_seed), m_input,
                         static_cast<long long>(m_bound.count()), m_event.c_str());
            std::fflush(stderr);
            std::abort();
        }
    }

    const std::uint64_t m_seed;
    const std::chrono::seconds m_bound;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false, m_busy = false;
    int m_input = 0;
    std::string m_event;
    std::chrono::steady_clock::time_point m_since;
    std::thread m_thread;  // last: it starts once the rest is made
};

// The toolkit's windows of time met the same way by every run. A press
// opens what a second press within the double-click time would act on
// otherwise (a box's list ignores the release that opened it, a field
// takes a third click as one that selects all): with no such time, what
// one input opened is past it by the next, as the checks between them take
// longer than any. Letters typed to a list search for the letters typed to
// it so far: with no end to the time between two, they always add up,
// where the checks' time would decide it otherwise.
class ToolkitTimes {
public:
    ToolkitTimes()
        : m_doubleClick(QApplication::doubleClickInterval()),
          m_typing(QApplication::keyboardInputInterval()) {
        QApplication::setDoubleClickInterval(0);
        QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max());
    }
    ~ToolkitTimes() {
        QApplication::setDoubleClickInterval(m_doubleClick);
        QApplication::setKeyboardInputInterval(m_typing);
    }
    ToolkitTimes(const ToolkitTimes&) = delete;
    ToolkitTimes& operator=(const ToolkitTimes&) = delete;

private:
    const int m_doubleClick, m_typing;
};

// Far beyond what one input and its checks take on a slow, busy machine.
constexpr std::chrono::seconds kInputBound{150};

const Qt::Key kKeys[] = {
    Qt::Key_Left,     Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,   Qt::Key_PageUp,
    Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End,    Qt::Key_Delete, Qt::Key_Backspace,
    Qt::Key_Tab,      Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space,  Qt::Key_F3,
    Qt::Key_F,        Qt::Key_G,      Qt::Key_A,      Qt::Key_1,      Qt::Key_2,
    Qt::Key_Period,   Qt::Key_Minus,  Qt::Key_S,      Qt::Key_P,
};

// What the input reached that it reaches least often.
struct Reached {
    int deletedPictures = 0;     // pictures a confirmed Delete took
    int deletedAnnotations = 0;  // annotations a confirmed Delete took
    int deletedAttachments = 0;  // attachment rows a confirmed Delete emptied
    int maximisedInactive = 0;   // events sent to a maximised window, the program inactive
    // Returns to the program after an open document's file was rewritten,
    // while a modal dialog of the program was open, or a question; and the
    // reload questions that followed such a return.
    int returnsInDialogs = 0, returnsInQuestions = 0, reloadsAskedAfterThem = 0;
    int reloadYes = 0, reloadNo = 0;  // "The file ... has changed" answered
    int saveNo = 0;                   // "Save changes to ...?" answered No
    int boxesTyped = 0;               // dialogs' editable boxes typed into
    // Inputs whose exports' grids were compared after an export with
    // choices that reshape them.
    int gridsAfterReshaping = 0;
    void count(int deleted) {
        if (deleted == ZI_PICTURE) ++deletedPictures;
        if (deleted == ZI_ANNOTATION) ++deletedAnnotations;
        if (deleted == ZI_ATTACHMENT_FILE) ++deletedAttachments;
    }
    std::string text() const {
        std::string out;
        for (const auto& [what, n] : counts())
            out += (out.empty() ? "" : ", ") + std::string(what) + " x" + std::to_string(n);
        return out;
    }
    std::vector<std::pair<const char*, int>> counts() const {
        return {{"pictures deleted", deletedPictures},
                {"annotations deleted", deletedAnnotations},
                {"attachments deleted", deletedAttachments},
                {"events to a maximised window with the program inactive", maximisedInactive},
                {"returns after a rewrite with a dialog open", returnsInDialogs},
                {"returns after a rewrite with a question open", returnsInQuestions},
                {"reload questions after those", reloadsAskedAfterThem},
                {"reloads answered Yes", reloadYes},
                {"reloads answered No", reloadNo},
                {"saves answered No", saveNo},
                {"dialogs' boxes typed into", boxesTyped},
                {"exports' grids compared after reshaping choices", gridsAfterReshaping}};
    }
};

class RandomInput : public SessionFixture {
protected:
    RandomInput() { exportsTakeEveryPage = false; }
    // Sends events drawn from seed; "" when every check passed, else what
    // failed, the seed and the last events.
    std::string play(std::uint64_t seed, int events);
    Reached reached;
    // When set, every event sent is added to it as the trace writes it,
    // and after each input the state it left the program in (the trace's
    // without the timers).
    std::vector<std::string>* eventsSent = nullptr;

private:
    void send(Draw& draw);
    void key(Draw& draw);
    // A key to target, noted.
    void press(QWidget* target, Qt::Key k, Qt::KeyboardModifiers m);
    // After an input: the program settled, and the session's checks that
    // run after every input; "" when they pass. A Delete done is counted.
    std::string afterInput();
    void mouse(Draw& draw);
    // A click on a picture, an annotation or an attachment of the page the
    // active window shows.
    void elementClick(Draw& draw);
    // Delete to the focused widget, after a click on an element that drew
    // it (the view clicked when nothing has the focus).
    void deleteAfterClick();
    // The active document window maximised or restored, or the focus to
    // another program or back.
    void windowEvent(Draw& draw);
    // An open document's file rewritten by another program, and the
    // program left for it and returned to.
    void rewriteAndReturn();
    // An open document's file, drawn, rewritten with a later time, as
    // another program saves it: a TAB file with another count, a document
    // file with its own bytes; false with none.
    bool rewriteAFile(Draw& draw);
    // The focus to another program and back to the window of to, as the
    // window system reports it, at once.
    void awayAndBack(QWidget& to);
    // While a modal dialog of the program is open: sometimes a rewrite and
    // a return, to the dialog.
    void whileDialogOpen(QWidget& dialog);
    // As a question is asked, before it is answered: a reload question
    // gets the next of the reload answers, any other the input's.
    void answerFor(const std::string& text);
    // As a question is asked: counted, and sometimes a rewrite and a return
    // to it, shown as the program's prompter shows it: a modal box.
    void asking(const std::string& text);
    void wheel(Draw& draw);
    void contextMenu(Draw& draw);
    void menuBar(Draw& draw);
    // While an event is being sent: a menu it opened is walked with the
    // keys (a context menu of Qt's own runs its loop until then), and a
    // loop of Qt's own that goes on (a drag) gets Escape.
    void unblock();
    // The menu open now, if any: a few items down, then the item chosen or
    // Escape (never Exit).
    void walkMenu(Draw& draw);
    // A point of the main window and the widget under it.
    QWidget* under(Draw& draw, QPoint& local);
    Qt::KeyboardModifiers modifiers(Draw& draw);
    void note(std::string what);
    // The open documents' files and pages, noted when they change.
    void noteDocuments();
    // A key or click about to choose Exit in an open menu is left out.
    static bool wouldQuit(QWidget* target, const QPoint* at);

    std::deque<std::string> m_last;
    std::string m_documents;
    // The numbers of the input being sent: its events, and its answers to
    // what it opens (questions, dialogs, a menu found open), whose timing
    // varies. The reload questions' answers, by their order.
    Draw m_events{0}, m_answers{0}, m_reloads{0};
    std::optional<Answer> m_answerAfterReload;  // the input's, back after a reload question
    InputWatchdog* m_watchdog = nullptr;
    QTimer m_unblock;
    int m_ticks = 0;  // of m_unblock while the event is sent
    // The view an element click drew a Delete for, sent after the click's
    // checks as an input of its own.
    QPointer<QWidget> m_deleteIn;
    // Every event written to standard error as it is sent.
    bool m_trace = std::getenv("TABVANE_RANDOM_TRACE") != nullptr;
    Answer m_answer = Answer::First;  // drawn for the input being sent
    bool m_sending = false;           // an input is being sent (not the checks after it)
    bool m_returning = false;         // a rewrite and return is under way
    // A return with a dialog or question open came, and no reload question since.
    bool m_returnedInModal = false;
};

std::string describe(QWidget* w) {
    if (!w) return "nothing";
    // The views have no class name of their own in the meta-object system.
    std::string s = dynamic_cast<TableView*>(w)      ? "TableView"
                    : dynamic_cast<ContentsView*>(w) ? "ContentsView"
                    : w->parentWidget() && dynamic_cast<ContentsView*>(w->parentWidget())
                        ? "ContentsView viewport"
                        : w->metaObject()->className();
    if (!w->objectName().isEmpty()) s += "#" + w->objectName().toStdString();
    return s;
}

void RandomInput::note(std::string what) {
    if (m_trace) std::fprintf(stderr, "event: %s\n", what.c_str());
    if (eventsSent) eventsSent->push_back(what);
    if (m_watchdog) m_watchdog->noted(what);
    m_last.push_back(std::move(what));
    if (m_last.size() > 25) m_last.pop_front();
}

void RandomInput::noteDocuments() {
    std::string now;
    for (const auto& d : app->documents())
        now += (now.empty() ? "" : ", ") +
               std::filesystem::path(d->doc->GetPathName()).filename().string() + " (" +
               std::to_string(d->doc->pageListSize()) + " pages)";
    if (now == m_documents) return;
    m_documents = now;
    note("documents open: " + (now.empty() ? std::string("none") : now));
}

Qt::KeyboardModifiers RandomInput::modifiers(Draw& draw) {
    Qt::KeyboardModifiers m;
    if (draw.chance(20)) m |= Qt::ControlModifier;
    if (draw.chance(15)) m |= Qt::ShiftModifier;
    return m;
}

QWidget* RandomInput::under(Draw& draw, QPoint& local) {
    const QPoint p(draw.below(main().width()), draw.below(main().height()));
    QWidget* w = main().childAt(p);
    if (!w) w = &main();
    local = w->mapFrom(&main(), p);
    return w;
}

bool RandomInput::wouldQuit(QWidget* target, const QPoint* at) {
    auto* menu = qobject_cast<QMenu*>(target);
    if (!menu) return false;
    QAction* a = at ? menu->actionAt(*at) : menu->activeAction();
    return a && a->data().toInt() == cmd::AppExit;
}

void RandomInput::key(Draw& draw) {
    // The open menu, else the widget with the focus; with none the user
    // would type into the document's view.
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    if (!target && view()) target = view();
    if (!target) target = &main();
    const Qt::Key k = kKeys[draw.below(static_cast<int>(std::size(kKeys)))];
    const Qt::KeyboardModifiers m = modifiers(draw);
    if ((k == Qt::Key_Return || k == Qt::Key_Space) && wouldQuit(target, nullptr)) return;
    press(target, k, m);
}

void RandomInput::press(QWidget* target, Qt::Key k, Qt::KeyboardModifiers m) {
    note("key " + QKeySequence(k | m).toString().toStdString() + " to " + describe(target));
    // The key may close the window it went to (Space on a print preview's
    // Print button): what follows goes to whatever holds the focus then,
    // or nowhere.
    const QPointer<QWidget> to(target);
    const auto receiver = [&to]() -> QWidget* {
        return to ? to.data() : QApplication::focusWidget();
    };
    QTest::keyPress(target, k, m);
    const char ascii = QTest::keyToAscii(k);
    if (QWidget* w = receiver())
        QTest::simulateEvent(w, false, k, m, ascii ? QString(QChar::fromLatin1(ascii)) : QString(),
                             false);
    if (m & Qt::ControlModifier)
        if (QWidget* w = receiver())
            QTest::simulateEvent(w, false, Qt::Key_Control, m, QString(), false);
    if (m & Qt::ShiftModifier)
        if (QWidget* w = receiver())
            QTest::simulateEvent(w, false, Qt::Key_Shift, m & Qt::ShiftModifier, QString(), false);
}

void RandomInput::mouse(Draw& draw) {
    QWidget* popup = QApplication::activePopupWidget();
    QPoint at;
    QWidget* w = popup ? popup : under(draw, at);
    if (popup) at = QPoint(draw.below(popup->width()), draw.below(popup->height()));
    if (wouldQuit(w, &at)) return;
    const Qt::KeyboardModifiers m = modifiers(draw);
    const int kind = draw.below(10);
    const std::string where =
        describe(w) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y());
    // A press may close the window it went to: the rest of the gesture
    // is left out then.
    const QPointer<QWidget> to(w);
    if (kind < 5) {
        note("click " + where);
        QTest::mousePress(w, Qt::LeftButton, m, at);
        if (to) QTest::mouseRelease(to, Qt::LeftButton, m, at);
    } else if (kind < 7) {
        note("double click " + where);
        // As the window system sends one: press, release, the double click
        // and its release. QTest's own sends the double click alone, which
        // leaves the button down for the widget: a scroll bar went on
        // stepping by its timer, as far as the run's time let it.
        QTest::mousePress(w, Qt::LeftButton, m, at);
        if (to) QTest::mouseRelease(to, Qt::LeftButton, m, at);
        if (to) QTest::mouseDClick(to, Qt::LeftButton, m, at);
        if (to) QTest::mouseRelease(to, Qt::LeftButton, m, at);
    } else if (kind < 9) {
        const QPoint end(at.x() + draw.below(121) - 60, at.y() + draw.below(121) - 60);
        note("drag " + where + " to " + std::to_string(end.x()) + "," + std::to_string(end.y()));
        QTest::mousePress(w, Qt::LeftButton, m, at);
        if (to) QTest::mouseMove(to, (at + end) / 2);
        if (to) QTest::mouseMove(to, end);
        if (to) QTest::mouseRelease(to, Qt::LeftButton, m, end);
    } else {
        note("right click " + where);
        QTest::mousePress(w, Qt::RightButton, m, at);
        if (to) QTest::mouseRelease(to, Qt::RightButton, m, at);
    }
}

void RandomInput::elementClick(Draw& draw) {
    ChildFrame* f = main().activeChild();
    TableView* v = f ? f->tableView() : nullptr;
    ZunaPage* page = v && v->isVisible() ? v->shownPage() : nullptr;
    std::vector<ZunaList*> elements;
    for (ZunaList* e = page ? page->items() : nullptr; e; e = e->next())
        if (e->type == ZI_PICTURE || e->type == ZI_ANNOTATION || e->type == ZI_ATTACHMENT_FILE)
            elements.push_back(e);
    if (elements.empty()) return;
    ZunaList* e = elements[draw.below(static_cast<int>(elements.size()))];
    const QPoint at = pointOf(*v, *e, 0.1 + draw.below(9) / 10.0, 0.1 + draw.below(9) / 10.0);
    const Qt::KeyboardModifiers m = draw.chance(10) ? Qt::ControlModifier : Qt::NoModifier;
    note("click on an element of type " + std::to_string(e->type) + " at " +
         std::to_string(at.x()) + "," + std::to_string(at.y()));
    QTest::mouseClick(v, Qt::LeftButton, m, at);
    // Often what a user clicks an element for: to delete it.
    if (draw.chance(25) && !QApplication::activePopupWidget()) m_deleteIn = v;
}

void RandomInput::deleteAfterClick() {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = m_deleteIn;
    m_deleteIn = nullptr;
    if (!target || QApplication::activePopupWidget()) return;
    m_ticks = 0;
    m_unblock.start();
    m_sending = true;
    press(target, Qt::Key_Delete, {});
    m_sending = false;
    m_unblock.stop();
}

void RandomInput::windowEvent(Draw& draw) {
    const int kind = draw.below(3);
    if (kind == 0) {
        ChildFrame* f = main().activeChild();
        if (!f) return;
        note(f->isMaximized() ? "the document window restored" : "the document window maximised");
        f->isMaximized() ? f->showNormal() : f->showMaximized();
    } else if (kind == 1) {
        note("another program takes the focus");
        QWindowSystemInterface::handleWindowActivated(nullptr);
        QCoreApplication::processEvents();
    } else {
        note("the main window clicked into the focus again");
        main().activateWindow();
    }
}

// Activations as the window system reports them, delivered at once: a
// dialog's own event loop may not turn before the return is done.
void activate(QWindow* window) {
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window);
}

bool RandomInput::rewriteAFile(Draw& draw) {
    std::vector<std::string> files;
    for (const auto& d : app->documents())
        if (!d->doc->opening && !d->doc->GetPathName().empty() &&
            std::filesystem::is_regular_file(d->doc->GetPathName()))
            files.push_back(d->doc->GetPathName());
    if (files.empty()) return false;
    const std::string& file = files[draw.below(static_cast<int>(files.size()))];
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Another count in a TAB file's last table: a reload shows it, and so
    // does a reload after No.
    std::string extension = std::filesystem::path(file).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".tab") {
        const std::size_t digit = bytes.find_last_of("0123456789");
        if (digit != std::string::npos)
            bytes[digit] = static_cast<char>('0' + (bytes[digit] - '0' + 1) % 10);
    }
    // Later than any time the program has seen it with, which is at most
    // the time the file had before: times count seconds, and two rewrites
    // within a second would otherwise share one, so that whether the
    // second is seen as a change would rest on the clock.
    struct stat st {};
    ::stat(file.c_str(), &st);
    const std::time_t later = std::max(st.st_mtime, std::time(nullptr)) + 1;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const struct utimbuf times { later, later };
    ::utime(file.c_str(), &times);
    rewrittenOutside(file);
    note("another program rewrites " + std::filesystem::path(file).filename().string());
    return true;
}

void RandomInput::awayAndBack(QWidget& to) {
    QWindow* window = to.window()->windowHandle();
    if (!window) return;
    note("another program takes the focus, then " + describe(to.window()) + " is clicked");
    // The window the user was in, then another program's, then it again.
    const QPointer<QWidget> alive(&to);
    activate(window);
    activate(nullptr);
    if (alive && window == to.window()->windowHandle()) activate(window);
}

void RandomInput::rewriteAndReturn() {
    if (!rewriteAFile(m_events)) return;
    awayAndBack(main());
}

void RandomInput::whileDialogOpen(QWidget& dialog) {
    if (!m_sending || m_returning || !m_answers.chance(25)) return;
    m_returning = true;
    if (rewriteAFile(m_answers)) {
        ++reached.returnsInDialogs;
        m_returnedInModal = true;
        awayAndBack(dialog);
    }
    m_returning = false;
}

bool isReloadQuestion(const std::string& text) {
    return text.find("has changed. Do you want to reload it?") != std::string::npos;
}

void RandomInput::answerFor(const std::string& text) {
    if (m_answerAfterReload) prompter.answer = *std::exchange(m_answerAfterReload, std::nullopt);
    if (!isReloadQuestion(text)) return;
    m_answerAfterReload = prompter.answer;
    prompter.answer = m_reloads.chance(60) ? Answer::First : Answer::Cancel;
}

void RandomInput::asking(const std::string& text) {
    if (m_trace)
        std::fprintf(stderr, "question: %s (%s)\n", text.c_str(), answerName(prompter.answer));
    if (isReloadQuestion(text)) {
        ++(prompter.answer == Answer::First ? reached.reloadYes : reached.reloadNo);
        if (m_returnedInModal) ++reached.reloadsAskedAfterThem;
        m_returnedInModal = false;
        return;
    }
    if (prompter.sayNo && text.rfind("Save changes to ", 0) == 0) ++reached.saveNo;
    if (!m_sending || m_returning || !m_answers.chance(15)) return;
    m_returning = true;
    if (rewriteAFile(m_answers)) {
        ++reached.returnsInQuestions;
        m_returnedInModal = true;
        // The program's prompter asks in a modal box over the window that
        // asks; the answerer leaves it to the prompter.
        const QPointer<QWindow> was = QGuiApplication::focusWindow();
        QWidget* owner = QApplication::activeModalWidget();
        QDialog box(owner ? owner : &main());
        box.setModal(true);
        windows.disarm();
        box.show();
        awayAndBack(box);
        box.hide();
        windows.arm(m_answer);
        if (was && was->isVisible()) activate(was);
    }
    m_returning = false;
}

void RandomInput::wheel(Draw& draw) {
    QPoint at;
    QWidget* w = under(draw, at);
    const int delta = (draw.below(2) ? 120 : -120) * (1 + draw.below(3));
    const Qt::KeyboardModifiers m = modifiers(draw);
    note("wheel " + std::to_string(delta) + " on " + describe(w));
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, m, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

void RandomInput::contextMenu(Draw& draw) {
    QPoint at;
    QWidget* w = under(draw, at);
    note("context menu on " + describe(w));
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &e);
    walkMenu(draw);
}

void RandomInput::menuBar(Draw& draw) {
    const QList<QAction*> menus = main().menuBar()->actions();
    if (menus.isEmpty()) return;
    QAction* m = menus[draw.below(static_cast<int>(menus.size()))];
    const QRect r = main().menuBar()->actionGeometry(m);
    note("menu bar " + m->text().toStdString());
    QTest::mouseClick(main().menuBar(), Qt::LeftButton, {}, r.center());
    walkMenu(draw);
}

void RandomInput::walkMenu(Draw& draw) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    const int downs = draw.below(8);
    for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
    QAction* a = menu->activeAction();
    if (a && !a->menu() && !wouldQuit(menu, nullptr) && draw.chance(70)) {
        note("menu item " + a->text().toStdString());
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        note("menu left with Escape");
        QTest::keyClick(menu, Qt::Key_Escape);
    }
}

void RandomInput::unblock() {
    ++m_ticks;
    if (qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        walkMenu(m_answers);
        return;
    }
    if (m_ticks > 50) {
        QWidget* target = QApplication::focusWidget();
        note("Escape to a loop that went on");
        QTest::keyClick(target ? target : &main(), Qt::Key_Escape);
        m_ticks = 0;
    }
}

void RandomInput::send(Draw& draw) {
    // Each question and dialog on the way gets the answer drawn for it;
    // some users let their changes go.
    m_answer = m_answers.chance(60) ? Answer::First : Answer::Cancel;
    prompter.answer = m_answer;
    m_answerAfterReload.reset();
    prompter.sayNo = m_answers.chance(30);
    windows.arm(m_answer);
    // Exports compare their grids with the model's: a choice that reshapes
    // them, which a click in the export dialog turned on, lasts one input.
    restoreExportGrids();
    const int kind = draw.below(100);
    if (ChildFrame* f = main().activeChild(); f && f->isMaximized() && !main().isActiveWindow())
        ++reached.maximisedInactive;
    m_ticks = 0;
    m_unblock.start();
    m_sending = true;
    if (kind < 40) {
        key(draw);
    } else if (kind < 70) {
        mouse(draw);
    } else if (kind < 78) {
        elementClick(draw);
    } else if (kind < 84) {
        wheel(draw);
    } else if (kind < 86) {
        rewriteAndReturn();
    } else if (kind < 91) {
        contextMenu(draw);
    } else if (kind < 96) {
        menuBar(draw);
    } else {
        windowEvent(draw);
    }
    m_sending = false;
    m_unblock.stop();
}

// The timers a widget has pending.
QList<QAbstractEventDispatcher::TimerInfo> timersOf(QWidget* w) {
    return QAbstractEventDispatcher::instance()->registeredTimers(w);
}

// What the trace shows after each input besides the events, for finding
// where two runs of one seed part when their events still agree: the focus,
// the open popup, modal and active windows, where each scroll bar stands
// and, when asked for, the toolkit's timers the widgets have pending.
std::string stateAfterInput(bool withTimers) {
    std::string s = "focus " + describe(QApplication::focusWidget()) + ", popup " +
                    describe(QApplication::activePopupWidget()) + ", modal " +
                    describe(QApplication::activeModalWidget()) + ", active " +
                    describe(QApplication::activeWindow());
    std::vector<std::string> parts;
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* bar = qobject_cast<QAbstractSlider*>(w); bar && bar->isVisible())
            parts.push_back(describe(bar->parentWidget()) + " bar " + std::to_string(bar->value()));
        if (withTimers)
            for (const auto& t : timersOf(w))
                parts.push_back("timer " + describe(w) + " " + std::to_string(t.interval) + " ms");
    }
    // The widgets come in no fixed order.
    std::sort(parts.begin(), parts.end());
    for (const std::string& p : parts) s += ", " + p;
    return s;
}

// The toolkit's short timers a widget has pending once the queue ran dry
// (a document window's or the document area's layout after a resize, a
// menu's submenu delay): each has fired or been stopped, and what it woke
// has run, before the next draw. When they fire is the clock's; that they
// have is the same in every run. Each is waited for once, so a repeating
// one ends the wait too. "" when so, else the timers left after a bound no
// run reaches (they are due within a second).
class PendingTimers : public QObject {
public:
    static constexpr int kShortMs = 1000;
    static constexpr std::chrono::seconds kBound{60};

    std::string run() {
        for (QWidget* w : QApplication::allWidgets())
            for (const auto& t : timersOf(w))
                if (t.interval > 0 && t.interval <= kShortMs) m_pending.push_back({w, t.timerId});
        if (m_pending.empty()) return {};
        qApp->installEventFilter(this);
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (dropDone() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        qApp->removeEventFilter(this);
        std::string left;
        for (const Pending& p : m_pending)
            if (p.widget) left += " " + describe(p.widget) + " timer " + std::to_string(p.id) + ";";
        return left.empty() ? std::string() : "the widgets' timers never fired:" + left + "\n";
    }

private:
    struct Pending {
        QPointer<QWidget> widget;
        int id;
    };
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer)
            for (Pending& p : m_pending)
                if (p.widget == watched && p.id == static_cast<QTimerEvent*>(event)->timerId())
                    p.widget = nullptr;
        return false;
    }
    // Drops the timers that fired, were stopped or went with their widget;
    // true while any is left.
    bool dropDone() {
        std::erase_if(m_pending, [](const Pending& p) {
            if (!p.widget) return true;
            const auto now = timersOf(p.widget);
            return std::none_of(now.begin(), now.end(),
                                [&](const auto& t) { return t.timerId == p.id; });
        });
        return !m_pending.empty();
    }
    std::vector<Pending> m_pending;
};

std::string RandomInput::afterInput() {
    std::string busy;
    bool settled = turnsToIdle(kIdleTurns, &busy) >= 0;
    std::string timers;
    if (settled) {
        timers = PendingTimers().run();
        settled = turnsToIdle(kIdleTurns, &busy) >= 0;
    }
    if (m_trace) std::fprintf(stderr, "state: %s\n", stateAfterInput(true).c_str());
    if (eventsSent) eventsSent->push_back("state: " + stateAfterInput(false));
    // The checks' own questions get the answers they choose.
    if (m_answerAfterReload) prompter.answer = *std::exchange(m_answerAfterReload, std::nullopt);
    followDocuments();
    noteDocuments();
    m_returnedInModal = false;
    if (!settled) return "the event queue never ran dry:" + busy;
    int deleted = 0;
    const bool reshapedEarlier = exportsReshaped > 0;
    const int compared = exportGridsCompared;
    std::string problem =
        timers + savedFilesReadBack() + changesChecked(&deleted) + printedChecked();
    reached.count(deleted);
    if (reshapedEarlier && exportGridsCompared > compared) ++reached.gridsAfterReshaping;
    reached.boxesTyped = windows.boxesTyped;
    // The answerer hid it to go on; a user would be left in front of it.
    if (!windows.stuck.isEmpty())
        problem += "a dialog that neither OK nor Cancel closes: " +
                   windows.stuck.join(QStringLiteral(", ")).toStdString() + "\n";
    windows.stuck.clear();
    return problem;
}

std::string RandomInput::play(std::uint64_t seed, int events) {
    m_reloads = Draw(seed, Stream::Reloads, 0);
    InputWatchdog watchdog(seed, kInputBound);
    m_watchdog = &watchdog;
    const ToolkitTimes times;
    m_unblock.setInterval(0);
    QObject::connect(&m_unblock, &QTimer::timeout, [this] { unblock(); });
    startWithDocument();
    if (HasFatalFailure()) return "the session did not start";
    // As a save leaves it: the first change must mark it, and close then asks.
    document()->doc->SetModifiedFlag(false);
    windows.draw = [this](int n) { return m_answers.below(n); };
    windows.whileOpen = [this](QWidget& w) { whileDialogOpen(w); };
    const auto noted = prompter.onAsk;
    prompter.onAsk = [this, noted](const std::string& text) {
        answerFor(text);
        if (noted) noted(text);
        asking(text);
    };
    view()->setFocus();
    std::string problem;
    for (int i = 1; i <= events && problem.empty(); ++i) {
        m_events = Draw(seed, Stream::Events, static_cast<std::uint64_t>(i));
        m_answers = Draw(seed, Stream::Answers, static_cast<std::uint64_t>(i));
        watchdog.started(i);
        prompter.asked.clear();
        noteBeforeInput();
        send(m_events);
        problem = afterInput();
        if (problem.empty() && m_deleteIn) {
            noteBeforeInput();
            deleteAfterClick();
            problem = afterInput();
        }
        if (problem.empty() && (i % 250 == 0 || i == events)) problem = endChecks();
        if (!problem.empty()) problem = "after event " + std::to_string(i) + ": " + problem;
        // A closed document comes back, so the input goes on reaching one.
        if (problem.empty() && app->documents().empty()) {
            note("the document opened again");
            app->queueFile(tab);
            settleBounded();
            followDocuments();
            noteDocuments();
        }
        watchdog.returned();
    }
    m_watchdog = nullptr;
    windows.disarm();
    windows.draw = nullptr;
    windows.whileOpen = nullptr;
    prompter.onAsk = noted;
    prompter.sayNo = false;
    WindowAnswerer::closeNewWindows({&main()});
    std::fprintf(stderr,
                 "seed %llu reached: %s; %d saved files read back; exports' grids compared x%d, "
                 "exports with reshaping choices checked whole x%d\n",
                 static_cast<unsigned long long>(seed), reached.text().c_str(), savedFilesRead,
                 exportGridsCompared, exportsReshaped);
    if (problem.empty()) return {};
    std::string out = "seed " + std::to_string(seed) + ", " + problem + "\nlast events:\n";
    for (const std::string& e : m_last) out += "  " + e + "\n";
    out += "questions of the last input:\n" + prompter.takeAsked() + "last dialogs answered:\n";
    for (qsizetype i = std::max<qsizetype>(0, windows.answered.size() - 8);
         i < windows.answered.size(); ++i)
        out += "  " + windows.answered[i].toStdString() + "\n";
    return out;
}

}  // namespace

namespace {

// A seed CI runs and what it must reach, by the names its closing line
// "seed N reached: ..." counts them under.
struct CiSeed {
    int seed;
    std::vector<std::string> reaches;
};

void PrintTo(const CiSeed& s, std::ostream* os) {
    *os << "seed " << s.seed;
}

}  // namespace

class RandomInputSeeds : public RandomInput, public ::testing::WithParamInterface<CiSeed> {};

TEST_P(RandomInputSeeds, KeepsTheSessionWhole) {
    EXPECT_EQ(play(static_cast<std::uint64_t>(GetParam().seed), 2000), "");
    const auto counts = reached.counts();
    for (const std::string& what : GetParam().reaches) {
        const auto n = std::find_if(counts.begin(), counts.end(),
                                    [&](const auto& c) { return what == c.first; });
        ASSERT_NE(n, counts.end()) << "nothing counted as " << what;
        EXPECT_GT(n->second, 0) << what << " never reached: " << reached.text();
    }
}

namespace {

// What each seed reaches at least five times a run: the reload question
// after returns with dialogs and questions open, answered both ways, with
// pictures deleted and events to a maximised window (5), and after returns
// with dialogs open, with the typed boxes (16). What a seed reaches fewer
// times is counted, not required: a run that parts from the last one where
// the toolkit's timing still decides could miss it. Those cases have tests
// of their own: ReloadUnderDialogs.ReloadWithDialogOpen returns with a
// question open (Reapply Style's); SessionChecks.SeeWhatANoKept answers a
// save question No; SessionChecks.AnExportAfterAReshapingOneIsComparedWith-
// TheModelsGrids exports after a reshaping export. No seed deletes an
// annotation.
const char* const kReloadsAfterDialogs[] = {"returns after a rewrite with a dialog open",
                                            "reload questions after those", "reloads answered Yes",
                                            "reloads answered No"};

std::vector<std::string> reloadsAnd(std::initializer_list<const char*> more) {
    std::vector<std::string> all(std::begin(kReloadsAfterDialogs), std::end(kReloadsAfterDialogs));
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Seeds, RandomInputSeeds,
    ::testing::Values(CiSeed{5, reloadsAnd({"returns after a rewrite with a question open",
                                            "pictures deleted",
                                            "events to a maximised window with the program "
                                            "inactive"})},
                      CiSeed{16, reloadsAnd({"dialogs' boxes typed into"})}),
    [](const ::testing::TestParamInfo<CiSeed>& info) { return std::to_string(info.param.seed); });

// Any seed, any length: TABVANE_RANDOM_SEED and TABVANE_RANDOM_EVENTS.
TEST_F(RandomInput, OnDemand) {
    const char* seed = std::getenv("TABVANE_RANDOM_SEED");
    if (!seed) GTEST_SKIP() << "TABVANE_RANDOM_SEED is not set";
    const char* events = std::getenv("TABVANE_RANDOM_EVENTS");
    EXPECT_EQ(play(std::strtoull(seed, nullptr, 10), events ? std::atoi(events) : 2000), "");
}

// A failure comes back with its seed: two runs of one seed, each in a
// session of its own, send the same events and leave the program in the
// same state after each input (the focus, the windows open, where every
// scroll bar stands), through rewrites of its files, returns from another
// program and the reload questions they bring, answered both ways, that
// come when the program is idle again.
TEST(RandomInputReplay, TheSameSeedSendsTheSameEvents) {
    struct Run : RandomInput {
        void TestBody() override {}
        std::vector<std::string> events(std::uint64_t seed, int n) {
            std::vector<std::string> sent;
            eventsSent = &sent;
            SetUp();
            EXPECT_EQ(play(seed, n), "");
            TearDown();
            // The run's own folder aside.
            const std::string own = folder.path();
            for (std::string& e : sent)
                for (std::size_t at = e.find(own); at != std::string::npos; at = e.find(own))
                    e.replace(at, own.size(), "<folder>");
            EXPECT_GT(reached.reloadYes, 0) << reached.text();
            EXPECT_GT(reached.reloadNo, 0) << reached.text();
            return sent;
        }
    };
    constexpr std::uint64_t kSeed = 5;
    constexpr int kEvents = 500;
    const std::vector<std::string> first = Run().events(kSeed, kEvents);
    const std::vector<std::string> second = Run().events(kSeed, kEvents);
    ASSERT_FALSE(first.empty());
    const auto differ = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    EXPECT_TRUE(differ.first == first.end() && differ.second == second.end())
        << "event " << (differ.first - first.begin()) << " of " << first.size() << " and "
        << second.size() << ": \""
        << (differ.first == first.end() ? std::string("(none)") : *differ.first) << "\", then \""
        << (differ.second == second.end() ? std::string("(none)") : *differ.second) << "\"";
}

class SessionChecks : public SessionFixture {};

// The session's checks see what a No keeps: No to the reload question
// after another program changed the file keeps the document as it was,
// and No to "Save changes to ...?" as the document closes in Print Preview
// (its title marked twice) writes no file, neither its own nor the
// document file beside it.
TEST_F(SessionChecks, SeeWhatANoKept) {
    startWithDocument();
    ASSERT_TRUE(document()->doc->IsModified());
    // Another program's count in the file's last table, saved later.
    std::string bytes;
    {
        std::ifstream in(tab, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t digit = bytes.find_last_of("0123456789");
    ASSERT_NE(digit, std::string::npos);
    bytes[digit] = bytes[digit] == '9' ? '0' : static_cast<char>(bytes[digit] + 1);
    std::ofstream(tab, std::ios::binary | std::ios::trunc) << bytes;
    const std::time_t later = std::time(nullptr) + 2;
    const struct utimbuf times { later, later };
    ASSERT_EQ(::utime(tab.c_str(), &times), 0);
    rewrittenOutside(tab);
    noteBeforeInput();
    prompter.answer = Answer::Cancel;
    app->checkDocumentsChanged(true);
    settleBounded();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(changesChecked(), "");

    prompter.answer = Answer::First;
    app->runCommand(cmd::FilePrintPreview);
    settleBounded();
    ASSERT_NE(document()->doc->GetTitle().find("<Print Preview>"), std::string::npos)
        << document()->doc->GetTitle();
    prompter.asked.clear();
    noteBeforeInput();
    prompter.sayNo = true;
    frame()->close();
    settleBounded();
    prompter.sayNo = false;
    ASSERT_TRUE(app->documents().empty()) << prompter.takeAsked();
    EXPECT_EQ(changesChecked(), "") << prompter.takeAsked();
}

// An export whose choices reshape the grid (totals only) is only checked
// whole; with the choices put back, as the random input puts them back
// before each input, the next export holds the model's grids again and is
// compared with them.
TEST_F(SessionChecks, AnExportAfterAReshapingOneIsComparedWithTheModelsGrids) {
    startWithDocument();
    const ExcelExportOptions kept = excelExportOptions;
    prompter.answer = Answer::First;
    windows.arm(Answer::First);
    const auto exported = [this] {
        noteBeforeInput();
        const int read = savedFilesRead;
        app->runCommand(cmd::Export);
        EXPECT_TRUE(settleBounded());
        EXPECT_EQ(savedFilesReadBack(), "");
        EXPECT_GT(savedFilesRead, read) << "nothing was exported";
    };
    excelExportOptions.TotalsOnly = 1;
    exported();
    EXPECT_EQ(exportsReshaped, 1);
    EXPECT_EQ(exportGridsCompared, 0);

    restoreExportGrids();
    exported();
    EXPECT_EQ(exportsReshaped, 1);
    EXPECT_EQ(exportGridsCompared, 1);
    windows.disarm();
    excelExportOptions = kept;
}

// The session's checks follow each document to the file it came from: the
// small file opened and saved under a name of its own holds its own pages
// when the session's document is closed, and a document under the
// session's name that lost pages is still caught.

TEST_F(SessionChecks, FollowEachDocumentToTheFileItCameFrom) {
    startWithDocument();
    prompter.answer = Answer::First;
    app->runCommand(cmd::FileOpen);  // answered with other.tab
    settleBounded();
    ASSERT_EQ(app->documents().size(), 2u);
    app->runCommand(cmd::FileSaveAs);  // the active one, the small one, as saved-1.ztv
    settleBounded();
    followDocuments();
    const CTabvane32Doc& small = *app->documents()[1]->doc;
    ASSERT_EQ(std::filesystem::path(small.GetPathName()).filename(), "saved-1.ztv");
    EXPECT_EQ(endChecks(), "");

    // The session's document closed: the small one is the first left.
    document()->doc->SetModifiedFlag(false);
    document()->doc->propertiesChanged = 0;
    frame()->close();
    settleBounded();
    ASSERT_EQ(app->documents().size(), 1u);
    EXPECT_EQ(endChecks(), "");

    // The session's file open again and read with one page where it had four.
    app->queueFile(tab);
    settleBounded();
    ASSERT_EQ(app->documents().size(), 2u);
    followDocuments();
    folder.write("survey.tab", tabPages(1));
    CTabvane32Doc& again = *app->documents()[1]->doc;
    ASSERT_TRUE(again.reload());
    settleBounded();
    EXPECT_NE(endChecks().find("survey.tab holds 1 table pages"), std::string::npos);
}
