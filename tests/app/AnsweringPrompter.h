#pragma once
// A prompter that answers every question the same way, as a user who always
// takes the first button (OK, Yes, a file of the test's folder) or always
// cancels (Cancel, No for yes/no, no file). It pumps events as the
// program's own prompter does, so a job that pumps between pages meets the
// queue it meets for a user. What was asked is kept for failure messages.

#include <QCoreApplication>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "windoc/Prompter.h"

enum class Answer { First, Cancel };

inline const char* answerName(Answer a) {
    return a == Answer::First ? "first answer" : "Cancel";
}

class AnsweringPrompter : public Prompter {
public:
    Answer answer = Answer::First;
    // A user who lets go: a question with Yes, No and Cancel gets No
    // whatever the answer ("Save changes to ...?" closes without a save).
    bool sayNo = false;
    // The file a chooser is answered with: what it is for (its title), its
    // patterns ("*.bmp;*.png", or the extension of a file to save), and
    // whether the file is to be written.
    std::function<std::string(const std::string& title, const std::string& patterns, bool save)>
        fileFor;
    std::string folder;  // what a folder chooser is answered with
    std::vector<std::string> asked;
    int beeps = 0;

    // Called after each pump's events ran, for a test that looks at what a
    // long job's pumps leave alive.
    std::function<void()> onPump;
    // Called with each question's text as it is asked, before the answer.
    std::function<void(const std::string&)> onAsk;

    void pumpMessages() override {
        PumpScope pumping(*this);
        QCoreApplication::processEvents();
        if (onPump) onPump();
    }
    int messageBox(const platform::UserText& text, unsigned style) override {
        note("message", text.utf8());
        const BoxShape shape = boxShapeOf(style);
        if (sayNo && shape.buttons == BoxButtons::YesNoCancel) return platform::IDNO;
        if (answer == Answer::Cancel) return shape.closedAnswer;
        switch (shape.buttons) {
            case BoxButtons::YesNo:
            case BoxButtons::YesNoCancel:
                return platform::IDYES;
            default:
                return platform::IDOK;
        }
    }
    int askYesNo(const platform::UserText& text, int) override {
        note("yes/no", text.utf8());
        return answer == Answer::First ? platform::IDYES : platform::IDNO;
    }
    int askYesNoCancel(const platform::UserText& text, int) override {
        note("yes/no/cancel", text.utf8());
        if (sayNo) return platform::IDNO;
        return answer == Answer::First ? platform::IDYES : platform::IDCANCEL;
    }
    bool chooseSaveFile(const platform::SaveFileRequest& request, std::string& chosen) override {
        return file("save", request.title.utf8(), request.defaultExtension, true, chosen);
    }
    bool chooseOpenFile(const OpenFileRequest& request, std::string& path) override {
        return file("open", request.title.utf8(), patternsOf(request), false, path);
    }
    bool chooseOpenFiles(const OpenFileRequest& request, std::vector<std::string>& paths) override {
        std::string one;
        if (!file("open files", request.title.utf8(), patternsOf(request), false, one))
            return false;
        paths = {one};
        return true;
    }
    bool chooseFolder(const platform::UserText& title, const std::string&,
                      std::string& chosen) override {
        note("folder", title.utf8());
        if (answer == Answer::Cancel || folder.empty()) return false;
        chosen = folder;
        return true;
    }
    bool chooseColour(std::uint32_t, std::uint32_t& chosen) override {
        note("colour", "");
        if (answer == Answer::Cancel) return false;
        chosen = 0x0000FF;
        return true;
    }
    void beep() override { ++beeps; }
    bool choosePrintSetup(PrinterSetup&) override {
        note("print setup", "");
        return answer == Answer::First;
    }
    bool choosePrint(PrintRequest&) override {
        note("print", "");
        return answer == Answer::First;
    }

    // The questions asked since the last call, one a line.
    std::string takeAsked() {
        std::string out;
        for (const std::string& a : asked) out += "    asked " + a + "\n";
        asked.clear();
        return out;
    }

private:
    void note(const char* kind, const std::string& text) {
        if (onAsk) onAsk(text);
        asked.push_back(std::string(kind) + ": " + text.substr(0, 120));
    }
    static std::string patternsOf(const OpenFileRequest& request) {
        std::string all;
        for (const FileFilter& f : request.filters) all += f.pattern + ";";
        return all;
    }
    bool file(const char* kind, const std::string& title, const std::string& patterns, bool save,
              std::string& chosen) {
        note(kind, title);
        if (answer == Answer::Cancel || !fileFor) return false;
        const std::string f = fileFor(title, patterns, save);
        if (f.empty()) return false;
        chosen = f;
        return true;
    }
};
