/*
 * Checks how DocManager picks a template by file extension, builds the open dialog's filters and
 * chooses a template for a new document. Also checks how RecentFileList orders, trims and stores
 * names. Template strings are newline-separated parts; as the tests read them, part 2 is the
 * new-document name, part 3 the filter name and part 4 the extension. Template 187's string has no
 * such parts, so it takes part in no filter, extension match or choice.
 */
#include "windoc/DocManager.h"

#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "windoc/RecentFileList.h"

namespace {
const char kTabTemplate[] =
    "\nTabvane\nTables\nTable Files (*.tab)\n.tab\nTabvane.Document\nTabvane Document";
const char kZtvTemplate[] =
    "\nTabvane\nTables\nSave Files (*.ztv)\n.ztv\nTabvane.Document\nTabvane Document";

DocManager programTemplates() {
    DocManager m;
    m.addTemplate(DocTemplate::fromResource(129, kTabTemplate));
    m.addTemplate(DocTemplate::fromResource(187, "NULL"));
    m.addTemplate(DocTemplate::fromResource(130, kZtvTemplate));
    return m;
}
}  // namespace

TEST(DocManager, OpensFilesByExtensionInAnyCase) {
    const DocManager m = programTemplates();
    struct Case {
        const char* path;
        int id;  // 0: none
    };
    const Case cases[] = {
        {"/d/survey.tab", 129}, {"/d/SURVEY.TAB", 129}, {"/d/s.Ztv", 130}, {"/d/s.txt", 0},
        {"/d/tab", 0},          {"/d.tab/s", 0},        {".tab", 0}};
    for (const Case& c : cases) {
        const DocTemplate* t = m.templateForPath(c.path);
        EXPECT_EQ(t ? t->id : 0, c.id) << c.path;
    }
}

TEST(DocManager, OpenFiltersComeFromTheTemplatesThenAllFiles) {
    EXPECT_EQ(programTemplates().openFilters(),
              (std::vector<FileFilter>{{"Table Files (*.tab)", "*.tab"},
                                       {"Save Files (*.ztv)", "*.ztv"},
                                       {"All Files (*)", "*"}}));
    DocManager twoInOne;
    // '@' splits parts 3 and 4 into lists paired by position, giving one filter for each
    // extension, and either extension finds the template.
    twoInOne.addTemplate(DocTemplate::fromResource(1, "\n\n\nTables@Texts\n.tab@.txt"));
    EXPECT_EQ(
        twoInOne.openFilters(),
        (std::vector<FileFilter>{{"Tables", "*.tab"}, {"Texts", "*.txt"}, {"All Files (*)", "*"}}));
    EXPECT_EQ(twoInOne.templateForPath("/x/notes.TXT")->id, 1);
}

TEST(DocManager, NewDocumentChooser) {
    std::vector<std::string> offered;
    auto choose = [&](const std::vector<std::string>& names) {
        offered = names;
        return 1;
    };
    DocManager none;
    EXPECT_EQ(none.chooseNewTemplate(choose).message, "Failed to create empty document.");
    EXPECT_EQ(none.chooseNewTemplate(choose).chosen, nullptr);

    // The start page has no new-document name: only the two table types are offered.
    const DocManager m = programTemplates();
    // The chooser gets the candidates' names and returns an index: 1 picks the second candidate,
    // 130, and -1 gives no template.
    EXPECT_EQ(m.chooseNewTemplate(choose).chosen->id, 130);
    EXPECT_EQ(offered, (std::vector<std::string>{"Tables", "Tables"}));
    EXPECT_EQ(m.chooseNewTemplate([](const std::vector<std::string>&) { return -1; }).chosen,
              nullptr);

    DocManager one;
    one.addTemplate(DocTemplate::fromResource(187, "NULL"));
    one.addTemplate(DocTemplate::fromResource(129, kTabTemplate));
    offered.clear();
    // 187 is dropped before candidates are counted, which leaves 129 alone.
    EXPECT_EQ(one.chooseNewTemplate(choose).chosen->id, 129);
    EXPECT_TRUE(offered.empty()) << "one candidate is taken without asking";
}

TEST(RecentFileList, NewestFirstWithoutDuplicatesWithinItsSize) {
    RecentFileList list("Recent File List", "File%d", 3);
    for (const char* p : {"/a", "/b", "/c", "/a", "/d"}) list.add(p);
    // Re-adding "/a" moves it to the front instead of adding a copy, and "/d" then pushes the
    // oldest, "/b", out of the three slots.
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/d", "/a", "/c"}));
    list.remove(1);
    // remove takes an index into files(), newest first, so 1 removes "/a".
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/d", "/c"}));
    platform::Profile profile("/nonexistent/never-written.INI", false);
    list.write(profile);
    // Keys count from File1, so the second name is under File2, and no File3 key remains for the
    // empty third slot.
    EXPECT_EQ(profile.getString("Recent File List", "File2", ""), "/c");
    EXPECT_FALSE(profile.hasKey("Recent File List", "File3"));
}
