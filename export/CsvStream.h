#pragma once
// One CSV or smart CSV file written page by page, as the pages come: the
// page break between pages, the end-of-file line of a smart file, the file
// put in place only when every byte reached it. The one-file export writes
// through it, and so does a converter that hands each page over as soon as
// it is laid out and frees it afterwards: both give the same bytes.

#include <optional>
#include <string>

#include "export/CsvExport.h"
#include "platform/OutputFile.h"

class ZunaPage;
class ZunaTable;

class CsvStream {
public:
    // The file at path (already made full, with its extension); nothing is
    // on disk under that name before finish().
    CsvStream(std::string path, bool smart);

    // Appends the lines of page, after a page break when a page came before.
    // The export settings and the list separator are taken once, at the
    // first page. After a failed write, later pages are passed over.
    void writePage(ZunaPage* page, ZunaTable& symbols);
    // Ends the file (smart: the end-of-file line) and puts it under its
    // name; a failure is told through the host and leaves the old file.
    ExportResult finish();
    // Pages written (or passed over after a failure) so far.
    int pages() const { return m_pages; }

private:
    platform::OutputFile m_file;
    bool m_smart;
    bool m_failed = false;
    int m_pages = 0;
    std::string m_separator;
    std::optional<CsvPageSettings> m_settings;
};
