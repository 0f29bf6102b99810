#pragma once
// The document types the program knows (its document templates) and the
// choices made from them: which type opens a file, the filters of the Open
// dialog, and which type a new document would be. Window-free: the windowed
// program makes the frames and views of a type itself.

#include <functional>
#include <string>
#include <vector>

// One document type, from its resource string
// "window title\ndocument name\nnew-document name\nfilter name\nextension\n...".
// A filter name and extension may each hold two types split at '@'.
struct DocTemplate {
    int id = 0;
    std::string windowTitle;
    std::string docName;
    std::string fileNewName;
    std::string filterName;
    std::string filterExt;  // ".tab"

    static DocTemplate fromResource(int id, const std::string& resource);
};

// A filter of a file chooser: the text shown and the name pattern.
struct FileFilter {
    std::string name;     // "Table Files (*.tab)"
    std::string pattern;  // "*.tab"
    bool operator==(const FileFilter&) const = default;
};

class DocManager {
public:
    void addTemplate(const DocTemplate& t) { m_templates.push_back(t); }
    const std::vector<DocTemplate>& templates() const { return m_templates; }
    const DocTemplate* findTemplate(int id) const;

    // The type whose extension the file has (without regard to case), else
    // null.
    const DocTemplate* templateForPath(const std::string& path) const;

    // The filters of the Open dialog: each template's entries in order, then
    // "All Files (*)".
    std::vector<FileFilter> openFilters() const;

    // Which type a new document would be. With no template, message is set
    // ("Failed to create empty document."); with one candidate (a template
    // with a new-document name) that one without asking; with several,
    // `choose` gets their names and returns an index or -1 (cancel).
    struct NewChoice {
        const DocTemplate* chosen = nullptr;
        std::string message;
    };
    NewChoice chooseNewTemplate(
        const std::function<int(const std::vector<std::string>&)>& choose) const;

    // Where the Open dialog starts when not empty.
    std::string m_initialDir;

private:
    std::vector<DocTemplate> m_templates;
};

// A template's filter entries: one, or two when both strings hold '@' after
// their first character (only the first '@' splits).
std::vector<FileFilter> templateFilters(const DocTemplate& t);
