#pragma once
// The table document as the converter drives it: one file's turn from the
// template read through loading to the written output. Every step answers
// whether it was done, failed (the engine has told the user why), or is not
// part of this build, so the converter never reports a conversion it could
// not make.

#include <memory>
#include <string>

#include "engine/ContentsTable.h"
#include "export/ExportPageList.h"

enum class StepResult {
    Done,
    Failed,        // the engine or the writer printed its reason
    NotAvailable,  // this build has no engine for the step
};

enum class LoadResult {
    Loaded,
    Partial,  // stopped early; what was read is kept and may be written
    Failed,
    NotAvailable,
};

class ConsoleDocument {
public:
    // The document in its batch form (quiet about a missing global template).
    ConsoleDocument();
    ~ConsoleDocument();
    ConsoleDocument(const ConsoleDocument&) = delete;
    ConsoleDocument& operator=(const ConsoleDocument&) = delete;

    // Reads a style template quietly. Done; Failed when the file is not a
    // template (or cannot be read); NotAvailable without a template reader.
    StepResult readTemplate(const std::string& fullPath);
    // The document's own template name: the template read, or "".
    void setTemplateName(const std::string& name);

    // Loads and lays out the TAB file (batch mode: the engine prints its
    // messages instead of asking).
    LoadResult load(const std::string& fullPath);
    int pageCount() const;

    // The .ztv document at name with its extension replaced by "ztv",
    // overwriting without asking; the document then takes that path.
    StepResult writeDocument(const std::string& name);
    StepResult exportCsv(const ExportPageList& pages, const std::string& name, bool smart);
    StepResult exportHtml(const ExportPageList& pages, const std::string& name, bool filePerPage);

    // The written document's path, "" when none was written.
    std::string pathName() const;
    const ContentsTable& contents() const;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};
