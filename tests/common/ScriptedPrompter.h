#pragma once
// A prompter that answers from a script: each question takes the next answer
// queued for its kind and is written down, so a test can drive every dialog
// of the windowed program without showing one. A question with no answer
// queued gets the answer of a box closed without a button (Cancel, No for
// yes/no, OK) and is noted as unexpected.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "windoc/Prompter.h"

class ScriptedPrompter : public Prompter {
public:
    struct Asked {
        std::string kind;  // "message", "yesno", "yesnocancel", "save", "open", "openmany",
                           // "folder", "colour", "printsetup", "print"
        std::string text;  // the message, question or title
        unsigned style = 0;
        platform::UserText said;  // the same, as the prompter was handed it
    };

    // ---- the script ----
    std::deque<int> answers;                // buttons for boxes and questions
    std::vector<std::string> folderStarts;  // where each folder chooser started
    std::deque<std::string> files;          // save / open / folder choices; "" cancels
    std::deque<std::vector<std::string>> fileLists;
    std::deque<std::uint32_t> colours;  // colour choices; absent cancels
    std::function<void()> onPump;       // runs at each pump
    std::function<void()> onMessage;    // runs at each message box, before it answers
    // Print Setup and print dialogs: each answer edits what the dialog shows
    // and returns true for OK; absent cancels.
    std::deque<std::function<bool(PrinterSetup&)>> printSetups;
    std::deque<std::function<bool(PrintRequest&)>> printDialogs;

    // ---- what happened ----
    std::vector<Asked> asked;
    std::vector<std::string> progressTexts;
    int pumps = 0;
    int beeps = 0;
    int unexpected = 0;
    std::vector<platform::SaveFileRequest> saveRequests;
    std::vector<OpenFileRequest> openRequests;
    std::vector<PrinterSetup> printSetupsShown;  // what each Print Setup dialog started from
    std::vector<PrintRequest> printRequests;     // what each print dialog started from

    void pumpMessages() override {
        ++pumps;
        if (onPump) onPump();
    }
    int messageBox(const platform::UserText& text, unsigned style) override {
        asked.push_back({"message", text.utf8(), style, text});
        if (onMessage) onMessage();
        return next(boxShapeOf(style).closedAnswer);
    }
    int askYesNo(const platform::UserText& text, int) override {
        asked.push_back({"yesno", text.utf8(), platform::MB_YESNO, text});
        return next(platform::IDNO);
    }
    int askYesNoDefaultNo(const platform::UserText& text) override {
        asked.push_back({"yesno", text.utf8(), platform::MB_YESNO | platform::MB_DEFBUTTON2, text});
        return next(platform::IDNO);
    }
    int askYesNoCancel(const platform::UserText& text, int) override {
        asked.push_back({"yesnocancel", text.utf8(), platform::MB_YESNOCANCEL, text});
        return next(platform::IDCANCEL);
    }
    bool chooseSaveFile(const platform::SaveFileRequest& request, std::string& chosen) override {
        asked.push_back({"save", request.title.utf8(), 0, request.title});
        saveRequests.push_back(request);
        return nextFile(chosen);
    }
    bool chooseOpenFile(const OpenFileRequest& request, std::string& path) override {
        asked.push_back({"open", request.title.utf8(), 0, request.title});
        openRequests.push_back(request);
        return nextFile(path);
    }
    bool chooseOpenFiles(const OpenFileRequest& request, std::vector<std::string>& paths) override {
        asked.push_back({"openmany", request.title.utf8(), 0, request.title});
        openRequests.push_back(request);
        if (fileLists.empty()) return ++unexpected, false;
        std::vector<std::string> list = fileLists.front();
        fileLists.pop_front();
        if (list.empty()) return false;
        paths = std::move(list);
        return true;
    }
    bool chooseFolder(const platform::UserText& title, const std::string& start,
                      std::string& folder) override {
        asked.push_back({"folder", title.utf8(), 0, title});
        folderStarts.push_back(start);
        return nextFile(folder);
    }
    bool chooseColour(std::uint32_t, std::uint32_t& chosen) override {
        asked.push_back({"colour", "", 0, {}});
        if (colours.empty()) return false;
        chosen = colours.front();
        colours.pop_front();
        return true;
    }
    void beep() override { ++beeps; }
    bool choosePrintSetup(PrinterSetup& setup) override {
        asked.push_back({"printsetup", "", 0, {}});
        printSetupsShown.push_back(setup);
        return answerFrom(printSetups, setup);
    }
    bool choosePrint(PrintRequest& request) override {
        asked.push_back({"print", "", 0, {}});
        printRequests.push_back(request);
        return answerFrom(printDialogs, request);
    }

private:
    template <typename T>
    bool answerFrom(std::deque<std::function<bool(T&)>>& queue, T& value) {
        if (queue.empty()) return ++unexpected, false;
        auto answer = std::move(queue.front());
        queue.pop_front();
        T edited = value;
        if (!answer(edited)) return false;
        value = edited;
        return true;
    }
    int next(int closed) {
        if (answers.empty()) return ++unexpected, closed;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    bool nextFile(std::string& out) {
        if (files.empty()) return ++unexpected, false;
        std::string f = files.front();
        files.pop_front();
        if (f.empty()) return false;
        out = std::move(f);
        return true;
    }
};
