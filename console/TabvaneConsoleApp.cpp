#include "console/TabvaneConsoleApp.h"

#include <cstdio>
#include <cstring>

#include "baselib/Directory.h"
#include "baselib/FileName.h"
#include "baselib/PrinterFontList.h"
#include "console/ConsoleDocument.h"
#include "console/MakeDirectoryPath.h"
#include "console/TurnOutputs.h"
#include "engine/ContentsCsv.h"
#include "engine/TableInput.h"
#include "engine/model/DocumentProperties.h"
#include "export/ExcelExportOptions.h"
#include "export/ExportPageList.h"
#include "platform/Profile.h"
#include "platform/TempFolder.h"

namespace {

constexpr const char* kVersion = "4.03";

void say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string quoted(const char* format, const std::string& value) {
    int size = std::snprintf(nullptr, 0, format, value.c_str());
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::snprintf(out.data(), out.size() + 1, format, value.c_str());
    return out;
}

std::string quoted(const char* format, const std::string& first, const std::string& second) {
    int size = std::snprintf(nullptr, 0, format, first.c_str(), second.c_str());
    std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::snprintf(out.data(), out.size() + 1, format, first.c_str(), second.c_str());
    return out;
}

// Frees what start-up made, on every way out of the run: the face list and
// the private temporary folder (a usage error leaves nothing behind either).
struct RunCleanup {
    ~RunCleanup() {
        delete printerFontList;
        printerFontList = nullptr;
        platform::removeTempFolder();
        platform::setHost(nullptr);
    }
};

}  // namespace

CTabvaneConsoleApp::CTabvaneConsoleApp() {
    // The settings come from ZTC.INI in the user folder (see openProfile).
    m_useRegistry = 0;
}

CTabvaneConsoleApp::~CTabvaneConsoleApp() = default;

std::unique_ptr<platform::Profile> CTabvaneConsoleApp::openProfile() {
    return platform::openZtcProfile();
}

int CTabvaneConsoleApp::InitInstance() {
    // Converting a TAB file reads no document faces: only a template does.
    delete printerFontList;
    printerFontList = nullptr;
    setPrinterFontListOnDemand(true);
    return 1;
}

int CTabvaneConsoleApp::ExitInstance() {
    setPrinterFontListOnDemand(false);
    delete printerFontList;
    printerFontList = nullptr;
    platform::emptyTempFolder();
    return 0;
}

void CTabvaneConsoleApp::printUsage() const {
    say(usageText(m_programName));
}

int CTabvaneConsoleApp::run(int argc, const char* const* argv) {
    RunCleanup cleanup;
    platform::setHost(&m_host);

    // Start-up: the current folder (relative names are taken against it),
    // the program folder and the profile, the program name, the face list.
    m_currentFolder = m_startDir;
    initProfilePath(argc, argv);
    setExportValuesReader(
        [](const platform::Profile& p) { excelExportOptions.loadDocumentValues(p); });
    if (argc > 0 && argv[0] && *argv[0]) {
        FileName program(argv[0]);
        m_programName = program.baseName();
    }
    if (m_programName.empty()) m_programName = "ZTC";
    InitInstance();

    say(m_programName + ": Version " + kVersion +
        " - Tabvane console converter: TAB files to documents, CSV and HTML\n\n");
    // A ZTC.INI that is no settings file is said and left; the run goes on
    // with the built-in settings, its exit code untouched.
    if (const platform::Profile& settings = profile(); !settings.refusedFile().empty())
        say(quoted("the settings file '%s' is not read: ", settings.refusedFile()) +
            settings.refusalReason() + "; the built-in settings are used\n");

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    std::vector<std::string> notices;
    ScanResult scan = scanCommandLine(args, m_programName, m_currentFolder, m_options, notices);
    for (const std::string& notice : notices) say(notice);
    if (scan.ok) scan = checkCommandLine(m_options, m_programName);
    if (!scan.ok) {
        say(scan.error);
        printUsage();
        return ExitUsage;
    }

    platform::makeTempFolder();

    bool anyFailed = false;
    for (const std::string& tablePath : m_options.tableFiles) {
        bool failed = false;
        const int stop = convertFile(tablePath, failed);
        if (stop >= 0) return stop;
        anyFailed = anyFailed || failed;
    }

    ExitInstance();
    return anyFailed ? ExitSomeFailed : ExitOk;
}

bool CTabvaneConsoleApp::inputSource(const std::string& path, PipeCopy& copy, std::string& readFrom,
                                     PipeCopy::Bytes bytes) {
    readFrom = path;
    switch (inputKind(path)) {
        case InputKind::Regular:
        case InputKind::Missing:     // found under another case: the reader decides
        case InputKind::Folder:      // a table file that cannot be found
        case InputKind::Unreadable:  // the reader says why
            return true;
        case InputKind::Device:
        case InputKind::Socket:
            say(quoted("'%s' is not a regular file\n", path));
            return false;
        case InputKind::Pipe:
            break;
    }
    if (!copy.take(path, bytes)) {
        // Only a template's copy has a cap.
        say(copy.tooLarge()
                ? quoted("the DFN file '%s' is ", path) + PipeCopy::tooLargeText() + "\n"
                : copy.error() + "\n");
        return false;
    }
    readFrom = copy.path();
    return true;
}

