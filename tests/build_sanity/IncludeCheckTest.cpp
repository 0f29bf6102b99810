/*
 * Runs checkIncludes on the real source tree and on small trees written into a TestFolder. It
 * checks the reported violations, their order and the count of files read.
 */
#include "tests/build_sanity/IncludeCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/TestFolder.h"

namespace fs = std::filesystem;

// TABVANE_SOURCE_DIR names the source root to check; files receives how many source files were
// read.
TEST(IncludeCheck, TheSourceTreeKeepsItsLayers) {
    int files = 0;
    const auto violations = checkIncludes(TABVANE_SOURCE_DIR, &files);
    // A wrong root would pass with nothing to check.
    EXPECT_GT(files, 100) << TABVANE_SOURCE_DIR;
    EXPECT_TRUE(violations.empty()) << describe(violations);
}

// A small tree with one file of each kind: the check reports the upward
// includes (a wing of the engine into a higher one, the export writers into
// the console, a view into the application) and the Qt header in the engine,
// and nothing that the table allows.
TEST(IncludeCheck, APlantedTreeReportsExactlyItsFaults) {
    TestFolder dir;
    // Each file tests one path through the check. ZunaCell.cpp's spaced #  include is still read
    // and its commented line is not. Picture_qt.cpp may use QImage because its stem ends in _qt.
    // The test under tests/views/ counts as windowed, and the folder named build at the root is
    // never entered.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"platform/Host.h", "#pragma once\n#include <string>\n"},
        {"baselib/File.h", "#include \"platform/Host.h\"\n"},
        {"engine/model/ZunaCell.h",
         "#pragma once\n#include \"platform/Host.h\"\n#include \"engine/model/Other.h\"\n"},
        {"engine/model/Other.h", "#pragma once\n"},
        {"engine/model/ZunaCell.cpp",
         "#include \"ZunaCell.h\"\n"
         "  #  include \"engine/layout/LayoutEngine.h\"\n"
         "// #include \"engine/layout/Commented.h\" is only a comment\n"},
        {"engine/layout/LayoutEngine.h", "#include \"engine/tabread/Parser.h\"\n"},
        {"engine/tabread/Parser.h", "#include \"engine/model/ZunaCell.h\"\n"},
        {"engine/Document.cpp", "#include \"engine/layout/LayoutEngine.h\"\n#include <QString>\n"},
        {"engine/Picture_qt.cpp", "#include <QImage>\n#include \"engine/model/ZunaCell.h\"\n"},
        {"export/Csv.cpp", "#include \"engine/Document.h\"\n#include \"console/Turn.h\"\n"},
        {"views/document/TableView.cpp",
         "#include <QWidget>\n#include \"engine/Document.h\"\n#include \"app/MainFrame.h\"\n"},
        {"tests/views/TableViewTest.cpp", "#include <QTest>\n"},
        {"build/test/moc_Window.cpp", "#include <QObject>\n"},
    };
    for (const auto& [path, text] : files) {
        fs::create_directories(fs::path(dir.file(path)).parent_path());
        std::ofstream(dir.file(path), std::ios::binary) << text;
    }
    int checked = 0;
    const auto violations = checkIncludes(dir.path(), &checked);
    // 13 files, less the one under build/, makes 12.
    EXPECT_EQ(checked, static_cast<int>(files.size()) - 1);  // not the build tree
    // Files are checked in sorted path order, so Document.cpp comes before model/ because
    // uppercase bytes sort first. Includes that name files absent from the tree, such as
    // engine/Document.h, resolve from the root and are judged by their path alone.
    const std::vector<IncludeViolation> expected = {
        {"engine/Document.cpp", 2, "QString", "a Qt header outside the windowed half"},
        {"engine/model/ZunaCell.cpp", 2, "engine/layout/LayoutEngine.h",
         "engine/model/ may not include engine/layout/LayoutEngine.h"},
        {"export/Csv.cpp", 2, "console/Turn.h", "export/ may not include console/Turn.h"},
        {"views/document/TableView.cpp", 3, "app/MainFrame.h",
         "views/document/ may not include app/MainFrame.h"},
    };
    EXPECT_EQ(violations, expected) << describe(violations);
}

