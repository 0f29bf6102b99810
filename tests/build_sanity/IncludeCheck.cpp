#include "tests/build_sanity/IncludeCheck.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What each folder may include, lowest layer first. A row holds the files
// directly in its folder and, unless it is the engine's root, those in its
// subfolders. A subfolder of the engine or of views/ that has no row of its
// own is a wing the table does not know yet, and may include nothing. The
// folders of the windowed half build on the whole window-free half; views/
// stands in wings that each build on the ones before it, and app/ on them all.
struct FolderRule {
    const char* folder;
    bool subfolders;      // the row also holds the folders below
    bool windowFreeOnly;  // the folder's *_qt.* files are not held to it
    std::vector<const char*> mayInclude;
};

// The layers of the tree from the bottom up; each row's list is its own
// folder and every layer it builds on.
const std::vector<FolderRule>& includeTable() {
    static const std::vector<FolderRule> table = [] {
        const std::vector<const char*> base = {"platform/", "baselib/", "windoc/"};
        const std::vector<const char*> model = {"platform/", "baselib/", "windoc/",
                                                "engine/model/"};
        auto with = [](std::vector<const char*> list, std::initializer_list<const char*> more) {
            list.insert(list.end(), more);
            return list;
        };
        const auto engine = with(base, {"engine/"});
        const auto exportLayer = with(engine, {"export/"});
        const auto qt = with(exportLayer, {"views/qt/"});
        const auto controls = with(qt, {"views/controls/"});
        const auto dialogs = with(controls, {"views/dialogs/"});
        const auto stylesheet = with(dialogs, {"views/stylesheet/"});
        const auto document = with(stylesheet, {"views/document/"});
        const auto print = with(document, {"views/print/"});
        const auto contents = with(print, {"views/contents/"});
        return std::vector<FolderRule>{
            {"platform/", true, false, {"platform/"}},
            {"baselib/", true, false, {"platform/", "baselib/"}},
            {"windoc/", true, true, base},
            {"engine/model/", true, false, model},
            {"engine/tabread/", true, false, with(model, {"engine/tabread/"})},
            {"engine/layout/", true, false, with(model, {"engine/tabread/", "engine/layout/"})},
            {"engine/serial/", true, false, with(model, {"engine/serial/"})},
            {"engine/paint/", true, false, with(model, {"engine/paint/"})},
            // The document ties the wings together.
            {"engine/", false, false, engine},
            {"export/", true, false, exportLayer},
            {"console/", true, false, with(exportLayer, {"console/"})},
            {"views/qt/", true, false, qt},
            {"views/controls/", true, false, controls},
            {"views/dialogs/", true, false, dialogs},
            {"views/stylesheet/", true, false, stylesheet},
            {"views/document/", true, false, document},
            {"views/print/", true, false, print},
            {"views/contents/", true, false, contents},
            {"app/", true, false, with(exportLayer, {"views/", "app/"})},
            {"installer/", true, false, with(base, {"installer/"})},
        };
    }();
    return table;
}

