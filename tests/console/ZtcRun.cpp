/*
 * Drives ZTC as a child process for the console tests. Each ZtcFolder owns a scratch folder made
 * with mkdtemp. spawn forks a child that sends its standard output and standard error to
 * stdout.txt and stderr.txt there, makes the folder current, points the settings and temporary
 * folders at its subfolders, and execs the program. run and shell spawn and then finish at once.
 * start hands back the pid, so a test can signal the child or wait in stoppedAtPoint before finish
 * reaps it, reads both files and deletes them.
 */
#include "ZtcRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/common/ChildWait.h"

namespace fs = std::filesystem;

// TABVANE_PROGRAM_DIR is fixed when the tests are built, so the path does not depend on the
// current folder.
std::string ztcPath() {
    return std::string(TABVANE_PROGRAM_DIR) + "/ZTC";
}

std::string ztcBanner() {
    return "ZTC: Version 4.03 - Tabvane console converter: TAB files to documents, CSV and "
           "HTML\n\n";
}

std::string ztcUsage() {
    return "\nUsage:\n"
           "\tZTC [-dDFNfile] files... [csv_options] [-i[contentscsvfile]]\n"
           "\tZTC [-dDFNfile] file -oOutputfile [csv_options] [-icontentscsvfile]\n"
           "\tZTC [-dDFNfile] file -h HTMLPath [-icontentscsvfile]\n"
           "\tZTC [-dDFNfile] file -h1 HTMLFile [-icontentscsvfile]\n"
           "\nwhere csv_options are:\n"
           "\t-c write standard CSV file\n"
           "\t-s write smart CSV file\n"
           "\t-j join left headings\n"
           "\t-t total columns only\n"
           "\t-g suppress % signs\n"
           "\t-a suppress percentages (absolutes only)\n"
           "\t-n export non-numeric as zero\n"
           "\t-p export percent rows only\n";
}

// mkdtemp rewrites the XXXXXX in the buffer itself, so the pattern must be a mutable string.
// config/tabvane and tmp are made now because spawn points XDG_CONFIG_HOME and TMPDIR at them.
ZtcFolder::ZtcFolder() {
    std::string pattern = (fs::temp_directory_path() / "ztc-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    fs::create_directories(at("config/tabvane"));
    fs::create_directories(at("tmp"));
}

ZtcFolder::~ZtcFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void ZtcFolder::write(const std::string& name, const std::string& bytes) const {
    fs::path p = at(name);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string ZtcFolder::read(const std::string& name) const {
    std::ifstream in(at(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ZtcFolder::exists(const std::string& name) const {
    return fs::exists(at(name));
}

std::vector<std::string> ZtcFolder::files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(m_path)) {
        std::string rel = fs::relative(e.path(), m_path).string();
        // rfind(prefix, 0) == 0 tests for a prefix, so entries under the settings and temporary
        // folders stay out of the list.
        if (rel.rfind("config/", 0) == 0 || rel.rfind("tmp/", 0) == 0) continue;
        if (e.is_regular_file()) names.push_back(rel);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ZtcFolder::setListSeparator(const std::string& separator) const {
    write("config/tabvane/ZTC.INI", "[Settings]\r\nListSeparator=" + separator + "\r\n");
}

std::vector<std::string> ZtcFolder::tempLeftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(at("tmp")))
        names.push_back(e.path().filename().string());
    return names;
}

ZtcRun ZtcFolder::shell(const std::string& command) const {
    ::setenv("ZTC", ztcPath().c_str(), 1);
    return runProgram("/bin/bash", {"bash", "-c", command});
}

ZtcRun ZtcFolder::run(const std::vector<std::string>& args, const std::string& argv0) const {
    std::vector<std::string> argv{argv0};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(ztcPath(), argv);
}

ZtcRun ZtcFolder::runProgram(const std::string& program,
                             const std::vector<std::string>& args) const {
    return finish(spawn(program, args));
}

pid_t ZtcFolder::start(const std::vector<std::string>& args, const std::string& stopAt) const {
    std::vector<std::string> argv{"ZTC"};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn(ztcPath(), argv, stopAt);
}

bool ZtcFolder::stoppedAtPoint(pid_t pid) {
    // Left waitable, so that finish() sees the end whichever came.
    siginfo_t info{};
    int rc = 0;
    while ((rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOWAIT)) !=
               0 &&
           errno == EINTR) {
    }
    // With WSTOPPED, waitid also returns for a child that ended. Only CLD_STOPPED means it reached
    // its stop point; an exit or a kill gives false.
    return rc == 0 && info.si_code == CLD_STOPPED;
}

pid_t ZtcFolder::spawn(const std::string& program, const std::vector<std::string>& args,
                       const std::string& stopAt) const {
    const std::string outPath = at("stdout.txt");
    const std::string errPath = at("stderr.txt");
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Both files are opened by absolute path before the chdir and truncated on every spawn. If
        // either open or the chdir fails, the child exits 127, which finish reports as the exit
        // code.
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::chdir(m_path.c_str()) != 0) ::_exit(127);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::setenv("XDG_CONFIG_HOME", at("config").c_str(), 1);
        ::setenv("TMPDIR", at("tmp").c_str(), 1);
        ::setenv("LC_ALL", "C", 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // An empty stopAt clears a TABVANE_TEST_STOP the test process may carry, so a plain run
        // never stops itself.
        if (stopAt.empty())
            ::unsetenv("TABVANE_TEST_STOP");
        else
            ::setenv("TABVANE_TEST_STOP", stopAt.c_str(), 1);
        // As from a shell: signals at their default and none held back.
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The c_str pointers stay valid because args lives until execv replaces the child.
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

ZtcRun ZtcFolder::finish(pid_t pid) const {
    struct rusage usage {};
    const int status = waitForChild(pid, std::chrono::seconds(120), &usage);
    ZtcRun result;
    result.peakKb = usage.ru_maxrss;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // A run killed by SIGKILL (9) gives signal 9 and exitCode 128 + 9 = 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read("stdout.txt");
    result.err = read("stderr.txt");
    // Deleting the output files keeps them out of files(), and the next spawn creates them again.
    fs::remove(at("stdout.txt"));
    fs::remove(at("stderr.txt"));
    return result;
}

std::string fixture(const std::string& name) {
    // The file is read in binary so its \r\n and \f bytes reach the tests as written.
    std::ifstream in(std::string(TABVANE_TEST_DATA) + "/console/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
