#include "console/TurnOutputs.h"

#include <filesystem>

#include "baselib/FileName.h"
#include "engine/ContentsCsv.h"
#include "platform/Folders.h"
#include "platform/SafeSave.h"

namespace {

std::string withExtension(const std::string& path, const char* extension) {
    FileName name(path.c_str());
    name.setExtension(extension);
    return name.path;
}

// The name the HTML driver gives the index page of a folder export: the
// output name it is handed, with "htm" forced, its base name + "-Index.htm".
std::string htmlIndexName(const std::string& folder, const std::string& tablePath) {
    FileName table(tablePath.c_str());
    FileName output(folder.c_str());
    output.append(table.baseName(), "htm");
    output.setExtension("htm");
    // baseName and directory share one buffer: each is copied before the next.
    const std::string indexName = std::string(output.baseName()) + "-Index.htm";
    const std::string directory = output.directory();
    FileName index;
    index.make(indexName.c_str(), directory.c_str(), nullptr);
    index.makeFull();
    return index.path;
}

}  // namespace

std::vector<std::string> TurnOutputs::all() const {
    std::vector<std::string> names{main};
    if (!contents.empty()) names.push_back(contents);
    return names;
}

TurnOutputs turnOutputs(const ConsoleOptions& options, const std::string& tablePath,
                        const std::string& currentFolder) {
    TurnOutputs out;
    std::string documentPath;  // the written .ztv, which names the contents CSV
    if (options.htmlMode == 1) {
        out.main = htmlIndexName(fullPath(options.htmlTarget, std::string()), tablePath);
    } else if (options.htmlMode == 2) {
        out.main = withExtension(fullPath(options.htmlTarget, std::string()), "htm");
    } else if (options.csvFlag || options.smartCsvFlag) {
        const std::string& given = options.outputName.empty() ? tablePath : options.outputName;
        out.main = withExtension(fullPath(given, currentFolder), "csv");
    } else {
        const std::string& given = options.outputName.empty() ? tablePath : options.outputName;
        out.main = platform::forceExtension(fullPath(given, currentFolder), "ztv");
        documentPath = out.main;
    }
    if (options.contentsFlag)
        out.contents =
            fullPath(contentsCsvPath(documentPath, tablePath, options.contentsName), std::string());
    return out;
}

namespace {

// The file a save to name writes: the end of its links, in its folder with
// every link and "." or ".." of the folder resolved.
std::string fileWritten(const std::string& name) {
    const std::string end = platform::followLinks(name);
    if (end.empty()) return name;  // an endless chain: no file is written
    const std::filesystem::path path(end);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(path.parent_path(), ec);
    return ec ? end : (folder / path.filename()).string();
}

}  // namespace

WrittenFiles::Clash WrittenFiles::firstClash(const std::vector<std::string>& names) const {
    std::map<std::string, std::string> seen = m_files;
    for (const std::string& name : names) {
        const auto [at, fresh] = seen.emplace(fileWritten(name), name);
        if (!fresh) return Clash{name, at->second};
    }
    return Clash{};
}

void WrittenFiles::record(const std::vector<std::string>& names) {
    for (const std::string& name : names) m_files.emplace(fileWritten(name), name);
}
