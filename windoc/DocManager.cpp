/*
 * Builds document types from their resource strings and derives from their filter fields the Open
 * dialog's filters and the type a path or a new document gets. templateFilters is the one place
 * that turns a template's filter strings into entries; templateForPath and openFilters both walk
 * the templates in the order they were added through it.
 */
#include "windoc/DocManager.h"

#include "platform/Cp1252.h"

DocTemplate DocTemplate::fromResource(int id, const std::string& resource) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    for (;;) {
        const std::size_t j = resource.find('\n', i);
        parts.push_back(resource.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos) break;
        i = j + 1;
    }
    // Pads missing fields with empty strings and drops any after the fifth: "Sheet\nTable" gives
    // windowTitle "Sheet", docName "Table", the rest empty.
    parts.resize(5);
    DocTemplate t;
    t.id = id;
    t.windowTitle = parts[0];
    t.docName = parts[1];
    t.fileNewName = parts[2];
    t.filterName = parts[3];
    t.filterExt = parts[4];
    return t;
}

const DocTemplate* DocManager::findTemplate(int id) const {
    for (const DocTemplate& t : m_templates)
        if (t.id == id) return &t;
    return nullptr;
}

std::vector<FileFilter> templateFilters(const DocTemplate& t) {
    std::vector<FileFilter> out;
    // A template without filter name or extension yields no entry, so no path matches it and the
    // Open dialog does not list it.
    if (t.filterName.empty() || t.filterExt.empty()) return out;
    std::string name = t.filterName;
    std::string ext = t.filterExt;
    const std::size_t nameAt = name.find('@');
    const std::size_t extAt = ext.find('@');
    // A '@' at position 0 splits nothing; name "Tables@Text" with ext ".tab@.txt" gives
    // {"Tables","*.tab"} then {"Text","*.txt"}.
    if (nameAt != std::string::npos && nameAt > 0 && extAt != std::string::npos && extAt > 0) {
        out.push_back({name.substr(0, nameAt), "*" + ext.substr(0, extAt)});
        name.erase(0, nameAt + 1);
        ext.erase(0, extAt + 1);
    }
    out.push_back({name, "*" + ext});
    return out;
}

const DocTemplate* DocManager::templateForPath(const std::string& path) const {
    const std::size_t slash = path.find_last_of('/');
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const DocTemplate& t : m_templates)
        for (const FileFilter& f : templateFilters(t)) {
            const std::string ext = f.pattern.substr(1);  // ".tab"
            // The leaf must be longer than the extension, so a file named just ".tab" matches
            // nothing; the first template in order that matches wins.
            if (leaf.size() > ext.size() &&
                platform::equalsNoCase(std::string_view(leaf).substr(leaf.size() - ext.size()),
                                       ext))
                return &t;
        }
    return nullptr;
}

std::vector<FileFilter> DocManager::openFilters() const {
    std::vector<FileFilter> out;
    for (const DocTemplate& t : m_templates)
        for (FileFilter& f : templateFilters(t)) out.push_back(std::move(f));
    out.push_back({"All Files (*)", "*"});
    return out;
}

DocManager::NewChoice DocManager::chooseNewTemplate(
    const std::function<int(const std::vector<std::string>&)>& choose) const {
    NewChoice result;
    if (m_templates.empty()) {
        result.message = "Failed to create empty document.";
        return result;
    }
    if (m_templates.size() == 1) {
        result.chosen = &m_templates.front();
        return result;
    }
    std::vector<const DocTemplate*> candidates;
    std::vector<std::string> names;
    for (const DocTemplate& t : m_templates)
        if (!t.fileNewName.empty()) {
            candidates.push_back(&t);
            names.push_back(t.fileNewName);
        }
    // With no candidate, chosen stays null and message stays empty.
    if (candidates.size() == 1) {
        result.chosen = candidates.front();
    } else if (candidates.size() > 1 && choose) {
        const int index = choose(names);
        if (index >= 0 && index < static_cast<int>(candidates.size()))
            result.chosen = candidates[index];
    }
    return result;
}