// The template is read again for every table file; a pipe gives its bytes
// once, so its copy serves the whole run.
bool CTabvaneConsoleApp::templateSource(const std::string& path, std::string& readFrom) {
    if (m_templateCopy && m_templateCopyOf == path) {
        readFrom = m_templateCopy->path();
        return true;
    }
    auto copy = std::make_unique<PipeCopy>();
    if (!inputSource(path, *copy, readFrom, PipeCopy::Bytes::Template)) return false;
    if (readFrom != path) {
        m_templateCopy = std::move(copy);
        m_templateCopyOf = path;
    }
    return true;
}

void CTabvaneConsoleApp::applyCsvSwitches() const {
    if (m_options.joinLeft) excelExportOptions.JoinLeft = 1;
    if (m_options.totalsOnly) excelExportOptions.TotalsOnly = 1;
    if (m_options.suppressPercentSign) excelExportOptions.SuppressPercentInExcel = 1;
    if (m_options.suppressPercentages) excelExportOptions.SuppressPercentagesInExcel = 1;
    if (m_options.nonNumericAsZero) excelExportOptions.ForceNonnumToZeroInExcel = 1;
    if (m_options.percentsOnly) excelExportOptions.ExportPercentsOnly = 1;
}

// The template is read into every document, before the table file is looked
// for, so a wrong -d is reported whatever the files are. False, with the
// reason printed, when it cannot be found or read.
bool CTabvaneConsoleApp::readTemplateInto(ConsoleDocument& doc) {
    if (m_options.templateName.empty()) {
        doc.setTemplateName(std::string());
        return true;
    }
    const std::string templatePath = fullPath(m_options.templateName, m_currentFolder);
    if (!fileExists(templatePath)) {
        say(quoted("can't find the DFN file '%s'\n", templatePath));
        return false;
    }
    std::string readFrom;
    if (!templateSource(templatePath, readFrom)) return false;
    if (!doc.readTemplate(readFrom)) {
        say(quoted("the DFN file '%s' is corrupt\n", templatePath));
        return false;
    }
    doc.setTemplateName(readFrom);
    return true;
}

bool CTabvaneConsoleApp::tableSource(const std::string& tablePath, PipeCopy& copy,
                                     std::string& readFrom) {
    if (!fileExists(tablePath)) {
        say(quoted("can't find the table file '%s'\n", tablePath));
        return false;
    }
    return inputSource(tablePath, copy, readFrom, PipeCopy::Bytes::TabPages);
}

// Every name the turn writes is known before loading, so a file whose output
// would replace an earlier one of this run is not even read.
bool CTabvaneConsoleApp::outputsFree(const TurnOutputs& outputs, const std::string& tablePath) {
    const WrittenFiles::Clash clash = m_written.firstClash(outputs.all());
    if (clash.name.empty()) return true;
    if (clash.name == clash.written)
        say(quoted("'%s' was already written by this run; '%s' is not converted\n", clash.name,
                   tablePath));
    else
        say(quoted("'%s' leads to the file of '%s', ", clash.name, clash.written) +
            quoted("which this run writes; '%s' is not converted\n", tablePath));
    return false;
}

// CSV needs no page once it is written: the pages go into the file as they
// are laid out. The switches only ever turn options on; without them the
// values the documents read from the settings stay in force.
void CTabvaneConsoleApp::startStreaming(ConsoleDocument& doc, const TurnOutputs& outputs,
                                        FileName& table) {
    const bool csv = m_options.htmlMode == 0 && (m_options.csvFlag || m_options.smartCsvFlag);
    if (csv) {
        const bool smart = !m_options.csvFlag;  // -c wins over -s
        doc.streamCsv(smart, outputs.main, [this] { applyCsvSwitches(); });
    } else if (m_options.htmlMode == 1 && m_options.tableFiles.size() == 1) {
        // The page files likewise, each once the next page has its name. (With
        // several files nothing is written: the run ends after this load.)
        const std::string target = fullPath(m_options.htmlTarget, std::string());
        FileName output(target.c_str());
        output.append(table.baseName(), "htm");
        doc.streamHtmlPages(output.path, {});
    } else if (m_options.htmlMode == 2 && m_options.tableFiles.size() == 1) {
        doc.streamHtmlOneFile(fullPath(m_options.htmlTarget, std::string()), {});
    } else if (m_options.htmlMode == 0) {
        doc.streamDocument(outputs.main);
    }
}