// The folders whose files the windowed half is made of, also under tests/.
constexpr std::array<std::string_view, 3> kWindowedFolders = {"views/", "app/", "installer/"};

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool isSourceFile(const fs::path& p) {
    static const std::array<std::string_view, 6> exts = {".h", ".hpp", ".c", ".cc", ".cpp", ".cxx"};
    const std::string ext = p.extension().string();
    return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

// Hidden folders (.git) and build trees inside the source tree are not source.
bool isSkippedFolder(const fs::path& rel) {
    const std::string name = rel.filename().string();
    if (startsWith(name, ".")) return true;
    return rel.has_parent_path() == false && startsWith(name, "build");
}

// The one main of the GUI test programs makes the QApplication.
constexpr std::string_view kGuiTestMain = "tests/common/GuiTestMain.cpp";

bool isWindowed(const std::string& rel) {
    if (rel == kGuiTestMain) return true;
    std::string_view path = rel;
    if (startsWith(path, "tests/")) path.remove_prefix(6);
    for (std::string_view folder : kWindowedFolders)
        if (startsWith(path, folder)) return true;
    const std::string stem = fs::path(rel).stem().string();
    return stem.size() > 3 && stem.compare(stem.size() - 3, 3, "_qt") == 0;
}

bool isQtHeader(std::string_view name) {
    return startsWith(name, "Q") || startsWith(name, "qt");
}

// The row a file is held to; none for folders outside the table (tests,
// benchmarks, support tools). A file under engine/ or views/ in a folder
// without a row gets an empty one.
std::optional<FolderRule> ruleFor(const std::string& rel) {
    const std::string folder = fs::path(rel).parent_path().generic_string() + "/";
    const FolderRule* best = nullptr;
    for (const FolderRule& rule : includeTable()) {
        const bool holds =
            rule.subfolders ? startsWith(folder, rule.folder) : folder == rule.folder;
        if (holds &&
            (!best || std::string_view(rule.folder).size() > std::string_view(best->folder).size()))
            best = &rule;
    }
    if (best) return *best;
    for (std::string_view winged : {"engine/", "views/"})
        if (startsWith(folder, winged)) return FolderRule{"", false, false, {}};
    return std::nullopt;
}

struct Include {
    int line;
    char open;  // '"' or '<'
    std::string name;
};

// The #include lines of one file.
std::vector<Include> includesOf(const fs::path& file) {
    std::vector<Include> out;
    std::ifstream in(file, std::ios::binary);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::size_t i = text.find_first_not_of(" \t");
        if (i == std::string::npos || text[i] != '#') continue;
        i = text.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || text.compare(i, 7, "include") != 0) continue;
        i = text.find_first_not_of(" \t", i + 7);
        if (i == std::string::npos || (text[i] != '"' && text[i] != '<')) continue;
        const char close = text[i] == '"' ? '"' : '>';
        const std::size_t end = text.find(close, i + 1);
        if (end == std::string::npos) continue;
        out.push_back({line, text[i], text.substr(i + 1, end - i - 1)});
    }
    return out;
}

// A quoted include as a path from the root: beside the including file when it
// is there, else from the root as the build's include path finds it.
std::string resolve(const fs::path& root, const std::string& rel, const std::string& name) {
    const fs::path beside = (root / rel).parent_path() / name;
    std::error_code ec;
    if (fs::exists(beside, ec))
        return beside.lexically_normal()
            .lexically_relative(root.lexically_normal())
            .generic_string();
    return fs::path(name).lexically_normal().generic_string();
}

void checkFile(const fs::path& root, const std::string& rel, std::vector<IncludeViolation>& out) {
    const bool windowed = isWindowed(rel);
    std::optional<FolderRule> rule = ruleFor(rel);
    if (rule && rule->windowFreeOnly && windowed) rule.reset();
    for (const Include& inc : includesOf(root / rel)) {
        if (inc.open == '<') {
            if (!windowed && isQtHeader(inc.name))
                out.push_back({rel, inc.line, inc.name, "a Qt header outside the windowed half"});
            continue;
        }
        if (!rule) continue;
        const std::string target = resolve(root, rel, inc.name);
        const bool allowed = std::any_of(rule->mayInclude.begin(), rule->mayInclude.end(),
                                         [&](const char* p) { return startsWith(target, p); });
        if (allowed) continue;
        const std::string folder = fs::path(rel).parent_path().generic_string() + "/";
        out.push_back({rel, inc.line, inc.name,
                       *rule->folder ? std::string(rule->folder) + " may not include " + target
                                     : folder + " is not in the include table"});
    }
}

}  // namespace

std::vector<IncludeViolation> checkIncludes(const fs::path& root, int* filesChecked) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path rel = it->path().lexically_relative(root);
        if (it->is_directory(ec)) {
            if (isSkippedFolder(rel)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && isSourceFile(rel)) files.push_back(rel.generic_string());
    }
    std::sort(files.begin(), files.end());
    if (filesChecked) *filesChecked = static_cast<int>(files.size());
    std::vector<IncludeViolation> out;
    for (const std::string& rel : files) checkFile(root, rel, out);
    return out;
}

std::string describe(const std::vector<IncludeViolation>& violations) {
    std::ostringstream s;
    for (const IncludeViolation& v : violations)
        s << v.file << ":" << v.line << ": #include " << v.include << " (" << v.reason << ")\n";
    return s.str();
}
