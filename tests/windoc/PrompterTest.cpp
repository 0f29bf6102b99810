/*
 * Tests how the installed Prompter answers the platform host, from a ScriptedPrompter whose queues
 * of answers, files and colours are used up in order. RecordingDialog and RecordingWait log every
 * call as a string, so each test compares the whole call sequence. A loading scope sends progress
 * and cancel to the loading dialog. A wait goes to that dialog during a load and to the main
 * window's status message otherwise. A cancelled wait inside a JobScope keeps the job cancelled
 * until the scope ends.
 */
#include "windoc/Prompter.h"

#include <gtest/gtest.h>

#include "tests/common/FakeMainFrameUi.h"
#include "tests/common/ScriptedPrompter.h"
#include "windoc/MainFrameUi.h"

namespace {
// A loading dialog that records begin, progress, firstPageReady and end in call order; cancelled()
// just reports the cancel flag the test sets.
struct RecordingDialog : LoadingDialog {
    std::vector<std::string> calls;
    bool cancel = false;
    void begin(const std::string& path) override { calls.push_back("begin " + path); }
    void progress(const platform::UserText& text) override {
        calls.push_back("progress " + text.utf8());
    }
    bool cancelled() override { return cancel; }
    void firstPageReady() override { calls.push_back("first"); }
    void end() override { calls.push_back("end"); }
};

// Its begin clears cancel, so a cancel left over from one wait never ends the next wait before the
// test sets it again.
struct RecordingWait : WaitDialog {
    std::vector<std::string> calls;
    bool cancel = false;
    void begin(const platform::UserText& text) override {
        cancel = false;
        calls.push_back("begin " + text.utf8());
    }
    bool cancelled() override { return cancel; }
    void end() override { calls.push_back("end"); }
    void jobEnded() override { calls.push_back("job ended"); }
};

// Installs the prompter as the host for one test.
struct Installed {
    // Installs the prompter for this object's lifetime; the destructor installs nullptr so that no
    // later test reaches a destroyed prompter.
    explicit Installed(Prompter& p) { setPrompter(&p); }
    ~Installed() { setPrompter(nullptr); }
};
}  // namespace

TEST(Prompter, EveryHostMethodReachesTheInstalledPrompter) {
    ScriptedPrompter p;
    Installed installed(p);
    platform::Host& host = platform::host();
    // The host the platform code calls is the installed prompter object itself.
    EXPECT_EQ(&host, &p);
    EXPECT_EQ(prompter(), &p);

    // Answers are taken in order: IDCANCEL for the message box, IDYES for askYesNo and IDNO for
    // askYesNoCancel.
    p.answers = {platform::IDCANCEL, platform::IDYES, platform::IDNO};
    p.files = {"/out/a.csv"};
    EXPECT_EQ(host.messageBox("Stop?", platform::MB_OKCANCEL | platform::MB_ICONSTOP),
              platform::IDCANCEL);
    EXPECT_EQ(host.askYesNo("Reload?"), platform::IDYES);
    EXPECT_EQ(host.askYesNoCancel("Save?"), platform::IDNO);
    std::string chosen;
    // The save request takes the first scripted file, "/out/a.csv", and returns true because that
    // file is not empty.
    EXPECT_TRUE(host.chooseSaveFile({"Export", "csv", "CSV (*.csv)|*.csv||", "a", "/out"}, chosen));
    EXPECT_EQ(chosen, "/out/a.csv");
    host.pumpMessages();
    EXPECT_EQ(p.pumps, 1);
    // Every question and file request so far is recorded with its kind, style and text.
    ASSERT_EQ(p.asked.size(), 4u);
    EXPECT_EQ(p.asked[0].kind, "message");
    EXPECT_EQ(p.asked[0].style, platform::MB_OKCANCEL | platform::MB_ICONSTOP);
    EXPECT_EQ(p.asked[1].text, "Reload?");
    EXPECT_EQ(p.saveRequests.at(0).defaultExtension, "csv");

    // Unscripted questions get the answer of a closed box.
    EXPECT_EQ(host.askYesNo("again?"), platform::IDNO);
    EXPECT_EQ(host.askYesNoCancel("again?"), platform::IDCANCEL);
    EXPECT_EQ(host.messageBox("ok", platform::MB_OK), platform::IDOK);
    EXPECT_FALSE(host.chooseSaveFile({}, chosen));
    // Each of the four unscripted calls above adds one to unexpected.
    EXPECT_EQ(p.unexpected, 4);
}