LoadResult CTabvaneConsoleApp::loadTable(ConsoleDocument& doc, FileName& table,
                                         const std::string& tablePath,
                                         const std::string& readFrom) {
    say(quoted("parsing '%s' ... ", table.fileName()));
    const long messagesBefore = m_host.messageCount();
    m_host.showPathAs(readFrom == tablePath ? std::string() : readFrom, tablePath);
    const LoadResult loaded = doc.load(readFrom);
    m_host.showPathAs(std::string(), std::string());
    if (loaded == LoadResult::Failed && m_host.messageCount() == messagesBefore)
        say("the table file could not be read.\n");
    return loaded;
}

bool CTabvaneConsoleApp::writeOutputs(ConsoleDocument& doc, const TurnOutputs& outputs,
                                      FileName& table) {
    if (doc.streaming()) return doc.finishStream(true);
    if (m_options.htmlMode == 0) return doc.writeDocument(outputs.main);
    // HTML written from the whole document: every page.
    ExportPageList pages;
    for (int page = 1; page <= doc.pageCount(); ++page) pages.addPage(page);
    const std::string target = fullPath(m_options.htmlTarget, std::string());
    if (m_options.htmlMode == 1) {
        FileName output(target.c_str());
        output.append(table.baseName(), "htm");
        return doc.exportPages(EF_HTML, pages, output.path, 1);
    }
    return doc.exportPages(EF_HTML, pages, target, 0);
}

// The folder the HTML goes to (-h), or the folder of the HTML file (-h1),
// made before the file is read, so a folder that cannot be made is reported
// with its own reason rather than as a file that cannot be written.
bool CTabvaneConsoleApp::makeHtmlFolder(std::vector<std::string>& made) {
    // With several files -h writes nothing: the run ends after the first load.
    if (m_options.htmlMode == 0 || m_options.tableFiles.size() > 1) return true;
    const std::string target = fullPath(m_options.htmlTarget, std::string());
    FileName file(target.c_str());
    const std::string folder = m_options.htmlMode == 1 ? target : std::string(file.directory());
    DirectoryPathResult result = makeDirectoryPath(folder.c_str());
    made = std::move(result.made);
    if (result.error == 0) return true;
    say(quoted("can't make the folder '%s': %s\n", result.failedAt,
               std::string(std::strerror(result.error))));
    removeEmptyFolders(made);
    made.clear();
    return false;
}

bool CTabvaneConsoleApp::writeContents(ConsoleDocument& doc, const TurnOutputs& outputs,
                                       const std::string& tablePath) {
    const ContentsCsvResult contents = doc.writeContentsCsv(outputs.contents, tablePath);
    if (contents.ok) return true;
    say(quoted("can't write the contents file '%s'", contents.path) +
        (contents.reason.empty() ? "" : ": " + contents.reason) + "\n");
    return false;
}

int CTabvaneConsoleApp::convertFile(const std::string& tablePathGiven, bool& failed) {
    ConsoleDocument doc;
    const std::string tablePath = fullPath(tablePathGiven, std::string());
    if (!readTemplateInto(doc)) return ExitUsage;

    PipeCopy tableCopy;
    std::string readFrom = tablePath;
    if (!tableSource(tablePath, tableCopy, readFrom)) {
        failed = true;
        return -1;
    }
    const TurnOutputs outputs = turnOutputs(m_options, tablePath, m_currentFolder);
    if (!outputsFree(outputs, tablePath)) {
        failed = true;
        return -1;
    }

    FileName table(tablePath.c_str());
    std::vector<std::string> madeFolders;
    if (!makeHtmlFolder(madeFolders)) {
        failed = true;
        return -1;
    }
    // A turn that fails leaves no folder it made for nothing.
    struct FolderCleanup {
        const std::vector<std::string>& made;
        bool keep = false;
        ~FolderCleanup() {
            if (!keep) removeEmptyFolders(made);
        }
    } folderCleanup{madeFolders};

    startStreaming(doc, outputs, table);
    const LoadResult loaded = loadTable(doc, table, tablePath, readFrom);
    if (loaded == LoadResult::Partial) failed = true;
    if (m_options.htmlMode != 0 && m_options.tableFiles.size() > 1) {
        say("More than one file with '-h' option.\n");
        return ExitHtmlManyFiles;
    }
    if (loaded == LoadResult::Failed) {
        // Nothing is written for a file that did not load, so an earlier
        // good output of the same name is kept.
        failed = true;
        return -1;
    }

    if (!writeOutputs(doc, outputs, table)) failed = true;
    // Recorded whether or not the write succeeded: a half-written file is
    // still one that a later turn must not replace.
    m_written.record(outputs.all());
    if (m_options.contentsFlag && !writeContents(doc, outputs, tablePath)) failed = true;

    // "done." only for a turn that did all it was asked: after a failure's
    // message it would read as success.
    folderCleanup.keep = !failed;
    if (!failed) say("done.\n");
    return -1;
}
