#pragma once
// The application object of ZTC: no window, no settings file of its own
// (ZTC.INI in the user folder is read when present, never written), the
// printer face list for the documents, and the conversion run.

#include <memory>
#include <string>
#include <vector>

#include "console/CommandLine.h"
#include "console/ConsoleHost.h"
#include "console/TurnOutputs.h"
#include "engine/TableInput.h"
#include "windoc/BaseApp.h"

class ConsoleDocument;
class FileName;
enum class LoadResult;

class CTabvaneConsoleApp : public CBaseApp {
public:
    // Exit codes: 0 every file converted; 1 a usage or template error; 2 some
    // table file was missing or failed to load or to write; 100 -h or -h1
    // with more than one table file.
    static constexpr int ExitOk = 0;
    static constexpr int ExitUsage = 1;
    static constexpr int ExitSomeFailed = 2;
    static constexpr int ExitHtmlManyFiles = 100;

    CTabvaneConsoleApp();
    ~CTabvaneConsoleApp() override;

    // Builds the printer face list; 1.
    int InitInstance();
    // The console opens no documents of its own.
    bool OpenDocumentFile(const std::string&) override { return false; }
    // Frees the face list and empties the temporary folder.
    int ExitInstance();

    // The whole program: start-up, argument scan, checks, one turn per table
    // file, exit. Returns the exit code.
    int run(int argc, const char* const* argv);

protected:
    std::unique_ptr<platform::Profile> openProfile() override;

private:
    // One file's turn. Returns -1 to go on with the next file, else the exit
    // code that ends the run at once.
    int convertFile(const std::string& tablePath, bool& failed);
    // The steps of a turn, in its order; a false one has printed why.
    bool readTemplateInto(ConsoleDocument& doc);
    bool tableSource(const std::string& tablePath, PipeCopy& copy, std::string& readFrom);
    bool outputsFree(const TurnOutputs& outputs, const std::string& tablePath);
    // Sets the document to write its output while it loads, where it can.
    void startStreaming(ConsoleDocument& doc, const TurnOutputs& outputs, FileName& table);
    LoadResult loadTable(ConsoleDocument& doc, FileName& table, const std::string& tablePath,
                         const std::string& readFrom);
    bool makeHtmlFolder(std::vector<std::string>& made);
    bool writeOutputs(ConsoleDocument& doc, const TurnOutputs& outputs, FileName& table);
    bool writeContents(ConsoleDocument& doc, const TurnOutputs& outputs,
                       const std::string& tablePath);
    // The CSV switches of the command line, put into the export options.
    void applyCsvSwitches() const;
    // The file to read for a table file or template the user named: the
    // path itself, or a copy of a pipe. False, with the reason printed, for a
    // device or socket or a pipe that cannot be read.
    bool inputSource(const std::string& path, PipeCopy& copy, std::string& readFrom,
                     PipeCopy::Bytes bytes);
    bool templateSource(const std::string& path, std::string& readFrom);
    void printUsage() const;

    ConsoleOptions m_options;
    std::string m_programName;
    std::string m_currentFolder;
    ConsoleHost m_host;
    std::unique_ptr<PipeCopy> m_templateCopy;
    std::string m_templateCopyOf;
    WrittenFiles m_written;  // every output name of the run so far
};
