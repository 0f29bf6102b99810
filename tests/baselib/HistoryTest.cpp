/*
 * Tests History, a newest-first list of texts capped at a maximum count, and its loading from and
 * saving to platform::Profile sections, both as numbered keys and as one ';'-joined value.
 * AutoHistory is shown loading from the installed profile when constructed and saving when
 * destroyed. Its file round trip needs platform::setProfile to be called first and is undone by
 * setProfile(nullptr).
 */
#include "baselib/History.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Profile.h"

namespace {

std::vector<std::string> entries(const History& h) {
    std::vector<std::string> out;
    // Copies argv(0) through argv(argc() - 1), so the vector is in list order, newest first.
    for (int i = 0; i < h.argc(); ++i) out.emplace_back(h.argv(i));
    return out;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(History, AddPutsNewestFirstWithoutCaseDuplicatesAndWithinMaxCount) {
    History h(4);
    for (const char* t : {"a", "b", "c"}) h.add(t);
    EXPECT_EQ(entries(h), (Texts{"c", "b", "a"}));
    h.add("B");  // the older "b" goes, whatever its case
    EXPECT_EQ(entries(h), (Texts{"B", "c", "a"}));
    h.add("d");
    h.add("e");  // a fifth entry drops the oldest
    EXPECT_EQ(entries(h), (Texts{"e", "d", "B", "c"}));
    // A null text is stored and read back as an empty entry, and with room for 4 it pushes out
    // "c".
    h.add(nullptr);
    EXPECT_EQ(entries(h), (Texts{"", "e", "d", "B"}));

    History one(1);
    one.add("x");
    one.add("y");
    EXPECT_EQ(entries(one), (Texts{"y"}));
}

TEST(History, AddRemovesEveryRepeatLoadedFromAnEditedProfile) {
    platform::Profile p;
    // Both "x" and "X" load as separate entries. Adding "x" then removes every match, whatever its
    // case, leaving x and y.
    p.parse("[Find]\r\nFind0=x\r\nFind1=y\r\nFind2=X\r\n");
    History h(5);
    h.loadProfile(p, "Find", false);
    h.add("x");
    EXPECT_EQ(entries(h), (Texts{"x", "y"}));
}

TEST(History, LoadSkipsGapsEmptyValuesAndMissingFiles) {
    platform::Profile p;
    // Per the expected result, key names match whatever their case, the missing recent1 does not
    // stop loading, the empty recent3 is skipped, and recent9 lies beyond the count of 5 and is
    // not loaded.
    p.parse("[recent]\r\nRECENT0=one\r\nrecent2=three\r\nrecent3=\r\nrecent9=beyond\r\n");
    History h(5);
    h.add("kept");  // loading appends; it does not clear
    h.loadProfile(p, "Recent", false);
    EXPECT_EQ(entries(h), (Texts{"kept", "one", "three"}));

    const std::string existing = std::string(TABVANE_SOURCE_DIR) + "/CMakeLists.txt";
    p.parse("[Files]\r\nFiles0=" + existing + "\r\nFiles1=/no/such/file.tab\r\n");
    History files(5);
    // With the last argument true, an entry that names no existing file is dropped, so only the
    // source folder's CMakeLists.txt remains.
    files.loadProfile(p, "Files", true);
    EXPECT_EQ(entries(files), (Texts{existing}));

    History none(0);
    none.loadProfile(p, "Files", false);
    EXPECT_EQ(none.argc(), 0);
    History nullName(5);
    nullName.loadProfile(p, nullptr, false);
    EXPECT_EQ(nullName.argc(), 0);
}

TEST(History, SaveRewritesTheSectionSoNoStaleKeyRemains) {
    platform::Profile p;
    p.parse("[Goto]\r\nGoto0=3\r\nGoto1=2\r\nGoto2=1\r\n[Other]\r\nk=v\r\n");
    History shorter(2);
    shorter.add("a");
    shorter.add("b");
    // The Goto section is removed whole and written again at the end of the text, so the old Goto2
    // key vanishes and the section now follows Other.
    shorter.saveProfile(p, "Goto");
    EXPECT_EQ(p.text(), "[Other]\r\nk=v\r\n[Goto]\r\nGoto0=b\r\nGoto1=a\r\n");
}

TEST(History, JoinedSaveSkipsEmptyEntriesAndStaysBelow1024Bytes) {
    platform::Profile p;
    History h(5);
    h.add("b");
    h.add("");
    h.add("a");
    // Entries are joined newest first with ';', and the empty entry leaves no empty field.
    h.saveProfileJoined(p, "Dirs", "All");
    EXPECT_EQ(p.getString("Dirs", "All"), "a;b");

    History big(3);
    // "fits?" plus ';' plus these 1020 bytes would make 1026 bytes, so the long entry is left out.
    big.add(std::string(1020, 'x').c_str());
    big.add("fits?");  // first in the list: it goes in, the long one no longer fits
    big.saveProfileJoined(p, "Dirs", "All");
    EXPECT_EQ(p.getString("Dirs", "All"), "fits?");
    // A null section or key saves nothing, and the stored value stays "fits?".
    big.saveProfileJoined(p, nullptr, "All");
    big.saveProfileJoined(p, "Dirs", nullptr);
    EXPECT_EQ(p.getString("Dirs", "All"), "fits?");
}

// The round trip through the program's profile file, as the windowed program
// does it: loaded when made, saved when deleted, read again at the next start.
TEST(History, AutoHistoryRoundTripThroughTheProfileFile) {
    const std::string dir =
        std::filesystem::temp_directory_path().string() + "/tvhist-" + std::to_string(getpid());
    const std::string path = dir + "/Tabvane5.INI";
    platform::setProfile(std::make_unique<platform::Profile>(path));
    {
        AutoHistory find("FindHist", "Find", 20);
        EXPECT_EQ(find.argc(), 0);
        find.add("Total");
        find.add("Base: All");
    }
    // Reading the file after the scope closes shows that the destructor both saved the section and
    // wrote the file.
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, "[FindHist]\r\nFindHist0=Base: All\r\nFindHist1=Total\r\n");

    // A new Profile object read from the same path, so the entries below can only come from the
    // file on disk.
    platform::setProfile(std::make_unique<platform::Profile>(path));
    {
        AutoHistory again("FindHist", "Find", 20);
        EXPECT_EQ(entries(again), (Texts{"Base: All", "Total"}));
        // The fourth argument makes this history save as one joined value, "/b;/a", instead of
        // numbered keys.
        AutoHistory joined("Folders", "List", 5, true);
        joined.add("/a");
        joined.add("/b");
    }
    EXPECT_EQ(platform::Profile(path).getString("Folders", "List"), "/b;/a");
    // The global profile is released before its folder is deleted.
    platform::setProfile(nullptr);
    std::filesystem::remove_all(dir);
}
