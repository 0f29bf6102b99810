/*
 * Holds the process-wide prompter, which setPrompter also installs as the platform host, and
 * routes progress, waits and cancel checks through it. A loading depth counter sends everything to
 * the loading dialog while any load scope is open. Outside loading, a wait shows in the status bar
 * and the wait object. JobScope counts nested jobs: a wait cancelled inside a job stops the job,
 * so later waits stay silent and cancelRequested answers true until the outermost scope ends. Free
 * helpers decode message box styles, turn CR line ends into LF and split file filter strings.
 */
#include "windoc/Prompter.h"

#include <cctype>

#include "windoc/MainFrameUi.h"

namespace {
// Null until setPrompter is called; JobScope and its stopped check do nothing without it.
Prompter* g_prompter = nullptr;
}

void Prompter::progress(const std::string& text) {
    if (m_depth > 0 && m_loading) m_loading->progress(text);
}

// Inside a loading scope a wait becomes a line of loading progress instead of a status message.
void Prompter::waiting(const std::string& text) {
    if (m_depth > 0) {
        progress(text);
        return;
    }
    m_waitingInStatus = true;
    // A job the user stopped gives up at each later wait without asking.
    if (m_jobStopped) return;
    m_waitShown = true;
    if (MainFrameUi* ui = mainFrameUi()) ui->setStatusMessage(text);
    if (m_wait) m_wait->begin(text);
}

void Prompter::waitingOver() {
    if (!m_waitingInStatus) return;
    m_waitingInStatus = false;
    // A wait skipped because the job was stopped showed nothing, so there is nothing to clear.
    if (!m_waitShown) return;
    m_waitShown = false;
    if (MainFrameUi* ui = mainFrameUi()) ui->setStatusMessage("");
    if (!m_wait) return;
    // Cancelling a wait inside a job stops the whole job, so each later wait and cancelRequested
    // see it.
    if (m_wait->cancelled() && m_jobDepth > 0) m_jobStopped = true;
    m_wait->end();
    // Outside a job the wait was all there was to it.
    if (m_jobDepth == 0) m_wait->jobEnded();
}

bool Prompter::cancelRequested() {
    // While loading, only the loading dialog's cancel counts.
    if (m_depth > 0) return m_loading && m_loading->cancelled();
    if (m_jobStopped) return true;
    return m_waitingInStatus && m_wait && m_wait->cancelled();
}

Prompter::JobScope::JobScope() {
    // Only the outermost scope clears a stop left over from an earlier job.
    if (Prompter* p = prompter(); p && p->m_jobDepth++ == 0) p->m_jobStopped = false;
}

Prompter::JobScope::~JobScope() {
    Prompter* p = prompter();
    // A count already at 0 is left alone; only the outermost scope's end resets the stop and tells
    // the wait the job ended.
    if (!p || p->m_jobDepth == 0 || --p->m_jobDepth > 0) return;
    p->m_jobStopped = false;
    if (p->m_wait) p->m_wait->jobEnded();
}

bool Prompter::JobScope::stopped() const {
    const Prompter* p = prompter();
    return p && p->m_jobStopped;
}

void Prompter::firstPageReady() {
    if (m_depth > 0 && m_loading) m_loading->firstPageReady();
}

void Prompter::beginLoading(const std::string& path) {
    // Scopes may nest (an open that reads a template); the dialog sees the
    // outermost one.
    if (m_depth++ == 0 && m_loading) m_loading->begin(path);
}

void Prompter::readingOver() {
    if (m_depth > 0 && m_loading) m_loading->readingOver();
}

void Prompter::endLoading() {
    // An unmatched end is ignored so the depth never goes below zero.
    if (m_depth == 0) return;
    if (--m_depth == 0 && m_loading) m_loading->end();
}

Prompter* prompter() {
    return g_prompter;
}

void setPrompter(Prompter* p) {
    g_prompter = p;
    platform::setHost(p);
}

BoxShape boxShapeOf(unsigned style) {
    BoxShape shape{BoxButtons::Ok, BoxIcon::None, platform::IDOK};
    // The low four bits pick the buttons and the next four the icon; an unknown button code falls
    // back to a lone OK.
    switch (style & 0xF) {
        case platform::MB_OKCANCEL:
            shape = {BoxButtons::OkCancel, BoxIcon::None, platform::IDCANCEL};
            break;
        case platform::MB_YESNOCANCEL:
            shape = {BoxButtons::YesNoCancel, BoxIcon::None, platform::IDCANCEL};
            break;
        case platform::MB_YESNO:
            shape = {BoxButtons::YesNo, BoxIcon::None, platform::IDNO};
            break;
        default:
            break;
    }
    switch (style & 0xF0) {
        case platform::MB_ICONSTOP:
            shape.icon = BoxIcon::Stop;
            break;
        case platform::MB_ICONQUESTION:
            shape.icon = BoxIcon::Question;
            break;
        case platform::MB_ICONEXCLAMATION:
            shape.icon = BoxIcon::Exclamation;
            break;
        case platform::MB_ICONINFORMATION:
            shape.icon = BoxIcon::Information;
            break;
        default:
            break;
    }
    // The second button becomes the default only in a box that has one.
    if ((style & platform::MB_DEFBUTTON2) && shape.buttons != BoxButtons::Ok)
        shape.defaultButton = 1;
    return shape;
}

std::string boxText(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    // CR LF and a lone CR both become one LF: "a\r\nb" and "a\rb" each give "a\nb".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            lines += text[i];
            continue;
        }
        lines += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return lines;
}

std::vector<FileFilter> parseFilterString(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    // The "<=" lets a trailing '|' add an empty last part, so "A|*.a||" splits into "A", "*.a",
    // "", "".
    while (at <= filter.size()) {
        std::size_t bar = filter.find('|', at);
        if (bar == std::string::npos) bar = filter.size();
        parts.push_back(filter.substr(at, bar - at));
        at = bar + 1;
    }
    std::vector<FileFilter> out;
    // Parts pair up as name and pattern; an odd last part is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break;  // the closing "||"
        out.push_back({parts[i], parts[i + 1]});
    }
    return out;
}

std::string chooserFilterText(const FileFilter& filter) {
    // The chooser reads the patterns from the last parentheses of the text,
    // so they stand there whatever the name showed.
    std::string name = filter.name;
    // A name ending in " (...)" loses that tail, so "Text (*.txt)" with pattern "*.txt;*.log"
    // becomes "Text (*.txt *.log)".
    const std::size_t open = name.rfind(" (");
    if (open != std::string::npos && !name.empty() && name.back() == ')') name.erase(open);
    std::string patterns;
    std::size_t at = 0;
    while (at <= filter.pattern.size()) {
        std::size_t semi = filter.pattern.find(';', at);
        if (semi == std::string::npos) semi = filter.pattern.size();
        const std::string one = filter.pattern.substr(at, semi - at);
        // Empty pieces from doubled or trailing ';' are skipped.
        if (!one.empty()) patterns += (patterns.empty() ? "" : " ") + one;
        at = semi + 1;
    }
    return name + " (" + patterns + ")";
}
