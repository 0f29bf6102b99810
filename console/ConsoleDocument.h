#pragma once
// The table document as the converter drives it: one file's turn from the
// template read through loading to the written output. A step that fails
// has told the user why (the engine's messages, or the converter's own).

#include <functional>
#include <memory>
#include <string>

#include "engine/ContentsCsv.h"
#include "export/ExportPageList.h"

enum class LoadResult {
    Loaded,
    Partial,  // stopped early; what was read is kept and may be written
    Failed,
};

class ConsoleDocument {
public:
    // The document in its batch form (quiet about a missing global template).
    ConsoleDocument();
    ~ConsoleDocument();
    ConsoleDocument(const ConsoleDocument&) = delete;
    ConsoleDocument& operator=(const ConsoleDocument&) = delete;

    // Reads a style template quietly; false when the file is not a template
    // or cannot be read.
    bool readTemplate(const std::string& fullPath);
    // The document's own template name: the template read, or "". Loading
    // applies it after the global template whatever folder it is in; without
    // one, a "tabvane.dfn" beside the table file is the document's own.
    void setTemplateName(const std::string& name);

    // Opens the TAB file as the windowed program does: the templates, the
    // loading and layout, the template pictures on every page. Batch mode:
    // the engine prints its messages instead of asking.
    LoadResult load(const std::string& fullPath);
    int pageCount() const;

    // Makes the next load write its pages into the CSV (smart: smart CSV)
    // file at name (its extension made "csv") as each is laid out, and free
    // each page once written, so memory does not grow with the file. The
    // bytes are those exportPages gives for every page of the loaded
    // document. beforeFirstPage runs once, before the lines of the first
    // page are made (only when the load has a page to write): where the
    // caller sets the export options it would set after a whole load. Nothing is under that name
    // until finishStream.
    void streamCsv(bool smart, const std::string& name, std::function<void()> beforeFirstPage);
    // The same for the HTML export of one file a page with its index page
    // (exportPages with flag 1); makeFolder runs before the first file is
    // written. Each page is held until the next one is laid out.
    void streamHtmlPages(const std::string& name, std::function<void()> makeFolder);
    // The same for the one-file HTML export (exportPages with flag 0): the
    // pages wait in a spill file in the private temporary folder until the
    // contents at the head of the file are known; makeFolder runs before
    // the file is written.
    void streamHtmlOneFile(const std::string& name, std::function<void()> makeFolder);
    // The same for the .ztv document at name (its extension made "ztv"), as
    // writeDocument writes it after a whole load: the pages wait, as
    // byte-code, in a spill file in the private temporary folder until the
    // style numbers the head gives are known.
    void streamDocument(const std::string& name);
    // A stream was set up for the next load.
    bool streaming() const;
    // After a streamed load: puts the file in place when keep is set (false,
    // with the reason told, when it could not be written whole), or drops
    // it, leaving any old file of that name as it was.
    bool finishStream(bool keep);

    // The .ztv document at name with its extension replaced by "ztv",
    // overwriting without asking; the document then takes that path.
    bool writeDocument(const std::string& name);
    // The pages through the driver of format (ExportFormat) to name; flag 1
    // asks for one file per page. Files are named after the pages' export
    // titles where the profile says so.
    bool exportPages(int format, const ExportPageList& pages, const std::string& name, int flag);

    // The contents CSV, named after the written document, or after the
    // table file when none was written (see CTabvane32Doc::writeContentsCsv).
    ContentsCsvResult writeContentsCsv(const std::string& name, const std::string& tablePath) const;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};
