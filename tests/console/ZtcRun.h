#pragma once
// Runs the built ZTC as a user would: a separate process in a scratch folder
// of its own, with its own settings folder and temporary folder, and the two
// output streams and the exit code kept apart.

#include <string>
#include <vector>

#include <sys/types.h>

struct ZtcRun {
    // The exit code, or 128 + the signal's number as a shell reports it.
    int exitCode = -1;
    int signal = 0;  // the signal that ended the process, 0 when it exited
    std::string out;
    std::string err;
    // The largest resident memory the process (with the processes it waited
    // for) held, in kilobytes.
    long peakKb = 0;
};

// A scratch folder under the system's temporary folder, removed with the
// object. ZTC runs with it as the current folder; its settings live in
// config/tabvane, its private temporary folder under tmp/.
class ZtcFolder {
public:
    ZtcFolder();
    ~ZtcFolder();
    ZtcFolder(const ZtcFolder&) = delete;
    ZtcFolder& operator=(const ZtcFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string at(const std::string& name) const { return m_path + "/" + name; }
    // Writes a file (folders above it made) with the given bytes.
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Names of the plain files under the folder (relative, sorted), leaving
    // out the settings and temporary folders.
    std::vector<std::string> files() const;
    // ZTC.INI of the run: [Settings] ListSeparator=separator.
    void setListSeparator(const std::string& separator) const;
    // Entries left in the temporary folder ZTC was given.
    std::vector<std::string> tempLeftovers() const;

    // Runs ZTC with args; argv0 is the program path the process is told.
    ZtcRun run(const std::vector<std::string>& args, const std::string& argv0 = "ZTC") const;
    // Runs a bash command line in the same set-up, with $ZTC naming the
    // program: for what only a shell gives (<(...), ulimit, pipes).
    ZtcRun shell(const std::string& command) const;
    // ZTC started with args and left running, for what a test does to it
    // meanwhile (a signal); finish() waits for it. With `stopAt` (a point of
    // platform/TestStop.h), ZTC stops itself there, for stoppedAtPoint().
    pid_t start(const std::vector<std::string>& args, const std::string& stopAt = {}) const;
    ZtcRun finish(pid_t pid) const;
    // Waits until ZTC, started with `stopAt`, is stopped there: true; false
    // when it ended first (finish() still tells how).
    static bool stoppedAtPoint(pid_t pid);

private:
    ZtcRun runProgram(const std::string& program, const std::vector<std::string>& args) const;
    pid_t spawn(const std::string& program, const std::vector<std::string>& args,
                const std::string& stopAt = {}) const;

    std::string m_path;
};

// Path of the ZTC beside the running test program.
// The bytes of a file under tests/console/data/.
std::string fixture(const std::string& name);

std::string ztcPath();
// What ZTC prints first, and its usage text, for the program name "ZTC".
std::string ztcBanner();
std::string ztcUsage();
