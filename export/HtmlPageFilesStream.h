#pragma once
// The HTML exports written while the document loads, each page held only
// until the next one comes, then written and destroyed; the files are those
// exportHtml writes for every page of the loaded document.
// A page is made into HTML as it comes (on the loader's worker threads when
// there are several: PageSink::prepare) and held as text until the next one
// gives its name or link; the page itself goes at once.
//  - HtmlPageFilesStream: a file for each page with its Previous, Index and
//    Next links (the next page gives the name), then the index page, written
//    as its rows are made; the files wait whole in a hidden folder beside
//    their names and are put in place together at the end, so a run that
//    fails leaves the old set of files whole.
//  - HtmlOneFileStream: one file, the contents at its head and the pages
//    after it; the pages wait in a spill file in the private temporary
//    folder until the contents are known.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PageSink.h"
#include "export/ExportDocument.h"
#include "export/ExportFileNames.h"
#include "export/HtmlExport.h"

class CTabvane32Doc;
class HTMLGen;
class HtmlFileWriter;
class ZunaPage;

// The document as the namer sees it while it streams: the export titles of
// the pages not yet named, by their position, and as many pages as came so
// far.
class HtmlPageTitles;
// A page made into HTML, waiting for the links that the next page decides.
class HtmlPreparedPage;

namespace platform {
class OutputFileSet;
}

class HtmlPageFilesStream : public PageSink {
public:
    // output: the name exportHtml is given (the index is named after it).
    // makeFolder runs once, before the first file is written.
    HtmlPageFilesStream(CTabvane32Doc& doc, std::string output,
                        std::function<void()> makeFolder = {});
    ~HtmlPageFilesStream() override;

    void takePage(ZunaPage* page, int index) override;
    int pagesHeld() const override { return 0; }
    void endOfPages() override;
    void beforePrepare() override;
    std::unique_ptr<PreparedPage> prepare(ZunaPage& page) const override;
    void takePrepared(int index, std::unique_ptr<PreparedPage> prepared) override;

    // Writes the index page (after a load that gave pages), then puts every
    // file under its name, or reports a file that could not be written, as
    // exportHtml does: then no file of the set is replaced. A stream
    // destroyed unfinished leaves the old files too.
    ExportResult finish();

private:
    void start();
    void writeHeld(const std::string& next);
    bool writeIndex();

    CTabvane32Doc& m_doc;
    std::string m_output;
    std::function<void()> m_makeFolder;
    std::unique_ptr<HtmlPageTitles> m_titles;
    std::unique_ptr<platform::OutputFileSet> m_files;  // written, not yet in place
    std::unique_ptr<HtmlFileWriter> m_writer;          // writes the page files into m_files
    std::optional<ExportFileNamer> m_namer;
    std::optional<HtmlPageSettings> m_settings;
    std::string m_folder;
    std::string m_index;
    std::unique_ptr<HtmlPreparedPage> m_held;
    int m_heldIndex = -1;
    std::string m_heldName;      // the held page's file
    std::string m_previousName;  // the file of the page before it
    std::string m_failedPath;    // the first file that could not be written
    std::string m_failure;
};

class HtmlOneFileStream : public PageSink {
public:
    // output: the name exportHtml is given. makeFolder runs once, before
    // the file is written.
    HtmlOneFileStream(CTabvane32Doc& doc, std::string output,
                      std::function<void()> makeFolder = {});
    // Removes the spill file.
    ~HtmlOneFileStream() override;

    void takePage(ZunaPage* page, int index) override;
    int pagesHeld() const override { return 0; }
    void endOfPages() override;
    void beforePrepare() override;
    std::unique_ptr<PreparedPage> prepare(ZunaPage& page) const override;
    void takePrepared(int index, std::unique_ptr<PreparedPage> prepared) override;

    // Writes the file: the contents, then the pages from the spill file.
    // A failure is reported as exportHtml does and leaves the old file.
    ExportResult finish();

private:
    void start();
    void writeHeld(bool last);
    bool spill(const std::vector<std::string>& lines);

    CTabvane32Doc& m_doc;
    std::string m_output;
    std::function<void()> m_makeFolder;
    std::unique_ptr<HtmlPageTitles> m_titles;
    std::optional<HtmlPageSettings> m_settings;
    std::unique_ptr<HTMLGen> m_gen;  // the pages' part, its lines taken as they come
    std::string m_folder;
    std::string m_spillPath;
    std::FILE* m_spill = nullptr;
    bool m_spillFailed = false;
    std::string m_spillFailure;
    std::unique_ptr<HtmlPreparedPage> m_held;
    int m_heldIndex = -1;
};