// Every row of the table, each with one include it allows and one it refuses.
TEST(IncludeCheck, EachFolderIncludesOnlyTheLayersBelowIt) {
    // An empty allowed entry marks a row that allows nothing. engine/newwing and views/newwing
    // have no row and get an empty one. So does a file directly in views/, since no row is exactly
    // views/.
    struct Case {
        const char* file;
        const char* allowed;
        const char* refused;
    } const cases[] = {
        {"platform/A.cpp", "platform/B.h", "baselib/B.h"},
        {"baselib/A.cpp", "platform/B.h", "windoc/B.h"},
        {"windoc/A.cpp", "baselib/B.h", "engine/B.h"},
        {"engine/model/A.cpp", "windoc/B.h", "engine/serial/B.h"},
        {"engine/tabread/A.cpp", "engine/model/B.h", "engine/layout/B.h"},
        {"engine/layout/A.cpp", "engine/tabread/B.h", "engine/serial/B.h"},
        {"engine/serial/A.cpp", "engine/model/B.h", "engine/B.h"},
        {"engine/paint/A.cpp", "engine/model/B.h", "engine/layout/B.h"},
        {"engine/A.cpp", "engine/paint/B.h", "export/B.h"},
        {"engine/A.cpp", "engine/serial/B.h", "console/B.h"},
        {"engine/A.cpp", "engine/layout/B.h", "views/B.h"},
        {"engine/A.cpp", "engine/B.h", "app/B.h"},
        {"engine/A.cpp", "platform/B.h", "installer/B.h"},
        {"engine/newwing/A.cpp", "", "engine/model/B.h"},
        {"export/A.cpp", "engine/paint/B.h", "console/B.h"},
        {"export/A.cpp", "export/B.h", "views/qt/B.h"},
        {"console/A.cpp", "export/B.h", "views/qt/B.h"},
        {"views/qt/A.cpp", "export/B.h", "views/controls/B.h"},
        {"views/controls/A.cpp", "views/qt/B.h", "views/dialogs/B.h"},
        {"views/dialogs/A.cpp", "views/controls/B.h", "views/stylesheet/B.h"},
        {"views/stylesheet/A.cpp", "views/dialogs/B.h", "views/document/B.h"},
        {"views/document/A.cpp", "views/stylesheet/B.h", "views/print/B.h"},
        {"views/print/A.cpp", "views/document/B.h", "views/contents/B.h"},
        {"views/contents/A.cpp", "views/print/B.h", "app/B.h"},
        {"views/A.cpp", "", "views/qt/B.h"},
        {"views/newwing/A.cpp", "", "platform/B.h"},
        {"app/A.cpp", "views/contents/B.h", "console/B.h"},
        {"app/A.cpp", "app/B.h", "installer/B.h"},
        {"installer/A.cpp", "windoc/B.h", "engine/B.h"},
        {"installer/A.cpp", "platform/B.h", "views/qt/B.h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh folder per case keeps each tree to its one file.
        TestFolder dir;
        fs::create_directories(fs::path(dir.file(c.file)).parent_path());
        std::ofstream out(dir.file(c.file), std::ios::binary);
        // The refused include is written last. Expecting exactly one violation, and that it names
        // the refused include, also shows the allowed line passed.
        if (*c.allowed) out << "#include \"" << c.allowed << "\"\n";
        out << "#include \"" << c.refused << "\"\n";
        out.close();
        const auto violations = checkIncludes(dir.path());
        // ASSERT stops the test before violations[0] is read when the count is wrong.
        ASSERT_EQ(violations.size(), 1u) << describe(violations);
        EXPECT_EQ(violations[0].include, c.refused);
    }
}