TEST(Prompter, WindowedChoicesAnswerFromTheScript) {
    ScriptedPrompter p;
    // Files are used in order across the choosers: the first opens a file, the empty string
    // cancels the second, and "/d" answers chooseFolder.
    p.files = {"/d/a.tab", "", "/d"};
    p.fileLists = {{"/d/a.tab", "/d/b.ztv"}};
    p.colours = {0x0000FF};
    std::string path;
    std::vector<std::string> paths;
    std::uint32_t colour = 0;
    EXPECT_TRUE(p.chooseOpenFile({"Open", {{"Table Files (*.tab)", "*.tab"}}, "/d"}, path));
    EXPECT_EQ(path, "/d/a.tab");
    EXPECT_FALSE(p.chooseOpenFile({}, path));  // "" cancels
    EXPECT_TRUE(p.chooseFolder("Folder", "/", path));
    EXPECT_EQ(path, "/d");
    EXPECT_TRUE(p.chooseOpenFiles({}, paths));
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_TRUE(p.chooseColour(0, colour));
    EXPECT_EQ(colour, 0x0000FFu);
    // The single scripted colour was used by the previous call, so this one reports no choice.
    EXPECT_FALSE(p.chooseColour(0, colour));
    p.beep();
    EXPECT_EQ(p.beeps, 1);
}

// Outside a beginLoading/endLoading scope, progress is dropped and cancelRequested ignores the
// dialog's cancel flag.
TEST(Prompter, ProgressAndCancelGoToTheLoadingDialogOnlyInsideAScope) {
    ScriptedPrompter p;
    RecordingDialog dialog;
    p.setLoadingDialog(&dialog);
    p.progress("before");
    dialog.cancel = true;
    EXPECT_FALSE(p.cancelRequested());
    p.beginLoading("/d/a.tab");
    // Loading scopes nest by count; only the outermost begin and end reach the dialog.
    p.beginLoading("/d/style.DFN");  // nested: the dialog keeps the outer path
    p.progress("Page 1");
    p.firstPageReady();
    EXPECT_TRUE(p.cancelRequested());
    p.endLoading();
    // One of the two scopes is still open, so loading continues.
    EXPECT_TRUE(p.loading());
    p.endLoading();
    // With no scope open, this extra endLoading changes nothing and sends no second "end".
    p.endLoading();  // unmatched: ignored
    p.progress("after");
    EXPECT_FALSE(p.loading());
    EXPECT_EQ(dialog.calls,
              (std::vector<std::string>{"begin /d/a.tab", "progress Page 1", "first", "end"}));
}

// A wait for another run is said as the loading dialog's progress during a
// load, else as the main window's status message until it is over; only
// the latter holds the user's input back.
TEST(Prompter, AWaitIsSaidInTheLoadingDialogOrTheStatusBar) {
    const std::string line = "waiting for another run writing into '/d'";
    // Runs the same steps once inside a load and once outside one.
    for (const bool inLoad : {true, false}) {
        SCOPED_TRACE(inLoad ? "in a load" : "outside a load");
        ScriptedPrompter p;
        RecordingDialog dialog;
        p.setLoadingDialog(&dialog);
        FakeMainFrameUi ui;
        // The status pane's own text must survive the wait message and its removal.
        ui.status[0] = "Page 1 of 3 pages";
        setMainFrameUi(&ui);
        if (inLoad) p.beginLoading("/d/a.tab");
        p.waiting(platform::UserText::systemText(line));
        // Only a wait outside a load counts as waiting for the run.
        EXPECT_EQ(p.waitingForRun(), !inLoad);
        // Inside a load the line goes to the dialog's progress, so the status message stays empty.
        EXPECT_EQ(ui.statusMessage, inLoad ? "" : line);
        p.waitingOver();
        EXPECT_FALSE(p.waitingForRun());
        EXPECT_EQ(ui.statusMessage, "");
        // Removing the wait message leaves pane 0 as it was.
        EXPECT_EQ(ui.status[0], "Page 1 of 3 pages");
        if (inLoad) p.endLoading();
        setMainFrameUi(nullptr);
        std::vector<std::string> said;
        // Outside a load the dialog receives no calls at all.
        if (inLoad) said = {"begin /d/a.tab", "progress " + line, "end"};
        EXPECT_EQ(dialog.calls, said);
    }
}

