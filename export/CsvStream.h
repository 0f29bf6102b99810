#pragma once
// One CSV or smart CSV file written page by page, as the pages come: the
// page break between pages, the end-of-file line of a smart file, the file
// put in place only when every byte reached it. The one-file export writes
// through it, and so does a converter that hands each page over as soon as
// it is laid out and frees it afterwards: both give the same bytes.

#include <memory>
#include <optional>
#include <string>

#include "export/CsvExport.h"
#include "platform/OutputFile.h"

class WriteBehind;
class ZunaPage;
class ZunaTable;

class CsvStream {
public:
    // The file at path (already made full, with its extension); nothing is
    // on disk under that name before finish().
    CsvStream(std::string path, bool smart);
    ~CsvStream();

    // Appends the lines of page, after a page break when a page came before.
    // The export settings and the list separator are taken once, at the
    // first page. After a failed write, later pages are passed over.
    void writePage(ZunaPage* page, ZunaTable& symbols);
    // writePage in two steps, for a writer that works pages out on several
    // threads: start takes the settings and the list separator (writePage
    // does at its first page); pageBytes, on any thread after start, gives
    // the lines of a page as writePage writes them (its symbols must hold
    // the styles the writer looks up: see prepareSymbols); appendPage puts
    // them in the file as writePage would, after a page break when a page
    // came before.
    void start();
    std::string pageBytes(ZunaPage* page, ZunaTable& symbols) const;
    void appendPage(std::string bytes);
    // From now on appendPage hands the bytes to a thread that writes them in
    // order (see WriteBehind); finish() waits for it.
    void writeBehind();
    // Makes the symbols pageBytes looks up, so that it only reads them.
    static void prepareSymbols(ZunaTable& symbols);
    // Ends the file (smart: the end-of-file line) and puts it under its
    // name; a failure is told through the host and leaves the old file.
    ExportResult finish();
    // Pages written (or passed over after a failure) so far.
    int pages() const { return m_pages; }

private:
    // To the file, or to the thread that writes it.
    void put(std::string bytes);

    platform::OutputFile m_file;
    std::unique_ptr<WriteBehind> m_behind;  // destroyed before m_file
    bool m_smart;
    bool m_failed = false;
    int m_pages = 0;
    std::string m_separator;
    std::optional<CsvPageSettings> m_settings;
};
