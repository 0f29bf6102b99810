// Every editable combo box of the program is an EditableCombo, the one kind
// that takes what was typed: no source file of the program makes a box
// editable itself or gives one a completer, which would put a list entry in
// place of the typed text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The lines of the program's windowed sources (outside EditableCombo)
// that make a box editable or complete its text, as "file:line: text".
std::vector<std::string> boxesMadeEditableElsewhere(const fs::path& root) {
    const char* const kFolders[] = {"app", "views", "windoc", "installer", "platform"};
    const char* const kMarks[] = {"->setEditable(", ".setEditable(", "QCompleter"};
    std::vector<std::string> found;
    for (const char* folder : kFolders) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path& path = it->path();
            const std::string ext = path.extension().string();
            if (!it->is_regular_file(ec) || (ext != ".cpp" && ext != ".h")) continue;
            const std::string rel = path.lexically_relative(root).generic_string();
            if (rel.rfind("views/controls/EditableCombo.", 0) == 0) continue;
            std::ifstream in(path, std::ios::binary);
            std::string text;
            for (int line = 1; std::getline(in, text); ++line)
                for (const char* mark : kMarks)
                    if (text.find(mark) != std::string::npos) {
                        found.push_back(rel + ":" + std::to_string(line) + ": " + text);
                        break;
                    }
        }
    }
    return found;
}

}  // namespace

TEST(EditableBoxCheck, EveryEditableBoxIsAnEditableCombo) {
    ASSERT_TRUE(fs::exists(fs::path(TABVANE_SOURCE_DIR) / "views/controls/EditableCombo.cpp"));
    std::string lines;
    for (const std::string& line : boxesMadeEditableElsewhere(TABVANE_SOURCE_DIR))
        lines += line + "\n";
    EXPECT_TRUE(lines.empty()) << "make these boxes EditableCombo:\n" << lines;
}