// boxShapeOf maps the style bits to a button set, an icon, the answer a closed box gives, and an
// optional default-button index.
TEST(Prompter, MessageBoxStyles) {
    using platform::IDCANCEL, platform::IDNO, platform::IDOK;
    struct Case {
        unsigned style;
        BoxShape shape;
    };
    const Case cases[] = {
        {platform::MB_OK, {BoxButtons::Ok, BoxIcon::None, IDOK}},
        {platform::MB_OKCANCEL | platform::MB_ICONQUESTION,
         {BoxButtons::OkCancel, BoxIcon::Question, IDCANCEL}},
        {platform::MB_YESNO | platform::MB_ICONEXCLAMATION,
         {BoxButtons::YesNo, BoxIcon::Exclamation, IDNO}},
        {platform::MB_YESNOCANCEL, {BoxButtons::YesNoCancel, BoxIcon::None, IDCANCEL}},
        {platform::MB_ICONSTOP, {BoxButtons::Ok, BoxIcon::Stop, IDOK}},
        {platform::MB_ICONINFORMATION, {BoxButtons::Ok, BoxIcon::Information, IDOK}},
        // The second button as the default, where there is one.
        {platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2,
         {BoxButtons::YesNo, BoxIcon::Question, IDNO, 1}},
        {platform::MB_OK | platform::MB_DEFBUTTON2, {BoxButtons::Ok, BoxIcon::None, IDOK}},
    };
    for (const Case& c : cases) EXPECT_EQ(boxShapeOf(c.style), c.shape) << c.style;

    // "\r\n", a lone "\r" and "\n" all become a single "\n".
    EXPECT_EQ(boxText("a\r\nb\rc\nd"), "a\nb\nc\nd");
    // User text is UTF-8 already: its bytes stay as they are.
    EXPECT_EQ(boxText("caf\xC3\xA9 \xE9"), "caf\xC3\xA9 \xE9");
}

TEST(Prompter, FiltersBecomeAnyCasePatterns) {
    // The filter string is parsed as name|pattern pairs and ends at the "||".
    EXPECT_EQ(
        parseFilterString("Table Files (*.tab)|*.tab|Pictures|*.png;*.bmp||"),
        (std::vector<FileFilter>{{"Table Files (*.tab)", "*.tab"}, {"Pictures", "*.png;*.bmp"}}));
    EXPECT_TRUE(parseFilterString("").empty());
    struct Case {
        FileFilter filter;
        const char* text;
    };
    const Case cases[] = {
        {{"Table Files (*.tab)", "*.tab"}, "Table Files (*.tab)"},
        {{"Save Files (*.ztv)", "*.ztv"}, "Save Files (*.ztv)"},
        {{"All Files (*)", "*"}, "All Files (*)"},
        {{"Pictures", "*.png;*.bmp"}, "Pictures (*.png *.bmp)"},
        {{"Templates (*.dfn)", "*.DFN"}, "Templates (*.DFN)"},
    };
    for (const Case& c : cases) EXPECT_EQ(chooserFilterText(c.filter), c.text) << c.filter.name;
}

// A wait the user cancels in a job (an export) stops the job: the host asks
// to cancel from then on, so every later wait of the job gives up at once
// without showing the dialog again, until the job ends. Outside a job only
// the wait itself is cancelled.
TEST(Prompter, ACancelledWaitStopsItsJobToTheEnd) {
    ScriptedPrompter p;
    Installed installed(p);
    RecordingWait dialog;
    p.setWaitDialog(&dialog);
    {
        // The job lasts until the end of this block.
        Prompter::JobScope job;
        p.waiting("w1");
        EXPECT_FALSE(p.cancelRequested());
        dialog.cancel = true;
        EXPECT_TRUE(p.cancelRequested());
        // Ending the cancelled wait marks the job as stopped.
        p.waitingOver();
        EXPECT_TRUE(job.stopped());
        EXPECT_TRUE(p.cancelRequested());
        // The job already stopped, so this wait asks for cancel at once and never shows the
        // dialog: the calls hold only w1's begin and end.
        p.waiting("w2");
        EXPECT_TRUE(p.cancelRequested());
        p.waitingOver();
        EXPECT_EQ(dialog.calls, (std::vector<std::string>{"begin w1", "end"}));
    }
    // Leaving the JobScope clears the cancel, and the dialog then receives "job ended".
    EXPECT_FALSE(p.cancelRequested());
    EXPECT_FALSE(p.inJob());
    // Outside a job, a cancel lasts only for this wait.
    p.waiting("w3");
    dialog.cancel = true;
    EXPECT_TRUE(p.cancelRequested());
    p.waitingOver();
    // Once the wait is over, cancel is no longer requested; the dialog still records "job ended"
    // after this wait's "end".
    EXPECT_FALSE(p.cancelRequested());
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"begin w1", "end", "job ended", "begin w3",
                                                      "end", "job ended"}));
}
